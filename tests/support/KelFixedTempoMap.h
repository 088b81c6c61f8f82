/*
 * Answers tempo and measure questions by plain arithmetic, with no list of changes to search. The
 * measure methods all rest on MeasureLength, so the meter given at construction decides them; its
 * numerator must be above zero.
 */
#pragma once
// A tempo map of one tempo and one time signature for tests: 120 beats per minute, 480 positions a
// quarter note (a position lasts 1/960 of a second), 4/4 unless told otherwise.

#include "core/timescale/KelTempoMapBase.h"

#include <cmath>

class KelFixedTempoMap : public KelTempoMapBase {
public:
    static constexpr std::int64_t kPerQuarter = 480;

    explicit KelFixedTempoMap(int numerator = 4, int denominatorExponent = 2)
        : m_meter{numerator, denominatorExponent}
    {
    }

    std::int64_t MeasureLength() const
    {
        // 4/4 gives 480 * 4 * 4 / 4 = 1920 and 6/8 (exponent 3) gives 1440.
        return kPerQuarter * 4 * m_meter.numerator / (std::int64_t{1} << m_meter.denominatorExponent);
    }

    KelTempoPoint GetTempoAt(std::int64_t) const override { return {0, kPerQuarter * 1000.0}; }
    KelMeterPoint GetTimeSignatureAt(std::int64_t) const override { return m_meter; }
    // Time counts in seconds here: 0.5 gives 480.
    std::int64_t MsToTick(double time) const override { return std::llround(time * 960.0); }
    double TickToMs(std::int64_t tick) const override { return static_cast<double>(tick) / 960.0; }
    std::int32_t GetMeasureAt(std::int64_t position) const override
    {
        // Positions before zero belong to measure 0, so their offset is negative and they are no
        // measure start.
        return position < 0 ? 0 : static_cast<std::int32_t>(position / MeasureLength());
    }
    std::int64_t GetMeasureStart(std::int32_t measure) const override { return measure * MeasureLength(); }
    std::int64_t GetOffsetInMeasure(std::int64_t position) const override
    {
        return position - GetMeasureStart(GetMeasureAt(position));
    }
    bool IsMeasureStart(std::int64_t position) const override { return GetOffsetInMeasure(position) == 0; }

private:
    KelMeterPoint m_meter;
};
