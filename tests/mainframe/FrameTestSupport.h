/*
 * Gives main window tests a complete CMainFrame without real playback or visible message boxes.
 * SetUp fills the context through UseEdition, the test calls Open to create the frame from that
 * context, and Post, Command and Enabled then act on it, so they need an open frame. Message boxes
 * are answered OK by a hook, which keeps their string ids in messages. TearDown brings the tracks
 * and the player to rest before it deletes the frame.
 */
#pragma once
// The main frame over a player of the test's own, a data root with the program's document content,
// a command context that records, and message boxes answered and recorded.

#include "app/base/KelAssertFilter.h"
#include "app/base/KelMessageBox.h"
#include "app/mainframe/CMainFrame.h"
#include "app/settings/KelAppSettings.h"
#include "content/monitor/KelLoadMonitor.h"
#include "core/KelDataRoot.h"
#include "core/KelUnknownTrack.h"
#include "core/document/KelDocumentContent.h"
#include "tests/commands/KelFakeCommandContext.h"
#include "tests/mainframe/KelFakeTransport.h"
#include "tests/settings/KelTestHome.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/menu.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class FrameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { UseEdition(16); }
    // A test that wants another edition calls this again before Open. The settings object is
    // replaced and the old one freed, so the context pointer is renewed along with it.
    void UseEdition(int edition)
    {
        KelInstallMenuIdAssertFilter();
        for (const char* code : {"EN", "AV", "PL", "ZN", "KR", "SC"}) {
            KelTempDir::WriteBytes(m_home / (std::string("program/") + code + "/Vosk.ini"), "[Setting]\r\n");
        }
        settings = std::make_unique<KelAppSettings>(m_home / "data-in", m_home / "program");
        settings->SetEdition(edition);
        context.settings = settings.get();
        context.editionCode = edition;
        context.loadMonitor = &monitor;
        context.transport = &player;
        context.commands = &commands;
        context.dataRoot = [this] { return &root; };
        KelMessageBox::SetHook([this](const KelMessageBoxRequest& r) {
            messages.push_back(r.stringId);
            return kKelAnswerOk;
        });
    }
    void TearDown() override
    {
        for (KelTrack* track : root.GetTracks()) {
            // Busy counts nest, so they are released until none is left.
            while (track->GetBusyCount() > 0) {
                track->ReleaseBusy();
            }
        }
        player.state = 0;
        // Deleting null is harmless, so a test need not have opened a frame.
        delete frame;
        wxTheApp->ProcessPendingEvents();
        // The hook captures this fixture, so it must be gone before the fixture is.
        KelMessageBox::SetHook(nullptr);
    }
    void Reopen()
    {
        delete frame;
        frame = nullptr;
        wxTheApp->ProcessPendingEvents();
        Open();
    }
    CMainFrame& Open()
    {
        frame = new CMainFrame(&manager, context);
        // Runs the events queued while the frame was being built, so the test starts from a
        // settled window.
        wxTheApp->ProcessPendingEvents();
        return *frame;
    }
    KelTrack* AddTrack()
    {
        auto* track = new KelUnknownTrack(&root);
        root.AddTrackTail(track, false);
        return track;
    }
    void Post(wxEventType type)
    {
        // wxQueueEvent takes ownership of the event, so it must come from the heap. Command below
        // calls the handler directly instead.
        wxQueueEvent(frame, new wxCommandEvent(type));
        wxTheApp->ProcessPendingEvents();
    }
    void Command(int id)
    {
        wxCommandEvent chosen(wxEVT_MENU, id);
        frame->ProcessWindowEvent(chosen);
    }
    bool Enabled(int id)
    {
        // Menu items get their state from update handlers; without this call the answer could be
        // out of date.
        frame->UpdateWindowUI();
        return frame->GetMenuBar()->IsEnabled(id);
    }
    // Runs the event loop's pending work until the condition holds or a second has gone.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!done() && std::chrono::steady_clock::now() < end) {
            // The pause gives other threads time to post their results.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            wxTheApp->ProcessPendingEvents();
        }
        return done();
    }

    KelTestRegistry registry{&KelRegisterDocumentContent};
    KelTestHome m_home;
    std::unique_ptr<KelAppSettings> settings;
    KelLoadMonitor monitor;
    KelFakeTransport player;
    KelFakeCommandContext commands;
    KelDataRoot root;
    wxDocManager manager;
    KelMainFrameContext context;
    // Owned by the fixture: Reopen and TearDown delete it.
    CMainFrame* frame = nullptr;
    std::vector<std::uint32_t> messages;
};
