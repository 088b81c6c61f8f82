/*
 * Checks how a time scale turns pixels into times and back, snaps times to a grid and picks ruler
 * steps, in tick mode, millisecond mode and a third mode value. Most tests walk a table of cases
 * and build a new scale for each, so no setting leaks from one case to the next. Tempo and
 * measures come from a fixed map that the scale only points to. The expected numbers depend on the
 * zoom, which is 75 milliseconds a pixel unless a test sets another.
 */
#include "core/timescale/KelTimeScale.h"
#include "tests/support/KelFixedTempoMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kTick = KelTimeScale::kTickMode;
constexpr int kMs = KelTimeScale::kMsMode;
// Neither of the two real modes. Zoom limits then follow millisecond mode, pixel conversions give
// 0 and grid operations return the time unchanged.
constexpr int kOtherMode = 2;

// The scale keeps the map's address, not a copy, so the map must outlive the returned scale. The
// zoom stays at its initial 75.
KelTimeScale MakeScale(int mode, const KelTempoMapBase* map, int snap = 0, int gridStep = 1)
{
    KelTimeScale scale;
    scale.SetTimeMode(mode);
    scale.SetTempoMap(map);
    scale.SetSnap(snap);
    scale.SetGridStep(gridStep);
    return scale;
}

TEST(TimeScale, StartsAtZoom75InTickModeWithoutSnapOrMap)
{
    const KelTimeScale scale;
    EXPECT_EQ(scale.GetZoom(), 75);
    EXPECT_EQ(scale.GetTimeMode(), kTick);
    EXPECT_EQ(scale.GetSnap(), 0);
    EXPECT_EQ(scale.GetGridStep(), 1);
    EXPECT_EQ(scale.GetTempoMap(), nullptr);
}

TEST(TimeScale, ZoomIsClampedPerModeAndReturnsTheOldValue)
{
    struct Case {
        int mode;
        int zoom;
        int stored;
    };
    const std::vector<Case> cases = {
        {kTick, 0, 1}, {kTick, -5, 1}, {kTick, 200, 150},  {kTick, 150, 150},
        {kTick, 1, 1}, {kMs, 0, 1},    {kMs, -5, 1},       {kMs, 200, 70},
        {kMs, 71, 70}, {kMs, 70, 70},  {kOtherMode, 0, 1}, {kOtherMode, 99, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " zoom " + std::to_string(c.zoom));
        KelTimeScale scale;
        // The mode comes first because SetZoom clamps to the limit of the current mode: 200
        // becomes 150 in tick mode but 70 in millisecond mode.
        scale.SetTimeMode(c.mode);
        // Changing the mode does not touch the zoom, so the old value is 75 even where the limit
        // is 70.
        EXPECT_EQ(scale.SetZoom(c.zoom), 75);
        EXPECT_EQ(scale.GetZoom(), c.stored);
        EXPECT_EQ(scale.SetZoom(10), c.stored);
    }
}

TEST(TimeScale, ZoomLimitsAndStepsFollowTheMode)
{
    KelTimeScale scale;
    EXPECT_EQ(scale.GetMaxZoom(), 150);
    EXPECT_EQ(scale.GetZoomStep(), 15);
    scale.SetTimeMode(kMs);
    EXPECT_EQ(scale.GetMaxZoom(), 70);
    EXPECT_EQ(scale.GetZoomStep(), 5);
    scale.SetTimeMode(kOtherMode);
    EXPECT_EQ(scale.GetMaxZoom(), 70);
}

TEST(TimeScale, SnapAndGridStepSettersReturnTheOldValue)
{
    KelTimeScale scale;
    EXPECT_EQ(scale.SetSnap(8), 0);
    EXPECT_EQ(scale.SetSnap(4), 8);
    // Steps below 1 are stored as 1, so 0 and -7 both read back as 1. The return value is the step
    // stored before: setting -7 after 100 returns 100.
    EXPECT_EQ(scale.SetGridStep(0), 1);
    EXPECT_EQ(scale.GetGridStep(), 1);
    EXPECT_EQ(scale.SetGridStep(100), 1);
    EXPECT_EQ(scale.SetGridStep(-7), 100);
    EXPECT_EQ(scale.GetGridStep(), 1);
}

