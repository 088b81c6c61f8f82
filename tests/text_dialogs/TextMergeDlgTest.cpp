// The Text Merge dialog on its own: what it lists and how, OK following the selection, and what OK and
// Cancel give back.
#include "TextDialogsTestSupport.h"

#include "core/KelTextString.h"
#include "core/font/KelTextDc.h"
#include "editors/page/dialogs/KelTextMergeDlg.h"
#include "editors/page/dialogs/rules/KelTextMergeRules.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelTextBlockEvent.h"

#include <wx/settings.h>

namespace {

namespace MergeIds = KelTextMergeIds;

bool OkEnabled(wxDialog& dialog)
{
    return dialog.FindWindow(wxID_OK)->IsEnabled();
}

// Packs the colour as 0xRRGGBB, the form the canvas pixels are compared in below: red 0x12, green
// 0x34 and blue 0x56 give 0x123456.
std::uint32_t Pixel(wxSystemColour which)
{
    const wxColour colour = wxSystemSettings::GetColour(which);
    return (static_cast<std::uint32_t>(colour.Red()) << 16) | (colour.Green() << 8) | colour.Blue();
}

class TextMergeDlgTest : public TextDialogsTest {};

TEST_F(TextMergeDlgTest, ListsTheOtherTextEventsAsTheTerminalDrawsThem)
{
    KelTextEvent* source = Add(kA + kI, 0);
    KelTextEvent* latin = Add("AB", 100);
    // The text block and the image lie between the two text events in time and must not take a
    // row, although the block carries text as well.
    AddEvent<KelTextBlockEvent>(150)->SetText("a text block");
    AddEvent<KelImageEvent>(200);
    KelTextEvent* japanese = Add(kU + kE, 300);
    ModalDialogDriver driver;
    driver.Answer([&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Text Merge");
        EXPECT_EQ(dialog.GetId(), MergeIds::kDialog);
        KelTextMergeList& list = ListOf(dialog);
        ASSERT_EQ(list.GetColumnCount(), 1);
        EXPECT_EQ(list.GetColumnTitle(0), "Text");
        EXPECT_EQ(list.GetColumnWidth(0), 1024);
        ASSERT_EQ(list.GetRowCount(), 2);
        // A row's data is the event itself, and that pointer is what the dialog gives back on OK.
        EXPECT_EQ(list.GetRowData(0), latin);
        EXPECT_EQ(list.GetRowData(1), japanese);
        EXPECT_EQ(list.GetSelected(), 0) << "the first row comes selected";
        EXPECT_TRUE(OkEnabled(dialog));
        EXPECT_EQ(list.GetRowHeight(), 13);

        // Each row is the text drawn in the 12 x 12 terminal font at the row's top-left corner: the
        // selected one in the caption colours, the others in the window's.
        KelFont* font = fonts.CreateFont(KelTextMergeFontDescription(), 0, nullptr);
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(row);
            const bool selected = row == 0;
            const std::uint32_t back = Pixel(selected ? wxSYS_COLOUR_ACTIVECAPTION : wxSYS_COLOUR_WINDOW);
            const std::uint32_t ink = Pixel(selected ? wxSYS_COLOUR_CAPTIONTEXT : wxSYS_COLOUR_WINDOWTEXT);
            KelPixelCanvas shown;
            // The list paints the row into a canvas of its own, 200 pixels wide. The expected
            // canvas repeats the drawing through KelTextString with an equal font, and the two are
            // compared pixel by pixel.
            list.RenderRow(row, shown, 200);
            KelPixelCanvas expected(200, 13, back);
            KelTextDc dc{expected, KelPixelToColor(ink), KelPixelToColor(back)};
            KelTextString(list.GetRowText(row)).Draw(*font, dc, 0, 0);
            // Counts pixels in the ink colour. Without this count the comparison would also pass
            // if neither canvas had any glyphs on it.
            int inked = 0;
            for (int y = 0; y < 13; ++y) {
                for (int x = 0; x < 200; ++x) {
                    ASSERT_EQ(shown.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
                    inked += shown.GetPixel(x, y) == ink ? 1 : 0;
                }
            }
            EXPECT_GT(inked, 20) << "the glyphs are drawn";
        }
        // Gives back the font this test created, before the dialog closes and while the manager is
        // still in use.
        fonts.ReleaseFont(font);
        ModalDialogDriver::Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(KelShowTextMerge(owner, block, source, &fonts), nullptr);
}

TEST_F(TextMergeDlgTest, OkFollowsTheSelectionAndGivesTheEventOfTheSelectedRow)
{
    KelTextEvent* source = Add("source", 0);
    Add("first", 100);
    KelTextEvent* second = Add("second", 200);
    Add("third", 300);
    ModalDialogDriver driver;
    driver.Answer([&](wxDialog& dialog) {
        KelTextMergeList& list = ListOf(dialog);
        // The source takes no row, so rows 0 to 2 are "first", "second" and "third".
        ClickRow(list, 2);
        EXPECT_EQ(list.GetSelected(), 2);
        // A click below the rows clears the selection, and with nothing selected OK is disabled.
        ClickRow(list, 5); // below the last row
        EXPECT_EQ(list.GetSelected(), -1);
        EXPECT_FALSE(OkEnabled(dialog));
        // Although nothing is selected, Up does not start from the top. It goes to row 1, one
        // above row 2, the last real row that was clicked, so the list keeps its place for the
        // keys apart from the selection. Selecting a row enables OK again.
        PressKey(list.GetRowsWindow(), WXK_UP);
        EXPECT_EQ(list.GetSelected(), 1) << "the keys go on from the clicked row";
        EXPECT_TRUE(OkEnabled(dialog));
        ModalDialogDriver::Press(dialog, wxID_OK);
    });
    EXPECT_EQ(KelShowTextMerge(owner, block, source, &fonts), second);
}

// With no other text event there is no row to select and no selection change that would disable
// OK. Pressing it returns null, the same result as Cancel, so a caller has to handle null in both
// cases.
TEST_F(TextMergeDlgTest, TheSourceAloneGivesAnEmptyListAndOkChoosesNothing)
{
    KelTextEvent* source = Add("alone", 0);
    ModalDialogDriver driver;
    driver.Answer([&](wxDialog& dialog) {
        EXPECT_EQ(ListOf(dialog).GetRowCount(), 0);
        EXPECT_TRUE(OkEnabled(dialog)) << "as the dialog was made";
        ModalDialogDriver::Press(dialog, wxID_OK);
    });
    EXPECT_EQ(KelShowTextMerge(owner, block, source, &fonts), nullptr);
}

TEST_F(TextMergeDlgTest, WithoutAFontManagerTheDialogStaysEmptyAndGivesItsFontBack)
{
    KelTextEvent* source = Add("source", 0);
    Add("other", 100);
    // Taken before either dialog opens, as the base for the font counts below.
    const std::size_t before = fonts.CountFonts();
    ModalDialogDriver driver;
    driver.Answer([&](wxDialog& dialog) {
        EXPECT_EQ(ListOf(dialog).GetColumnCount(), 0);
        EXPECT_EQ(ListOf(dialog).GetRowCount(), 0);
        ModalDialogDriver::Press(dialog, wxID_OK);
    });
    // Without a manager the list gets neither a column nor rows, even though the block holds a
    // second text event, so OK has nothing to return.
    EXPECT_EQ(KelShowTextMerge(owner, block, source, nullptr), nullptr);
    driver.Answer([&](wxDialog& dialog) {
        // While it is open the dialog holds exactly one font of the manager. The count after
        // KelShowTextMerge returns shows that the font was released.
        EXPECT_EQ(fonts.CountFonts(), before + 1);
        ModalDialogDriver::Press(dialog, wxID_CANCEL);
    });
    KelShowTextMerge(owner, block, source, &fonts);
    EXPECT_EQ(fonts.CountFonts(), before);
}

} // namespace
