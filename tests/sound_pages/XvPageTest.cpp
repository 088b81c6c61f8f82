// The sheet "XV Event" as the score track's processor opens it: the start shown on the time base's grid,
// the maximum start, OK waiting for a script, the start delay, ">>", and OK and Cancel on the document.
#include "SoundPagesFixture.h"

#include "app/base/KelPropertySheetOnTop.h"
#include "app/controls/KelNumEdit.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "sound/pagerules/KelSoundPageRules.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

namespace Ids = KelSoundPageIds;

namespace {

// Looks the label up by its window name, which is the id written as a decimal number, and not by
// the window id as Control does. The result is null, with a failed expectation, if there is none.
wxStaticText* XvText(wxWindow& sheet)
{
    auto* text =
        dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName(wxString::Format("%d", Ids::kXvText), &sheet));
    EXPECT_NE(text, nullptr);
    return text;
}

// Opens the sheet for a new XV event and keeps the one that OK placed. EditNewXv blocks until the
// sheet closes, so the work on the window is queued before it.
class XvPageTest : public SoundPagesTest {
protected:
    // The processor's new XV event at `time` on `channel` with the script slot; true for OK.
    bool EditNewXv(std::uint32_t time, int channel, int slot)
    {
        auto event = std::make_unique<KelScoreEvent>(2, KelScoreEvent::kXvEvent);
        const bool ok = KelScoreTrackProcessor(*track).EditXvEvent(event.get(), time, channel, slot);
        // As with the audio event, the document has the event after OK, and after Cancel the
        // unique_ptr deletes it.
        if (ok) {
            placed = event.release();
        }
        return ok;
    }
    KelScoreEvent* placed = nullptr;
};

} // namespace

TEST_F(XvPageTest, StartOnTheGridMaximumAndOkInOneStep)
{
    // Playing time: the script's 10 bytes and the zero the count appends.
    PutScript(3, "XV#Jabcdef", "voice");
    WhenModal("XV Event", [&](wxDialog& sheet) {
        auto* edit = Control<KelNumEdit>(sheet, Ids::kStartTime);
        // The event was asked for at 6 ms, which lies between the ticks at 4 and 8; the field
        // shows 8.
        EXPECT_EQ(edit->GetValue(), "8");
        EXPECT_EQ(edit->GetMaximum(), KelSoundPageRules::MaxStart(4, 11, 0));
        // The maximum is itself on the grid, so stepping by 4 can reach it exactly.
        EXPECT_EQ(edit->GetMaximum() % 4, 0);
        EXPECT_EQ(edit->GetStep(), 4);
        EXPECT_EQ(XvText(sheet)->GetLabel(), "XV#Jabcdef");
        EXPECT_TRUE(sheet.FindWindow(wxID_OK)->IsEnabled());
        auto* channels = Control<wxChoice>(sheet, Ids::kXvChannel);
        EXPECT_EQ(channels->GetCount(), 16u);
        // The stored channel is chosen over the last one.
        EXPECT_EQ(channels->GetStringSelection(), "3");
        // Channels are stored from 0 and shown from 1: the stored 2 appears as "3", and choosing
        // index 4 stores 4 below.
        channels->SetSelection(4);
        Screenshot("xv_page");
        EXPECT_TRUE(Click(sheet, wxID_OK));
    });
    const std::size_t steps = UndoSteps();
    ASSERT_TRUE(EditNewXv(6, 2, 3));
    ASSERT_NE(placed, nullptr);
    // The time on the grid is stored, not the 6 that was passed in.
    EXPECT_EQ(placed->GetTime(), 8u);
    EXPECT_EQ(placed->GetChannel(), 4);
    EXPECT_EQ(placed->GetXvIndex(), 3);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(CountEvents(KelScoreEvent::kXvEvent), 1);
    root.Undo();
    EXPECT_EQ(CountEvents(KelScoreEvent::kXvEvent), 0);
}

