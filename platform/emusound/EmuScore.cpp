/*
 * Turns each score and audio part into timed events in one shared list, then sorts that list for
 * playback. A reader per sequence format walks its iterator, adds up the durations into a running
 * time, and hands notes, waves and settings to one Builder, which writes each sound's end along
 * with its start. The standard reader also tracks bank and program changes, because they decide
 * whether a note goes to the synth or names a stored wave. Play lengths are worked out in a
 * separate walk over the same sequences.
 */
#include "platform/emusound/EmuScore.h"

#include "sound/sequence/KelMidiSeqIterator.h"
#include "sound/sequence/KelShortSeqIterators.h"

#include <algorithm>

namespace emusound {

std::int64_t AddSaturating(std::int64_t a, std::int64_t b)
{
    const std::int64_t sum = a + b;  // both stay within the limit, so this cannot overflow
    return std::clamp(sum, -kMaxTimeMs, kMaxTimeMs);
}

namespace {

constexpr std::int64_t Mul(std::int64_t ticks, int base)
{
    return ticks * base;  // ticks stay below 2^31 and bases below 64
}

// The iterators are given a 32-bit length, so a larger size is capped instead of wrapping to a
// negative one.
std::int32_t Length(Bytes b)
{
    return static_cast<std::int32_t>(std::min<std::size_t>(b.size(), 0x7FFFFFFF));
}

// The bytes from an event's data pointer to the end of the sequence.
std::int32_t BytesAfter(const KelSeqIterator& it, const std::uint8_t* p)
{
    return static_cast<std::int32_t>(it.GetCurrent() + it.GetBytesLeft() - p);
}

// Among events of one time: ends first, then settings, then starts.
int OrderClass(EventKind kind)
{
    switch (kind) {
    case EventKind::NoteOff:
    case EventKind::WaveOff:
        return 0;
    case EventKind::NoteOn:
    case EventKind::WaveOn:
        return 2;
    default:
        return 1;
    }
}

// Wave mode per channel: a program change after bank select 125 enters it, after another bank leaves
// it; channel 9 starts in it.
struct ChannelModes {
    // -1 means no bank select has been seen; a program change then leaves the wave mode alone, so
    // channel 9 stays in it.
    int bank[32];
    bool wave[32];
    ChannelModes()
    {
        std::fill(std::begin(bank), std::end(bank), -1);
        std::fill(std::begin(wave), std::end(wave), false);
        wave[9] = true;
    }
};

// Folds two key ranges into 32 wave slots: keys 0 to 12 keep their number, and keys 92 to 110
// become 13 to 31 (92 - 79 = 13). Other keys give -1 and are played as synth notes even in wave
// mode.
int WaveIndexOfNote(int note)
{
    if (note >= 0 && note <= 12) {
        return note;
    }
    if (note >= 92 && note <= 110) {
        return note - 79;
    }
    return -1;
}

// Appends events in reading order, not time order: an end is pushed right after its start, often
// ahead of earlier events still to be read. BuildScore must sort the list before it is played.
class Builder {
public:
    explicit Builder(Score& score) : m_score(score) {}

