/*
 * Splits the content bytes into score tracks, audio tracks and master audio without copying them,
 * apart from Huffman-coded sequences, which are expanded into a buffer of their own. ReadContent
 * checks the outer header and hands each known chunk to its reader; the readers walk nested chunks
 * the same way. A reader that finds its header too short returns without adding its part, and the
 * walk goes on with the next chunk.
 */
#include "platform/emusound/EmuContent.h"

#include "core/huffman/HuffmanBitReader.h"

#include <cstring>

namespace emusound {

// Multi-byte numbers are stored with the high byte first; the caller makes sure that four bytes
// are there.
std::uint32_t ReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

int TimeBaseMs(int code)
{
    // The sound tracks' codes: 0-3 for 1, 2, 4 and 5 ms, 16-19 for ten times as much.
    static constexpr int kMs[4] = {1, 2, 4, 5};
    if (code >= 0 && code <= 3) {
        return kMs[code];
    }
    if (code >= 16 && code <= 19) {
        return 10 * kMs[code - 16];
    }
    return 0;
}

namespace {

bool IdIs(const std::uint8_t* id, const char* text, std::size_t n)
{
    return std::memcmp(id, text, n) == 0;
}

// Collects the entries whose id starts with the three prefix letters and keys them by the fourth
// byte less numberOffset, so "Mwa" 1 with offset 1 lands in slot 0. Entries with nothing after
// their 3-byte header are skipped, and a repeated number replaces the earlier entry.
void ReadWaveEntries(Bytes body, const char* prefix, std::map<int, Bytes>& out, int numberOffset)
{
    WalkChunks(body, [&](const std::uint8_t* id, Bytes entry) {
        if (IdIs(id, prefix, 3) && entry.size() > 3) {
            out[id[3] - numberOffset] = entry;
        }
    });
}

void ReadScore(const std::uint8_t* id, Bytes body, Content& out)
{
    if (body.size() < 4) {
        return;
    }
    ScorePart part;
    part.trackNumber = id[3];
    part.formatType = body[0];
    part.sequenceType = body[1];
    part.durationBaseMs = TimeBaseMs(body[2]);
    part.gateBaseMs = TimeBaseMs(body[3]);
    // Must come before the table lookup below, which has entries for formats 0 to 3 only.
    if (part.formatType > 3) {
        return;
    }
    static constexpr std::size_t kSubChunksAt[] = {6, 20, 20, 36};
    const std::size_t at = kSubChunksAt[part.formatType];
    if (body.size() < at) {
        return;
    }
    bool hasSequence = false;
    WalkChunks(body.subspan(at), [&](const std::uint8_t* sub, Bytes subBody) {
        // The first "Mtsq" wins, whereas a later "Mtsu" replaces an earlier one.
        if (IdIs(sub, "Mtsq", 4) && !hasSequence) {
            hasSequence = true;
            part.sequence = subBody;
        } else if (IdIs(sub, "Mtsu", 4)) {
            part.setup = subBody;
        } else if (IdIs(sub, "Mtsp", 4)) {
            ReadWaveEntries(subBody, "Mwa", part.waves, 1);
        } else if (IdIs(sub, "Mtxv", 4)) {
            part.hasVoicePart = true;
        }
    });
    // A score without a sequence is dropped; ReadAudio, by contrast, keeps a track that has only
    // waves.
    if (!hasSequence) {
        return;
    }
    // Format 1 holds a Huffman-coded sequence. The buffer takes the size announced by the data,
    // and a score that decodes to fewer bytes or fails is left out, so later steps see plain data
    // only.
    if (part.formatType == 1) {
        const auto size = GetHuffmanCheckedDecodedSize(part.sequence.data(),
                                                       static_cast<std::uint32_t>(part.sequence.size()));
        if (!size) {
            return;
        }
        part.expanded.resize(*size);
        HuffmanBitReader decoder(part.sequence.data(), static_cast<std::uint32_t>(part.sequence.size()),
                                 part.expanded.data(), *size);
        if (decoder.Decode() != *size || decoder.Failed()) {
            return;
        }
        part.sequence = Bytes(part.expanded.data(), part.expanded.size());
    }
    out.scores.push_back(std::move(part));
    // Moving the part moves the expanded buffer whole, so the span stays valid.
}

void ReadAudio(const std::uint8_t* id, Bytes body, Content& out)
{
    if (body.size() < 6) {
        return;
    }
    AudioPart part;
    part.trackNumber = id[3];
    part.durationBaseMs = TimeBaseMs(body[4]);
    part.gateBaseMs = TimeBaseMs(body[5]);
    WalkChunks(body.subspan(6), [&](const std::uint8_t* sub, Bytes subBody) {
        if (IdIs(sub, "Atsq", 4)) {
            part.sequence = subBody;
        } else if (IdIs(sub, "Awa", 3) && subBody.size() > 3) {
            part.waves[sub[3]] = subBody;
        }
    });
    out.audios.push_back(std::move(part));
}

void ReadMaster(Bytes body, Content& out)
{
    // channel mode, bit rate, sampling frequency, then "Mad" 0 with its size, which must close the body.
    if (body.size() < 15 || !IdIs(body.data() + 7, "Mad", 3)) {
        return;
    }
    const std::uint32_t n = ReadU32(body.data() + 11);
    if (n == 0 || n != body.size() - 15) {
        return;
    }
    out.hasMasterAudio = true;
    out.master.channelMode = body[0];
    out.master.bitRate = ReadU32(body.data() + 1);
    out.master.samplingRate = ReadU16(body.data() + 5);
    out.master.data = body.subspan(15, n);
}

// The "AI" raw field of "OPDA": audio type in byte 0, gain x -2 in byte 10.
void ReadAudioInfo(Bytes opda, Content& out)
{
    WalkChunks(opda, [&](const std::uint8_t* id, Bytes fields) {
        if (!IdIs(id, "Dch", 3) || id[3] != 0xFF) {
            return;
        }
        std::size_t at = 0;
        // The subtraction cannot wrap, because a field longer than the remaining bytes ends the
        // walk before at moves past the end.
        while (fields.size() - at >= 4) {
            const std::uint8_t* f = fields.data() + at;
            const std::size_t length = ReadU16(f + 2);
            if (length > fields.size() - at - 4) {
                return;
            }
            // Eleven bytes of content are needed to reach the gain at offset 10. A stored 12 gives
            // -6 dB, and an odd value loses its half.
            if (f[0] == 'A' && f[1] == 'I' && length >= 11) {
                out.master.audioType = f[4];
                out.master.gainDb = -(static_cast<int>(f[4 + 10]) / 2);
            }
            at += 4 + length;
        }
    });
}

} // namespace

ReadResult ReadContent(Bytes bytes, Content& out)
{
    out = Content{};
    if (bytes.size() < 10 || !IdIs(bytes.data(), "MMMD", 4)) {
        return ReadResult::NotContent;
    }
    const std::uint32_t size = ReadU32(bytes.data() + 4);
    // The lower bound keeps size - 2 from wrapping; bytes after the announced size are ignored.
    if (size < 2 || size > bytes.size() - 8) {
        return ReadResult::NotContent;
    }
    // The container's size counts the two CRC bytes after the chunks.
    const Bytes chunks = bytes.subspan(8, size - 2);
    // Kept until the walk is over, since the info chunk may stand before or after the master audio
    // it describes.
    Bytes opda;
    WalkChunks(chunks, [&](const std::uint8_t* id, Bytes body) {
        if (IdIs(id, "MTR", 3)) {
            ReadScore(id, body, out);
        } else if (IdIs(id, "ATR", 3)) {
            // hasMasterAudio is set only by a master chunk that parsed, so a malformed one does
            // not block a later one.
            ReadAudio(id, body, out);
        } else if (IdIs(id, "MAR", 3) && id[3] == 0 && !out.hasMasterAudio) {
            ReadMaster(body, out);
        } else if (IdIs(id, "OPDA", 4)) {
            opda = body;
        }
    });
    if (out.hasMasterAudio) {
        ReadAudioInfo(opda, out);
    }
    return ReadResult::Ok;
}

} // namespace emusound
