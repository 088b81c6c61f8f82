#pragma once
// What the text dialog tests share: a document of the Pellinor edition with a graphics track and one
// block, the model's graphics environment over a font manager of the test's own, the program's edit
// sink, an owner window, and the hands of a user on a list row, a key and a button.

#include "app/editsink/KelAppGraphicsEditSink.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentHost.h"
#include "core/KelEdition.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentContent.h"
#include "core/environment/KelModelGraphicsEnvironment.h"
#include "core/font/KelFontManager.h"
#include "editors/page/dialogs/KelTextMergeDlg.h"
#include "editors/page/dialogs/KelTextMergeList.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"
#include "tests/page_dialogs/ModalDialogDriver.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <stdexcept>
#include <string>
#include <vector>

// Hiragana a, i, u, e in Shift-JIS.
inline const std::string kA = "\x82\xA0";
inline const std::string kI = "\x82\xA2";
inline const std::string kU = "\x82\xA4";
inline const std::string kE = "\x82\xA6";

class TextDialogsDocumentHost : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint&) override {}
    void SetModifiedFlag(bool) override {}
};

class TextDialogsTest : public testing::Test {
protected:
    explicit TextDialogsTest(std::int32_t edition = kKelEditionPellinor)
    {
        registry->SetEdition(edition);
        fonts.InitPictogramLibrary();
        fonts.InitStandardFont();
        environment.LoadTerminals({}, edition);
        environment.Register(registry.Get());
        registry->SetGraphicsEditSink(&sink);
    }

    void SetUp() override
    {
        root.SetDocument(&host);
        root.ClearContents();
        KelDataAccessor(root).EnsureGraphicsTrack();
        track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
        ASSERT_NE(track, nullptr);
        block = new KelGraphicsBlock(&root, track, 0, 10000);
        track->InsertEntrySorted(block, false);
        owner = new wxFrame(nullptr, wxID_ANY, "owner");
        owner->Show();
    }
    void TearDown() override
    {
        owner->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    template <class Event> Event* AddEvent(std::uint32_t time)
    {
        auto* event = new Event(&root, block);
        event->SetDisplayTime(time, false, nullptr);
        block->InsertEventSorted(event, false, false);
        return event;
    }
    KelTextEvent* Add(const std::string& text, std::uint32_t time)
    {
        KelTextEvent* event = AddEvent<KelTextEvent>(time);
        event->SetText(text);
        return event;
    }
    // The texts of the block's text events, in block order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < block->GetEventCount(); ++i) {
            if (auto* text = dynamic_cast<KelTextEvent*>(block->GetEventAt(i))) {
                texts.push_back(text->GetTextString());
            }
        }
        return texts;
    }
    std::size_t UndoSteps() const { return root.GetGroupCount(1); }

    KelTestRegistry registry{&KelRegisterDocumentContent};
    KelFontManager fonts;
    KelModelGraphicsEnvironment environment{&fonts};
    KelAppGraphicsEditSink sink{[] { return nullptr; }};
    TextDialogsDocumentHost host;
    KelDataRoot root;
    KelGraphicsTrack* track = nullptr;
    KelGraphicsBlock* block = nullptr;
    wxFrame* owner = nullptr;
};

// A key pressed on the window with the focus, as the keyboard sends it.
inline void PressKey(wxWindow* window, int keyCode, bool shift = false)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = keyCode;
    key.m_shiftDown = shift;
    key.SetEventObject(window);
    window->ProcessWindowEvent(key);
    wxTheApp->ProcessPendingEvents();
}

// A left click at a point of the window.
inline void ClickAt(wxWindow* window, const wxPoint& point, bool ctrl = false)
{
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(point);
    down.SetControlDown(ctrl);
    down.SetEventObject(window);
    window->ProcessWindowEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(point);
    up.SetEventObject(window);
    window->ProcessWindowEvent(up);
    wxTheApp->ProcessPendingEvents();
}

// A click on the middle of a row of the Text Merge list (or as far below the last row).
inline void ClickRow(KelTextMergeList& list, int row)
{
    ClickAt(list.GetRowsWindow(), wxPoint(20, row * list.GetRowHeight() + list.GetRowHeight() / 2));
}

inline KelTextMergeList& ListOf(wxDialog& dialog)
{
    auto* list = ModalDialogDriver::Find<KelTextMergeList>(dialog, KelTextMergeIds::kList);
    if (!list) {
        throw std::runtime_error("the dialog has no Text Merge list");
    }
    return *list;
}
