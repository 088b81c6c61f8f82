/*
 * Drives the new-event select dialog with real wxWidgets controls, both through a file drop on the
 * document and directly by mode. DialogProgram stands in as the program sink: when the model asks
 * for an event kind, it queues an answer and opens the modal dialog, whose event loop then runs
 * that answer. The answer records what was offered, clicks a radio button if asked to and closes
 * the dialog. The tests set row and ok before the call and read offered and checked after it. The
 * PlaceImage tests then look at the track, its image list and undo.
 */
#include "editors/list/KelNewEventSelectDlg.h"

#include "DocumentTestSupport.h"
#include "TestImages.h"
#include "core/KelProgramSink.h"
#include "core/KelTimebase.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentContent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "resources/strings/KelMessages.h"
#include "tests/graphics/BlockEditSinks.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>

#include <string>
#include <vector>

namespace {

// The program around the model: its new-event select dialog is the real one, answered by the test
// from inside its modal run.
class DialogProgram : public KelProgramSink {
public:
    // The registry is given a plain pointer to this object, so the object must stay alive while
    // the model can still ask its sink.
    DialogProgram() { m_registry->SetProgramSink(this); }

    void* GetMainWindow() const override { return nullptr; }
    int GetLowerLeftViewMode() const override { return 1; }
    int GetLowerRightViewMode() const override { return 1; }
    int GetTimeUnitMode() const override { return 0; }
    void RebuildTrackBar() override {}
    void UpdatePlayInfoBar() override {}
    void RelayoutLowerPanes() override {}
    void InvalidatePlayerContent() override {}
    std::int32_t GetBoardType() const override { return 0; }
    void SetModelessOwner(void*) override {}
    int SelectNewEventKind(void* parent, int mode) override
    {
        // This has to be queued before the dialog opens, because the next call returns only once
        // the dialog is closed. The pending call runs inside the dialog's own event loop.
        wxTheApp->CallAfter([this] { Answer(); });
        return KelShowNewEventSelect(static_cast<wxWindow*>(parent), mode);
    }

    int row = 0; // among the enabled buttons; -1 touches none
    bool ok = true;
    // Each answer appends to this list, so a test that opens the dialog twice clears it in
    // between.
    std::vector<std::string> offered;
    std::string checked;

private:
    void Answer()
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            // Other top-level windows may exist; only a dialog in its modal run can be ended with
            // EndModal.
            if (!dialog || !dialog->IsModal()) {
                continue;
            }
            // The enabled buttons are what is offered; the row-th of them is clicked.
            std::vector<wxRadioButton*> enabled;
            // The eight ids are walked in order, so offered lists the kinds by id and row counts
            // only the enabled ones.
            for (int id = 3726; id <= 3733; ++id) {
                auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id));
                if (radio && radio->IsEnabled()) {
                    enabled.push_back(radio);
                    offered.push_back(radio->GetLabel().utf8_string());
                    if (radio->GetValue()) {
                        checked = radio->GetLabel().utf8_string();
                    }
                }
            }
            if (row >= 0 && row < static_cast<int>(enabled.size())) {
                enabled[row]->SetValue(true);
                // SetValue changes the button without sending an event, so the click is sent by
                // hand for the dialog's handler to notice the choice.
                wxCommandEvent click(wxEVT_RADIOBUTTON, enabled[row]->GetId());
                click.SetEventObject(enabled[row]);
                enabled[row]->GetEventHandler()->ProcessEvent(click);
            }
            dialog->EndModal(ok ? wxID_OK : wxID_CANCEL);
            return;
        }
    }

    KelRegistryOverlay m_registry;
};

// Writes a 4 by 4 palette image whose 16 pixels use entry 1, white, and returns its path inside
// the given folder.
std::string WritePng(const KelTempDir& dir)
{
    TestPng png;
    png.width = png.height = 4;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.rows.assign(16, 1);
    png.palette = {0, 0, 0, 255, 255, 255};
    const std::vector<std::uint8_t> bytes = EncodePng(png);
    const std::string path = dir / "picture.png";
    KelTempDir::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return path;
}

// Members are built in the order they are declared, so the registry, the edition and the program
// sink are in place before root, and root is destroyed before them. Keep root below them.
class PlaceImage : public testing::Test {
protected:
    PlaceImage()
    {
        MakeNewDocument(root);
        track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
        // The length of one timebase step in milliseconds, the grid that a dropped event's time is
        // placed on.
        unit = TimebaseCodeToMs(track->GetTimebase());
    }

