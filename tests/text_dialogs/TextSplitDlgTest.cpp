// The Text Split dialog on its own: the glyph edit of the pictogram editions and the plain edit of the
// others, the caret set by keys and by the mouse, and what OK, Enter and Esc give back.
#include "TextDialogsTestSupport.h"

#include "editors/page/dialogs/KelTextSplitDlg.h"
#include "terminal/glyphedit/KelGlyphEditCtrl.h"
#include "tests/support/KelHexText.h"

#include <wx/textctrl.h>

#include <functional>
#include <optional>

namespace {

namespace SplitIds = KelTextSplitIds;

struct Parts {
    std::string before;
    std::string after;
};

class TextSplitDlgTest : public TextDialogsTest {
protected:
    // The edition goes on to the base constructor, which sets it in the registry and loads the
    // terminals for it before SetUp runs. It also decides which kind of edit the dialog shows.
    explicit TextSplitDlgTest(std::int32_t edition = kKelEditionPellinor) : TextDialogsTest(edition) {}
    // The dialog over the text, answered by `step`; the parts after OK.
    std::optional<Parts> Split(const std::string& text, std::function<void(wxDialog&)> step,
                               KelFont* font = nullptr)
    {
        // The driver must be armed before the call below, which does not return until the dialog
        // is closed, and it has to live until then.
        ModalDialogDriver driver;
        driver.Answer(std::move(step));
        Parts parts;
        // False means the dialog was left without OK. The caller then gets an empty optional and
        // does not see the two strings.
        if (!KelShowTextSplit(owner, text, font, &fonts, parts.before, parts.after)) {
            return std::nullopt;
        }
        return parts;
    }
};

// Gives null when the dialog holds no glyph edit under this id, so a test can check the pointer
// before using it.
KelGlyphEditCtrl* GlyphEdit(wxDialog& dialog)
{
    return ModalDialogDriver::Find<KelGlyphEditCtrl>(dialog, SplitIds::kText);
}

TEST_F(TextSplitDlgTest, TheGlyphEditShowsTheTextReadOnlyAndOkSplitsAtTheCaret)
{
    const std::string text = kA + kI + kU + kE;
    const auto parts = Split(text, [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Text Split");
        EXPECT_EQ(dialog.GetId(), SplitIds::kDialog);
        KelGlyphEditCtrl* edit = GlyphEdit(dialog);
        ASSERT_NE(edit, nullptr);
        // Read-only stops changes to the text but not the caret, which the keys below still move.
        EXPECT_TRUE(edit->IsReadOnly());
        EXPECT_EQ(KelHexText(edit->GetText()), KelHexText(text));
        edit->SetFocus();
        // End puts the caret at position 8, after four double-byte characters. Each Left goes back
        // a whole character, so two of them lead to 4, between the second and the third.
        PressKey(edit, WXK_END);
        PressKey(edit, WXK_LEFT);
        PressKey(edit, WXK_LEFT);
        ModalDialogDriver::Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(parts);
    EXPECT_EQ(KelHexText(parts->before), KelHexText(kA + kI));
    EXPECT_EQ(KelHexText(parts->after), KelHexText(kU + kE));
}

TEST_F(TextSplitDlgTest, AClickPlacesTheCaretAndEnterActsAsOk)
{
    const auto parts = Split("ABCD" + kA, [&](wxDialog& dialog) {
        KelGlyphEditCtrl* edit = GlyphEdit(dialog);
        // Half-width cells are 6 pixels wide: a click on the right half of "B" stands before "C".
        ClickAt(edit, wxPoint(edit->GetMarginX() + 10, 6));
        // "B" covers 6 to 12 from the margin, with its middle at 9. The click at 10 is past the
        // middle, so the caret goes to the boundary at 12, after two characters.
        EXPECT_EQ(edit->GetCaret(), 2);
        PressKey(edit, WXK_RETURN);
        // Enter has already ended the modal loop, so no button is pressed here. That parts are
        // returned shows it ended as OK.
        EXPECT_FALSE(dialog.IsModal());
    });
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->before, "AB");
    EXPECT_EQ(KelHexText(parts->after), KelHexText("CD" + kA));
}

TEST_F(TextSplitDlgTest, EscapeAndCancelGiveNothing)
{
    // Both ways out yield no parts at all, which differs from OK with one empty part.
    EXPECT_FALSE(Split("ABCD", [](wxDialog& dialog) { PressKey(GlyphEdit(dialog), WXK_ESCAPE); }));
    EXPECT_FALSE(Split("ABCD", [](wxDialog& dialog) { ModalDialogDriver::Press(dialog, wxID_CANCEL); }));
}

// The dialog accepts a caret at the start and returns an empty first part. Deciding that such a
// split changes nothing is left to the edit that called it.
TEST_F(TextSplitDlgTest, TheCaretAtTheStartGivesAnEmptyFirstPart)
{
    const auto parts = Split("ABCD", [](wxDialog& dialog) { ModalDialogDriver::Press(dialog, wxID_OK); });
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->before, "");
    EXPECT_EQ(parts->after, "ABCD");
}

// The same helpers under the Korean edition, where the control with the id kText is a wxTextCtrl
// instead of a glyph edit.
class PlainTextSplitDlgTest : public TextSplitDlgTest {
protected:
    PlainTextSplitDlgTest() : TextSplitDlgTest(kKelEditionKorean) {}
};

TEST_F(PlainTextSplitDlgTest, ThePlainEditSplitsAtTheBytesOfTheCharactersBeforeTheSelectionEnd)
{
    const std::string hangul = "\xC7\xD1\xB1\xDB"; // two syllables
    // The selection counts characters, while the parts are bytes in the code page. For the
    // selection 0 to 3, the end covers two syllables of two bytes and "A", so the split comes
    // after byte 5; the start of the selection plays no part.
    const struct {
        const char* name;
        long from;
        long to;
        std::string before;
        std::string after;
    } cases[] = {
        {"caret after the first syllable", 1, 1, "\xC7\xD1",
         "\xB1\xDB"
         "AB"},
        {"a selection ends where it splits", 0, 3, hangul + "A", "B"},
        {"caret at the end", 4, 4, hangul + "AB", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = Split(hangul + "AB", [&](wxDialog& dialog) {
            auto* edit = ModalDialogDriver::Find<wxTextCtrl>(dialog, SplitIds::kText);
            ASSERT_NE(edit, nullptr);
            EXPECT_FALSE(edit->IsEditable());
            // The control holds Unicode: the four code page bytes show as two characters, so
            // positions in it run from 0 to 4 for a text of six bytes.
            EXPECT_EQ(edit->GetValue(), wxString::FromUTF8("\xED\x95\x9C\xEA\xB8\x80"
                                                           "AB"));
            edit->SetSelection(c.from, c.to);
            ModalDialogDriver::Press(dialog, wxID_OK);
        });
        ASSERT_TRUE(parts);
        EXPECT_EQ(KelHexText(parts->before), KelHexText(c.before));
        EXPECT_EQ(KelHexText(parts->after), KelHexText(c.after));
    }
}

TEST_F(PlainTextSplitDlgTest, ThePlainEditTakesTheHeightOfTheEventsFont)
{
    KelFontDescription description{0, 24, 24, 0, 0, 24, 24};
    KelFont* font = fonts.CreateFont(description, 3, nullptr);
    // The height the edit has when no event font is passed, kept to compare with the second
    // dialog.
    int small = 0;
    Split("AB", [&](wxDialog& dialog) {
        small = ModalDialogDriver::Find<wxTextCtrl>(dialog, SplitIds::kText)->GetFont().GetPixelSize().y;
        ModalDialogDriver::Press(dialog, wxID_CANCEL);
    });
    Split(
        "AB",
        [&](wxDialog& dialog) {
            const int large =
                ModalDialogDriver::Find<wxTextCtrl>(dialog, SplitIds::kText)->GetFont().GetPixelSize().y;
            // Only the order of the two heights is checked, not a pixel size. The dialog is
            // cancelled both times, as the parts do not matter here.
            EXPECT_GT(large, small);
            ModalDialogDriver::Press(dialog, wxID_CANCEL);
        },
        font);
}

} // namespace
