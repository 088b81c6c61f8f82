// The Change Parameter dialog: what it shows of a set, which buttons it enables, the colour sheet
// behind ">>", the font size check on OK, and what OK writes (never the kind or the font).
#include "ModalDialogDriver.h"
#include "app/colorctl/KelColorControls.h"
#include "app/colorsheet/KelColorSheet.h"
#include "app/controls/KelNumEdit.h"
#include "core/font/KelFont.h"
#include "graphics/KelParamType.h"
#include "pages/dialogs/KelParamDlg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

namespace ParamIds = KelParamDlgIds;

// Runs the parameter dialog on sets prepared by a fixture and checks its fields, its enabled
// buttons and what OK or Cancel leaves in the set. As with the other modal tests, the step is
// queued before KelShowParamDialog blocks. A colour button opens a second modal dialog from within
// that step, so PickRed queues a further answer before it presses the button. The fixture's driver
// records the refusals, and its sets give the tests known values to compare with.
bool Enabled(wxDialog& dialog, int id)
{
    wxWindow* window = dialog.FindWindow(id);
    EXPECT_NE(window, nullptr) << id;
    // A missing control counts as disabled so that the step can go on; the expectation above has
    // already recorded the failure.
    return window && window->IsEnabled();
}

// Answers the colour sheet that ">>" opens with pure red, recording its caption.
void PickRed(ModalDialogDriver& driver, wxDialog& dialog, int buttonId, wxString& caption)
{
    // Queued before the press, because the button's handler does not return until the sheet
    // closes. By then the sheet is the newest modal dialog, so the driver hands it to this step
    // and not the parameter dialog. The caption is therefore filled in when PickRed returns.
    driver.Answer([&caption](wxDialog& up) {
        auto* sheet = dynamic_cast<KelColorSheet*>(&up);
        // If another dialog came up, this leaves the step and the driver cancels that dialog, so
        // the test fails instead of hanging.
        ASSERT_NE(sheet, nullptr);
        caption = sheet->GetTitle();
        sheet->GetBoxPage().GetField(kKelColorRedEdit)->SetValue("255");
        sheet->GetBoxPage().GetField(kKelColorGreenEdit)->SetValue("0");
        sheet->GetBoxPage().GetField(kKelColorBlueEdit)->SetValue("0");
        EXPECT_TRUE(sheet->PressOK());
    });
    ModalDialogDriver::Press(dialog, buttonId);
}

// Gives each test fresh sets with the same non-default values, so a field that the dialog fails to
// show or wrongly rewrites stands out. The driver member has its message hook in place before the
// test body starts.
struct ParamDlgTest : ::testing::Test {
    ParamDlgTest()
    {
        KelResetParamSets(sets, &font);
        for (KelParamType& set : sets) {
            set.fontSize = 16;
            set.attribute = 2;
            set.direction = 1;
            // The X system sits from bit 2 up and the Y system in the low bits: 2 << 2 | 1 is 9,
            // shown as entry 2 in the X list and entry 1 in the Y list.
            set.coordinateFlags = 2 << 2 | 1;
        }
    }
    KelFont font;
    KelParamSets sets;
    ModalDialogDriver driver;
};

