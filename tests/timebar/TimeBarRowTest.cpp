// The time bar's rows without a display: time normalisation, box layout, the band and box drags with
// their selection and time rules, the drag tip, the grid and the ruler's labels, over a painter that
// measures every character as 8 pixels wide and records what is drawn.
#include "views/graphics/timebar/KelTimeBarRow.h"
#include "views/graphics/timebar/KelTimeBarRuler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr KelColorRef kFace = 0xC0C0C0;
constexpr KelColorRef kHighlight = 0xFFFFFF;
constexpr KelColorRef kShadow = 0x808080;

class RecordingPainter : public KelTimeBarPainter {
public:
    struct Line {
        int x;
        KelTimeBarPen pen;
    };

    KelTimeBarExtent MeasureText(const std::string& text, const KelTimeBarFont& font) override
    {
        return {8 * static_cast<int>(text.size()), font.height};
    }
    KelColorRef GetSysColor(KelTimeBarSysColor which) const override
    {
        return which == KelTimeBarSysColor::ButtonFace        ? kFace
               : which == KelTimeBarSysColor::ButtonHighlight ? kHighlight
                                                              : kShadow;
    }
    void FillRect(const KelRect&, KelColorRef color) override { fills.push_back(color); }
    void FrameRect(const KelRect&, KelColorRef) override {}
    void DrawLine(int x0, int y0, int x1, int, KelColorRef, KelTimeBarPen pen) override
    {
        if (x0 == x1 && y0 == 1) {
            lines.push_back({x0, pen});
        }
    }
    void DrawText(const std::string& text, const KelTimeBarFont&, const KelRect&, KelColorRef,
                  KelTimeBarAlign) override
    {
        texts.push_back(text);
    }

    std::vector<KelColorRef> fills;
    std::vector<Line> lines;
    std::vector<std::string> texts;
};

// The time bar as the row sees it: it lays the boxes out again when the row asks.
class Bar : public KelTimeBarRowOwner {
public:
    Bar(const std::string& chars, std::vector<std::uint32_t> start, std::uint32_t maximum)
        : text(chars), times(std::move(start)), max(maximum), row(this, &times, chars)
    {
        row.SetTimeMode(KelTimeScale::kMsMode);
        row.SetZoom(20);
        Recalc();
    }
    void ShowTrackingTip(int x, int) override { tips.push_back(x); }
    void MoveTrackingTip(int x, int) override { tips.push_back(x); }
    void Recalc() override
    {
        ++recalcs;
        row.SetItemsAndLayout(painter, text, max);
    }
    void InvalidateRowRect(const KelRect&) override {}
    void RefreshDragFeedback() override {}

    KelTimeBarItem& Item(int n) { return *row.GetItems()[static_cast<std::size_t>(n)]; }
    // A point inside box n.
    KelRowPoint In(int n) { return {Item(n).GetLeft() + 2, Item(n).GetTop() + 2}; }
    std::vector<bool> Selection()
    {
        std::vector<bool> out;
        for (const auto& item : row.GetItems()) {
            out.push_back(item->IsSelected());
        }
        return out;
    }
    void Click(KelRowPoint at)
    {
        row.OnButtonDown(at.x, at.y);
        row.OnButtonUp(at.x, at.y);
    }
    // Drags box n by dx pixels (20 ms each).
    void DragBox(int n, int dx)
    {
        const KelRowPoint at = In(n);
        row.OnButtonDown(at.x, at.y);
        row.OnMouseMove(at.x + dx, at.y);
        row.OnButtonUp(at.x + dx, at.y);
    }

    std::string text;
    std::vector<std::uint32_t> times;
    std::uint32_t max;
    RecordingPainter painter;
    KelTimeBarRow row;
    std::vector<int> tips;
    int recalcs = 0;
};

