#pragma once
// The rule every effect page keeps: no effect outlasts its event, and no effect time passes 16511 ticks
// of the time base. The main page of a sheet gives each effect page the event's lifetime; the page's
// limit is the smaller of that and time base x 16511, down to a multiple of the time base.

#include <cstdint>

class KelTrack;

// Milliseconds per tick of the track's time base; 1 without a track or for an unknown code.
std::uint32_t KelTimeBaseOf(const KelTrack* track);
// time base x 16511.
std::uint32_t KelLongestEffectTime(std::uint32_t timeBase);
std::uint32_t KelLifetimeLimitFor(std::uint32_t lifetime, std::uint32_t timeBase);
// An effect time as the single-event pages load it: at most time base x 16511.
std::uint32_t KelCapEffectTime(std::uint32_t time, std::uint32_t timeBase);
// The largest multiple of the time base that, added to the start point (in ticks), stays within
// 0x1FFFFF ms: the bound of a backdrop colour entry's time.
std::uint32_t KelTimeBoundFrom(std::uint32_t startTicks, std::uint32_t timeBase);
// The start point kept in the contents information of the track's document, in ticks: the second word
// of its first non-empty data item; 0 without one.
std::uint32_t KelContentsStartTicks(const KelTrack* track);
