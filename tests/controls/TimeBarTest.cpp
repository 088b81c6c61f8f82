// The time bar in a frame: its running ends before and after it has a window, scrolling by the
// scroll-bar codes, a box dragged with the mouse and its tracking tip, the scroll at the window's edge,
// and the bar and its window going in either order.
#include "app/controls/KelTimeBar.h"
#include "app/controls/KelTrackingToolTip.h"
#include "tests/controls/ControlsTestFrame.h"

#include <limits>

namespace {

using TimeBarTest = ControlsTest;

constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();

TEST(TimeBarEnds, RunningSumsAreWideAndHeldAtTheLargestValue)
{
    EXPECT_EQ(KelTimeBar::RunningEnds({100, 200, 50}), (std::vector<std::uint32_t>{100, 300, 350}));
    EXPECT_EQ(KelTimeBar::RunningEnds({0xF0000000, 0x20000000, 5}),
              (std::vector<std::uint32_t>{0xF0000000, kMost, kMost}));

    // Without a window the bar keeps its items; the ends follow the text and the total time.
    KelTimeBar bar;
    bar.SetItems(nullptr, {100, 200, 50}, "ABC", 5000);
    EXPECT_EQ(bar.GetZoom(), KelTimeBar::kItemsZoom);
    EXPECT_EQ(bar.GetItemEnds(), (std::vector<std::uint32_t>{100, 300, 350}));
    EXPECT_EQ(bar.GetDurations(3), (std::vector<std::uint32_t>{100, 200, 50}));
    EXPECT_EQ(bar.GetDurations(2), (std::vector<std::uint32_t>{100, 200}));
    EXPECT_EQ(bar.GetLastItemEnd(), 350u);
    bar.SetTextAndLength("ABCD", 320);
    EXPECT_EQ(bar.GetItemEnds(), (std::vector<std::uint32_t>{100, 300, 320, 320}));
    // Durations from a file that would wrap a 32-bit sum do not come back as a small start.
    bar.SetItems(nullptr, {0xF0000000, 0x20000000}, "AB", 3000);
    EXPECT_EQ(bar.GetItemEnds(), (std::vector<std::uint32_t>{3000, 3000}));
}

TEST_F(TimeBarTest, ScrollingKeepsTheTotalTimeInReach)
{
    KelTimeBar bar;
    bar.SetItems(nullptr, {1000, 1000, 1000}, "ABC", 60000);
    ASSERT_TRUE(bar.CreateWindow(frame, wxRect(10, 10, 400, 150)));
    const int width = bar.GetWindow()->GetClientSize().x;
    const int total = 60000 / KelTimeBar::kItemsZoom; // the total time's pixel
    EXPECT_EQ(bar.GetHorizontalOffset(), 0);
    bar.Scroll(wxHORIZONTAL, KelTimeBar::ScrollCode::LineUp);
    EXPECT_EQ(bar.GetHorizontalOffset(), 0);
    bar.Scroll(wxHORIZONTAL, KelTimeBar::ScrollCode::LineDown);
    EXPECT_EQ(bar.GetHorizontalOffset(), -10);
    bar.Scroll(wxHORIZONTAL, KelTimeBar::ScrollCode::Bottom);
    EXPECT_EQ(bar.GetHorizontalOffset(), -(total + 150));
    bar.Scroll(wxHORIZONTAL, KelTimeBar::ScrollCode::Thumb, 100);
    EXPECT_EQ(bar.GetHorizontalOffset(), -100);
    for (int i = 0; i < 400; ++i) {
        bar.Scroll(wxHORIZONTAL, KelTimeBar::ScrollCode::LineDown);
    }
    // Line right stops where the total time plus 151 pixels fits the window.
    EXPECT_EQ(bar.GetHorizontalOffset(), width - total - 151);

    // Three boxes fit: the row stays under the ruler whatever is asked.
    const int top = bar.GetRowTop();
    EXPECT_EQ(top, bar.GetRuler().GetHeight());
    bar.Scroll(wxVERTICAL, KelTimeBar::ScrollCode::LineDown);
    bar.Scroll(wxVERTICAL, KelTimeBar::ScrollCode::Bottom);
    EXPECT_EQ(bar.GetRowTop(), top);
}

TEST_F(TimeBarTest, ABoxDraggedWithTheMouseMovesItsTimeAndShowsItOnTheTip)
{
    KelTimeBar bar;
    bar.SetItems(nullptr, {500, 500, 1000}, "ABC", 10000);
    ASSERT_TRUE(bar.CreateWindow(frame, wxRect(10, 10, 400, 150)));
    EXPECT_EQ(bar.GetTipText(), "Consciousness is maintained?");
    const KelTimeBarItem& second = *bar.GetRow().GetItems()[1];
    const wxPoint at(second.GetLeft() + 3, bar.GetRowTop() + second.GetTop() + 3);

    bar.PressLeft(at);
    EXPECT_TRUE(bar.IsDragging());
    bar.Motion(at + wxPoint(5, 0), true);
    EXPECT_EQ(bar.GetTipText(), "Time: 1100 msec");
    ASSERT_NE(bar.GetTrackingTip(), nullptr);
    EXPECT_EQ(bar.GetTrackingTip()->GetTipText(), "Time: 1100 msec");
    bar.GetWindow()->Update();
    bar.ReleaseLeft(at + wxPoint(5, 0));
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(bar.GetTrackingTip(), nullptr);
    EXPECT_EQ(bar.GetItemEnds(), (std::vector<std::uint32_t>{500, 1100, 2000}));
    EXPECT_EQ(bar.GetDurations(3), (std::vector<std::uint32_t>{500, 600, 900}));

    // A drag that leaves the window on the right scrolls 10 pixels per move.
    bar.PressLeft(at);
    const int client = bar.GetWindow()->GetClientSize().x;
    bar.Motion({client + 20, at.y}, true);
    EXPECT_EQ(bar.GetHorizontalOffset(), -10);
    bar.Motion({client + 20, at.y}, true);
    EXPECT_EQ(bar.GetHorizontalOffset(), -20);
    // The right button drops the drag.
    bar.PressRight();
    bar.ReleaseRight();
    bar.ReleaseLeft({client + 20, at.y});
    EXPECT_EQ(bar.GetItemEnds(), (std::vector<std::uint32_t>{500, 1100, 2000}));
}

TEST_F(TimeBarTest, FramesStayWithinReachAndTheBarAndItsWindowGoInEitherOrder)
{
    KelTimeBar bar;
    bar.Scroll(wxHORIZONTAL, KelTimeBar::ScrollCode::Top);
    EXPECT_EQ(bar.ToWindowRect({-50, 0, 40000, 10}), (KelRect{-1, 0, 30001, 10}));
    EXPECT_EQ(bar.ToWindowRect({5, 0, 40, 10}), (KelRect{5, 0, 40, 10}));

    auto early = std::make_unique<KelTimeBar>();
    ASSERT_TRUE(early->CreateWindow(frame, wxRect(0, 0, 200, 100)));
    early.reset();
    EXPECT_EQ(frame->GetChildren().size(), 0u);

    ASSERT_TRUE(bar.CreateWindow(frame, wxRect(0, 0, 200, 100)));
    // In the middle of a drag.
    bar.PressLeft({20, 50});
    bar.GetWindow()->Destroy();
    EXPECT_EQ(bar.GetWindow(), nullptr);
    bar.SetDesignatedCount(2);
    bar.Recalc();
}

} // namespace
