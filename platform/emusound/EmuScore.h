#pragma once
// The sound parts turned into one time-ordered list of events in content milliseconds, walked with the
// project's sequence iterators, and their play lengths.

#include "platform/emusound/EmuContent.h"

#include <cstdint>
#include <vector>

namespace emusound {

enum class EventKind : std::uint8_t {
    NoteOff,     // ends come first among events of one time, so a note may restart on its key
    WaveOff,
    NoteOn,      // a, b: key, velocity
    WaveOn,      // a: wave slot (score) or entry (audio); source tells which table
    Control,     // a, b: control number, value
    Program,     // a: program
    PitchBend,   // a: 14-bit value
    Volume,      // a: the volume exclusive's value; channel unused
    WavePan,     // a: slot, b: pan mode, c: pan value
};

struct SoundEvent {
    std::int64_t timeMs = 0;
    EventKind kind = EventKind::NoteOn;
    std::uint8_t part = 0;     // index of the score or audio part that owns a wave
    bool audioTrack = false;   // the wave names an "Awa" entry of an audio part
    std::int16_t channel = 0;  // 0-31; the audio track's channels are mapped apart by the engine
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::uint32_t voice = 0;   // pairs a wave's on and off
};

// Times and lengths saturate here (about 35 years), so that sample counts of them fit 64 bits.
inline constexpr std::int64_t kMaxTimeMs = std::int64_t{1} << 40;

// A saturating sum for tick and millisecond totals; each operand within the limit or a 32-bit value
// times a time base.
std::int64_t AddSaturating(std::int64_t a, std::int64_t b);

struct Score {
    std::vector<SoundEvent> events;  // by time; at one time ends, then settings, then starts
    std::int64_t lengthMs = 0;       // the longest part's play length
};

// The score track's play length: the sum of the durations and the last event's gate, through the bases.
std::int64_t ScorePlayLengthMs(const ScorePart& part);
std::int64_t AudioPlayLengthMs(const AudioPart& part);

Score BuildScore(const Content& content);

} // namespace emusound
