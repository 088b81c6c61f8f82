/*
 * Tests a one-line edit control for double-byte text mixed with pictograms, first its cell
 * functions alone, then the control in a real wxWidgets frame. The fixture drives the control by
 * direct calls such as SetText, TypeByte and Key, and reads back text, caret and selection; what
 * the control sends to its parent panel is collected in posted and changes once pending events
 * have run. Several tests go through the system clipboard, so they overwrite its contents. The
 * last one starts this same program again, limited to the ClipboardReader test, to see the copied
 * text from another process.
 */
#include "core/KelEdition.h"
#include "core/KelTextString.h"
#include "core/font/KelFontManager.h"
#include "terminal/glyphedit/KelGlyphEditCtrl.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelHexText.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <unistd.h>

#include <cstdio>

#include <memory>
#include <string>
#include <vector>

namespace {

// Replaces the clipboard's text. A failing ASSERT here leaves only this helper, and the calling
// test goes on.
void PutClipboard(const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

} // namespace

TEST(CharCells, StoredTextFormRoundTrips)
{
    KelEditionScope edition(kKelEditionPellinor);
    // A cell's set says which segment it came from: 0 outside any segment, 14 after the shift byte
    // 0x0E, and the two bytes after ESC for an escape segment, so "$G" gives 0x2447. A double-byte
    // character is one cell with both bytes in its code.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<int, int>> cells; // set, code
        // The text written back need not equal the input: a segment is closed with 0x0F before the
        // next one opens, and a lead byte without its trail byte is lost. The literals are split
        // because a hex escape swallows following hex digits: "\xA0a" would be read as one escape.
        std::string back;
    } cases[] = {
        {"escape segment", "\x1B$G!\x0F", {{0x2447, 0x21}}, "\x1B$G!\x0F"},
        {"double-byte",
         "\x82\xA0"
         "a",
         {{0, 0x82A0}, {0, 'a'}},
         "\x82\xA0"
         "a"},
        {"shift segment",
         "\x0E"
         "AB\x0F",
         {{14, 'A'}, {14, 'B'}},
         "\x0E"
         "AB\x0F"},
        {"two escape segments",
         "\x1B$G!\x1B$E\"\x0F",
         {{0x2447, 0x21}, {0x2445, 0x22}},
         "\x1B$G!\x0F\x1B$E\"\x0F"},
        {"lone lead byte at the end", "a\x82", {{0, 'a'}}, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelCellArray cells;
        KelParseCellText(c.text, cells);
        ASSERT_EQ(cells.size(), c.cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].set, c.cells[i].first);
            EXPECT_EQ(cells[i].code, c.cells[i].second);
        }
        EXPECT_EQ(KelHexText(KelCellsText(cells, 0, static_cast<int>(cells.size()))), KelHexText(c.back));
    }
    // A range that ends inside another set is closed with SI.
    KelCellArray cells;
    // The cells are a, 0x21 and 0x22. The end index is exclusive, so 0 to 2 cuts the segment after
    // its first pictogram.
    KelParseCellText("a\x1B$G!\"\x0F", cells);
    EXPECT_EQ(KelHexText(KelCellsText(cells, 0, 2)), KelHexText("a\x1B$G!\x0F"));
}

TEST(CharCells, PastedTextFilter)
{
    KelEditionScope edition(kKelEditionPellinor);
    EXPECT_EQ(KelFilterPastedText("A\tB\r\nC", false), "ABC");
    EXPECT_EQ(KelFilterPastedText("A\tB\r\nC", true), "AB\nC");
    // A trail byte that looks like a tab stays with its lead byte; a lone lead byte at the end goes.
    EXPECT_EQ(KelHexText(KelFilterPastedText("\x82\x09x\x82", false)), KelHexText("\x82\x09x"));
}

// Gives each test a fresh control inside a panel that stands for the parent and receives its
// notifications. The control borrows the fixture's font manager, so the window has to go before
// the members do.
class GlyphEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        fonts.InitStandardFont();
        frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(400, 200));
        panel = new wxPanel(frame);
        edit = new KelGlyphEditCtrl(panel, 1005, wxPoint(10, 10), wxSize(160, 24));
        edit->SetFontManager(&fonts);
        panel->Bind(KEL_EVT_GLYPHEDIT_ENTER, [this](wxCommandEvent& e) { posted.push_back(e.GetInt()); });
        panel->Bind(KEL_EVT_GLYPHEDIT_ESCAPE, [this](wxCommandEvent& e) { posted.push_back(e.GetInt()); });
        panel->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++changes; });
        frame->Show();
        edit->SetFocus();
        wxTheApp->ProcessPendingEvents();
        // Events caused by building and showing the window have just been processed; resetting
        // here keeps them out of the tests' counts.
        changes = 0;
    }
    void TearDown() override
    {
        // Destroy() on a top-level window only schedules the deletion, which could come after
        // fonts is gone.
        delete frame; // now: the control gives its font back to the manager of this fixture
        wxTheApp->ProcessPendingEvents();
    }
    // Calls the key handler directly, so no real keyboard event is needed, then runs pending
    // events so that posted and changes are current when the test reads them.
    void Key(int code, bool shift = false, bool ctrl = false)
    {
        edit->HandleKey(code, shift, ctrl);
        wxTheApp->ProcessPendingEvents();
    }

    // Members are built in this order and destroyed in reverse, so the edition scope is in place
    // before the font manager and outlasts it.
    KelEditionScope edition{kKelEditionPellinor};
    KelFontManager fonts;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    KelGlyphEditCtrl* edit = nullptr;
    std::vector<int> posted;
    int changes = 0;
};