TEST(TimeScale, CopyFromTakesEverySetting)
{
    const KelFixedTempoMap map;
    // Each setting differs from that of a fresh scale, so one that CopyFrom left out would show.
    KelTimeScale source = MakeScale(kMs, &map, 3, 250);
    source.SetZoom(20);
    KelTimeScale copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetZoom(), 20);
    EXPECT_EQ(copy.GetTimeMode(), kMs);
    EXPECT_EQ(copy.GetSnap(), 3);
    EXPECT_EQ(copy.GetGridStep(), 250);
    EXPECT_EQ(copy.GetTempoMap(), &map);
}

// Conversions at zoom 75 over both modes; the tick map is 120 BPM, 480 a quarter (1/960 s a tick).
TEST(TimeScale, PixelsAndTimesConvertInBothModes)
{
    const KelFixedTempoMap map;
    struct Case {
        int mode;
        int x;
        std::int32_t time; // PixelToTime(x)
    };
    // In millisecond mode 10 px are 10 * 75 = 750 ms. In tick mode 13 px are 975 ms, and 0.96
    // ticks a millisecond make 936. Negative pixels give time 0.
    const std::vector<Case> toTime = {
        {kMs, 10, 750},     {kMs, 0, 0},    {kMs, -3, 0},  {kTick, 13, 936},
        {kTick, 100, 7200}, {kTick, -4, 0}, {kTick, 0, 0}, {kOtherMode, 10, 0},
    };
    for (const Case& c : toTime) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " x " + std::to_string(c.x));
        EXPECT_EQ(MakeScale(c.mode, &map).PixelToTime(c.x), c.time);
    }
    struct PixelCase {
        int mode;
        std::int64_t t;
        int x; // TimeToPixel(t)
    };
    // Division drops the fraction: 149 / 75 gives 1, and 960 ticks are 1000 ms, which gives 13.
    // Negative times stay negative in millisecond mode but become 0 in tick mode. The time of 7.5
    // billion does not fit in 32 bits, though its pixel does.
    const std::vector<PixelCase> toPixel = {
        {kMs, 149, 1},        {kMs, 150, 2},     {kMs, -150, -2},  {kMs, 7'500'000'000, 100'000'000},
        {kTick, 960, 13},     {kTick, 1920, 26}, {kTick, -500, 0}, {kTick, 7200, 100},
        {kOtherMode, 960, 0},
    };
    for (const PixelCase& c : toPixel) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " t " + std::to_string(c.t));
        EXPECT_EQ(MakeScale(c.mode, &map).TimeToPixel(c.t), c.x);
    }
}

TEST(TimeScale, HugeTimesSaturateInsteadOfOverflowing)
{
    const KelFixedTempoMap map;
    KelTimeScale ms = MakeScale(kMs, &map);
    // At 1 ms a pixel the division no longer shrinks the time, so the result has to be limited to
    // the 32-bit range.
    ms.SetZoom(1);
    EXPECT_EQ(ms.TimeToPixel(INT64_MAX), INT32_MAX);
    EXPECT_EQ(ms.TimeToPixel(INT64_MIN), INT32_MIN);
    KelTimeScale tick = MakeScale(kTick, &map);
    tick.SetZoom(1);
    EXPECT_EQ(tick.TimeToPixel(INT64_MAX), INT32_MAX);
}

// One time with the results expected from the three grid operations. The denominator is an
// exponent of two, so 6 and 3 mean 6/8. In tick mode snap is the number of divisions in a measure;
// gridStep is in milliseconds and counts only in millisecond mode.
struct GridCase {
    const char* what;
    int mode;
    int snap;
    int gridStep;
    int numerator;
    int denominatorExponent;
    std::int64_t t;
    std::int64_t snapped;
    std::int64_t next;
    std::int64_t prev;
};

