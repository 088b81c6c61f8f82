#pragma once
// What the time scale needs of a document's tempo map: the tempo and time-signature records in force at a
// position and the conversions between positions and real time. The tempo map of the sound model
// implements it; the time scale holds one without owning it.

#include <cstdint>

// The tempo record in force at a position: where it starts and its tempo value (the unit the grid of the
// time scale divides: a quarter note's length in thousandths of a position unit).
struct KelTempoPoint {
    std::int32_t position = 0;
    double value = 0.0;
};

// The time-signature record in force at a position; the denominator is 2 to the power of its exponent.
struct KelMeterPoint {
    std::int32_t numerator = 4;
    std::int32_t denominatorExponent = 2;
};

class KelTempoMapBase {
public:
    virtual ~KelTempoMapBase() = default;

    virtual KelTempoPoint GetTempoAt(std::int64_t position) const = 0;
    virtual KelMeterPoint GetTimeSignatureAt(std::int64_t position) const = 0;
    // Real time to a position, rounded to the nearest position.
    virtual std::int64_t MsToTick(double time) const = 0;
    // A position to real time; never fails.
    virtual double TickToMs(std::int64_t tick) const = 0;
    // Whole measures before the position (0 in the first measure).
    virtual std::int32_t GetMeasureAt(std::int64_t position) const = 0;
    virtual std::int64_t GetMeasureStart(std::int32_t measure) const = 0;
    // The position minus the start of its measure.
    virtual std::int64_t GetOffsetInMeasure(std::int64_t position) const = 0;
    virtual bool IsMeasureStart(std::int64_t position) const = 0;
};
