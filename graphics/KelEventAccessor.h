#pragma once
// The short-lived object through which the program asks one event what depends on its kind or its
// block: kind and kind name, the kind's icon cell, absolute times (block start plus the event's own),
// coordinate systems, the editable flag from the plane mask, wipe-sequence timing, times fitted to a
// time base after paste or import, and the colours of another event. Built on the stack around an event
// that outlives it; owns nothing. Operations meant for graphics events do nothing (or answer 0 or
// false) for the other classes.

#include "core/KelPixelCanvas.h"
#include "graphics/KelEvent.h"

#include <cstdint>
#include <string>

class KelBlock;
class KelDisplayObject;

constexpr int kKelKindIconWidth = 16;
constexpr int kKelKindIconHeight = 15;

class KelEventAccessor {
public:
    explicit KelEventAccessor(KelEvent& event) : m_event(event) {}
    virtual ~KelEventAccessor() = default;

    std::uint32_t GetKind() const { return m_event.GetTypeCode() & kKelEventKindMask; }
    // Empty for a kind without a name.
    std::string GetKindName() const;
    // The kind's 16 x 15 cell in the icon strip.
    KelRect GetIconRect() const;

    std::uint32_t GetAbsoluteStartTime() const;
    std::uint32_t GetAbsoluteEndTime() const;
    std::uint32_t GetAbsoluteWipeTime() const;
    std::uint32_t GetAbsoluteFirstWipeSequenceTime() const;
    // False (nothing changed) for a time before the absolute start.
    bool SetAbsoluteEndTime(std::uint32_t time);
    // Graphics events only, inside the event's life.
    bool SetAbsoluteWipeTime(std::uint32_t time);
    // Moves the block start earlier when the time lies before it; every other event keeps its absolute
    // time. Never before the track's start delay.
    bool SetAbsoluteStartTime(std::uint32_t time);
    // Moves the start and keeps the absolute end, wipe time and end of the first wipe-sequence step.
    bool MoveStartKeepingEnd(std::uint32_t time);

    std::uint32_t GetXCoordinateSystem() const;
    std::uint32_t GetYCoordinateSystem() const;
    void SetXCoordinateSystem(std::uint32_t system);
    void SetYCoordinateSystem(std::uint32_t system);

    // The editable flag becomes the mask bit of the display plane; other planes stay as they are.
    void ApplyEditablePlanes(std::uint32_t planeMask);
    int GetTextCharCount() const;

    std::uint32_t GetWipeSequenceTotal() const;
    // The end of the step from the event's start; the total for a step not in the list.
    std::uint32_t GetWipeSequenceTimeAt(int step) const;
    std::uint32_t GetFirstWipeSequenceValue() const;
    void AddToFirstWipeSequenceValue(std::int32_t delta);
    // The step ends at `time`; ends before it that lie later, and ends after it that lie earlier, move
    // with it, so the ends stay in order.
    void SetWipeSequenceStepTime(int step, std::int32_t time);
    // With exactly `expected` steps the list grows (steps of 0) or shrinks to `count`; with any other
    // number it only shrinks.
    void ResizeWipeSequence(int expected, int count);

    // Times rounded down to the time base and effect times capped at 16511 ticks, for a pasted, dropped
    // or imported event; `block` is the block the range check uses while the event is in none.
    void FitTimesToTimebase(int timebaseCode, const KelBlock* block);
    // The colour settings both kinds carry, each through the target's setter.
    bool CopyColorsFrom(const KelEvent& source);

private:
    KelDisplayObject* GetDisplayObject() const;
    std::uint32_t GetBlockStart() const;
    std::uint32_t ClampToStartDelay(std::uint32_t time) const;
    // Moves the block start to `time`, shifting its events so that each keeps its absolute time.
    void MoveBlockStartTo(std::uint32_t time);

    KelEvent& m_event;
};
