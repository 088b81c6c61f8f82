#pragma once
// The sound parts of QUOR content, found by walking its chunks. Every span points into the caller's
// bytes, which must outlive the result; every size is checked against the bytes left, and a part whose
// header does not fit is left out rather than read past its end.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace emusound {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t ReadU32(const std::uint8_t* p);
std::uint16_t ReadU16(const std::uint8_t* p);
// Milliseconds per tick of a time-base code; 0 for a code outside the table.
int TimeBaseMs(int code);

struct ScorePart {
    int trackNumber = 0;
    int formatType = 0;
    int sequenceType = 0;
    int durationBaseMs = 0;
    int gateBaseMs = 0;
    // Plain sequence data: a format-1 body is expanded into `expanded` and `sequence` points there.
    Bytes sequence;
    std::vector<std::uint8_t> expanded;
    Bytes setup;  // "Mtsu" body
    // "Mtsp" items by slot (the entry's number byte less one): the wave bytes with their 3-byte header.
    std::map<int, Bytes> waves;
    bool hasVoicePart = false;  // "Mtxv": voices are not played here
};

struct AudioPart {
    int trackNumber = 0;
    int durationBaseMs = 0;
    int gateBaseMs = 0;
    Bytes sequence;  // "Atsq" body
    // "Awa" entries by their number byte, read as wave items.
    std::map<int, Bytes> waves;
};

struct MasterAudio {
    int channelMode = 0;  // 0 mono, 128 stereo
    std::uint32_t bitRate = 0;
    int samplingRate = 0;
    int audioType = 2;  // by the "AI" field: 0 ADPCM, 1 MP3, 2 AAC (AAC without the field)
    int gainDb = 0;
    Bytes data;  // "Mad" body
};

struct Content {
    std::vector<ScorePart> scores;
    std::vector<AudioPart> audios;
    bool hasMasterAudio = false;
    MasterAudio master;
    bool HasSound() const { return !scores.empty() || !audios.empty() || hasMasterAudio; }
};

enum class ReadResult { Ok, NotContent };

// "MMMD" with a size that fits; the CRC is not checked (the player's parser does that on request).
ReadResult ReadContent(Bytes bytes, Content& out);

// The sub-chunks of a body: 4-byte id, 32-bit size, body; stops at the first header or body that does
// not fit. Calls visit(id pointer, body).
template <typename Visit>
void WalkChunks(Bytes body, Visit&& visit)
{
    std::size_t at = 0;
    while (body.size() - at >= 8) {
        const std::uint8_t* head = body.data() + at;
        const std::uint32_t size = ReadU32(head + 4);
        if (size > body.size() - at - 8) {
            return;
        }
        visit(head, Bytes(head + 8, size));
        at += 8 + static_cast<std::size_t>(size);
    }
}

} // namespace emusound
