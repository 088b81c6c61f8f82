/*
 * Checks the colour pickers at two levels. The geometry tests pass plain sizes and pixels to the
 * layout structs and render functions, so they need no window. The control tests put the pickers
 * in a PickLog frame, drive them with Press, Drag and Release, and read the events that reach the
 * frame: the grid and the strip report once, on release, while the field and the bar report at
 * every step. Colours hold red in the low byte, while canvas pixels hold it in bits 16 to 23.
 */
#include "app/colorctl/KelColorControls.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <vector>

TEST(ColorGridGeometry, CellsAndPicking)
{
    // The cells start at (36, 20), after a header column and a header row. Point (100, 110) gives
    // column (100 - 36) / 40 = 1 and row (110 - 20) / 20 = 4; the code is column * 32 + row = 36 =
    // 0x24.
    const KelColorGridGeometry g{361, 665};
    EXPECT_EQ(g.Dx(), 40);
    EXPECT_EQ(g.Dy(), 20);
    EXPECT_EQ(ColorToRgb332(g.Pick(100, 110, 0xFFFFFF)), 0x24);

    const struct {
        int x, y;
        KelColorRef selected;
        int code;
    } cases[] = {
        {36, 20, 0xFFFFFF, 0x00},             // first cell
        {1000, 1000, 0, 0xFF},                // past the grid: column 7, green 7, blue 3
        {300, 10, 0x000000, 0xC0},            // header row keeps the row (0), column 6
        {10, 110, Rgb332ToColor(0xE0), 0xE4}, // header column keeps column 7
        {35, 19, Rgb332ToColor(0x5A), 0x5A},  // header corner keeps both
        {36 + 40 * 3, 20 + 20 * 31 + 19, 0, 0x7F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(ColorToRgb332(g.Pick(c.x, c.y, c.selected)), c.code);
    }
    // Marker centre of code 0x24: column 1, row 4.
    EXPECT_EQ(g.MarkerCentre(Rgb332ToColor(0x24)), (KelPoint{36 + 40 + 20, 20 + 80 + 10}));
    EXPECT_EQ(g.CellRect(1, 4), (KelRect{76, 100, 116, 120}));
}

TEST(ColorGridGeometry, CellsShowTheirPaletteColour)
{
    const KelColorGridGeometry g{361, 665};
    KelPixelCanvas canvas(361, 665);
    KelRenderColorGridCells(canvas, g, 0xFFFFFF);
    EXPECT_EQ(canvas.GetPixel(36 + 7 * 40 + 1, 21), KelColorToPixel(Rgb332ToColor(0xE0)));
    EXPECT_EQ(canvas.GetPixel(36 + 7 * 40 + 1, 21) >> 16, 0xFFu); // column 7 is full red
}

TEST(BasicStripGeometry, RowsAndMarker)
{
    const KelBasicStripGeometry g{40, 160};
    // Rows are 160 / 8 = 20 pixels high, so y 45 falls in row 2. A y outside the strip goes to the
    // nearest row.
    EXPECT_EQ(KelBasicStripGeometry::kColors[g.RowAt(-3)], 0xFFFFFFu);
    EXPECT_EQ(KelBasicStripGeometry::kColors[g.RowAt(45)], 0x0000FFu);
    EXPECT_EQ(KelBasicStripGeometry::kColors[g.RowAt(500)], 0xFF00FFu); // below the last row: magenta
    EXPECT_EQ(KelBasicStripGeometry::RowOf(0x00FFFF), 3);
    EXPECT_EQ(KelBasicStripGeometry::RowOf(0x123456), -1);
    EXPECT_EQ(g.MarkerTopLeft(2), (KelPoint{16, 46}));
}

TEST(HueSatAndValueGeometry, MarkersAndValues)
{
    const KelHueSatGeometry f{105, 105}; // w = h = 96
    EXPECT_EQ(f.MarkerForColor(0x0000FF), (KelPoint{0, 0}));
    EXPECT_EQ(f.MarkerForColor(0x808080), (KelPoint{0, 96}));
    EXPECT_EQ(f.MarkerForPointer(-10, 500), (KelPoint{0, 96}));
    double h = 0, s = 0;
    // Hue is 48 / 96 = 0.5. Saturation falls downwards: 1 - 24 / 96 = 0.75.
    f.HueSatAtPointer(48, 24, &h, &s);
    EXPECT_DOUBLE_EQ(h, 0.5);
    EXPECT_DOUBLE_EQ(s, 0.75);

    const KelValueBarGeometry b{20, 105};
    EXPECT_DOUBLE_EQ(b.ValueAt(0), 1.0);
    // The range starts 4 pixels down and the value falls downwards: 1 - 48 / 96 = 0.5.
    EXPECT_DOUBLE_EQ(b.ValueAt(4 + 48), 0.5);
    EXPECT_DOUBLE_EQ(b.ValueAt(1000), 0.0);
    EXPECT_EQ(b.ArrowTop(0.5), 48);
}

namespace {

// Command events climb from a control to its parents, so one handler on the frame catches the
// picks of its child controls.
struct PickLog : wxFrame {
    PickLog() : wxFrame(nullptr, wxID_ANY, "pick")
    {
        Bind(KEL_EVT_COLOR_PICK, [this](wxCommandEvent& e) {
            ids.push_back(e.GetId());
            sources.push_back(e.GetEventObject());
        });
    }
    std::vector<int> ids;
    std::vector<wxObject*> sources;
};

} // namespace

TEST(ColorControls, GridAndStripNotifyOnReleaseOnly)
{
    auto* frame = new PickLog;
    frame->Show();
    auto* grid = new KelColorGrid(frame, wxID_ANY, wxPoint(0, 0), wxSize(361, 665));
    // The points below are worked out for exactly this size, and a wxFrame can stretch a lone
    // child over its client area.
    grid->SetSize(361, 665);
    auto* strip = new KelBasicColorStrip(frame, wxID_ANY, wxPoint(0, 0), wxSize(40, 160));
    strip->SetSize(40, 160);

    grid->Press(100, 110);
    grid->Drag(100, 130);
    EXPECT_TRUE(frame->ids.empty());
    // The release point decides: the drag had reached row 5, but letting go at y 110 gives row 4
    // again.
    grid->Release(100, 110);
    EXPECT_EQ(ColorToRgb332(grid->GetColor()), 0x24);
    ASSERT_EQ(frame->ids.size(), 1u);
    // The controls were created with wxID_ANY, yet the event carries a fixed id. Only the event
    // object tells the pickers apart.
    EXPECT_EQ(frame->ids[0], 1057);
    EXPECT_EQ(frame->sources[0], grid);
    EXPECT_FALSE(grid->IsTracking());

    strip->Press(5, 200);
    strip->Release(5, 200);
    EXPECT_EQ(strip->GetColor(), 0xFF00FFu);
    ASSERT_EQ(frame->ids.size(), 2u);
    EXPECT_EQ(frame->ids[1], 1057);
    EXPECT_EQ(frame->sources[1], strip);
    frame->Destroy();
}

TEST(ColorControls, FieldAndBarNotifyOnEveryStep)
{
    auto* frame = new PickLog;
    frame->Show();
    auto* field = new KelHueSatField(frame, wxID_ANY, wxPoint(0, 0), wxSize(105, 105));
    field->SetSize(105, 105);
    auto* bar = new KelValueBar(frame, wxID_ANY, wxPoint(0, 0), wxSize(20, 105));
    bar->SetSize(20, 105);

    field->Press(48, 24);
    double h = 0, s = 0;
    field->GetHueSat(&h, &s);
    EXPECT_DOUBLE_EQ(h, 0.5);
    EXPECT_EQ(field->GetMarker(), (KelPoint{44, 20}));
    // The marker sits 4 pixels left of and above the pointer, so it moves to (48, 24) and the hue
    // is 48 / 96 = 0.5 once more.
    field->Drag(52, 28);
    field->GetHueSat(&h, &s); // from the marker position now
    EXPECT_DOUBLE_EQ(h, 0.5);
    field->Release(52, 28);
    EXPECT_EQ(frame->ids.size(), 3u);
    EXPECT_FALSE(field->IsTracking());

    bar->Press(0, 52);
    EXPECT_DOUBLE_EQ(bar->GetValue(), 0.5);
    bar->Release(0, 4);
    EXPECT_DOUBLE_EQ(bar->GetValue(), 1.0);
    EXPECT_EQ(frame->ids.size(), 5u);
    EXPECT_EQ(frame->sources.back(), bar);

    bar->SetColor(0x808080);
    // The tolerance is tight enough to tell 128 / 256 from 128 / 255, which is about 0.502.
    EXPECT_NEAR(bar->GetValue(), 0.5, 1e-12);
    frame->Destroy();
}

TEST(ColorControls, ValueArrowIsInvertedOverTheBar)
{
    const KelValueBarGeometry g{24, 105};
    KelPixelCanvas canvas(24, 105);
    KelRenderValueBar(canvas, g, 0.0, 1.0, 1.0, 0x808080);
    // Value 1 at the top band: full red; the arrow's middle line inverts row 4.
    EXPECT_EQ(canvas.GetPixel(10, 5), KelColorToPixel(Rgb332ToColor(ColorToRgb332(0x0000FF))));
    EXPECT_EQ(canvas.GetPixel(10, 4), canvas.GetPixel(10, 5) ^ 0xFFFFFF);
}
