// The page views' arithmetic: conversions between the page and the window, the page origin, the scroll
// that shows a rectangle and the drag tip's text.
#include "editors/page/model/KelCursorTip.h"
#include "editors/page/model/KelPageMapping.h"
#include "editors/page/model/KelScrollFit.h"
#include "graphics/KelEvent.h"

#include <gtest/gtest.h>

namespace {

// Checks four pieces of page arithmetic on plain values, with no window or document: the mapping
// in both directions, the choice of the page origin, the scroll that brings a rectangle into view,
// and the tip text. Apart from the mapping, each is a table of inputs and results whose row is
// named in the trace when it fails.
TEST(PageMapping, ConversionsAtMagnificationThreeTruncateTowardZero)
{
    KelPageMapping map;
    map.magnification = 3;
    map.area = {10, 20};
    map.origin = {50, 40};

    // The area is added before magnifying and the origin after: (0 + 10) * 3 + 50 = 80 and (0 +
    // 20) * 3 + 40 = 100.
    EXPECT_EQ(map.PageToClient(0, 0), (KelPoint{80, 100}));
    EXPECT_EQ(map.PageToClient(-10, -20), (KelPoint{50, 40})) << "the display's corner is the origin";
    // One pixel left of the origin gives -A.x, as the origin itself does.
    EXPECT_EQ(map.ClientToPage(49, 40).x, -10);
    EXPECT_EQ(map.ClientToPage(50, 40), (KelPoint{-10, -20}));
    // Window offsets 0 to 2 from the origin belong to one page pixel: (52 - 50) / 3 is 0, less the
    // area's 10 is -10. Offset 3 starts the next one, -9.
    EXPECT_EQ(map.ClientToPage(52, 42), (KelPoint{-10, -20}));
    EXPECT_EQ(map.ClientToPage(53, 43), (KelPoint{-9, -19}));

    // The scroll is in window pixels and is taken off last: (5 + 10) * 3 + 50 - 30 = 65 and (5 +
    // 20) * 3 + 40 - 6 = 109.
    map.scroll = {30, 6};
    EXPECT_EQ(map.PageToClient(5, 5), (KelPoint{65, 109}));
    EXPECT_EQ(map.ClientToPage(65, 109), (KelPoint{5, 5}));
    EXPECT_EQ(map.PageRectToClient({5, 5, 9, 7}), (KelRect{65, 109, 77, 115}));
    EXPECT_EQ(map.ClientRectToPage({65, 109, 77, 115}), (KelRect{5, 5, 9, 7}));
    // A width of 4 gives 4 / 3 = 1 and a height of 2 gives 2 / 3 = 0, so a small window rectangle
    // can become empty on the page.
    EXPECT_EQ(map.ClientRectToPage({65, 109, 69, 111}), (KelRect{5, 5, 6, 5})) << "sizes truncate too";
}

TEST(PageOrigin, CentresTheDisplayOrFallsBackAlongEachAxis)
{
    struct Case {
        const char* what;
        KelRect page;
        KelSize display;
        KelPoint area;
        int m;
        KelSize client;
        KelPoint origin;
    };
    // In the first case the display is 240 by 320 when magnified, so the origin is (600 - 240) / 2
    // = 180 and (500 - 320) / 2 = 90. In the third the page is 168 wide and leaves 32 of 200: 16
    // on each side, plus the 40 that lie left of the display, give 56.
    const Case cases[] = {
        {"wide client, page inside the display: centred",
         {-8, -8, 128, 168},
         {120, 160},
         {0, 0},
         2,
         {600, 500},
         {180, 90}},
        {"narrow client, page starting at 0: 4 pixels in",
         {0, 0, 400, 400},
         {120, 160},
         {0, 0},
         2,
         {200, 200},
         {4, 4}},
        {"a page that fits but not centred on the display",
         {-40, -8, 128, 168},
         {120, 160},
         {0, 0},
         1,
         {200, 400},
         {40 + (200 - 128 - 40) / 2, 120}},
        {"a negative page too wide for the client",
         {-40, -50, 300, 300},
         {120, 160},
         {5, 6},
         2,
         {200, 200},
         {80 + 10, 100 - 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KelComputePageOrigin(c.page, c.display, c.area, c.m, c.client), c.origin);
    }
}

TEST(ScrollFit, MovesTheLeastOrCentresALargeRectangleLyingOff)
{
    const KelRect visible{100, 100, 300, 250};
    struct Case {
        const char* what;
        KelRect rect;
        KelPoint scroll;
    };
    // The visible part is 200 wide with its centre 100 from the left. A right edge at 330 is 30
    // past 300, so x goes from 100 to 130. The wide rectangle ending at -100 gives -100 - 100 =
    // -200, and the one starting at 400 gives 400 - 100 = 300.
    const Case cases[] = {
        {"inside: no scroll", {120, 120, 200, 200}, {100, 100}},
        {"left of it", {60, 120, 90, 200}, {60, 100}},
        {"right of it", {250, 120, 330, 200}, {130, 100}},
        {"above and below at once is the top", {150, 80, 160, 90}, {100, 80}},
        {"wider and overlapping: that axis stays", {50, 300, 400, 320}, {100, 170}},
        {"wider and wholly left: its right edge on the centre", {-500, 120, -100, 200}, {-200, 100}},
        {"wider and wholly right: its left edge on the centre", {400, 120, 900, 200}, {300, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KelScrollToShowRect(visible, c.rect), c.scroll);
    }
}

TEST(CursorTip, NamesEachAxisBySystemAndAddsTheSizesOfRectanglesAndTextBlocks)
{
    struct Case {
        KelCursorTipValues values;
        const char* text;
    };
    // The first value holds the y system in its two low bits and the x system in the next two: 0
    // is Std, 1 is Sym, 2 is Lay. A 3 for y leaves that axis out but keeps the two spaces after x.
    // The flag after the kind, when true, drops the sizes.
    const Case cases[] = {
        {{0, kKelEventKindText, false, -12, 30}, "Std X:-12  Std Y:30"},
        {{(1u << 2) | 2u, kKelEventKindImage, false, 4, 127}, "Sym X:4  Lay Y:127"},
        {{(2u << 2) | 3u, kKelEventKindText, false, 64, 9}, "Lay X:64  "},
        {{0, kKelEventKindRectangle, false, 1, 2, 30, 40}, "Std X:1  Std Y:2  Width:30  Height:40"},
        {{0, kKelEventKindTextBlock, false, 1, 2, 30, 40, 3},
         "Std X:1  Std Y:2  Width:30  Height:40  LineSpace:3"},
        {{0, kKelEventKindRectangle, true, 7, 8, 30, 40}, "Std X:7  Std Y:8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KelCursorTipText(c.values), c.text);
    }
}

} // namespace
