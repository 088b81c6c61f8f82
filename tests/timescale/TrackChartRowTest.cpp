/*
 * Checks the geometry of a chart row: its position and height, the shift between device and
 * logical coordinates, and the clamping of coordinates to the signed 16-bit range. A new row also
 * starts with the time scale's initial zoom of 75.
 */
#include "core/timescale/KelTrackChartRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TrackChartRow, StartsEmptyWithAFreshTimeScale)
{
    const KelTrackChartRow row;
    EXPECT_EQ(row.GetHeight(), 0);
    EXPECT_EQ(row.GetLeft(), 0);
    EXPECT_EQ(row.GetTop(), 0);
    EXPECT_EQ(row.GetOrigin(), (KelRowPoint{0, 0}));
    EXPECT_EQ(row.GetZoom(), 75);
}

TEST(TrackChartRow, ConvertsThroughTopAndOriginButNotLeft)
{
    KelTrackChartRow row;
    row.SetPosition(40, 50);
    row.SetOrigin(10, 20);
    // Vertically both top and origin are subtracted, 100 - 50 - 20 = 30. Horizontally only the
    // origin is, 15 - 10 = 5; the left of 40 plays no part.
    EXPECT_EQ(row.DeviceToLogical({15, 100}), (KelRowPoint{5, 30}));
    EXPECT_EQ(row.LogicalToDevice({5, 30}), (KelRowPoint{15, 100}));
    const KelRowRect device{15, 100, 25, 130};
    const KelRowRect logical = row.DeviceToLogicalRect(device);
    EXPECT_EQ(logical, (KelRowRect{5, 30, 15, 60}));
    EXPECT_EQ(row.LogicalToDeviceRect(logical), device);
}

TEST(TrackChartRow, RowRectReachesRightWithoutEnd)
{
    KelTrackChartRow row;
    EXPECT_EQ(row.SetPosition(3, 50), (std::pair<int, int>{3, 50}));
    EXPECT_EQ(row.SetHeight(24), 24);
    // The right edge is the largest int whatever the left is; the bottom is top plus height, 50 +
    // 24 = 74.
    EXPECT_EQ(row.GetRowRect(), (KelRowRect{3, 50, 0x7FFFFFFF, 74}));
    row.SetTop(60);
    row.SetLeft(0);
    EXPECT_EQ(row.GetRowRect(), (KelRowRect{0, 60, 0x7FFFFFFF, 84}));
}

TEST(TrackChartRow, ClampKeepsCoordinatePlusSizeInside16Bits)
{
    struct Case {
        int value;
        int size;
        int clamped;
    };
    // Both ends of the range shrink by the size: with 100, values stay from -32668 to 32667.
    const std::vector<Case> cases = {
        {40000, 100, 32767 - 100}, {-40000, 100, 100 - 32768}, {32667, 100, 32667}, {32668, 100, 32667},
        {-32668, 100, -32668},     {-32669, 100, -32668},      {5, 0, 5},           {70000, 0, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " size " + std::to_string(c.size));
        EXPECT_EQ(KelTrackChartRow::ClampCoordinate(c.value, c.size), c.clamped);
    }
    EXPECT_EQ(KelTrackChartRow::ClampRect(-40000, 5, 40000, 7, 100), (KelRowRect{-32668, 5, 32667, 7}));
}

} // namespace
