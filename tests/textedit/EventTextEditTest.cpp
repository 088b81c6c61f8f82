/*
 * Drives the multi-line event text edit inside a real dialog and checks the text, cells, caret,
 * selection and pixels that result. A line's alignment is held in the text as leading tabs: none
 * is left, one is centred, two are right. Caret and selection are cell indices over the whole
 * text, with tabs and line feeds counted, so a change of alignment shifts them. The fixture builds
 * the dialog, gives the edit its font manager before any text is set, sends keys straight to the
 * edit and collects the Escape and Tab events that reach the parent. The last test uses the same
 * dialog for a plain CEditEx2 field.
 */
#include "app/controls/CEditEx2.h"
#include "app/textedit/KelEventTextEdit.h"
#include "core/KelEdition.h"
#include "core/KelTextString.h"
#include "core/font/KelFontManager.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>

#include <string>
#include <vector>

namespace {

// A copy of what a command event carried, since the event object is gone once its handler returns:
// wParam is its extra long and lParam its int.
struct Posted {
    wxEventType type;
    long wParam;
    int lParam;
};

class EventTextEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The manager needs its standard font before the edit is handed the manager and lays out
        // text with it.
        fonts.InitStandardFont();
        dialog = new wxDialog(nullptr, wxID_ANY, "Text", wxDefaultPosition, wxSize(420, 260));
        edit = new KelEventTextEdit(dialog, 1005, wxPoint(10, 10), wxSize(300, 120));
        edit->SetFontManager(&fonts);
        for (wxEventType type : {KEL_EVT_TEXTEDIT_ESCAPE, KEL_EVT_TEXTEDIT_TAB}) {
            // The event type is a run-time value in this loop, so the tag supplies the event class
            // that Bind needs to accept the handler.
            dialog->Bind(wxEventTypeTag<wxCommandEvent>(type), [this](wxCommandEvent& e) {
                posted.push_back({e.GetEventType(), e.GetExtraLong(), e.GetInt()});
            });
        }
        // An empty handler that does not call Skip, so the alignment notices end at the dialog.
        dialog->Bind(KEL_EVT_TEXTEDIT_CARET_ALIGNMENT, [](wxCommandEvent&) {});
        dialog->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++changes; });
        dialog->Show();
        edit->SetFocus();
        wxTheApp->ProcessPendingEvents();
    }
    void TearDown() override
    {
        delete dialog; // now: the control gives its font back to the manager of this fixture
        wxTheApp->ProcessPendingEvents();
    }
    // Calls the edit's key handling directly, with no native key event. Pending events are
    // processed afterwards so that whatever the edit posts to the dialog has arrived before the
    // test looks.
    void Key(int code, bool shift = false, bool ctrl = false)
    {
        edit->HandleKey(code, shift, ctrl);
        wxTheApp->ProcessPendingEvents();
    }
    // Measured from the left of the content area, without the margin; a left-aligned line starts
    // at 0.
    int CellLeft(int index) const { return edit->GetCells()[static_cast<std::size_t>(index)].rect.left; }

    // Declared first, so the edition is set before the font manager is built and stays set until
    // the manager is destroyed.
    KelEditionScope edition{kKelEditionPellinor};
    KelFontManager fonts;
    wxDialog* dialog = nullptr;
    KelEventTextEdit* edit = nullptr;
    std::vector<Posted> posted;
    int changes = 0;
};

// The cells are tab 0, A 1, line feed 2, tabs 3 and 4, B 5, line feed 6, C 7, and the end cell 8.
// The indices in the tests below refer to these.
const std::string kThreeLines = "\tA\n\t\tB\nC";

} // namespace

TEST(CharCellTests, SpecialCells)
{
    // A cell is special only when its first value is 0 and its second is 10, 9 or 0. The row with
    // 0x2447 and 10 shows that a 10 behind another first value is no line feed.
    const struct {
        KelCharCell cell;
        bool lineFeed, tab, empty;
    } cases[] = {
        {KelCharCell::Make(0, 10), true, false, false},
        {KelCharCell::Make(0, 9), false, true, false},
        {KelCharCell::Make(0, 0), false, false, true},
        {KelCharCell::Make(0x2447, 10), false, false, false},
        {KelCharCell::Make(0, 0x8240), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.code);
        EXPECT_EQ(c.cell.IsLineFeed(), c.lineFeed);
        EXPECT_EQ(c.cell.IsTab(), c.tab);
        EXPECT_EQ(c.cell.IsEmpty(), c.empty);
    }
}

