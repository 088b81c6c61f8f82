/*
 * Runs a load estimate over a table of modes and pixel counts, on the record itself and on a copy
 * of it, and compares the results with fixed numbers. A second test reads the defaults of a fresh
 * record, then builds one spline object three times to check its values at, between and beyond the
 * knots.
 */
#include "graphics/codec/KelLoadEstimate.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadEstimate, CurveValuesByModeAndPixelCount)
{
    struct Case {
        int mode;
        int pixels;
        int result;
    };
    // At 15600 the results are twice the last knot values of the next test: 1890 is 2 * 945 and
    // 2562 is 2 * 1281.
    const Case cases[] = {
        {1, 0, 0},        {3, 0, 0},        {1, 100, 64},     {3, 100, 40},     {1, 2000, 958},
        {3, 2000, 660},   {1, 10000, 1138}, {3, 10000, 1572}, {1, 23400, 2834}, {3, 23400, 3842},
        {1, 15600, 1890}, {3, 15600, 2562}, {2, 10000, 0},    {0, 10000, 0},    {4, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pixels " << c.pixels);
        KelLoadEstimate e;
        e.m_mode = c.mode;
        e.m_pixelCount = c.pixels;
        // No row expects 77, so the rows with result 0 pass only if Compute writes the field.
        e.m_result = 77;
        e.Compute();
        EXPECT_EQ(e.m_result, c.result);
        // A copy carries its own curves.
        KelLoadEstimate copy(e);
        copy.Compute();
        EXPECT_EQ(copy.m_result, c.result);
    }
}

TEST(LoadEstimate, FreshRecordAndKnots)
{
    const KelLoadEstimate e;
    EXPECT_EQ(e.m_pass, 1);
    EXPECT_EQ(e.m_mode, 0);
    EXPECT_EQ(e.m_result, 0);

    const double x[] = {0, 1024, 5120, 15600};
    const double y[] = {0, 306, 507, 945};
    KelCubicSpline spline;
    spline.Build(x, y, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(spline.Evaluate(x[i]), y[i], 1e-9);
    // Built again from other knots, nothing of the first build is left.
    const double y2[] = {0, 199, 498, 1281};
    spline.Build(x, y2, 4);
    EXPECT_NEAR(spline.Evaluate(5120), 498, 1e-9);
    // A straight line stays straight: natural ends add no curvature.
    const double lx[] = {0, 10, 30};
    const double ly[] = {0, 20, 60};
    spline.Build(lx, ly, 3);
    EXPECT_NEAR(spline.Evaluate(17), 34, 1e-9);
    // Outside the knots the line keeps its slope of 2, so -5 gives -10 and 40 gives 80.
    EXPECT_NEAR(spline.Evaluate(-5), -10, 1e-9);
    EXPECT_NEAR(spline.Evaluate(40), 80, 1e-9);
}

} // namespace
