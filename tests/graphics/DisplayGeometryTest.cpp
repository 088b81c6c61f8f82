/*
 * Checks the arithmetic that places a rectangle inside a space when each axis has its own
 * coordinate system: standard, symmetrical or layout. Tables and literals feed KelOriginMapper and
 * KelLayoutOffset directly. The same rules are then checked through KelDisplayRect, which maps
 * both its display rectangle and its area offset through one origin.
 */
#include "graphics/KelDisplayRect.h"

#include <gtest/gtest.h>

namespace {

// The X system sits above the two bits of the Y system, so Flags(2, 1) is 9.
constexpr std::int32_t Flags(int xSystem, int ySystem)
{
    return (xSystem << 2) | ySystem;
}

// A 20 wide rectangle leaves 100 pixels free in a 120 wide space. Layout 127 uses them all, layout
// 64 gives 100 * 64 / 127 = 50, and symmetrical 10 counts from the far edge, 120 - 20 - 10 = 90.
// An origin that is not enabled yields the whole space moved to zero.
TEST(OriginMapper, PlacesTheOriginByEachAxisSystem)
{
    const struct {
        const char* name;
        KelRectSubObject origin;
        KelRect space;
        KelRect expected;
    } cases[] = {
        {"layout at the far end", {Flags(2, 0), 127, 0, 147, 20, 1}, {0, 0, 120, 120}, {100, 0, 120, 20}},
        {"symmetrical", {Flags(1, 0), 10, 0, 30, 20, 1}, {0, 0, 120, 120}, {90, 0, 110, 20}},
        {"layout 64 of 100 rounds down", {Flags(2, 0), 64, 0, 84, 20, 1}, {0, 0, 120, 120}, {50, 0, 70, 20}},
        {"layout of a negative free space", {Flags(2, 0), 64, 0, 284, 20, 1}, {0, 0, 120, 120}, {-50, 0, 170, 20}},
        {"standard keeps the rectangle", {Flags(0, 0), 5, 6, 25, 36, 1}, {0, 0, 120, 120}, {5, 6, 25, 36}},
        {"system 3 counts as standard", {Flags(3, 3), 5, 6, 25, 36, 1}, {0, 0, 120, 120}, {5, 6, 25, 36}},
        {"Y symmetrical and layout X", {Flags(2, 1), 0, 10, 20, 30, 1}, {0, 0, 120, 100}, {0, 70, 20, 90}},
        {"the space's own offset is not added", {Flags(1, 1), 10, 10, 30, 30, 1}, {7, 9, 127, 129},
         {90, 90, 110, 110}},
        {"not enabled", {Flags(2, 2), 127, 127, 147, 147, 0}, {7, 9, 127, 109}, {0, 0, 120, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KelRect r = KelOriginMapper(c.origin).MapRect(c.space.left, c.space.top, c.space.right, c.space.bottom);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(LayoutOffset, RoundsHalvesAwayFromZero)
{
    // 127 * 0.5 = 63.5 and its negative.
    EXPECT_EQ(KelLayoutOffset(1, 63), 0);
    EXPECT_EQ(KelLayoutOffset(127, 1), 1);
    EXPECT_EQ(KelLayoutOffset(1, 127), 1);
    EXPECT_EQ(KelLayoutOffset(127, 0), 0);
    EXPECT_EQ(KelLayoutOffset(-100, 64), -50);
    EXPECT_EQ(KelLayoutOffset(100, 127), 100);
    EXPECT_EQ(KelLayoutOffset(3, 127 / 2 + 1), 2); // 3 * 64 / 127 = 1.51
}

TEST(DisplayRect, StartsWithTheLayoutOriginAndMapsIt)
{
    KelDisplayRect geometry;
    EXPECT_EQ(geometry.origin, (KelRectSubObject{10, 63, 63, 183, 183, 0}));
    geometry.x = 4;
    geometry.y = 2;
    geometry.width = 120;
    geometry.height = 130;
    geometry.displayWidth = 128;
    geometry.displayHeight = 134;
    geometry.areaWidth = 100;
    geometry.areaHeight = 90;
    EXPECT_EQ(geometry.GetRect(), (KelRect{4, 2, 124, 132}));
    EXPECT_EQ(geometry.GetSize(), (KelSize{120, 130}));
    EXPECT_EQ(geometry.GetDisplaySize(), (KelSize{128, 134}));
    EXPECT_EQ(geometry.GetAreaSize(), (KelSize{100, 90}));
    EXPECT_EQ(geometry.GetDisplayRect(), (KelRect{0, 0, 120, 130}));
    EXPECT_EQ(geometry.GetAreaOffset(), (KelPoint{0, 0}));

    // The area offset uses the free space 120 - 100 on X and 130 - 90 on Y, while the display
    // rectangle uses its own 20 by 20 size: 130 - 20 - 0 = 110.
    geometry.origin = {Flags(2, 1), 127, 0, 147, 20, 1};
    EXPECT_EQ(geometry.GetAreaOffset(), (KelPoint{20, 40}));
    EXPECT_EQ(geometry.GetDisplayRect(), (KelRect{100, 110, 120, 130}));
    // Standard X leaves the area at 0 although left is still 127; layout Y gives 40 * 64 / 127 =
    // 20.
    geometry.origin.flags = Flags(0, 2);
    geometry.origin.top = 64;
    EXPECT_EQ(geometry.GetAreaOffset(), (KelPoint{0, 20}));
}

} // namespace
