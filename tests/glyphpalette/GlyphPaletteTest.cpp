/*
 * Opens the glyph palette dialog for fake owners and checks what it shows, where it stands and
 * what it hands back. The owners' callbacks supply glyph counts and bits, say which glyphs are
 * enabled, and record the indexes passed to insert. Disabled glyphs get no cell, so a cell number
 * and a glyph index can differ; Input inserts the glyph of the selected cell, and Close passes -1
 * through the same callback. ShowFor must have succeeded before window, tabs or grid are read.
 */
#include "app/glyphpalette/KelGlyphPaletteDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/scrolbar.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// An owner with `count` glyphs whose glyph i has ink in row i % 12; the enabled callback rejects the
// listed indexes.
struct FakeOwner {
    int count = 40;
    std::vector<int> rejected;
    std::vector<int> inserted;

    // The callbacks hold a pointer to this object, which must stay in place while they are in use.
    // Without withEnabled the enabled callback stays empty, and no glyph is rejected.
    KelGlyphCallbacks Callbacks(bool withEnabled = true)
    {
        KelGlyphCallbacks c;
        c.insert = [this](int index) { inserted.push_back(index); };
        c.glyph = [this](int index, std::uint8_t* out) {
            if (index < 0) {
                // -1 asks for the total and other negative indexes for the admitted count; out is
                // not touched in this case.
                return index == -1 ? count : count - static_cast<int>(rejected.size());
            }
            std::memset(out, 0, kKelGlyphBitsSize);
            const int row = index % 12;
            // Rows are 12 bits wide and packed without padding, so an odd row starts in the middle
            // of a byte. Row 2 starts at byte 3; row 1 gives byte 1, whose bits are the last four
            // columns of row 0 and the first four of row 1.
            out[row * 12 / 8] = 0xFF; // a run of ink in that row
            return index;
        };
        if (withEnabled) {
            c.enabled = [this](int index) {
                return std::find(rejected.begin(), rejected.end(), index) == rejected.end();
            };
        }
        return c;
    }
};

const KelFontDescription kHeader{0, 12, 12, 0, 0, 12, 12};

class GlyphPaletteTest : public testing::Test {
protected:
    void SetUp() override
    {
        owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(50, 60), wxSize(300, 100));
        owner->Show();
    }
    void TearDown() override
    {
        palette.Destroy();
        owner->Destroy();
        // Destroy() only schedules the deletion of a top-level window; this lets it happen before
        // the next test.
        wxTheApp->ProcessPendingEvents();
    }

    wxFrame* owner = nullptr;
    KelGlyphPaletteDlg palette;
    // Declared after palette, the fake owners are destroyed before it, so TearDown takes the
    // palette's window down while they still exist.
    FakeOwner pictograms;
    FakeOwner external;
};

} // namespace

TEST_F(GlyphPaletteTest, DisabledGlyphsAreSkippedAndInputInsertsTheShownOne)
{
    pictograms.rejected = {0, 1};
    ASSERT_TRUE(
        palette.ShowFor(128, &kHeader, pictograms.Callbacks(), external.Callbacks(false), owner, true, 2));
    ASSERT_TRUE(palette.GetWindow()->IsShown());
    const KelGlyphPalettePage* page = palette.GetGrid()->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shownCount, 38);
    EXPECT_EQ(KelGlyphOfPaletteCell(*page, 0), 2);
    EXPECT_EQ(KelGlyphOfPaletteCell(*page, 37), 39);
    EXPECT_EQ(KelGlyphOfPaletteCell(*page, 38), -1) << "no cell maps past the glyphs";
    // Opened and Input at once: cell 0 is selected.
    palette.Input();
    EXPECT_EQ(pictograms.inserted, std::vector<int>{2});
    // Cells are 14 pixels wide, so x = 15 lies in the second one, which shows glyph 3 because 0
    // and 1 are rejected.
    palette.GetGrid()->ClickAt(15, 1); // cell 1
    palette.Input();
    EXPECT_EQ(pictograms.inserted.back(), 3);
    EXPECT_EQ(palette.GetTabs()->GetPageText(0), "Signal");
}

TEST_F(GlyphPaletteTest, ShownCountIsWhatTheEnabledCallbackAdmits)
{
    pictograms.rejected = {3, 4, 5, 6, 7, 8};
    KelGlyphCallbacks c = pictograms.Callbacks();
    // Overstates nothing but the answer to -2: it claims 29 where 40 - 6 = 34 glyphs are enabled.
    // The old callback is captured by copy because c.glyph is being replaced.
    c.glyph = [base = c.glyph](int index, std::uint8_t* out) { return index == -2 ? 29 : base(index, out); };
    KelGlyphPalettePage page;
    ASSERT_TRUE(KelBuildGlyphPalettePage(kHeader, c, 34, page));
    EXPECT_EQ(page.glyphCount, 40);
    EXPECT_EQ(page.shownCount, 34) << "not the count the callback claims, not five lower";
    EXPECT_EQ(page.sheet.GetWidth(), 16 * 16);
    // 34 glyphs at 16 to a row need three rows.
    EXPECT_EQ(page.sheet.GetHeight(), 12 * 3);
}