TEST_F(GlyphEditTest, SetTextKeepsTheFirstLineAndDropsTabs)
{
    edit->SetText("A\tB\nCD");
    EXPECT_EQ(edit->GetText(), "AB\n");
    // A, B, the line feed and the empty cell that ends the array; CD after the line break is
    // dropped.
    ASSERT_EQ(edit->GetCells().size(), 4u);
    EXPECT_TRUE(edit->GetCells()[2].IsLineFeed());
    EXPECT_TRUE(edit->GetCells()[3].IsEmpty());
    EXPECT_FALSE(edit->IsModified());
}

TEST_F(GlyphEditTest, TypingMovingAndSelecting)
{
    edit->SetText("");
    for (char c : std::string("abc")) {
        edit->TypeByte(static_cast<std::uint8_t>(c));
    }
    edit->TypeByte(0x82); // a double-byte character typed as two characters is one cell
    edit->TypeByte(0xA0);
    edit->TypeByte(7); // control characters change nothing
    EXPECT_EQ(KelHexText(edit->GetText()), KelHexText("abc\x82\xA0"));
    // Three letters, one double-byte character and the end cell. Caret 4 is the index of that end
    // cell, the position after the last character.
    EXPECT_EQ(edit->GetCells().size(), 5u);
    EXPECT_EQ(edit->GetCaret(), 4);
    EXPECT_TRUE(edit->IsModified());

    Key(WXK_LEFT, true);
    Key(WXK_LEFT, true);
    // The start is the fixed side of the selection and the end follows the caret, so selecting
    // leftwards leaves start greater than end.
    EXPECT_EQ(edit->GetSelectionStart(), 4);
    EXPECT_EQ(edit->GetSelectionEnd(), 2);
    // The end's byte offset is in the high 16 bits and the start's in the low ones. Cell 4 lies
    // after three single bytes and one double-byte character, hence 5; cell 2 lies after two
    // bytes.
    EXPECT_EQ(edit->GetSelectionBytes(), (2u << 16) | 5u) << "start 5 bytes, end 2 bytes";
    Key(WXK_LEFT);
    EXPECT_EQ(edit->GetSelectionStart(), edit->GetSelectionEnd());
    // Without Shift the selection collapses and the caret moves on from its own position, from 2
    // to 1, not to an edge of the selection.
    EXPECT_EQ(edit->GetCaret(), 1);

    Key(WXK_END);
    EXPECT_EQ(edit->GetCaret(), 4);
    Key(WXK_HOME);
    EXPECT_EQ(edit->GetCaret(), 0);
    Key(WXK_DELETE);
    EXPECT_EQ(KelHexText(edit->GetText()), KelHexText("bc\x82\xA0"));
}

TEST_F(GlyphEditTest, BackspaceAtTheStartChangesNothing)
{
    edit->SetText("ab");
    Key(WXK_HOME);
    Key(WXK_BACK);
    EXPECT_EQ(edit->GetText(), "ab");
    EXPECT_FALSE(edit->IsModified());
    // Key has run the pending events, so this also shows that SetText sends no wxEVT_TEXT.
    EXPECT_EQ(changes, 0);
}

TEST_F(GlyphEditTest, EnterAndEscGoToTheParent)
{
    edit->SetText("ab");
    Key(WXK_RETURN);
    Key(WXK_ESCAPE);
    EXPECT_EQ(posted, (std::vector<int>{kKelGlyphEditEnterMessage, kKelGlyphEditEscapeMessage}));
    EXPECT_EQ(edit->GetText(), "ab");
}