TEST(TimeBarTimes, NormalisationFollowsTheCharactersTheMaximumAndTheOrder)
{
    struct Case {
        std::vector<std::uint32_t> times;
        std::size_t count;
        std::uint32_t maximum;
        std::vector<std::uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {{500, 200, 900}, 3, 800, {500, 500, 800}},
        {{100, 300}, 4, 5000, {100, 300, 300, 300}},
        {{100, 200, 300}, 2, 5000, {100, 200}},
        {{0xFFFFFFFF, 5}, 2, 0xFFFFFFFF, {0xFFFFFFFF, 0xFFFFFFFF}},
        {{}, 0, 100, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> times = c.times;
        KelTimeBarRow::NormalizeTimes(times, c.count, c.maximum);
        EXPECT_EQ(times, c.expected);
    }
    // The row counts characters, not bytes: a tab and a line feed make none.
    Bar bar("A\tB\nC", {500, 200, 900}, 800);
    EXPECT_EQ(bar.times, (std::vector<std::uint32_t>{500, 500, 800}));
    EXPECT_EQ(bar.row.GetItems().size(), 3u);
}

TEST(TimeBarLayout, BoxesThatOverlapInTimeStackDownwardAndAFreeOneGoesBackToTheTop)
{
    // " A" 16 + 4 wide, " 0msec " 56: 76 pixels; height 18 + 2.
    Bar bar("ABC", {0, 0, 2000}, 5000);
    EXPECT_EQ(bar.Item(0).GetRect(), (KelRect{0, 2, 76, 22}));
    EXPECT_EQ(bar.Item(1).GetRect(), (KelRect{0, 24, 76, 44}));
    // 2000 ms is pixel 100, right of every box so far.
    EXPECT_EQ(bar.Item(2).GetLeft(), 100);
    EXPECT_EQ(bar.Item(2).GetTop(), 2);
    Bar close("ABC", {0, 0, 1000}, 5000);
    EXPECT_EQ(close.Item(2).GetTop(), 46);
}

TEST(TimeBarDrag, ThreeSelectedBoxesMoveTogetherAndKeepTheirOrder)
{
    Bar bar("ABC", {500, 1500, 3000}, 8000);
    // A band over all three selects them.
    bar.row.OnButtonDown(-5, 0);
    bar.row.OnMouseMove(400, 200);
    bar.row.OnButtonUp(400, 200);
    EXPECT_EQ(bar.Selection(), (std::vector<bool>{true, true, true}));

    bar.DragBox(1, 5);
    EXPECT_EQ(bar.times, (std::vector<std::uint32_t>{600, 1600, 3100}));
    EXPECT_EQ(bar.Selection(), (std::vector<bool>{true, true, true}));

    // One box alone dragged before its predecessor pulls the predecessor along.
    bar.Click(bar.In(1));
    EXPECT_EQ(bar.Selection(), (std::vector<bool>{false, true, false}));
    bar.DragBox(1, -60);
    EXPECT_EQ(bar.times, (std::vector<std::uint32_t>{400, 400, 3100}));
}

TEST(TimeBarDrag, ADragStopsAtTheMaximumAndTheTipShowsTheTime)
{
    Bar bar("AB", {500, 1000}, 2000);
    const KelRowPoint at = bar.In(1);
    bar.row.OnButtonDown(at.x, at.y);
    bar.row.OnMouseMove(at.x + 10, at.y);
    std::string tip = "at rest";
    ASSERT_TRUE(bar.row.GetDragTip(tip));
    EXPECT_EQ(tip, "Time: 1200 msec");
    bar.row.OnMouseMove(at.x + 1000, at.y);
    bar.row.GetDragTip(tip);
    EXPECT_EQ(tip, "Time: 2000 msec");
    // The tip follows the box, which stops at the maximum's pixel.
    EXPECT_EQ(bar.tips.back(), 100);
    bar.row.OnButtonUp(at.x + 1000, at.y);
    EXPECT_EQ(bar.times, (std::vector<std::uint32_t>{500, 2000}));
    tip = "at rest";
    bar.row.GetDragTip(tip);
    EXPECT_EQ(tip, "at rest");
}

TEST(TimeBarDrag, AClickSelectsOneBoxAloneAndEmptySpaceDeselectsAll)
{
    Bar bar("ABC", {0, 2000, 4000}, 8000);
    bar.Click(bar.In(0));
    bar.Click(bar.In(2));
    EXPECT_EQ(bar.Selection(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(bar.times, (std::vector<std::uint32_t>{0, 2000, 4000}));
    bar.Click({1000, 300});
    EXPECT_EQ(bar.Selection(), (std::vector<bool>{false, false, false}));
}

TEST(TimeBarDrag, TheRightButtonDropsADragWithoutChangingATime)
{
    Bar bar("AB", {500, 1000}, 2000);
    const KelRowPoint at = bar.In(0);
    bar.row.OnButtonDown(at.x, at.y);
    bar.row.OnMouseMove(at.x + 20, at.y);
    bar.row.OnCancel();
    EXPECT_FALSE(bar.row.IsPressed());
    EXPECT_TRUE(bar.row.GetTracker().GetEntries().empty());
    EXPECT_EQ(bar.times, (std::vector<std::uint32_t>{500, 1000}));
    EXPECT_FALSE(bar.row.OnButtonUp(at.x + 20, at.y));
    EXPECT_EQ(bar.times, (std::vector<std::uint32_t>{500, 1000}));
}

TEST(TimeBarDraw, GridLinesByTickAndDisabledBoxesGreyed)
{
    Bar bar("AB", {0, 100}, 2000);
    bar.row.SetZoom(2); // a tick every 10 ms, every 5 pixels
    bar.Recalc();
    bar.row.SetEnabledCount(1);
    bar.painter.fills.clear();
    bar.row.Draw(bar.painter, {0, 0, 60, 100});
    ASSERT_GE(bar.painter.lines.size(), 12u);
    EXPECT_EQ(bar.painter.lines[0].pen, KelTimeBarPen::Solid);      // 0 ms
    EXPECT_EQ(bar.painter.lines[1].pen, KelTimeBarPen::Dot);        // 10 ms
    EXPECT_EQ(bar.painter.lines[5].pen, KelTimeBarPen::DashDotDot); // 50 ms
    EXPECT_EQ(bar.painter.lines[10].pen, KelTimeBarPen::Solid);     // 100 ms
    EXPECT_EQ(bar.painter.lines[10].x, 50);
    // The grid, then each box's inside: the first enabled, the second greyed.
    EXPECT_EQ(bar.painter.fills, (std::vector<KelColorRef>{0x800020, kFace, kShadow}));
}

TEST(TimeBarRuler, LabelsEveryTenthTickBySecondsOrTenths)
{
    KelTimeBarRuler ruler;
    ruler.SetTimeMode(KelTimeScale::kMsMode);
    RecordingPainter painter;
    EXPECT_EQ(ruler.Layout(painter).bottom, 17);
    struct Case {
        int zoom;
        int width;
        std::vector<std::string> labels;
    };
    // 1 ms a pixel: ticks of 10 ms, labels every 100 ms; 20: ticks of 1 s, labels every 10 s.
    for (const Case& c : std::vector<Case>{{1, 250, {"0.0", "0.1", "0.2"}}, {20, 600, {"0", "10"}}}) {
        ruler.SetZoom(c.zoom);
        painter.texts.clear();
        ruler.Draw(painter, {0, 0, c.width, 17});
        EXPECT_EQ(painter.texts, c.labels);
    }
}

} // namespace