    void Note(std::int64_t t, int channel, int key, int velocity, std::int64_t gateMs)
    {
        Push({t, EventKind::NoteOn, 0, false, static_cast<std::int16_t>(channel), key, velocity});
        Push({AddSaturating(t, gateMs), EventKind::NoteOff, 0, false, static_cast<std::int16_t>(channel), key});
    }
    void Wave(std::int64_t t, int part, bool audio, int channel, int index, std::int64_t gateMs)
    {
        // One Builder serves the whole score, so voice numbers run on across parts and tracks,
        // starting at 1. Two overlapping plays of the same slot can thus be ended separately.
        const std::uint32_t voice = ++m_voices;
        Push({t, EventKind::WaveOn, static_cast<std::uint8_t>(part), audio, static_cast<std::int16_t>(channel),
              index, 0, 0, voice});
        Push({AddSaturating(t, gateMs), EventKind::WaveOff, static_cast<std::uint8_t>(part), audio,
              static_cast<std::int16_t>(channel), index, 0, 0, voice});
    }
    void Push(SoundEvent e) { m_score.events.push_back(e); }

private:
    Score& m_score;
    std::uint32_t m_voices = 0;
};

// Accepts only the two layouts below and ignores other messages; each length test comes first so
// that no byte past the sequence is read. With format type 2, F0 07 43 79 06 7F 00 64 F7 gives a
// Volume of 100; format type 3 needs 20 in place of the 00. The pan message numbers slots from 1,
// so its c of 01 becomes slot 0.
void ReadExclusive(Builder& b, std::int64_t t, int part, const std::uint8_t* p, std::int32_t n, int formatType)
{
    // Volume exclusive: F0 07 43 79 x 7F y v F7; stream exclusive: F0 09 43 79 k 7F 0B c p q F7.
    if (n >= 9 && p[1] == 0x07 && p[2] == 0x43 && p[3] == 0x79 && p[5] == 0x7F && p[8] == 0xF7 &&
        p[6] == (formatType == 3 ? 0x20 : 0x00)) {
        b.Push({t, EventKind::Volume, static_cast<std::uint8_t>(part), false, 0, p[7] & 0x7F});
    } else if (n >= 11 && p[1] == 0x09 && p[2] == 0x43 && p[3] == 0x79 && p[5] == 0x7F && p[6] == 0x0B &&
               p[10] == 0xF7 && p[7] >= 1) {
        b.Push({t, EventKind::WavePan, static_cast<std::uint8_t>(part), false, 0, p[7] - 1, p[8], p[9]});
    }
}

void ReadStandard(Builder& b, const ScorePart& s, int part)
{
    KelMidiSeqIterator it(s.sequence.data(), Length(s.sequence), s.formatType == 3 ? 3 : 2);
    const bool wide = s.formatType == 3;
    ChannelModes modes;
    std::int64_t t = 0;
    while (!it.AtEnd()) {
        // Durations are gaps before an event, so the time moves on first, and does so even for
        // events that are skipped below.
        t = AddSaturating(t, Mul(it.GetDuration(), s.durationBaseMs));
        const std::uint8_t* p = it.GetEventData();
        const std::int32_t left = p ? BytesAfter(it, p) : 0;
        if (p && left > 0) {
            const int status = p[0];
            const int channel = it.GetChannel();
            const int high = status >> 4;
            // Format type 3 also takes each status with its top bit clear: 0x1 counts as 0x9, 0x3
            // as 0xB, 0x4 as 0xC and 0x6 as 0xE.
            const bool note = wide ? (high == 0x0 || high == 0x1 || high == 0x8 || high == 0x9)
                                   : (high == 0x8 || high == 0x9);
            const bool control = wide ? (high == 0x3 || high == 0xB) : high == 0xB;
            const bool program = wide ? (high == 0x4 || high == 0xC) : high == 0xC;
            const bool bend = wide ? (high == 0x6 || high == 0xE) : high == 0xE;
            if (note && left >= 3 && channel >= 0) {
                // The lowest bit of the high nibble marks a velocity byte: 0x9 and 0x1 carry one,
                // while 0x8 and 0x0 are also note starts here and get 100. No status ends a note;
                // the gate time does.
                const bool withVelocity = (high & 1) != 0;
                const int key = p[1] & 0x7F;
                const int velocity = withVelocity ? (p[2] & 0x7F) : 100;
                const std::int64_t gate = Mul(it.GetGateTime(), s.gateBaseMs);
                const int wave = modes.wave[channel] ? WaveIndexOfNote(key) : -1;
                if (wave >= 0) {
                    b.Wave(t, part, false, channel, wave, gate);
                } else {
                    b.Note(t, channel, key, velocity, gate);
                }
            } else if (control && left >= 3 && channel >= 0) {
                const int number = p[1] & 0x7F;
                const int value = p[2] & 0x7F;
                // A bank select is only remembered here; the channel's mode changes at the next
                // program change.
                if (number == 0) {
                    modes.bank[channel] = value;
                }
                b.Push({t, EventKind::Control, 0, false, static_cast<std::int16_t>(channel), number, value});
            } else if (program && left >= 2 && channel >= 0) {
                // The mode is updated before the push, so that b in the Program event, 1 for wave
                // mode, already describes the new program.
                if (modes.bank[channel] >= 0) {
                    modes.wave[channel] = modes.bank[channel] == 125;
                }
                b.Push({t, EventKind::Program, 0, false, static_cast<std::int16_t>(channel), p[1] & 0x7F,
                        modes.wave[channel] ? 1 : 0});
            } else if (bend && left >= 3 && channel >= 0) {
                // The low seven bits come first: bytes 00 40 give 64 << 7 = 8192, the middle of
                // the 14-bit range.
                b.Push({t, EventKind::PitchBend, 0, false, static_cast<std::int16_t>(channel),
                        (p[1] & 0x7F) | (p[2] & 0x7F) << 7});
            } else if (status >= 0xF0 && status != 0xF7 && status != 0xFF) {
                ReadExclusive(b, t, part, p, left, s.formatType);
            }
        }
        if (!it.Next()) {
            break;
        }
    }
}

void ReadCompact(Builder& b, const ScorePart& s)
{
    KelCompactSeqIterator it(s.sequence.data(), Length(s.sequence));
    std::int64_t t = 0;
    while (!it.AtEnd()) {
        t = AddSaturating(t, Mul(it.GetDuration(), s.durationBaseMs));
        if (it.IsNoteEvent()) {
            // Note code 9 in octave 2 gives 9 + 24 + 36 = key 69. A result outside 0 to 127 is
            // dropped, but its duration has already been counted.
            const int key = it.GetNoteCode() + it.GetOctave() * 12 + 36;
            if (key >= 0 && key <= 127) {
                b.Note(t, it.GetChannel(), key, 100, Mul(it.GetGateTime(), s.gateBaseMs));
            }
        }
        if (!it.Next()) {
            break;
        }
    }
}

void ReadAudioSequence(Builder& b, const AudioPart& a, int part)
{
    KelAudioSeqIterator it(a.sequence.data(), Length(a.sequence));
    std::int64_t t = 0;
    while (!it.AtEnd()) {
        t = AddSaturating(t, Mul(it.GetDuration(), a.durationBaseMs));
        const std::uint8_t* p = it.GetEventData();
        // Events too short, or starting with 00 or FF, make no sound, though their durations still
        // move the time on. A first byte of 42 hex names entry 2.
        if (p && BytesAfter(it, p) >= 2 && p[0] != 0x00 && p[0] != 0xFF) {
            // The low six bits of the status name the "Awa" entry.
            b.Wave(t, part, true, it.GetChannel(), p[0] & 0x3F, Mul(it.GetGateTime(), a.gateBaseMs));
        }
        if (!it.Next()) {
            break;
        }
    }
}

// Only the last event's gate counts, as each step overwrites the one before; a longer earlier gate
// does not extend the length. Durations 10 and 20 with a last gate of 5, both bases 4 ms, give 120
// + 20 = 140 ms. The callers pass the duration base twice, while the sounds themselves are timed
// with the gate base.
template <typename Iterator>
std::int64_t ShortLength(Iterator it, int durationBase, int gateBase)
{
    std::int64_t ticks = 0;
    std::int64_t gate = 0;
    while (!it.AtEnd()) {
        ticks = AddSaturating(ticks, it.GetDuration());
        gate = it.GetGateTime();
        if (!it.Next()) {
            break;
        }
    }
    return AddSaturating(Mul(ticks, durationBase), Mul(gate, gateBase));
}

} // namespace

std::int64_t ScorePlayLengthMs(const ScorePart& s)
{
    if (s.formatType == 0) {
        // The compact form counts its last gate in duration ticks.
        return ShortLength(KelCompactSeqIterator(s.sequence.data(), Length(s.sequence)), s.durationBaseMs,
                           s.durationBaseMs);
    }
    KelMidiSeqIterator it(s.sequence.data(), Length(s.sequence), s.formatType == 3 ? 3 : 2);
    std::int64_t ms = 0;
    std::int64_t gate = 0;
    while (!it.AtEnd()) {
        ms = AddSaturating(ms, Mul(it.GetDuration(), s.durationBaseMs));
        // Overwritten at each event, so after the loop it holds the last gate, here scaled by the
        // part's own gate base.
        gate = Mul(it.GetGateTime(), s.gateBaseMs);
        if (!it.Next()) {
            break;
        }
    }
    return AddSaturating(ms, gate);
}

std::int64_t AudioPlayLengthMs(const AudioPart& a)
{
    // The audio track counts its last gate in duration ticks as well.
    return ShortLength(KelAudioSeqIterator(a.sequence.data(), Length(a.sequence)), a.durationBaseMs,
                       a.durationBaseMs);
}

Score BuildScore(const Content& content)
{
    Score score;
    Builder b(score);
    for (std::size_t i = 0; i < content.scores.size(); ++i) {
        const ScorePart& s = content.scores[i];
        if (s.sequenceType != 0 && s.formatType != 0) {
            // A skipped part adds neither events nor length. The compact form is read whatever its
            // sequence type.
            continue;  // only plain sequence data is read
        }
        if (s.formatType == 0) {
            ReadCompact(b, s);
        } else {
            // The index in content.scores is passed on, unshifted by skipped parts, so a wave
            // event still names the part that owns it.
            ReadStandard(b, s, static_cast<int>(i));
        }
        // Parts all start at time 0 and play together, so the longest sets the length rather than
        // the sum.
        score.lengthMs = std::max(score.lengthMs, ScorePlayLengthMs(s));
    }
    for (std::size_t i = 0; i < content.audios.size(); ++i) {
        ReadAudioSequence(b, content.audios[i], static_cast<int>(i));
        score.lengthMs = std::max(score.lengthMs, AudioPlayLengthMs(content.audios[i]));
    }
    // Stability matters: events of equal time and class keep their reading order, so a bank select
    // stays ahead of the program change that relies on it. At 500 ms an ending note, a program
    // change and a new note come out in that order, however they were pushed.
    std::stable_sort(score.events.begin(), score.events.end(), [](const SoundEvent& x, const SoundEvent& y) {
        if (x.timeMs != y.timeMs) {
            return x.timeMs < y.timeMs;
        }
        return OrderClass(x.kind) < OrderClass(y.kind);
    });
    return score;
}

} // namespace emusound
