// The font choice of bitmap text: the face it opens on, what OK gives back, the size check, and a
// character set the list lacks.
#include "ModalDialogDriver.h"
#include "app/controls/KelNumEdit.h"
#include "core/font/KelDesktopFaces.h"
#include "pages/dialogs/KelFontChoiceDlg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>

namespace {

namespace FontIds = KelFontChoiceIds;

void Check(wxDialog& dialog, int id, bool on)
{
    ModalDialogDriver::Find<wxCheckBox>(dialog, id)->SetValue(on);
}

TEST(FontChoiceDlg, AnEventWithoutAFaceOpensOnTheFirstFaceAndOkGivesTheChoiceBack)
{
    ModalDialogDriver driver;
    KelFontChoice choice;
    choice.pointSize = 16;
    choice.italic = true;
    choice.charSet = 128;
    driver.Answer([](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Font");
        auto* faces = ModalDialogDriver::Find<wxListBox>(dialog, FontIds::kFace);
        EXPECT_EQ(faces->GetCount(), KelDesktopFaceNames().size());
        EXPECT_EQ(faces->GetSelection(), 0);
        EXPECT_EQ(ModalDialogDriver::Find<KelNumEdit>(dialog, FontIds::kSize)->GetValue(), "16");
        EXPECT_TRUE(ModalDialogDriver::Find<wxCheckBox>(dialog, FontIds::kItalic)->GetValue());
        EXPECT_FALSE(ModalDialogDriver::Find<wxCheckBox>(dialog, FontIds::kBold)->GetValue());
        auto* sets = ModalDialogDriver::Find<wxChoice>(dialog, FontIds::kCharSet);
        EXPECT_EQ(sets->GetStringSelection(), "Japanese");

        // None of these setters sends an event, so the new values reach the choice because OK
        // reads the controls.
        faces->SetStringSelection("DejaVu Serif");
        ModalDialogDriver::Find<KelNumEdit>(dialog, FontIds::kSize)->ChangeValue("300");
        Check(dialog, FontIds::kBold, true);
        Check(dialog, FontIds::kItalic, false);
        Check(dialog, FontIds::kUnderline, true);
        Check(dialog, FontIds::kStrikeOut, true);
        sets->SetStringSelection("Hangul");
        EXPECT_FALSE(ModalDialogDriver::Press(dialog, wxID_OK));
    });
    ASSERT_TRUE(KelShowFontChoice(nullptr, choice, "Sample"));
    // Italic was on at the start and must come back off. The character set follows the list: 128
    // opened on Japanese, and picking Hangul gives 129.
    EXPECT_EQ(choice, (KelFontChoice{"DejaVu Serif", 300, true, false, true, true, 129}));
    EXPECT_EQ(choice.Weight(), 700);
    EXPECT_TRUE(driver.messages.empty());
}

TEST(FontChoiceDlg, ASizeOutsideOneTo999KeepsTheDialogOpenAndCancelGivesNothing)
{
    ModalDialogDriver driver;
    KelFontChoice choice{"DejaVu Sans", 12};
    driver.Answer([&driver](wxDialog& dialog) {
        EXPECT_EQ(ModalDialogDriver::Find<wxListBox>(dialog, FontIds::kFace)->GetStringSelection(),
                  "DejaVu Sans");
        auto* size = ModalDialogDriver::Find<KelNumEdit>(dialog, FontIds::kSize);
        // The values just outside both ends and an empty field are each refused, leaving one
        // message per round.
        for (const char* refused : {"0", "1000", ""}) {
            size->ChangeValue(refused);
            EXPECT_TRUE(ModalDialogDriver::Press(dialog, wxID_OK)) << refused;
        }
        // A failed ASSERT leaves only this step, not the test; the driver then finds the dialog
        // still open and cancels it.
        ASSERT_EQ(driver.messages.size(), 3u);
        EXPECT_EQ(driver.messages[0], "Enter a whole number from 1 to 999.");
        // The size is valid again and bold is on, so the unchanged choice below is due to Cancel
        // and not to a refused size.
        size->ChangeValue("1");
        Check(dialog, FontIds::kBold, true);
        ModalDialogDriver::Press(dialog, wxID_CANCEL);
    });
    EXPECT_FALSE(KelShowFontChoice(nullptr, choice));
    EXPECT_EQ(choice, (KelFontChoice{"DejaVu Sans", 12}));
}

TEST(FontChoiceDlg, AnUnknownFaceShowsTheFallbackAndAnUnlistedCharacterSetStays)
{
    ModalDialogDriver driver;
    KelFontChoice choice{"No Such Face", 20};
    choice.charSet = 77;
    driver.Answer([](wxDialog& dialog) {
        EXPECT_EQ(
            ModalDialogDriver::Find<wxListBox>(dialog, FontIds::kFace)->GetStringSelection().utf8_string(),
            KelDesktopFaceNameOf("No Such Face", 77));
        auto* sets = ModalDialogDriver::Find<wxChoice>(dialog, FontIds::kCharSet);
        // A character set without a name in the list is shown as its number, in an entry at the
        // very end.
        EXPECT_EQ(sets->GetStringSelection(), "77");
        EXPECT_EQ(sets->GetSelection(), static_cast<int>(sets->GetCount()) - 1);
        ModalDialogDriver::Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(KelShowFontChoice(nullptr, choice));
    // OK replaces the unknown name with the fallback that was shown, while the character set 77
    // passes through unchanged.
    EXPECT_EQ(choice.faceName, KelDesktopFaceNameOf("No Such Face", 77));
    EXPECT_EQ(choice.charSet, 77);
}

} // namespace
