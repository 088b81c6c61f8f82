/*
 * Builds a document, fills it with blocks and events and shows it in a real window that tests
 * drive by direct calls to the view. A test adds its content after SetUp, calls Open, and only
 * then converts points or presses buttons, because the view does not exist before. The view puts
 * its questions to the test host and the test sink, which record them and answer from plain fields
 * the test can set. Changes travel the other way, from the data root through the relay into the
 * view's hint handler. TearDown cuts these links before the window goes.
 */
#pragma once
// What the tests of the page at the current time share: a new document of the built-in terminal with
// the model's graphics environment (fonts, geometry), a clipboard in memory, a sheet that answers as the
// test says, a host that records what the page asks of the main window, and the page in a frame on the
// display.

#include "DocumentTestSupport.h"

#include "app/settings/KelAppSettings.h"
#include "core/KelDocumentHost.h"
#include "core/KelEdition.h"
#include "core/document/KelDocumentContent.h"
#include "core/environment/KelModelGraphicsEnvironment.h"
#include "core/environment/KelToolDocumentEnvironment.h"
#include "editors/page/KelPageEditViewAtTime.h"
#include "editors/page/KelPageViewHost.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextEvent.h"
#include "tests/support/KelMemoryClipboard.h"
#include "tests/support/KelTempDir.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The event sheet of the tests: OK or Cancel as set, counting what it was asked.
class PageTestSink : public KelGraphicsEditSink {
public:
    // Runs while the view waits for its answer, so onSheet can change the event just as a user
    // would in an open sheet. The block's busy count is noted at that moment, or -1 when no block
    // is passed.
    bool EditEvent(KelEvent& event, KelWindowRef, KelBlock* block, int firstPage) override
    {
        pages.push_back(firstPage);
        busyWhileOpen = block ? block->GetBusyCount() : -1;
        if (onSheet) {
            onSheet(event);
        }
        return answer;
    }
    bool EditBackdropColor(KelBackdropColorEvent&, KelWindowRef, KelTrack*) override { return false; }
    bool ShowMoveDialog(KelWindowRef, KelMoveDialogValues&) override { return false; }
    bool OpenBlockEditor(KelBlock&, KelDocumentHost*) override { return false; }
    void PostLimitsCheck() override { ++limitChecks; }

    bool answer = true;
    std::vector<int> pages;
    int busyWhileOpen = -1;
    int limitChecks = 0;
    // May stay empty, in which case the sheet changes nothing and only gives its answer.
    std::function<void(KelEvent&)> onSheet;
};

// The main window as the page sees it in these tests.
class PageTestHost : public KelPageViewHost {
public:
    KelAppSettings* GetSettings() const override { return settings; }
    void ShowEventStatus(KelEvent* event) override { shown.push_back(event); }
    bool GetDragModeMoveInfo() const override { return dragMode; }
    // Returns the former state, so a caller can put it back later.
    bool SetDragModeMoveInfo(bool on) override
    {
        const bool old = dragMode;
        dragMode = on;
        return old;
    }
    void SetOdGuidelineState(bool on) override { odState = on; }
    void SetSplitterSize(int width, int height) override { splitter = {width, height}; }
    bool HasGraphicsView() const override { return true; }
    std::int64_t GetGraphicsViewTime() const override { return viewTime; }
    bool IsFrameActive() const override { return frameActive; }

    // Not owned; the fixture points it at its own settings during SetUp.
    KelAppSettings* settings = nullptr;
    std::vector<KelEvent*> shown;
    bool dragMode = true;
    bool odState = false;
    wxSize splitter;
    std::int64_t viewTime = 0;
    bool frameActive = true;
};

// The document's side of the hints: what the data root announces reaches the page, as a document's
// views hear it.
class PageHintRelay : public KelDocumentHost {
public:
    // Hints are dropped while view is null, which is the case before Open and again from the start
    // of TearDown.
    void UpdateAllViews(const KelViewHint& hint) override
    {
        if (view) {
            view->HandleHint(&hint);
        }
    }
    void SetModifiedFlag(bool) override {}

    KelPageEditViewAtTime* view = nullptr;
};

class PageTest : public ::testing::Test {
protected:
    // The environment, edition, sink and clipboard are all registered before MakeNewDocument, so
    // the document is built with them in place. A derived fixture calls this first, as it needs
    // the track to add blocks.
    void SetUp() override
    {
        ASSERT_TRUE(graphics.LoadTerminals({}, kKelEditionGeneric));
        graphics.Register(registry.Get());
        registry->SetEdition(kKelEditionGeneric);
        registry->SetGraphicsEditSink(&sink);
        registry->SetClipboard(&clipboard);
        // Written to the temporary folder that the settings were constructed on, before they are
        // given their edition.
        KelTempDir::WriteBytes(dir / "EN/Vosk.ini", "[Setting]\r\n");
        settings.SetEdition(kKelEditionGeneric);
        host.settings = &settings;
        MakeNewDocument(root);
        // The cast gives null both when no such track is found and when it has another type; the
        // check below stops on either.
        track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
        ASSERT_NE(track, nullptr);
    }
    void TearDown() override
    {
        // The relay lets go first, so nothing announced during the shutdown reaches a view that is
        // about to be destroyed.
        relay.view = nullptr;
        root.SetDocument(nullptr);
        if (frame) {
            view->SetHost(nullptr);
            // Destroy only schedules the deletion of a top-level window. The event rounds that
            // follow let it happen now, while the root and the other members the view worked with
            // still exist.
            frame->Destroy();
            wxTheApp->ProcessPendingEvents();
            Pump();
        }
    }

