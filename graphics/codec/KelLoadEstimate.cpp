/*
 * Turns a pixel count into a cost figure with one of two cubic splines, both built in the
 * constructor so that Compute only picks one and evaluates it.
 */
#include "graphics/codec/KelLoadEstimate.h"

namespace {

constexpr double kKnotX[] = {0, 1024, 5120, 15600};
constexpr double kCurveAY[] = {0, 306, 507, 945};
constexpr double kCurveBY[] = {0, 199, 498, 1281};
constexpr int kKnots = 4;
constexpr double kLastKnot = 15600;

} // namespace

KelLoadEstimate::KelLoadEstimate()
{
    BuildCurves();
}

void KelLoadEstimate::BuildCurves()
{
    m_curveA.Build(kKnotX, kCurveAY, kKnots);
    m_curveB.Build(kKnotX, kCurveBY, kKnots);
}

void KelLoadEstimate::Compute()
{
    const KelCubicSpline* curve = nullptr;
    if (m_mode == kModeCurveA)
        curve = &m_curveA;
    else if (m_mode == kModeCurveB)
        curve = &m_curveB;
    else {
        m_result = 0;
        return;
    }
    const double p = m_pixelCount;
    const double value =
        p <= kLastKnot ? curve->Evaluate(p) : curve->Evaluate(kLastKnot) * (p * (1.0 / kLastKnot));
    // The cast drops the fraction before the doubling, so the result is even: 10.9 gives 20, not
    // 21.
    m_result = 2 * static_cast<std::int32_t>(value);
}