TEST(TimeScale, GridOperationsInBothModes)
{
    // Snapping goes to the nearest point, with halves going up: on a grid of 480, 700 gives 480
    // and 720 gives 960. The next and previous points are strictly beyond the time, so 480 itself
    // gives 960 and 0, but the previous one never falls below 0. Where there is no grid, all three
    // return the time itself. A 6/8 measure has 1920 * 6 / 8 = 1440 ticks, and a quarter of it is
    // 360.
    const std::vector<GridCase> cases = {
        // Millisecond mode ignores the snap value.
        {"ms below half", kMs, 0, 100, 4, 2, 149, 100, 200, 100},
        {"ms half rounds up", kMs, 0, 100, 4, 2, 150, 200, 200, 100},
        {"ms on grid", kMs, 0, 100, 4, 2, 200, 200, 300, 100},
        {"ms off grid", kMs, 0, 100, 4, 2, 250, 300, 300, 200},
        {"ms first step", kMs, 0, 100, 4, 2, 50, 100, 100, 0},
        {"ms zero", kMs, 0, 100, 4, 2, 0, 0, 100, 0},
        {"ms step 1", kMs, 5, 1, 4, 2, 1234, 1234, 1235, 1233},
        // 4/4, four divisions a measure: a quarter (480).
        {"quarters below half", kTick, 4, 1, 4, 2, 700, 480, 960, 480},
        {"quarters half", kTick, 4, 1, 4, 2, 720, 960, 960, 480},
        {"quarters on grid", kTick, 4, 1, 4, 2, 480, 480, 960, 0},
        {"quarters zero", kTick, 4, 1, 4, 2, 0, 0, 480, 0},
        {"quarters negative", kTick, 4, 1, 4, 2, -100, 0, 480, 0},
        {"eighths", kTick, 8, 1, 4, 2, 1000, 960, 1200, 960},
        {"thirds of a measure", kTick, 3, 1, 4, 2, 900, 640, 1280, 640},
        // 640 * k is exact, 274.28... * k truncates: 274 lies on the grid and its next point is 548.
        {"sevenths on a point", kTick, 7, 1, 4, 2, 274, 274, 548, 0},
        // Other time signatures scale the grid by numerator / denominator.
        {"6/8 quarters of a measure", kTick, 4, 1, 6, 3, 500, 360, 720, 360},
        {"5/4 quarters of a measure", kTick, 4, 1, 5, 2, 700, 600, 1200, 600},
        {"tick without snap", kTick, 0, 1, 4, 2, 700, 700, 700, 700},
        {"other mode", kOtherMode, 4, 100, 4, 2, 149, 149, 149, 149},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        const KelFixedTempoMap map(c.numerator, c.denominatorExponent);
        const KelTimeScale scale = MakeScale(c.mode, &map, c.snap, c.gridStep);
        EXPECT_EQ(scale.SnapToGrid(c.t), c.snapped);
        EXPECT_EQ(scale.NextGridPoint(c.t), c.next);
        EXPECT_EQ(scale.PrevGridPoint(c.t), c.prev);
    }
}

// A damaged map with a zero tempo must not divide by zero: there is no grid, times stay.
TEST(TimeScale, ZeroTempoLeavesTimesUnsnapped)
{
    class ZeroTempoMap : public KelFixedTempoMap {
    public:
        KelTempoPoint GetTempoAt(std::int64_t) const override { return {0, 0.0}; }
    };
    const ZeroTempoMap map;
    // With a normal tempo this snap value moves 700 to 480, so an unchanged 700 shows that the
    // grid was dropped.
    const KelTimeScale scale = MakeScale(kTick, &map, 4);
    EXPECT_EQ(scale.SnapToGrid(700), 700);
    EXPECT_EQ(scale.NextGridPoint(700), 700);
    EXPECT_EQ(scale.PrevGridPoint(700), 700);
}

TEST(TimeScale, SnapPixelGoesThroughTimeAndBack)
{
    const KelFixedTempoMap map;
    // Tick mode without snap leaves the pixel alone.
    EXPECT_EQ(MakeScale(kTick, &map, 0).SnapPixel(37), 37);
    // 20 px at zoom 75 is 1440 ticks, on the grid of quarters: 1440 again, back to 20 px.
    EXPECT_EQ(MakeScale(kTick, &map, 4).SnapPixel(20), 20);
    // 17 px: 1224 ticks, nearest quarter 1440, 20 px.
    EXPECT_EQ(MakeScale(kTick, &map, 4).SnapPixel(17), 20);
    // Millisecond grid of 1000 ms at 75 ms a pixel: 7 px = 525 ms -> 1000 ms -> 13 px.
    EXPECT_EQ(MakeScale(kMs, &map, 0, 1000).SnapPixel(7), 13);
    // A negative pixel becomes time 0, which lies on the grid and maps back to pixel 0.
    EXPECT_EQ(MakeScale(kMs, &map, 0, 1000).SnapPixel(-7), 0);
    EXPECT_EQ(MakeScale(kOtherMode, &map, 4).SnapPixel(7), 0);
}