TEST_F(GlyphEditTest, ClickOnTheRightHalfOfTheLastCharacterPutsTheCaretBeforeTheEndCell)
{
    edit->SetText("ab");
    const KelRect last = edit->GetCells()[1].rect;
    // Cell rectangles do not include the margin, so it is added to get a position in the control.
    // One pixel inside the right edge falls in the right half of b.
    const int x = last.right - 1 + edit->GetScrollX() + edit->GetMarginX();
    edit->ButtonDown(x);
    edit->ButtonUp();
    EXPECT_EQ(edit->GetCaret(), 2);
    edit->ButtonDown(last.left + 1 + edit->GetMarginX());
    edit->ButtonUp();
    EXPECT_EQ(edit->GetCaret(), 1);
}

TEST_F(GlyphEditTest, PasteDropsLineBreaksAndTabsAndUndoSwaps)
{
    edit->SetText("x");
    Key(WXK_END);
    PutClipboard("A\r\nB\tC");
    Key('V', false, true);
    EXPECT_EQ(edit->GetText(), "xABC");
    Key('Z', false, true);
    EXPECT_EQ(edit->GetText(), "x");
    Key('Z', false, true);
    EXPECT_EQ(edit->GetText(), "xABC") << "a second Undo restores the state before the first";
}

TEST_F(GlyphEditTest, ReadOnlyIgnoresEditsButCopies)
{
    edit->SetText("ab");
    edit->SetReadOnly(true);
    edit->TypeByte('c');
    // The clipboard now holds text other than the control's, so finding "ab" there later proves
    // that Cut wrote it.
    PutClipboard("zz");
    Key('V', false, true);
    Key(WXK_BACK);
    EXPECT_EQ(edit->GetText(), "ab");
    Key('A', false, true);
    Key('X', false, true); // Cut only copies
    EXPECT_EQ(edit->GetText(), "ab");
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(data.GetText(), "ab");
}

TEST_F(GlyphEditTest, PictogramsCopiedAndPastedBackAreTheSameBytes)
{
    const std::string text = "a\x1B$G!\"\x0F\x87\x9F"
                             "b";
    edit->SetText(text);
    Key('A', false, true);
    Key('C', false, true);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    const std::string utf8 = data.GetText().utf8_string();
    // On the clipboard the characters are private-use code points: the pictograms are U+E001 and
    // U+E002, the user character 0x879F is U+F100. Pasting has to map them back to the same bytes.
    EXPECT_EQ(KelHexText(utf8), KelHexText("a\xEE\x80\x81\xEE\x80\x82\xEF\x84\x80"
                                           "b"));
    edit->SetText("");
    Key('V', false, true);
    EXPECT_EQ(KelHexText(edit->GetText()), KelHexText(text));
}

TEST_F(GlyphEditTest, CellsAreDrawnAndTheSelectionInverted)
{
    edit->SetText("\x1B$G!\x0F"); // a Pellinor pictogram: its image, or nothing drawn over the paper
    KelPixelCanvas before;
    edit->Render(before);
    edit->SetText("W");
    KelPixelCanvas plain;
    edit->Render(plain);
    const int x0 = edit->GetMarginX();
    const int y0 = edit->GetMarginY();
    // Column 11 lies past the 6-pixel-wide W, so this pixel is plain background to compare the
    // glyph's pixels with.
    const std::uint32_t paper = plain.GetPixel(x0 + 11, y0 + 11);
    int ink = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 6; ++x) {
            ink += plain.GetPixel(x0 + x, y0 + y) != paper ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 0) << "the half-width glyph of W has ink";
    Key('A', false, true);
    KelPixelCanvas selected;
    edit->Render(selected);
    // Inversion is expected only while the control has the focus, which a window manager may not
    // have granted. The pixel past the cells must stay unchanged either way.
    if (edit->HasFocus()) {
        EXPECT_EQ(selected.GetPixel(x0 + 5, y0 + 12), plain.GetPixel(x0 + 5, y0 + 12) ^ 0xFFFFFF);
    }
    EXPECT_EQ(selected.GetPixel(x0 + 20, y0 + 5), plain.GetPixel(x0 + 20, y0 + 5)) << "past the cells";
}