TEST_F(XvPageTest, OkWaitsForAScriptChosenWithTheRegistration)
{
    // The script is in slot 5, but the event comes with slot -1, so the sheet opens with none
    // chosen.
    PutScript(5, "XV#Jxyz", "five");
    WhenModal("XV Event", [&](wxDialog& sheet) {
        EXPECT_FALSE(sheet.FindWindow(wxID_OK)->IsEnabled());
        EXPECT_EQ(XvText(sheet)->GetLabel(), "XV-Script");
        WhenModal("XV Designation", [&](wxDialog& dialog) {
            // A selection is required before OK.
            EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
            auto* list = Control<wxListBox>(dialog, Ids::kXvList);
            ASSERT_EQ(list->GetCount(), 1u);
            // The text starts with the slot number, which differs from the row: slot 5 is in row
            // 0.
            EXPECT_EQ(list->GetString(0), "5: XV#Jxyz");
            list->SetSelection(0);
            // SetSelection sends no event, so the test sends the one a user's click would cause;
            // the dialog enables OK on it.
            wxCommandEvent select(wxEVT_LISTBOX, Ids::kXvList);
            select.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(select);
            Screenshot("xv_designation");
            EXPECT_TRUE(Click(dialog, wxID_OK));
        });
        EXPECT_TRUE(Click(sheet, Ids::kXvBrowse));
        EXPECT_TRUE(sheet.FindWindow(wxID_OK)->IsEnabled());
        EXPECT_EQ(XvText(sheet)->GetLabel(), "XV#Jxyz");
        EXPECT_TRUE(Click(sheet, wxID_CANCEL));
    });
    const std::size_t steps = UndoSteps();
    EXPECT_FALSE(EditNewXv(0, -1, -1));
    EXPECT_EQ(CountEvents(KelScoreEvent::kXvEvent), 0);
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(XvPageTest, AStartBelowTheStartDelayIsTakenBack)
{
    // The delay of 100 lies between the refused 40 and the accepted 300. The field goes back to
    // 200, the start it had before, and is not raised to 100.
    ASSERT_TRUE(track->SetStartDelay(100));
    PutScript(0, "XV#Jab");
    WhenModal("XV Event", [&](wxDialog& sheet) {
        TypeAndLeave(sheet, Ids::kStartTime, "40");
        EXPECT_EQ(Control<KelNumEdit>(sheet, Ids::kStartTime)->GetValue(), "200");
        TypeAndLeave(sheet, Ids::kStartTime, "300");
        EXPECT_EQ(Control<KelNumEdit>(sheet, Ids::kStartTime)->GetValue(), "300");
        EXPECT_TRUE(Click(sheet, wxID_OK));
    });
    ASSERT_TRUE(EditNewXv(200, 0, 0));
    EXPECT_EQ(placed->GetTime(), 300u);
}

TEST_F(XvPageTest, RegistrationOkFitsTheTableIntoTheDocument)
{
    PutScript(0, "XV#Jold", "old");
    // A real file in the test's folder, since its contents, its name and its folder are all
    // checked afterwards.
    const std::string replacement = WriteFile("new.xvs", "XV#Jnewer");
    WhenModal("XV Event", [&](wxDialog& sheet) {
        WhenModal("XV Designation", [&](wxDialog& dialog) {
            auto* list = Control<wxListBox>(dialog, Ids::kXvList);
            list->SetSelection(0);
            // Queued before the click, because the file hook takes its answer while the click is
            // being handled.
            fileAnswers.push_back({replacement});
            EXPECT_TRUE(Click(dialog, Ids::kXvReplace));
            EXPECT_EQ(list->GetString(0), "0: XV#Jnewer");
            // The document keeps its table until OK.
            EXPECT_EQ(Scripts().GetAt(0)->GetScript(), "XV#Jold");
            EXPECT_TRUE(Click(dialog, wxID_OK));
        });
        EXPECT_TRUE(Click(sheet, Ids::kXvBrowse));
        EXPECT_EQ(XvText(sheet)->GetLabel(), "XV#Jnewer");
        // Cancels only the event. The table was already put into the document by the inner
        // dialog's OK, as the checks below show.
        EXPECT_TRUE(Click(sheet, wxID_CANCEL));
    });
    EXPECT_FALSE(EditNewXv(0, -1, 0));
    EXPECT_EQ(Scripts().GetAt(0)->GetScript(), "XV#Jnewer");
    // The slot takes its name from the file, without the folder and the extension.
    EXPECT_EQ(Scripts().GetAt(0)->GetName(), "new");
    EXPECT_EQ(lastFolder, folder.string());
}

TEST_F(XvPageTest, RegistrationOkFitsTheEventsOfChangedSlotsAndTheOffsetLowersTheMaximum)
{
    // A play range starting at tick 1: 4 ms of offset.
    KelContentsInfo info;
    // The present contents are read first and written back with one more item, so what is already
    // there is kept.
    KelGetContentsInfo(root, info);
    auto range = std::make_unique<KelChunkBuffer>();
    range->SetType(5);
    const std::uint8_t words[12] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    range->GetBytes().Write(words, sizeof words);
    info.dataItems.push_back(std::move(range));
    ASSERT_TRUE(KelSetContentsInfo(root, info));
    PutScript(0, "XV#Ja", "short");
    // Never deleted here: the track takes it with the insertion, and the pointer serves to look at
    // its time at the end.
    auto* used = new KelScoreEvent(2, KelScoreEvent::kXvEvent);
    // Starts at 0x1FFFFF - 8 = 2097143. That leaves room for the short script but not for the long
    // one.
    used->SetXvEvent(0x1FFFFF - 8, 0, 3, 0, true);
    track->InsertItemSorted(used, false);
    // 4 + 100 = 104 bytes, and with the zero appended in the count a playing time of 105 ms. The
    // short script has 5 bytes and so takes 6 ms.
    const std::string longer = WriteFile("long.xvs", "XV#J" + std::string(100, 'a'));
    WhenModal("XV Event", [&](wxDialog& sheet) {
        EXPECT_EQ(Control<KelNumEdit>(sheet, Ids::kStartTime)->GetMaximum(),
                  KelSoundPageRules::MaxStart(4, 6, 4));
        WhenModal("XV Designation", [&](wxDialog& dialog) {
            Control<wxListBox>(dialog, Ids::kXvList)->SetSelection(0);
            fileAnswers.push_back({longer});
            EXPECT_TRUE(Click(dialog, Ids::kXvReplace));
            // OK here changes the slot for the whole document, so events that already use it must
            // be fitted to the longer time as well.
            EXPECT_TRUE(Click(dialog, wxID_OK));
        });
        EXPECT_TRUE(Click(sheet, Ids::kXvBrowse));
        // The playing time of 105 ms lowers the maximum again.
        EXPECT_EQ(Control<KelNumEdit>(sheet, Ids::kStartTime)->GetMaximum(),
                  KelSoundPageRules::MaxStart(4, 105, 4));
        EXPECT_TRUE(Click(sheet, wxID_CANCEL));
    });
    EXPECT_FALSE(EditNewXv(0, -1, 0));
    // 4 - 105 + 2097151 = 2097050, and the integer division by 4 and multiplication bring it down
    // to the tick at 2097048. The event moved there from 2097143, although the sheet itself was
    // cancelled.
    EXPECT_EQ(used->GetTime(), static_cast<std::uint32_t>((4 - 105 + 0x1FFFFF) / 4 * 4));
}