    // The page on the display at the time, magnification 2 unless the settings say otherwise.
    void Open(std::int64_t time = 0)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "page", wxDefaultPosition, wxSize(600, 600));
        view = new KelPageEditViewAtTime(frame, wxID_ANY, &host);
        frame->Show();
        Pump();
        // The view gets its data before its first update, and the relay is connected only after
        // that, so hints start to arrive once the page is set up.
        view->SetDataRoot(&root);
        view->OnInitialUpdate();
        relay.view = view;
        root.SetDocument(&relay);
        view->OnActivate(true, nullptr);
        // The pumping after this lets the pending painting for the new time run before a test
        // looks at the page or presses on it.
        view->SetCurrentTime(time);
        Pump();
    }
    // Several rounds, because handling one event can queue another. Passing true to Yield makes a
    // nested call return quietly instead of raising an assertion.
    void Pump()
    {
        for (int i = 0; i < 5; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
    }
    // The track receives the block, and the tests keep the plain pointer without deleting it.
    KelGraphicsBlock* AddBlock(std::uint32_t start, std::uint32_t length)
    {
        auto* block = new KelGraphicsBlock(&root, track, start, length);
        track->InsertEntrySorted(block, false);
        return block;
    }
    // The time counts from the start of the block. With the defaults, a text in a block at 0 lives
    // from 0 to 3000 and is therefore on a page opened at 100.
    KelTextEvent* AddText(KelBlock* block, const char* text, std::int32_t x, std::int32_t y,
                          std::uint32_t time = 0, std::uint32_t life = 3000)
    {
        auto* event = new KelTextEvent(&root, block);
        block->InsertEventSorted(event, false, false);
        event->SetText(text);
        event->SetCoordinates(x, y);
        event->SetDisplayTime(time, true, nullptr);
        event->SetLifetime(life);
        return event;
    }
    // Sets no display time, so the rectangle keeps the one it was constructed with.
    KelRectangleEvent* AddRectangle(KelBlock* block, std::int32_t x, std::int32_t y, int w, int h,
                                    std::uint32_t plane = 16)
    {
        auto* event = new KelRectangleEvent(&root, block);
        block->InsertEventSorted(event, false, false);
        event->SetCoordinates(x, y);
        event->SetSize({w, h});
        event->SetDisplayPlane(plane);
        event->SetLifetime(3000);
        return event;
    }
    // The window point of a page point.
    wxPoint At(int x, int y) const
    {
        // Goes through the view's present mapping, so a point is good only until the page is
        // scrolled or magnified, and Open must have been called.
        const KelPoint p = view->PageToClient(x, y);
        return {p.x, p.y};
    }
    // The centre of an event on the window.
    wxPoint Middle(const KelEvent& event) const
    {
        // The cast to a reference throws for an event that is not a graphics event. The result
        // follows the event, so tests that press at the old place keep it in a variable before
        // dragging.
        const KelRect r =
            view->PageRectToClient(dynamic_cast<const KelGraphicsEventBase&>(event).GetDisplayRect());
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Makes a single move between press and release; tests that look at the tip or cancel midway
    // call the three steps themselves.
    void Drag(const wxPoint& from, const wxPoint& to)
    {
        view->PressLeft(0, from);
        view->MoveMouse(to);
        view->ReleaseLeft(to);
    }
    std::vector<KelEvent*> Shown() const
    {
        std::vector<KelEvent*> events;
        view->GetShownEvents().ForEach([&](KelShownEvent& entry) { events.push_back(entry.event); });
        return events;
    }

    // The order of these members matters. The registry and the tool come after the graphics
    // environment, the settings after their folder and the root after its tool, and destruction
    // runs backwards, so the root goes before everything it was built on.
    KelModelGraphicsEnvironment graphics;
    KelTestRegistry registry{&KelRegisterDocumentContent};
    KelToolDocumentEnvironment tool{graphics, 0};
    PageTestSink sink;
    KelMemoryClipboard clipboard;
    KelTempDir dir;
    KelAppSettings settings{dir.Path(), dir.Path()};
    PageTestHost host;
    PageHintRelay relay;
    KelDataRoot root{&tool};
    KelGraphicsTrack* track = nullptr;
    wxFrame* frame = nullptr;
    // A child window of the frame, destroyed along with it and never deleted on its own.
    KelPageEditViewAtTime* view = nullptr;
};