TEST_F(EventTextEditTest, ThreeLinesShowTheirAlignments)
{
    edit->SetText(kThreeLines);
    ASSERT_EQ(edit->GetLines().size(), 3u);
    const int alignments[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(edit->GetLines()[static_cast<std::size_t>(i)].alignment, alignments[i]);
    }
    // Alignment works on the width between the two margins. "A" and "B" are 6 pixels wide, so a
    // centred one has half of the remaining width to its left and a right-aligned one has all of
    // it.
    const int contentW = edit->GetClientSize().x - 2 * edit->GetMarginX();
    EXPECT_EQ(CellLeft(1), (contentW - 6) / 2) << "A centred";
    EXPECT_EQ(CellLeft(5), contentW - 6) << "B right-aligned";
    EXPECT_EQ(CellLeft(7), 0) << "C left";
    EXPECT_EQ(edit->GetCells()[7].rect.top, 2 * 13);

    EXPECT_EQ(edit->GetCaret(), 1) << "the caret starts on the first cell that is no tab";
    EXPECT_EQ(edit->GetCaretLineAlignment(), 1);
    Key(WXK_DOWN);
    EXPECT_EQ(edit->GetCaretLineAlignment(), 2);
    Key(WXK_DOWN);
    EXPECT_EQ(edit->GetCaretLineAlignment(), 0);
    EXPECT_EQ(edit->GetText(), kThreeLines);
}

TEST_F(EventTextEditTest, BackspaceHomeEndAndDeleteAtAlignedLines)
{
    // Caret values are cell indices. In "X\n\tB" the cells are X 0, line feed 1, tab 2 and B 3:
    // Backspace at 3 and Delete at 1 both remove the tab along with the line feed, leaving "XB"
    // with the caret at 1. Home goes to the first character of the whole text, End to the end of
    // the current line.
    const struct {
        const char* name;
        std::string text;
        std::vector<int> keys; // after the caret was put on cell `caret`
        int caret;
        std::string result;
        int caretAfter;
    } cases[] = {
        {"backspace at the start of a centred first line", "\tA", {WXK_BACK}, 1, "\tA", 1},
        {"backspace at a later centred line joins it", "X\n\tB", {WXK_BACK}, 3, "XB", 1},
        {"typing at the end of a centred first line", "\tA", {WXK_END, 'b'}, 1, "\tAb", 3},
        {"delete takes the line feed and the alignment after it", "X\n\tB", {WXK_DELETE}, 1, "XB", 1},
        {"enter splits the line", "AB", {WXK_RETURN}, 1, "A\nB", 2},
        {"home from the third line goes to the first character", kThreeLines, {WXK_HOME}, 8, kThreeLines, 1},
        {"end goes to the end of the current line only", kThreeLines, {WXK_END}, 1, kThreeLines, 2},
        {"left does not enter the first line's tabs", "\tA", {WXK_LEFT}, 1, "\tA", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetText(c.text);
        // Has to follow SetText, which puts the caret on the first cell that is no tab.
        edit->SetCaretIndex(c.caret);
        for (int key : c.keys) {
            // Characters enter through TypeText, key codes through HandleKey; the 'b' in the table
            // stands for typed text.
            if (key == 'b') {
                edit->TypeText("b");
            } else {
                Key(key);
            }
        }
        EXPECT_EQ(edit->GetText(), c.result);
        EXPECT_EQ(edit->GetCaret(), c.caretAfter);
    }
}

TEST_F(EventTextEditTest, AlignmentCommandsMoveTabsCaretAndSelection)
{
    edit->SetText("\tA");
    edit->AlignSelectionRight();
    EXPECT_EQ(edit->GetText(), "\t\tA");
    EXPECT_EQ(edit->GetCaretLineAlignment(), 2);
    // The added tab pushes "A" from cell 1 to cell 2 and the caret stays with it. Aligning left
    // removes both tabs, which brings it to 0.
    EXPECT_EQ(edit->GetCaret(), 2);
    edit->AlignSelectionLeft();
    EXPECT_EQ(edit->GetText(), "A");
    EXPECT_EQ(edit->GetCaret(), 0);

    edit->SetText("A\nB\nC");
    edit->SetSelection(0, 3); // lines 0 and 1
    edit->AlignSelectionCenter();
    EXPECT_EQ(edit->GetText(), "\tA\n\tB\nC");
    EXPECT_EQ(edit->GetSelectionStart(), 0);
    // Both new tabs lie before the old end, so 3 becomes 5, still the line feed after "B". The
    // start stays at 0 and now takes in the first new tab.
    EXPECT_EQ(edit->GetSelectionEnd(), 5);
}

TEST_F(EventTextEditTest, SetSelectionOutOfRangeTakesTheLastCell)
{
    edit->SetText("AB");
    // "AB" has cells 0 and 1 and the end cell 2. A negative index goes to that end cell, not to
    // the start.
    edit->SetSelection(-1, -1);
    EXPECT_EQ(edit->GetSelectionStart(), 2);
    EXPECT_EQ(edit->GetSelectionEnd(), 2);
    edit->SetSelection(1, 99);
    EXPECT_EQ(edit->GetSelectionEnd(), 2);
}

TEST_F(EventTextEditTest, PasteKeepsLineFeedsAndDropsReturnsAndTabs)
{
    edit->SetText("");
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject("A\tB\r\nC"));
    wxTheClipboard->Close();
    Key('V', false, true);
    // The pasted tab is dropped, as a tab in this text would mean alignment. Of the pair "\r\n"
    // the line feed stays and makes the second line.
    EXPECT_EQ(edit->GetText(), "AB\nC");
    EXPECT_EQ(edit->GetLines().size(), 2u);
}

