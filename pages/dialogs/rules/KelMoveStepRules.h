#pragma once
// What the Move dialog decides about one step: each coordinate's range and length by its coordinate
// system, the move time's bound by the time base, the OK checks in their order, and the step's code of
// coordinate systems (X code x 4 + Y code).

#include <cstdint>

constexpr int kKelStandardSystem = 0;
constexpr int kKelSymmetricalSystem = 1;
constexpr int kKelLayoutSystem = 2;
// The coordinate-system names of the lists, in code order.
constexpr std::uint32_t kKelCoordinateSystemNames[] = {2922, 2921, 2920};
// The longest move and effect time, in ticks of the time base.
constexpr int kKelLongestMoveTicks = 16511;

struct KelFieldRange {
    int minimum = 0;
    int maximum = 0;
    int textLimit = 0; // characters, a minus sign not counted
    bool operator==(const KelFieldRange&) const = default;
};

class KelMoveStepRules {
public:
    enum class Field { None, MoveTime, X, Y };
    // The first failed check: its field and the range its message names.
    struct Failure {
        Field field = Field::None;
        int minimum = 0;
        int maximum = 0;
        bool operator==(const Failure&) const = default;
    };

    // A time base below 1 counts as 1.
    explicit KelMoveStepRules(int timeBase);

    int GetTimeBase() const { return m_timeBase; }
    // -2048..2047 in 4 characters; 0..127 in 3 for the layout system.
    static KelFieldRange CoordinateRange(int system);
    // 0 .. time base x 16511, as many characters as that bound has digits, stepping by the time base.
    KelFieldRange MoveTimeRange() const;
    // The move time (as the field reads it), then X and Y where their system is the layout system.
    Failure Check(long long moveTime, int xSystem, long long x, int ySystem, long long y) const;
    static std::uint32_t CoordinateCode(int xSystem, int ySystem);

private:
    int m_timeBase;
};