    KelTestRegistry registry{&KelRegisterDocumentContent};
    KelEditionScope edition{kKelEditionArvo};
    DialogProgram program;
    RecordingEditSink sheets; // the new event's property sheet, answered OK
    KelMessageRecorder messages;
    KelTempDir dir;
    KelDataRoot root;
    // Points into root, which the document setup has filled by then; it is not deleted here.
    KelGraphicsTrack* track = nullptr;
    int unit = 1;
};

TEST_F(PlaceImage, OkPlacesTheChosenKindAtTheRoundedTimeInANewBlock)
{
    // Row 1 is the second enabled button, the image tile event, whose type code 0x40040 is checked
    // below.
    program.row = 1;
    KelDataAccessor(root).DropFile(WritePng(dir), 2000 + unit / 2, nullptr, -1, nullptr);
    EXPECT_EQ(program.offered, (std::vector<std::string>{"Image event", "Image tile event"}));
    ASSERT_EQ(track->GetEntryCount(), 1);
    const auto* block = dynamic_cast<const KelGraphicsBlock*>(track->GetEntryAt(0));
    ASSERT_NE(block, nullptr);
    // The integer division rounds down to a full step: with a step of 10, a drop at 2005 gives a
    // start of 2000.
    EXPECT_EQ(block->GetStartTime(), static_cast<std::uint32_t>(unit * ((2000 + unit / 2) / unit)));
    ASSERT_EQ(block->GetEventCount(), 1);
    EXPECT_EQ(block->GetEvents().front()->GetTypeCode(), 0x40040u);
    EXPECT_EQ(sheets.sheets, 1);
    EXPECT_EQ(track->GetImageList().size(), 1u);
    EXPECT_TRUE(messages.Ids().empty());

    // The event and its block go in one step.
    root.Undo();
    EXPECT_EQ(track->GetEntryCount(), 0);
}

TEST_F(PlaceImage, CancelTakesTheImageItsNumberAndTheNewBlockBack)
{
    // Cancelling must undo work done before the question was answered: the image leaves the list,
    // object number 0 is free again and no empty block stays behind.
    program.ok = false;
    KelDataAccessor(root).DropFile(WritePng(dir), 2000, nullptr, -1, nullptr);
    EXPECT_EQ(program.offered.size(), 2u);
    EXPECT_EQ(track->GetEntryCount(), 0);
    EXPECT_TRUE(track->GetImageList().empty());
    EXPECT_FALSE(track->IsObjectNumberUsed(0));
}

// OK without a click answers the mode's checked kind; only the mode's kinds can be chosen.
TEST(NewEventSelect, ModesEnableAndCheckTheirKinds)
{
    // The answer is the kind's place in the full list of eight, not among the enabled buttons:
    // mode 2 enables two kinds, and its first one answers 3.
    const struct {
        int mode;
        int answer;
        std::vector<std::string> offered;
    } cases[] = {
        {0,
         0,
         {"Text event", "Text block event", "Bitmap text event", "Image event", "Image tile event",
          "Bitmap event", "Bitmap tile event", "Rectangle event"}},
        {1, 0, {"Text event", "Text block event", "Bitmap text event"}},
        {2, 3, {"Image event", "Image tile event"}},
        {3, 5, {"Bitmap event", "Bitmap tile event"}},
    };
    KelTestRegistry registry{&KelRegisterDocumentContent};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogProgram program;
        // With no click, the answer shows which kind the dialog starts with.
        program.row = -1;
        EXPECT_EQ(program.SelectNewEventKind(nullptr, c.mode), c.answer);
        EXPECT_EQ(program.offered, c.offered);
        EXPECT_EQ(program.checked, c.offered.front());
        // The last enabled kind, clicked, is the answer; Cancel answers -1.
        program.offered.clear();
        // The row counts enabled buttons while the answer counts kinds, so the two differ for
        // modes 2 and 3: in mode 2 the last row is 1.
        program.row = static_cast<int>(c.offered.size()) - 1;
        const int last = KelNewEventSelectChoices(c.mode).back();
        EXPECT_EQ(program.SelectNewEventKind(nullptr, c.mode), last);
        program.ok = false;
        // The last kind is still clicked in this run, so -1 shows that Cancel wins over a choice.
        EXPECT_EQ(program.SelectNewEventKind(nullptr, c.mode), -1);
    }
    // The order is that of the kinds in mode 0, so place 4, the image tile event, gives 0x40040. A
    // place past the end gives 0.
    const std::uint32_t types[] = {0x40002, 0x40020, 0x40400, 0x40008, 0x40040, 0x40004, 0x40080, 0x40010};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(KelNewEventTypeOfChoice(i), types[i]);
    EXPECT_EQ(KelNewEventTypeOfChoice(8), 0u);
}

} // namespace