TEST_F(EventTextEditTest, EscAndTabGoToTheParent)
{
    edit->SetText("A");
    Key(WXK_ESCAPE);
    // Tab with Shift held, which the dialog receives as wParam 1.
    Key(WXK_TAB, true);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, KEL_EVT_TEXTEDIT_ESCAPE);
    EXPECT_EQ(posted[1].type, KEL_EVT_TEXTEDIT_TAB);
    EXPECT_EQ(posted[1].wParam, 1);
    EXPECT_EQ(posted[1].lParam, 0);
}

TEST_F(EventTextEditTest, SelectionIsInvertedPerLine)
{
    edit->SetText("AB\nCD");
    KelPixelCanvas plain;
    edit->Render(plain);
    // The cells are A 0, B 1, line feed 2, C 3 and D 4. The end index is exclusive, so D stays as
    // it was.
    edit->SetSelection(1, 4); // from B to D
    KelPixelCanvas selected;
    edit->Render(selected);
    const int x0 = edit->GetMarginX();
    const int y0 = edit->GetMarginY();
    const auto inverted = [&](int x, int y) {
        return selected.GetPixel(x, y) == (plain.GetPixel(x, y) ^ 0xFFFFFFu);
    };
    EXPECT_FALSE(inverted(x0 + 2, y0 + 12)) << "A is before the selection";
    EXPECT_TRUE(inverted(x0 + 8, y0 + 12)) << "B";
    EXPECT_TRUE(inverted(x0 + 2, y0 + 13 + 12)) << "C";
    EXPECT_FALSE(inverted(x0 + 8, y0 + 13 + 12)) << "D is after the selection end";
}

TEST_F(EventTextEditTest, PlainFieldShortcutsAndPaste)
{
    // A child of the dialog, so it is deleted together with it in TearDown.
    auto* field = new CEditEx2(dialog, 1006, "", wxPoint(10, 150), wxSize(200, -1));
    field->SetFocus();
    field->SetCodePageText("xy");
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("A\r\nB\tC"));
    wxTheClipboard->Close();
    field->SetInsertionPointEnd();
    EXPECT_TRUE(field->HandleShortcut('V'));
    // The one-line field drops line feeds as well as returns and tabs, unlike the event text edit.
    EXPECT_EQ(field->GetValue(), "xyABC");
    EXPECT_TRUE(field->HandleShortcut('Z'));
    EXPECT_EQ(field->GetValue(), "xy") << "Ctrl+Z takes the paste back";
    // Undo has a single level here: the first Ctrl+Z removes the paste and the next one puts it
    // back, so the text has five characters again when Ctrl+A selects 0 to 5.
    EXPECT_TRUE(field->HandleShortcut('Z'));
    EXPECT_EQ(field->GetValue(), "xyABC") << "a second one redoes";
    EXPECT_TRUE(field->HandleShortcut('A'));
    long from = 0;
    long to = 0;
    field->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 5);
}
