#pragma once
// The analyses behind the audio information library. Each reads only the bytes it is given, checks every
// size and count against what is left, and returns 0 or one of the library's negative codes (-3 broken or
// not found, -4 not supported, -5 samples not stored in one run).

#include "sound/audioinfo/KelAudioInfoLib.h"

#include <cstddef>
#include <cstdint>

struct KelAudioInfoRecord {
    std::int32_t typeFlag = 0; // 0 MPEG audio, 1 AAC
    std::int32_t options = 0;  // bit 1 MPEG audio allowed, bit 2 AAC allowed, bit 3 extended rate asked
    std::int32_t skippedBytes = 0;
    std::int32_t dataBytes = 0;
    std::int32_t samplingRate = 0;
    std::int32_t extendedSamplingRate = 0;
    std::int32_t bitRate = 0;
    std::int32_t channelMode = 0; // AAC: 3 mono, 0 stereo; MPEG audio: the header's two bits
    std::int32_t lengthMs = 0;
};

constexpr std::int32_t kAudioInfoOptionMpeg = 1 << 1;
constexpr std::int32_t kAudioInfoOptionAac = 1 << 2;
constexpr std::int32_t kAudioInfoOptionExtendedRate = 1 << 3;

// MP4 (after an "ftyp" box), ADTS (after an ID3v2 tag) or "ADIF" (refused), then the AAC limits.
int KelAnalyseAac(const std::uint8_t* data, std::size_t size, KelAudioInfoRecord& record);
// ADTS frames from `start` (the bytes before it count as skipped).
int KelAnalyseAdts(const std::uint8_t* data, std::size_t size, std::size_t start, KelAudioInfoRecord& record);
// The boxes from `start` (just past the "ftyp" box).
int KelAnalyseMp4(const std::uint8_t* data, std::size_t size, std::size_t start, KelAudioInfoRecord& record);
int KelAnalyseMpegAudio(const std::uint8_t* data, std::size_t size, KelAudioInfoRecord& record);

// Types 0-6 from a trailing ID3v1 tag or, without one, a leading ID3v2 tag: 0 or -6.
int KelQueryId3(const std::uint8_t* data, std::size_t size, KelAudioInfoQuery& query);
// The whole length of a leading ID3v2 tag (header included), 0 without one.
std::size_t KelId3v2TagSize(const std::uint8_t* data, std::size_t size);
bool KelHasId3v1Tag(const std::uint8_t* data, std::size_t size);

// Moves one byte at a time from `pos` until `check(pos)` accepts a first frame (0), at most 4096 moves
// and while a header of `headerSize` fits before `end`. A check that answers -3 moves on; any other
// negative answer ends the search with it. Gives 0 and the frame's position, or a negative code.
template <class Check>
int KelFindFirstFrame(std::size_t& pos, std::size_t end, std::size_t headerSize, Check check)
{
    constexpr std::size_t kMaxMoves = 4096;
    for (std::size_t moved = 0;; ++moved, ++pos) {
        if (pos > end || end - pos < headerSize) {
            return kAudioInfoBroken;
        }
        const int r = check(pos);
        if (r != kAudioInfoBroken) {
            return r;
        }
        if (moved == kMaxMoves) {
            return kAudioInfoBroken;
        }
    }
}

// Folds a 64-bit result into a record field; the limits have been checked before.
inline std::int32_t KelToRecordValue(std::uint64_t v)
{
    return v > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(v);
}

// Milliseconds of `units` at `perSecond`: whole seconds, then the rest rounded up.
inline std::uint64_t KelLengthMs(std::uint64_t units, std::uint64_t perSecond)
{
    return units / perSecond * 1000 + ((units % perSecond) * 1000 + perSecond - 1) / perSecond;
}
