#pragma once
// A standard-format score track numbered 6 at 1 ms per tick: one note of key 69 (440 Hz) with a gate of
// 1500 ms (the variable-length number 0x8B 0x5C), and the end of the track when the note ends, so that it
// plays for 1500 ms (the content builder ends a score with its last note anyway).

#include "core/KelDataRoot.h"
#include "sound/score/KelScoreTrack.h"

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int kKelOneNoteKey = 69;
inline constexpr std::int64_t kKelOneNotePlayMs = 1500;

// False when the track refuses the data.
inline bool KelAddOneNoteScore(KelDataRoot& root)
{
    using Bytes = std::vector<std::uint8_t>;
    const auto put32 = [](Bytes& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    const Bytes sequence = {0x00, 0x90, kKelOneNoteKey, 100, 0x8B, 0x5C, 0x8B, 0x5C, 0xFF, 0x2F, 0x00};
    Bytes body = {2, 0, 0, 0};
    body.insert(body.end(), static_cast<std::size_t>(KelScoreTrack::StatusByteCount(2)), 0);
    body.insert(body.end(), {'M', 't', 's', 'q'});
    put32(body, static_cast<std::uint32_t>(sequence.size()));
    body.insert(body.end(), sequence.begin(), sequence.end());
    Bytes chunk = {'M', 'T', 'R', 6};
    put32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    auto track = std::make_unique<KelScoreTrack>(&root);
    track->SetTrackNumber(6);
    if (track->SetTrackData(chunk) != 0) {
        return false;
    }
    root.AddTrackTail(track.release(), false);
    return true;
}