TEST_F(GlyphEditTest, PalettePicksPellinorPictogramsAndUserCharacters)
{
    edit->SetText("");
    edit->InsertPictogram(0); // row 0x2447, code 0x21
    EXPECT_EQ(KelHexText(edit->GetText()), KelHexText("\x1B$G!\x0F"));
    const std::string inserted = edit->GetText();
    EXPECT_EQ(KelHexText(KelTextString(inserted).DecodePictogramEscapes()), KelHexText("\xF9\x41"));
    // Negative indexes ask for counts and need no buffer: -1 gives the total, -2 the number of
    // enabled pictograms. The loop below counts the disabled ones singly to confirm the difference
    // of 6.
    const int all = edit->GetPictogramGlyph(-1, nullptr);
    EXPECT_EQ(edit->GetPictogramGlyph(-2, nullptr), all - 6);
    EXPECT_EQ(edit->GetPictogramInfo(-2, nullptr, nullptr, nullptr), all - 6);
    int disabled = 0;
    for (int i = 0; i < all; ++i) {
        disabled += edit->IsPictogramEnabled(i) ? 0 : 1;
    }
    EXPECT_EQ(disabled, 6);

    // 12 by 12 pixels at one bit each are 18 bytes. Only the first is 0xFF, the rest are zero,
    // which is enough for the character to be counted.
    std::uint8_t glyph[18] = {0xFF};
    ASSERT_TRUE(fonts.GetStandardTable()->SetGlyph(0x2442, 0x2E21, glyph, sizeof glyph));
    EXPECT_EQ(edit->GetUserCharGlyph(-1, nullptr), 1);
    edit->SetText("");
    edit->InsertUserChar(0);
    EXPECT_EQ(KelHexText(edit->GetText()), KelHexText("\x87\x9F"));
    // Two JIS rows share a lead byte: (0x2E - 0x21) / 2 = 6 gives 0x81 + 6 = 0x87. An even row
    // takes the upper trail bytes: 0x21 + 0x7E = 0x9F.
    EXPECT_EQ(KelGlyphEdit::JisToShiftJis(0x2E21), 0x879F);
}

TEST_F(GlyphEditTest, CharacterPaletteOpensBesideTheControlAndInsertsAtTheCaret)
{
    edit->SetText("ab");
    Key(WXK_END);
    ASSERT_EQ(edit->ShowGlyphPalette(0, true, 128), 1);
    KelGlyphPaletteDlg& palette = edit->GetPalette();
    ASSERT_NE(palette.GetWindow(), nullptr);
    EXPECT_EQ(palette.GetWindow()->GetTitle(), "Character Palette");
    const wxRect r = edit->GetScreenRect();
    // GetBottom() is the last row inside the rectangle, so + 1 is the first row below the control.
    EXPECT_EQ(palette.GetWindow()->GetPosition(), wxPoint(r.GetLeft() + 20, r.GetBottom() + 1 + 20));
    const KelGlyphPalettePage* page = palette.GetGrid()->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shownCount, edit->GetPictogramGlyph(-1, nullptr) - 6);
    palette.Input(); // cell 0: row 0x2447, code 0x21
    const std::string inserted = edit->GetText();
    EXPECT_EQ(KelHexText(KelTextString(inserted).DecodePictogramEscapes()), KelHexText("ab\xF9\x41"));
    EXPECT_TRUE(edit->IsCurrentPaletteOwner());
    palette.Close();
    EXPECT_FALSE(edit->IsCurrentPaletteOwner());
}

// Run by the test below as a second process: prints the clipboard's text as hexadecimal UTF-8.
TEST(ClipboardReader, PrintsTheClipboardText)
{
    // In an ordinary run the variable is not set and the test skips itself.
    if (!wxGetEnv("VOSK_CLIPBOARD_READER", nullptr)) {
        GTEST_SKIP() << "only as the second process of a clipboard test";
    }
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    const bool ok = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    // Checked only after Close, so a failed read does not leave the clipboard open.
    ASSERT_TRUE(ok);
    std::printf("CLIPBOARD:%s\n", KelHexText(data.GetText().utf8_string()).c_str());
}

TEST_F(GlyphEditTest, ASecondProcessReadsTheCopyAsUtf8)
{
    edit->SetText("\x82\xA0\x1B$G!\x0F\x87\x9F"
                  "z");
    Key('A', false, true);
    Key('C', false, true);
    wxExecuteEnv env;
    // A non-empty env replaces the child's environment instead of adding to it, so the current one
    // is copied first; otherwise the child would lose variables such as DISPLAY.
    wxGetEnvMap(&env.env);
    env.env["VOSK_CLIPBOARD_READER"] = "1";
    wxArrayString output;
    wxArrayString errors;
    // The second process asks this one for the selection while this one waits in its loop.
    char path[4096] = {};
    // readlink writes no terminating zero; the zeroed array and the size less one provide it.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(n, 0);
    wxExecute(wxString::Format("%s --gtest_filter=ClipboardReader.PrintsTheClipboardText", path), output,
              errors, wxEXEC_SYNC, &env);
    wxString line;
    for (const wxString& l : output) {
        // The child's test runner prints lines of its own, so the result is found by its prefix,
        // which is 10 characters long.
        if (l.StartsWith("CLIPBOARD:")) {
            line = l.Mid(10);
        }
    }
    // あ, the first pictogram of page G and the first user-font character, all valid UTF-8.
    EXPECT_EQ(line.utf8_string(), KelHexText("\xE3\x81\x82\xEE\x80\x81\xEF\x84\x80"
                                             "z"));
}