TEST_F(ParamDlgTest, TheDefaultSetShowsItsValuesAndItsBackdropSheetIsCaptionedBackdropColor)
{
    // A reference, so OK writes straight into the fixture's set and the checks after the call read
    // it there.
    KelParamType& set = sets[0];
    // 0xE0 is 111 000 00 in RGB332, which is full red without green or blue. Taking the expected
    // value through the same conversion and KelColor keeps the test free of any assumption about
    // the byte order of a colour.
    const KelColorRef red = KelColor(Rgb332ToColor(0xE0)).GetValue();
    driver.Answer([this](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Change Parameter");
        EXPECT_EQ(dialog.GetId(), ParamIds::kDialog);
        EXPECT_EQ(ModalDialogDriver::Find<wxTextCtrl>(dialog, ParamIds::kName)->GetValue(), "Default");
        EXPECT_EQ(ModalDialogDriver::Find<wxTextCtrl>(dialog, ParamIds::kKind)->GetValue(), "00h");
        auto* fonts = ModalDialogDriver::Find<wxChoice>(dialog, ParamIds::kFont);
        EXPECT_EQ(fonts->GetCount(), 1u);
        EXPECT_EQ(fonts->GetStringSelection(), "11 x 12 Standard Font");
        EXPECT_EQ(ModalDialogDriver::Find<KelNumEdit>(dialog, ParamIds::kFontSize)->GetValue(), "16");
        EXPECT_EQ(ModalDialogDriver::Find<wxChoice>(dialog, ParamIds::kAttribute)->GetStringSelection(),
                  "Bold");
        EXPECT_TRUE(ModalDialogDriver::Find<wxRadioButton>(dialog, ParamIds::kVertical)->GetValue());
        EXPECT_EQ(ModalDialogDriver::Find<wxChoice>(dialog, ParamIds::kXSystem)->GetSelection(), 2);
        EXPECT_EQ(ModalDialogDriver::Find<wxChoice>(dialog, ParamIds::kYSystem)->GetSelection(), 1);
        // These are disabled for this set. The vertical button still shows the direction, and the
        // attribute list still shows its entry, although neither can be changed.
        for (int id :
             {ParamIds::kFont, ParamIds::kAttribute, ParamIds::kHorizontal, ParamIds::kVertical,
              ParamIds::kEdgeButton, ParamIds::kEdgeAfterWipeButton, ParamIds::kTransparentColorButton}) {
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        }
        EXPECT_TRUE(Enabled(dialog, ParamIds::kFontSize));
        EXPECT_TRUE(Enabled(dialog, ParamIds::kBackdropButton));
        wxString caption;
        // Each call returns with the sheet closed and overwrites the caption, so it has to be
        // compared before the next button is pressed.
        PickRed(driver, dialog, ParamIds::kBackdropButton, caption);
        EXPECT_EQ(caption, "Backdrop Color");
        PickRed(driver, dialog, ParamIds::kTextColorButton, caption);
        EXPECT_EQ(caption, "Color Designation");
        ModalDialogDriver::Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(KelShowParamDialog(nullptr, set));
    EXPECT_EQ(set.backdropColor.GetValue(), red);
    EXPECT_EQ(set.textColor.GetValue(), red);
    // The background button was not pressed, so OK must leave this colour as it was while it
    // writes the two picked ones.
    EXPECT_EQ(set.backgroundColor.GetValue(), 0xFFFFFFu);
    EXPECT_TRUE(driver.messages.empty());
}

TEST_F(ParamDlgTest, AnotherSetKeepsItsBackdropButtonDisabledAndOffersTheUserFont)
{
    driver.Answer([](wxDialog& dialog) {
        EXPECT_EQ(ModalDialogDriver::Find<wxTextCtrl>(dialog, ParamIds::kKind)->GetValue(), "41h");
        // The backdrop button was enabled for the set of kind 00h; for kind 41h it stays disabled.
        EXPECT_FALSE(Enabled(dialog, ParamIds::kBackdropButton));
        auto* fonts = ModalDialogDriver::Find<wxChoice>(dialog, ParamIds::kFont);
        // The name passed to KelShowParamDialog takes the place of the standard font as the single
        // entry. The count is asserted first because the next line reads entry 0.
        ASSERT_EQ(fonts->GetCount(), 1u);
        EXPECT_EQ(fonts->GetString(0), "Round Gothic");
        // The set's font is not the list's one entry: nothing is selected.
        EXPECT_EQ(fonts->GetSelection(), wxNOT_FOUND);
        ModalDialogDriver::Press(dialog, wxID_CANCEL);
    });
    // A copy, so the untouched original is still there to compare with after Cancel.
    KelParamType set = sets[2];
    EXPECT_FALSE(KelShowParamDialog(nullptr, set, "Round Gothic"));
    EXPECT_EQ(set, sets[2]);
}

TEST_F(ParamDlgTest, OkChecksTheFontSizeAndWritesEverythingButKindAndFont)
{
    KelParamType set = sets[5];
    driver.Answer([this](wxDialog& dialog) {
        auto* size = ModalDialogDriver::Find<KelNumEdit>(dialog, ParamIds::kFontSize);
        // Both neighbours of the range 1 to 255, a negative number and an empty field each keep
        // the dialog open and add one message.
        for (const char* refused : {"0", "256", "-3", ""}) {
            size->ChangeValue(refused);
            EXPECT_TRUE(ModalDialogDriver::Press(dialog, wxID_OK)) << refused;
        }
        EXPECT_EQ(driver.messages.size(), 4u);
        // A plain if guards the index here, so the step still goes on to its OK press when no
        // message was recorded.
        if (!driver.messages.empty()) {
            EXPECT_EQ(driver.messages[0], "Enter a whole number from 1 to 255.");
        }
        size->ChangeValue("255");
        ModalDialogDriver::Find<wxTextCtrl>(dialog, ParamIds::kName)->ChangeValue("Captions");
        ModalDialogDriver::Find<wxChoice>(dialog, ParamIds::kXSystem)->SetSelection(1);
        ModalDialogDriver::Find<wxChoice>(dialog, ParamIds::kYSystem)->SetSelection(2);
        auto* transparent = ModalDialogDriver::Find<wxCheckBox>(dialog, ParamIds::kTransparent);
        transparent->SetValue(true);
        // SetValue changes the box without an event, so the click is sent by hand; the dialog
        // enables the transparent colour button in answer to it.
        wxCommandEvent click(wxEVT_CHECKBOX, ParamIds::kTransparent);
        click.SetEventObject(transparent);
        click.SetInt(1);
        transparent->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(Enabled(dialog, ParamIds::kTransparentColorButton));
        EXPECT_FALSE(ModalDialogDriver::Press(dialog, wxID_OK));
    });
    KelFont other;
    // The step is queued but runs only inside the dialog's loop, so these changes are in place
    // before it starts. A font other than the fixture's makes it visible if OK wrote that field.
    set.font = &other;
    set.number = 0x44;
    ASSERT_TRUE(KelShowParamDialog(nullptr, set));
    EXPECT_EQ(set.font, &other);
    EXPECT_EQ(set.number, 0x44);
    EXPECT_EQ(set.name, "Captions");
    EXPECT_EQ(set.fontSize, 255);
    // X entry 1 and Y entry 2 give 1 << 2 | 2, which is 6, in place of the fixture's 9.
    EXPECT_EQ(set.coordinateFlags, 1 << 2 | 2);
    EXPECT_TRUE(set.transparent);
    // Shown only, and kept.
    EXPECT_EQ(set.attribute, 2);
    EXPECT_EQ(set.direction, 1);
}

TEST(ParamDlgSpin, TheFontSizeSpinStepsByOneWithinItsRange)
{
    ModalDialogDriver driver;
    KelParamType set;
    set.fontSize = 255;
    driver.Answer([](wxDialog& dialog) {
        auto* spin = ModalDialogDriver::Find<wxSpinButton>(dialog, ParamIds::kFontSizeSpin);
        auto* size = ModalDialogDriver::Find<KelNumEdit>(dialog, ParamIds::kFontSize);
        // Starting at the upper bound, the up step must do nothing: 255 stays 255, then 254, then
        // 253. Had the first step reached 256, the field would end at 254.
        for (const bool up : {true, false, false}) {
            wxSpinEvent event(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, ParamIds::kFontSizeSpin);
            event.SetEventObject(spin);
            spin->GetEventHandler()->ProcessEvent(event);
        }
        EXPECT_EQ(size->GetValue(), "253");
        // A typed size beyond the range is left for OK to refuse.
        size->ChangeValue("300");
        size->UpdateText();
        EXPECT_EQ(size->GetValue(), "300");
        ModalDialogDriver::Press(dialog, wxID_CANCEL);
    });
    EXPECT_FALSE(KelShowParamDialog(nullptr, set));
}

} // namespace
