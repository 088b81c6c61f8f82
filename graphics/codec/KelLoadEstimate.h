#pragma once
// The load monitor's cost figure for showing a registered image: a fixed curve over its pixel count, one
// for each stored image format, growing in proportion beyond the last knot. The monitor fills the input
// fields and reads the result; the fields marked as the monitor's own are not used here.

#include "graphics/codec/KelCubicSpline.h"

#include <cstdint>

class KelLoadEstimate {
public:
    static constexpr int kModeCurveA = 1; // the registered image's format code that selects curve A
    static constexpr int kModeCurveB = 3;

    KelLoadEstimate();

    // Sets the result from the mode and the pixel count: twice the curve value; 0 for another mode.
    void Compute();

    std::int32_t m_mode = 0;
    std::int32_t m_monitorValue1 = 0;
    std::int32_t m_pixelCount = 0;
    std::int32_t m_displayTime = 0;
    std::int32_t m_monitorValue2 = 0;
    std::uint8_t m_monitorFlag = 0;
    std::uint8_t m_pass = 1;
    std::int32_t m_result = 0;

private:
    void BuildCurves();

    KelCubicSpline m_curveA;
    KelCubicSpline m_curveB;
};