TEST(TimeScale, ConvertZoomAcrossModeChanges)
{
    struct Case {
        int zoom;
        int from;
        int to;
        int result;
    };
    // The pairs follow no fixed ratio: 75 becomes 35, but 15 becomes 10. A zoom without a
    // counterpart, such as 80 or 7, comes back unchanged, even above the new mode's limit of 70,
    // and the limit is applied only by SetZoom. The third mode as a target gives the millisecond
    // value.
    const std::vector<Case> cases = {
        {75, kTick, kMs, 35},   {15, kTick, kMs, 10}, {150, kTick, kMs, 70},       {80, kTick, kMs, 80},
        {35, kMs, kTick, 75},   {5, kMs, kTick, 1},   {60, kMs, kTick, 135},       {70, kMs, kTick, 150},
        {75, kTick, kTick, 75}, {35, kMs, kMs, 35},   {75, kTick, kOtherMode, 35}, {7, kMs, kTick, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " " + std::to_string(c.from) + "->" + std::to_string(c.to));
        EXPECT_EQ(KelTimeScale::ConvertZoom(c.zoom, c.from, c.to), c.result);
    }
}

TEST(TimeScale, RulerStepsFollowTheZoom)
{
    struct Case {
        int mode;
        int zoom;
        int label;
        int spacing;
    };
    // The rows stand on both sides of each threshold. Millisecond spacing changes at zoom 3 and
    // 20, tick spacing at 50 and 100.
    const std::vector<Case> cases = {
        {kMs, 1, 1, 10},    {kMs, 2, 1, 10},    {kMs, 3, 2, 100},   {kMs, 19, 2, 100},
        {kMs, 20, 3, 1000}, {kTick, 1, 1, 1},   {kTick, 49, 3, 1},  {kTick, 50, 3, 2},
        {kTick, 99, 3, 2},  {kTick, 100, 3, 4}, {kTick, 150, 3, 4}, {kOtherMode, 20, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " zoom " + std::to_string(c.zoom));
        KelTimeScale scale;
        scale.SetTimeMode(c.mode);
        scale.SetZoom(c.zoom);
        EXPECT_EQ(scale.GetLabelStep(), c.label);
        EXPECT_EQ(scale.GetTickSpacing(), c.spacing);
    }
}

TEST(TimeScale, ForwardersRoundAndClampRealTimes)
{
    const KelFixedTempoMap map;
    const KelTimeScale scale = MakeScale(kTick, &map);
    // The real times here are in seconds despite the names: 1.5 s * 960 = 1440 ticks, and 480
    // ticks are 0.5 s. The rounded form makes 1 of that and the integer form 0; both turn the
    // negative time of -960 ticks into 0.
    EXPECT_EQ(scale.MsToTick(1.5), 1440);
    EXPECT_DOUBLE_EQ(scale.TickToMs(480), 0.5);
    EXPECT_EQ(scale.TickToMsRounded(480), 1);
    EXPECT_EQ(scale.TickToMsInt(480), 0);
    EXPECT_EQ(scale.TickToMsInt(1920), 2);
    EXPECT_EQ(scale.TickToMsRounded(-960), 0);
    EXPECT_EQ(scale.TickToMsInt(-960), 0);
    // Measures count from 0 and hold 1920 ticks here, so tick 1919 is the last of measure 0, and
    // tick 2000 lies 80 into measure 1.
    EXPECT_EQ(scale.GetMeasureAt(1919), 0);
    EXPECT_EQ(scale.GetMeasureAt(1920), 1);
    EXPECT_EQ(scale.GetMeasureStart(2), 3840);
    EXPECT_EQ(scale.GetOffsetInMeasure(2000), 80);
    EXPECT_TRUE(scale.IsMeasureStart(3840));
    EXPECT_FALSE(scale.IsMeasureStart(3841));
}

} // namespace
