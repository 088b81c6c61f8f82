// The dialog "Audio Registration" as the main frame's command opens it, with its owner-drawn rows, and
// the dialog "Audio Information Edit" on the pan setting.
#include "SoundPagesFixture.h"

#include "graphics/gui/KelObjectListCtrl.h"
#include "sound/pagerules/KelSoundPageRules.h"

#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/vlbox.h>

namespace Ids = KelSoundPageIds;

namespace {

class AudioRegistrationTest : public SoundPagesTest {
protected:
    // The handler has to be set before the dialog opens, because the opening call returns only
    // after the modal dialog has ended. The assertion inside the lambda leaves just the lambda, so
    // checks after Open still run.
    void Open(std::function<void(wxDialog&, KelObjectListCtrl&)> act)
    {
        WhenModal("Audio Registration", [act](wxDialog& dialog) {
            auto* list = Control<KelObjectListCtrl>(dialog, Ids::kAudioList);
            ASSERT_NE(list, nullptr);
            act(dialog, *list);
        });
        KelOpenAudioRegistration(nullptr, root);
    }
    static void Select(KelObjectListCtrl& list, std::initializer_list<std::size_t> rows)
    {
        // Clears the old selection, so the rows passed in are the whole selection afterwards.
        list.SelectOnly(-1);
        for (std::size_t row : rows) {
            list.SetSelected(row, true);
        }
        // Selecting rows in code does not count on the list to report it. The event is sent by
        // hand so that the dialog brings its buttons up to date.
        wxCommandEvent select(wxEVT_LISTBOX, Ids::kAudioList);
        select.SetEventObject(&list);
        list.GetEventHandler()->ProcessEvent(select);
    }
    // Puts an audio note that refers to the slot on the track, which is what makes the slot used
    // for the dialog. It must run before the dialog opens.
    void UseWave(int slot)
    {
        auto* event = new KelScoreEvent(2, KelScoreEvent::kNote);
        event->SetAudioNote(0, 100, 3, slot, track->GetGateTimeBase(), -1, true);
        event->SetWaveNote(true);
        track->InsertItemSorted(event, false);
    }
    // The slot must be filled, since the pointer is dereferenced without a check.
    std::string Information(int slot) { return KelSoundPageRules::WaveInformationText(*Waves().GetAt(slot)); }
};

} // namespace

