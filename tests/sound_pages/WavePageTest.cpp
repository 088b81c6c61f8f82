// The sheet "Audio Event" through the score track's processor: the audio text, velocity, the preview
// against a recording library (the calls in order, the icons and what is disabled while it plays, the end
// on another thread), a missing library, play mode 2, and OK and Cancel on the document.
#include "SoundPagesFixture.h"

#include "app/controls/KelNumEdit.h"
#include "graphics/gui/KelObjectListCtrl.h"
#include "views/sound/pages/KelWavePage.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <thread>

namespace Ids = KelSoundPageIds;

namespace {

// Opens the sheet for a new note event and keeps the event that OK placed. EditNewWave blocks
// until the sheet closes, so WhenModal has to be called before it.
class WavePageTest : public SoundPagesTest {
protected:
    bool EditNewWave(std::uint32_t time, int channel, int slot, int velocity)
    {
        auto event = std::make_unique<KelScoreEvent>(2, KelScoreEvent::kNote);
        const bool ok =
            KelScoreTrackProcessor(*track).EditWaveEvent(event.get(), time, channel, slot, velocity);
        // After OK the event stays with the document, so the unique_ptr must let go of it or it
        // would be deleted twice. After Cancel it is deleted here and `placed` stays null.
        if (ok) {
            placed = event.release();
        }
        return ok;
    }
    // Runs what the page's window has queued (the end of a preview arrives so).
    static void Settle()
    {
        // Several rounds, because a handler may queue more work while it runs.
        for (int i = 0; i < 5; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
    }
    KelScoreEvent* placed = nullptr;
};

} // namespace

TEST_F(WavePageTest, PreviewCallsIconsAndTheEndFromTheLibrarysThread)
{
    PutWave(2, 800, "bell.wav");
    // Any state but the default 0 would show here only through the page: it is what the
    // environment reports as the player's state when the sheet opens.
    playerState = 1;
    WhenModal("Audio Event", [&](wxDialog& sheet) {
        // Opening it while the document plays lets the player go first.
        EXPECT_EQ(releases, std::vector<bool>{true});
        const std::vector<std::string> opening = {"Load",           "EmuInitialize",  "Initialize",
                                                  "Device 65536 0", "Device 65552 2", "Device 65552 1",
                                                  "Device 65552 0"};
        EXPECT_EQ(preview.calls, opening);
        // The size is asserted before byte 8 is read. A failure leaves only this lambda, and
        // WhenModal then cancels the sheet.
        ASSERT_EQ(preview.record.size(), 72u);
        EXPECT_EQ(preview.record[8], 129);
        EXPECT_EQ(Control<wxStaticText>(sheet, Ids::kWaveText)->GetLabel(), "2 bell.wav");
        EXPECT_TRUE(sheet.FindWindow(wxID_OK)->IsEnabled());
        auto* button = Control<wxBitmapButton>(sheet, Ids::kPreview);
        auto* volume = Control<wxSlider>(sheet, Ids::kVolume);
        EXPECT_EQ(volume->GetValue(), 90);
        EXPECT_EQ(button->GetName(), "icon1372");
        // The event came with velocity -1, meaning none given, so the slider starts disabled.
        EXPECT_FALSE(Control<wxSlider>(sheet, Ids::kVelocity)->IsEnabled());

        preview.calls.clear();
        ASSERT_TRUE(Click(sheet, Ids::kPreview));
        const std::vector<std::string> playing = {
            "StmLoad",    "StmControl 286326896", "StmOpen", "StmControl 286326897",
            "StmStandby", "StmControl 286326828", "StmStart"};
        EXPECT_EQ(preview.calls, playing);
        EXPECT_EQ(button->GetName(), "icon1378");
        EXPECT_TRUE(button->IsEnabled());
        EXPECT_FALSE(sheet.FindWindow(Ids::kWaveBrowse)->IsEnabled());
        EXPECT_FALSE(volume->IsEnabled());
        Screenshot("audio_page_playing");

        // The end comes on the library's thread; the page stops when it gets there.
        preview.calls.clear();
        // The stream ends by itself here, so no StmStop sets the status and the test does it. The
        // expected calls below therefore begin with StmClose.
        preview.status = 3;
        // The join makes sure the callback has returned before Settle runs the page's part on this
        // thread. The log is then not written from two threads at once.
        std::thread([&] { preview.callback(nullptr, KelWavePreviewEngine::kEventEnd, 0); }).join();
        Settle();
        EXPECT_EQ(preview.calls, (std::vector<std::string>{"StmClose", "StmUnload"}));
        EXPECT_EQ(button->GetName(), "icon1372");
        EXPECT_TRUE(sheet.FindWindow(Ids::kWaveBrowse)->IsEnabled());
        EXPECT_TRUE(volume->IsEnabled());
        // A second end for the stream already closed does nothing.
        preview.calls.clear();
        // The callback pointer is still the one from the first StmOpen, as nothing was opened
        // since.
        preview.callback(nullptr, KelWavePreviewEngine::kEventEnd, 0);
        Settle();
        EXPECT_TRUE(preview.calls.empty());

        // The button stops a playing preview too.
        ASSERT_TRUE(Click(sheet, Ids::kPreview));
        // Cleared between the two clicks, so the list holds only the stopping. Unlike the end
        // above it begins with StmStop.
        preview.calls.clear();
        ASSERT_TRUE(Click(sheet, Ids::kPreview));
        EXPECT_EQ(preview.calls, (std::vector<std::string>{"StmStop", "StmClose", "StmUnload"}));

        // These setters send no events, so the values can reach the event only if the page reads
        // its controls on OK. Velocity counts because the box is checked: 77 instead of -1.
        Control<wxCheckBox>(sheet, Ids::kVelocityCheck)->SetValue(true);
        Control<wxSlider>(sheet, Ids::kVelocity)->SetValue(77);
        Control<wxChoice>(sheet, Ids::kWaveChannel)->SetSelection(0);
        EXPECT_TRUE(Click(sheet, wxID_OK));
    });
    // Counted before the sheet opens, as the lambda above is only queued so far. OK must add
    // exactly one step, and one Undo must take it back.
    const std::size_t steps = UndoSteps();
    ASSERT_TRUE(EditNewWave(0, 4, 2, -1));
    // The window went with the sheet, and the library with it.
    EXPECT_EQ(std::vector<std::string>(preview.calls.end() - 3, preview.calls.end()),
              (std::vector<std::string>{"Terminate", "EmuTerminate", "Free"}));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetChannel(), 0);
    EXPECT_EQ(placed->GetWaveIndex(), 2);
    EXPECT_EQ(placed->GetVelocity(), 77);
    EXPECT_EQ(UndoSteps(), steps + 1);
    root.Undo();
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(WavePageTest, WithoutTheLibraryThePageWorksWithoutPreview)
{
    // Without a name the label is the slot number alone, "0" instead of a form like "2 bell.wav".
    PutWave(0, 100);
    // Must be set before the sheet opens, because the library is loaded during the opening.
    preview.loads = false;
    WhenModal("Audio Event", [&](wxDialog& sheet) {
        // The message has already been raised and answered when the sheet is up, and it comes
        // once.
        EXPECT_EQ(boxes, std::vector<std::uint32_t>{33074});
        EXPECT_FALSE(sheet.FindWindow(Ids::kPreview)->IsEnabled());
        EXPECT_FALSE(sheet.FindWindow(Ids::kWaveBrowse)->IsEnabled());
        EXPECT_EQ(Control<wxStaticText>(sheet, Ids::kWaveText)->GetLabel(), "0");
        // Velocity given: checked and shown.
        EXPECT_TRUE(Control<wxCheckBox>(sheet, Ids::kVelocityCheck)->GetValue());
        EXPECT_EQ(Control<wxSlider>(sheet, Ids::kVelocity)->GetValue(), 100);
        // The time base has 4 ms per tick, so 41 is brought down to 40, the start the event gets
        // below.
        TypeAndLeave(sheet, Ids::kStartTime, "41");
        EXPECT_TRUE(Click(sheet, wxID_OK));
    });
    ASSERT_TRUE(EditNewWave(0, 3, 0, 100));
    EXPECT_EQ(placed->GetTime(), 40u);
    EXPECT_EQ(placed->GetVelocity(), 100);
}

TEST_F(WavePageTest, PlayModeTwoShowsNoPreviewAndCancelLeavesNoEvent)
{
    // Replaces the mode 0 that SetUp chose, before the sheet is built.
    overlay->SetPlayMode(2);
    PutWave(1, 100);
    WhenModal("Audio Event", [&](wxDialog& sheet) {
        EXPECT_FALSE(sheet.FindWindow(Ids::kPreview)->IsShown());
        EXPECT_FALSE(sheet.FindWindow(Ids::kVolume)->IsShown());
        EXPECT_EQ(Control<wxStaticText>(sheet, Ids::kVolumeLabel)->GetLabel(), "");
        EXPECT_TRUE(Click(sheet, wxID_CANCEL));
    });
    const std::size_t steps = UndoSteps();
    EXPECT_FALSE(EditNewWave(0, 3, 1, -1));
    // Cancel must leave neither an event in the track nor an empty undo step.
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(CountEvents(KelScoreEvent::kNote), 0);
}

// Slot -1 means that no audio is chosen yet, although the document has one in slot 4.
TEST_F(WavePageTest, NoAudioChosenKeepsOkDisabledUntilTheRegistrationGivesOne)
{
    PutWave(4, 100, "four.wav");
    WhenModal("Audio Event", [&](wxDialog& sheet) {
        EXPECT_FALSE(sheet.FindWindow(wxID_OK)->IsEnabled());
        EXPECT_FALSE(sheet.FindWindow(Ids::kPreview)->IsEnabled());
        EXPECT_EQ(Control<wxStaticText>(sheet, Ids::kWaveText)->GetLabel(), "Audio");
        // Queued before the browse button is clicked, as that click does not return until the
        // inner dialog closes. The checks after the click see the sheet with the choice taken
        // over.
        WhenModal("Audio Designation", [&](wxDialog& dialog) {
            EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
            auto* list = Control<KelObjectListCtrl>(dialog, Ids::kAudioList);
            ASSERT_EQ(list->GetRowCount(), 1u);
            list->SelectOnly(0);
            // Sent by hand so that the dialog hears of the selection and enables its OK.
            wxCommandEvent select(wxEVT_LISTBOX, Ids::kAudioList);
            select.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(select);
            EXPECT_TRUE(Click(dialog, wxID_OK));
        });
        EXPECT_TRUE(Click(sheet, Ids::kWaveBrowse));
        EXPECT_TRUE(sheet.FindWindow(wxID_OK)->IsEnabled());
        EXPECT_TRUE(sheet.FindWindow(Ids::kPreview)->IsEnabled());
        EXPECT_EQ(Control<wxStaticText>(sheet, Ids::kWaveText)->GetLabel(), "4 four.wav");
        EXPECT_TRUE(Click(sheet, wxID_OK));
    });
    ASSERT_TRUE(EditNewWave(0, 3, -1, -1));
    // The slot number 4 is stored, not the row 0 that was selected in the list.
    EXPECT_EQ(placed->GetWaveIndex(), 4);
    // The velocity box was left unchecked, so the event keeps -1.
    EXPECT_EQ(placed->GetVelocity(), -1);
}