TEST_F(GlyphPaletteTest, ScrollRangeFollowsShownGlyphsColumnsAndRows)
{
    auto* frame = new wxFrame(owner, wxID_ANY, "grid");
    auto* grid = new KelGlyphPalette(frame, kKelPaletteGridId, wxPoint(0, 0), wxSize(200, 100));
    auto* bar = new wxScrollBar(frame, kKelPaletteScrollId, wxPoint(200, 0), wxSize(-1, 100), wxSB_VERTICAL);
    // With 14-pixel cells this is room for 10 columns and 3 rows. 40 glyphs fill 4 rows, so one
    // row is out of view and the bar is enabled.
    grid->SetClientSize(10 * 14, 3 * 14);
    frame->Show();
    ASSERT_TRUE(grid->Init(&kHeader, pictograms.Callbacks(), bar));
    EXPECT_EQ(grid->GetColumns(), 10);
    EXPECT_EQ(grid->GetVisibleRows(), 3);
    EXPECT_EQ(bar->GetRange() - 1, 3) << "range 0 to 3";
    EXPECT_EQ(bar->GetThumbSize(), 3);
    EXPECT_TRUE(bar->IsEnabled());
    grid->SetScrollRow(1);
    grid->ClickAt(1, 1);
    EXPECT_EQ(grid->GetSelectedGlyph(), 10) << "the first cell of the row at the scroll position";
    frame->Destroy();
}

TEST_F(GlyphPaletteTest, CloseHandsMinusOneInEveryMode)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // The fake owner keeps its record between rounds; cleared, it shows that a single Close
        // passes exactly one -1.
        pictograms.inserted.clear();
        ASSERT_TRUE(palette.ShowFor(0, &kHeader, pictograms.Callbacks(), external.Callbacks(false), owner,
                                    true, mode));
        EXPECT_EQ(palette.GetTabs()->GetPageCount(), mode == 0 ? 2u : 1u);
        palette.Close();
        EXPECT_EQ(pictograms.inserted, std::vector<int>{-1});
        // Close hides the window but keeps it, so it can still be queried and shown again.
        EXPECT_FALSE(palette.GetWindow()->IsShown());
        EXPECT_FALSE(palette.GetCloseOnDeactivate());
    }
    // The title follows the first argument of ShowFor: 0 here, while 128 with the same mode 2
    // gives "Signal" in the first test.
    EXPECT_EQ(palette.GetTabs()->GetPageText(0), "Picture letter ");
}

TEST_F(GlyphPaletteTest, DeactivationClosesOnlyWithTheFlag)
{
    ASSERT_TRUE(
        palette.ShowFor(0, &kHeader, pictograms.Callbacks(), external.Callbacks(false), owner, false, 0));
    palette.Deactivate();
    EXPECT_TRUE(palette.GetWindow()->IsShown());
    EXPECT_TRUE(pictograms.inserted.empty());
    // Called while the palette is still open. The single -1 expected below shows that reopening it
    // passes none.
    ASSERT_TRUE(
        palette.ShowFor(0, &kHeader, pictograms.Callbacks(), external.Callbacks(false), owner, true, 0));
    palette.Deactivate();
    EXPECT_FALSE(palette.GetWindow()->IsShown());
    EXPECT_EQ(pictograms.inserted, std::vector<int>{-1});
}

TEST_F(GlyphPaletteTest, StandsBesideItsOwnerAndNeedsAnInsertCallback)
{
    ASSERT_TRUE(
        palette.ShowFor(0, &kHeader, pictograms.Callbacks(), external.Callbacks(false), owner, true, 0));
    const wxRect r = owner->GetScreenRect();
    const wxPoint at = palette.GetWindow()->GetPosition();
    EXPECT_EQ(at, wxPoint(r.GetLeft() + 20, r.GetBottom() + 1 + 20));
    EXPECT_TRUE(palette.GetWindow()->HasFlag(wxSTAY_ON_TOP));

    KelGlyphCallbacks none = pictograms.Callbacks();
    none.insert = nullptr;
    EXPECT_FALSE(palette.ShowFor(0, &kHeader, none, external.Callbacks(false), owner, true, 0));
}

TEST_F(GlyphPaletteTest, ExternalTabInsertsThroughItsOwnCallback)
{
    ASSERT_TRUE(
        palette.ShowFor(0, &kHeader, pictograms.Callbacks(), external.Callbacks(false), owner, true, 0));
    palette.SelectTab(1);
    palette.Input();
    EXPECT_EQ(external.inserted, std::vector<int>{0});
    EXPECT_TRUE(pictograms.inserted.empty());
    EXPECT_FALSE(palette.GetGrid()->GetCurrentPage()->pictograms);
    // The external page paints its glyph bits: cell 0 has ink in row 0.
    KelPixelCanvas canvas;
    palette.GetGrid()->Render(canvas);
    // Glyph 0 has ink only in its top row, so two pixels of the same column, one in that row and
    // one further down, must differ.
    EXPECT_NE(canvas.GetPixel(1, 1), canvas.GetPixel(1, 5));
}