TEST_F(AudioRegistrationTest, ANewFileReadsPan64AndEditTurnsItOff)
{
    const std::string file = WriteWav("tone.wav", 800);
    Open([&](wxDialog& dialog, KelObjectListCtrl& list) {
        EXPECT_EQ(list.GetColumnCount(), 4);
        EXPECT_EQ(list.GetColumnTitle(1), "ID");
        EXPECT_EQ(list.GetColumnTitle(2), "File Name");
        EXPECT_EQ(list.GetColumnWidth(3), 315);
        EXPECT_EQ(list.GetRowHeight(), 96);
        // The answer for the file dialog has to be queued before the click that opens it.
        fileAnswers.push_back({file});
        EXPECT_TRUE(Click(dialog, Ids::kAudioRegister));
        ASSERT_EQ(fileRequests.size(), 1u);
        EXPECT_EQ(fileRequests[0].filter,
                  "Audio Files ( *.wav, *.aif, *.aiff )|*.wav;*.aif;*.aiff|All Files ( *.* )|*.*");
        EXPECT_EQ(fileRequests[0].defaultExtension, "wav");
        EXPECT_TRUE(boxes.empty());
        ASSERT_EQ(list.GetRowCount(), 1u);
        EXPECT_EQ(list.GetFirstSelected(), 0);
        EXPECT_TRUE(dialog.FindWindow(Ids::kAudioEdit)->IsEnabled());
        Screenshot("audio_registration");
        // This second handler is set while the first dialog is still open, and serves the dialog
        // that the Edit click below opens on top of it.
        WhenModal("Audio Information Edit", [&](wxDialog& edit) {
            EXPECT_TRUE(Control<wxCheckBox>(edit, Ids::kPanCheck)->GetValue());
            // Once an item has a pan setting the box is checked and locked, so pan can be switched
            // to off but not removed here.
            EXPECT_FALSE(Control<wxCheckBox>(edit, Ids::kPanCheck)->IsEnabled());
            EXPECT_EQ(Control<wxSlider>(edit, Ids::kPanSlider)->GetValue(), 64);
            EXPECT_TRUE(Control<wxRadioButton>(edit, Ids::kPanpot)->GetValue());
            auto* off = Control<wxRadioButton>(edit, Ids::kPanOff);
            off->SetValue(true);
            // In wxWidgets, SetValue on a radio button sends no event, so the choice is announced
            // by hand, otherwise the dialog would not hear of it.
            wxCommandEvent chosen(wxEVT_RADIOBUTTON, Ids::kPanOff);
            chosen.SetEventObject(off);
            off->GetEventHandler()->ProcessEvent(chosen);
            Screenshot("audio_information_edit");
            EXPECT_TRUE(Click(edit, wxID_OK));
        });
        EXPECT_TRUE(Click(dialog, Ids::kAudioEdit));
        // The slot is read only after this OK has closed the registration dialog, so the checks
        // below see the result in the document.
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_NE(Waves().GetAt(0), nullptr);
    EXPECT_EQ(Waves().GetAt(0)->GetName(), "tone.wav");
    // The 800 samples at 8000 Hz last 100 ms. At four bits each they take 400 bytes, and the three
    // header bytes make 403.
    EXPECT_EQ(Information(0),
              "Audio Format: 4bit ADPCM 8.000kHz mono\nLength: 100 [ms]\nSize: 403 [byte]\nPan: off");
    EXPECT_EQ(lastFolder, folder.string());
}

TEST_F(AudioRegistrationTest, ANewFileReadsPan64)
{
    const std::string file = WriteWav("tone.wav", 800);
    Open([&](wxDialog& dialog, KelObjectListCtrl&) {
        fileAnswers.push_back({file});
        EXPECT_TRUE(Click(dialog, Ids::kAudioRegister));
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_NE(Waves().GetAt(0), nullptr);
    // The search begins with the line break, so it matches the pan line alone and leaves format
    // and size to the test above.
    EXPECT_NE(Information(0).find("\nPan: 64"), std::string::npos) << Information(0);
}

TEST_F(AudioRegistrationTest, TheThirtyThirdFileIsRefused)
{
    for (int slot = 0; slot < KelAudioWaveTable::kSlotCount; ++slot) {
        PutWave(slot, 10);
    }
    const std::string file = WriteWav("one_more.wav", 800);
    Open([&](wxDialog& dialog, KelObjectListCtrl& list) {
        EXPECT_EQ(list.GetRowCount(), 32u);
        // The button is off with all slots filled, but dropping files does not go through the
        // button, so that path needs its own refusal, tested next.
        EXPECT_FALSE(dialog.FindWindow(Ids::kAudioRegister)->IsEnabled());
        wxArrayString names;
        names.push_back(wxString::FromUTF8(file));
        auto* drop = dynamic_cast<wxFileDropTarget*>(dialog.GetDropTarget());
        ASSERT_NE(drop, nullptr);
        drop->OnDropFiles(0, 0, names);
        // One message for the dropped file, and the row count stays at 32, so nothing was replaced
        // to make room.
        EXPECT_EQ(boxes, std::vector<std::uint32_t>{25065});
        EXPECT_EQ(list.GetRowCount(), 32u);
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    EXPECT_EQ(Waves().GetCount(), 32);
}

TEST_F(AudioRegistrationTest, DeletingSeveralRowsSkipsTheUsedOnes)
{
    // Rows skip empty slots: slots 0, 1, 2 and 5 appear as rows 0 to 3, so row 3 stands for slot
    // 5.
    PutWave(0, 10, "a");
    PutWave(1, 10, "b");
    PutWave(2, 10, "c");
    PutWave(5, 10, "d");
    UseWave(1);
    UseWave(5);
    Open([&](wxDialog& dialog, KelObjectListCtrl& list) {
        Select(list, {0, 1, 2, 3});
        EXPECT_TRUE(dialog.FindWindow(Ids::kAudioDelete)->IsEnabled());
        // Edit works on a single row, so it is off with four selected, while Delete stays on
        // although two of them are used.
        EXPECT_FALSE(dialog.FindWindow(Ids::kAudioEdit)->IsEnabled());
        EXPECT_TRUE(Click(dialog, Ids::kAudioDelete));
        // One message for each used row, here slots 1 and 5. The refusal does not end the loop:
        // slot 2, after the first refused one, is deleted too.
        EXPECT_EQ(boxes, (std::vector<std::uint32_t>{20015, 20015}));
        EXPECT_EQ(list.GetRowCount(), 2u);
        // Row 0 is now slot 1, as slot 0 is gone.
        Select(list, {0});
        // A used row cannot be deleted.
        EXPECT_FALSE(dialog.FindWindow(Ids::kAudioDelete)->IsEnabled());
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    // The remaining items keep their slot numbers and do not move up, so the notes that refer to
    // slots 1 and 5 stay right.
    EXPECT_EQ(Waves().GetAt(0), nullptr);
    EXPECT_NE(Waves().GetAt(1), nullptr);
    EXPECT_EQ(Waves().GetAt(2), nullptr);
    EXPECT_NE(Waves().GetAt(5), nullptr);
}

TEST_F(AudioRegistrationTest, TheInformationDialogWithoutPanAndItsCancel)
{
    struct Case {
        const char* title;
        int mode, value;
        bool checked;
        int slider;
    };
    // Without a pan value to show, the slider stands at the centre 64, and this also holds for
    // clear with its value 255. Mode 7 is treated like -1, so its value 30 is not shown.
    const Case cases[] = {{"no pan", -1, 255, false, 64},
                          {"a mode out of range is none", 7, 30, false, 64},
                          {"clear", 1, 255, true, 64},
                          {"a pan value", 0, 20, true, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        int mode = c.mode;
        int value = c.value;
        WhenModal("Audio Information Edit", [&](wxDialog& edit) {
            EXPECT_EQ(Control<wxCheckBox>(edit, Ids::kPanCheck)->GetValue(), c.checked);
            // The box can be changed only while it is unchecked, the reverse of the slider and the
            // radio buttons.
            EXPECT_EQ(Control<wxCheckBox>(edit, Ids::kPanCheck)->IsEnabled(), !c.checked);
            EXPECT_EQ(Control<wxSlider>(edit, Ids::kPanSlider)->IsEnabled(), c.checked);
            EXPECT_EQ(Control<wxSlider>(edit, Ids::kPanSlider)->GetValue(), c.slider);
            EXPECT_EQ(Control<wxRadioButton>(edit, Ids::kPanClear)->IsEnabled(), c.checked);
            EXPECT_TRUE(Click(edit, wxID_CANCEL));
        });
        // Cancel is reported as false, which tells the caller that no new setting was chosen.
        EXPECT_FALSE(KelRunWaveInformationEdit(nullptr, mode, value));
    }
    // Checking "Pan" on an item without one gives the centre in the pan mode.
    int mode = -1;
    // Mode and value are passed in as the present setting and hold the new one after OK.
    int value = 255;
    WhenModal("Audio Information Edit", [&](wxDialog& edit) {
        auto* pan = Control<wxCheckBox>(edit, Ids::kPanCheck);
        pan->SetValue(true);
        wxCommandEvent checked(wxEVT_CHECKBOX, Ids::kPanCheck);
        // The event carries its own checked state, which a handler may read instead of asking the
        // box, so it has to agree with SetValue above.
        checked.SetInt(1);
        checked.SetEventObject(pan);
        pan->GetEventHandler()->ProcessEvent(checked);
        EXPECT_TRUE(Control<wxSlider>(edit, Ids::kPanSlider)->IsEnabled());
        EXPECT_TRUE(Click(edit, wxID_OK));
    });
    ASSERT_TRUE(KelRunWaveInformationEdit(nullptr, mode, value));
    // The pair -1 and 255 became 0 and 64, a complete setting, although the slider was never
    // moved.
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(value, 64);
}
