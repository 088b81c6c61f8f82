#pragma once
// What the sheet tests share: a document with a graphics track at a 10 ms time base and one block,
// the program's edit sink installed, an owner window, and the hands of a user on a modal sheet (a tab
// clicked, a box clicked, a field typed into).

#include "app/base/KelPropertyPage.h"
#include "app/base/KelPropertySheetOnTop.h"
#include "app/controls/KelNumEdit.h"
#include "app/editsink/KelAppGraphicsEditSink.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentHost.h"
#include "core/KelModelRegistry.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentContent.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include <functional>
#include <memory>

class KelPagesDocumentHost : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint&) override {}
    void SetModifiedFlag(bool value) override { modified = value; }
    bool modified = false;
};

// The modal dialog of that title shown last, or null.
inline wxDialog* KelFindModal(const wxString& title)
{
    wxDialog* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxDialog*>(window);
            dialog && dialog->IsModal() && dialog->GetTitle() == title) {
            found = dialog;
        }
    }
    return found;
}

// `look` works on the dialog once it is up and closes it; a dialog `look` leaves open is cancelled, so
// a failing test does not hang in the modal loop.
inline void KelWhenModalShows(const wxString& title, std::function<void(wxDialog&)> look)
{
    auto turns = std::make_shared<int>(0);
    auto step = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = step;
    *step = [=]() {
        if (wxDialog* dialog = KelFindModal(title)) {
            look(*dialog);
            if (dialog->IsModal()) {
                ADD_FAILURE() << "the test left \"" << title << "\" open";
                dialog->EndModal(wxID_CANCEL);
            }
            return;
        }
        if (++*turns < 500) {
            if (auto again = self.lock()) {
                wxTheApp->CallAfter([again] { (*again)(); });
            }
        } else {
            ADD_FAILURE() << "\"" << title << "\" never showed";
        }
    };
    wxTheApp->CallAfter([step] { (*step)(); });
}

inline void KelWhenSheetShows(const wxString& title, std::function<void(KelPropertySheetOnTop&)> look)
{
    KelWhenModalShows(title, [look](wxDialog& dialog) {
        auto* sheet = dynamic_cast<KelPropertySheetOnTop*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        look(*sheet);
    });
}

// The tab labels of a sheet, in order.
inline std::vector<wxString> KelTabLabels(const KelPropertySheetOnTop& sheet)
{
    std::vector<wxString> labels;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        labels.push_back(sheet.GetPage(i)->GetTabLabel());
    }
    return labels;
}

// A click on the tab of that label, through the book's own change events.
inline void KelClickTab(KelPropertySheetOnTop& sheet, const wxString& label)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        if (sheet.GetPage(i)->GetTabLabel() == label) {
            sheet.GetBookCtrl()->SetSelection(static_cast<std::size_t>(i));
            return;
        }
    }
    ADD_FAILURE() << "no tab " << label;
}

template <class Page> Page* KelPageOf(KelPropertySheetOnTop& sheet)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        if (auto* page = dynamic_cast<Page*>(sheet.GetPage(i))) {
            return page;
        }
    }
    return nullptr;
}

// A user's click on a check box: two-state boxes toggle, three-state ones go unchecked, checked,
// undecided.
inline void KelClickCheck(wxWindow* window)
{
    auto* box = dynamic_cast<wxCheckBox*>(window);
    ASSERT_NE(box, nullptr);
    if (box->Is3State()) {
        const wxCheckBoxState next = box->Get3StateValue() == wxCHK_UNCHECKED ? wxCHK_CHECKED
                                     : box->Get3StateValue() == wxCHK_CHECKED ? wxCHK_UNDETERMINED
                                                                              : wxCHK_UNCHECKED;
        box->Set3StateValue(next);
    } else {
        box->SetValue(!box->GetValue());
    }
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(box->Is3State() ? static_cast<int>(box->Get3StateValue())
                                 : static_cast<int>(box->GetValue()));
    box->ProcessWindowEvent(click);
}

inline wxString KelFieldText(const KelPropertyPage& page, int id)
{
    auto* edit = dynamic_cast<KelNumEdit*>(page.FindControl(id));
    return edit ? edit->GetValue() : wxString("<none>");
}

inline void KelType(const KelPropertyPage& page, int id, const wxString& text)
{
    auto* edit = dynamic_cast<KelNumEdit*>(page.FindControl(id));
    ASSERT_NE(edit, nullptr);
    edit->SetValue(text);
}

class PagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        registry.Get().SetGraphicsEditSink(&sink);
        root.SetDocument(&host);
        root.ClearContents();
        KelDataAccessor(root).EnsureGraphicsTrack();
        track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
        ASSERT_NE(track, nullptr);
        KelGraphicsTrackInfo info = track->GetTrackInfo();
        info.timebaseCode = 16; // 10 ms
        track->SetTrackInfo(info);
        block = new KelGraphicsBlock(&root, track, 0, 10000);
        track->InsertEntrySorted(block, false);
        owner = new wxFrame(nullptr, wxID_ANY, "owner");
        owner->Show();
        host.modified = false;
    }
    void TearDown() override
    {
        owner->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    KelTextEvent* AddText(std::uint32_t time, std::uint32_t lifetime)
    {
        auto* event = new KelTextEvent(&root, block);
        event->SetText("Hello");
        event->SetDisplayTime(time, false, nullptr);
        event->SetLifetime(lifetime);
        block->InsertEventSorted(event, false, false);
        return event;
    }
    KelBackdropColorEvent* AddBackdrop(std::uint32_t time, KelColorRef colour)
    {
        auto* entry = new KelBackdropColorEvent(KelColor(colour));
        entry->MoveTo(time, true);
        track->InsertItemSorted(entry, false);
        return entry;
    }
    std::size_t UndoSteps() const { return root.GetGroupCount(1); }
    // The block's events by position: Undo may replace them.
    KelDisplayObject* ObjectAt(int index) const
    {
        return dynamic_cast<KelDisplayObject*>(block->GetEventAt(index));
    }
    // A double click on the event in the track view: its sheet, in one step.
    void EditEvent(KelEvent* event, int firstPage = kKelPageDefault)
    {
        KelGraphicsEventEditor(block).EditEvent(event, owner, firstPage);
    }

    KelTestRegistry registry{&KelRegisterDocumentContent};
    KelAppGraphicsEditSink sink{[] { return nullptr; }};
    KelPagesDocumentHost host;
    KelDataRoot root;
    KelGraphicsTrack* track = nullptr;
    KelGraphicsBlock* block = nullptr;
    wxFrame* owner = nullptr;
};
