/*
 * Measures how long the score and graphics sequences of a content file last and picks a message id
 * when a length fails a bit test. Walk checks the outer size and CRC, lets ExpandCompressedScore
 * unpack the score in a copy, and splits that copy into chunks. MeasureScore and MeasureGraphics
 * split these further, sum the ticks with the walker for their grammar and store milliseconds in
 * one shared Measurement. An empty optional or a false from these steps ends the check without a
 * message.
 */
#include "content/generate/QuorLengthCheck.h"

#include "core/huffman/HuffmanBitReader.h"
#include "content/builder/QuorChunks.h"
#include "content/builder/QuorCrc16.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace {

using Bytes = std::span<const std::uint8_t>;

// The values index kIds in QuorLengthCheck, so both orders must stay in step: kBothBad is 3 and
// picks 27009.
enum Result : int { kNothing = 0, kScoreBad = 1, kGraphicsBad = 2, kBothBad = 3, kSumBad = 4 };

// Codes 0 to 3 index the first table and 16 to 24 the second, so 2 gives 4 ms and 17 gives 20 ms.
// Another code gives 0, which makes the measured length 0 and so fails IsValidLength instead of
// ending the check.
std::uint32_t MsPerTick(std::uint8_t code)
{
    static constexpr std::uint8_t kLow[] = {1, 2, 4, 5};
    static constexpr std::uint8_t kHigh[] = {10, 20, 40, 50, 60, 70, 80, 90, 100};
    if (code < 4) {
        return kLow[code];
    }
    if (code >= 16 && code <= 24) {
        return kHigh[code - 16];
    }
    return 0;
}

bool IdIs(Bytes id, const char* text, std::size_t n)
{
    return std::memcmp(id.data(), text, n) == 0;
}

// A cursor over one sequence body; every read checks the bytes left.
class Sequence {
public:
    explicit Sequence(Bytes bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_pos >= m_bytes.size(); }
    std::size_t Left() const { return m_bytes.size() - m_pos; }
    bool Peek(std::size_t offset, std::uint8_t& b) const
    {
        if (offset >= Left()) {
            return false;
        }
        b = m_bytes[m_pos + offset];
        return true;
    }
    bool Skip(std::size_t n)
    {
        if (n > Left()) {
            return false;
        }
        m_pos += n;
        return true;
    }
    // One or two bytes; the top bit of the second byte is ignored.
    bool VarNum(std::uint32_t& value)
    {
        std::uint8_t b0 = 0, b1 = 0;
        if (!Peek(0, b0)) {
            return false;
        }
        if (!(b0 & 0x80)) {
            value = b0;
            return Skip(1);
        }
        if (!Peek(1, b1)) {
            return false;
        }
        // Adding 1 to the high part makes the two-byte range start where one byte ends: 80 00 is
        // 128, 81 05 is (1 + 1) * 128 + 5 = 261, and FF 7F is 16511.
        value = ((b0 & 0x7Fu) + 1) * 128 + (b1 & 0x7Fu);
        return Skip(2);
    }
    // 7-bit groups, most significant first.
    bool Variable(std::uint32_t& value)
    {
        value = 0;
        std::uint8_t b = 0;
        do {
            if (!Peek(0, b)) {
                return false;
            }
            // The bytes 81 00 give 128 here, whereas VarNum reads them as 256, so the two readers
            // are not interchangeable.
            value = (value << 7) | (b & 0x7Fu);
            m_pos += 1;
        } while (b & 0x80);
        return true;
    }

private:
    Bytes m_bytes;
    std::size_t m_pos = 0;
};

// Exclusive and meta events of the two MIDI-like grammars.
bool SkipSystemEvent(Sequence& s, std::uint8_t status)
{
    if (status == 0xF0) {
        std::uint32_t m = 0;
        std::uint8_t last = 0;
        // The length m counts the closing F7, which must be its last byte. Testing m >= 6 before m
        // - 1 is used keeps a zero length from wrapping around.
        return s.Skip(1) && s.Variable(m) && m >= 6 && s.Peek(m - 1, last) && last == 0xF7 && s.Skip(m);
    }
    std::uint8_t x = 0, y = 0;
    if (!s.Peek(1, x)) {
        return false;
    }
    if (x == 0x00) {
        return s.Skip(2);
    }
    return x == 0x2F && s.Peek(2, y) && y == 0x00 && s.Skip(3);
}

// Sums the durations before the events, in ticks. A note's gate time is read only to get past it:
// 05 41 10 00 00 00 00 is a note after 5 ticks with gate 16, then the end mark, and gives 5.
std::optional<std::uint64_t> WalkCompact(Bytes body)
{
    Sequence s(body);
    std::uint64_t sum = 0;
    while (!s.AtEnd()) {
        std::uint32_t duration = 0;
        std::uint8_t e = 0, x = 0;
        if (!s.VarNum(duration) || !s.Peek(0, e)) {
            return std::nullopt;
        }
        sum += duration;
        if (e == 0x00) {
            if (!s.Peek(1, x)) {
                return std::nullopt;
            }
            const int kind = (x >> 4) & 3;
            std::uint8_t z = 0;
            // The end mark is four zero bytes, the first being the duration. Bytes after it are
            // not looked at, and a body that ends without it is still accepted.
            if (kind == 0 && duration == 0 && x == 0 && s.Peek(2, z) && z == 0) {
                break; // end mark
            }
            if (!s.Skip(kind == 3 || kind == 0 ? 3 : 2)) {
                return std::nullopt;
            }
        } else if (e == 0xFF) {
            std::uint8_t m = 0, last = 0;
            if (!s.Peek(1, x)) {
                return std::nullopt;
            }
            if (x == 0x00) {
                if (!s.Skip(2)) {
                    return std::nullopt;
                }
            } else if (x == 0xF0) {
                // The length m counts the bytes after it, with the closing F7 at offset 2 + m. For
                // m = 0 that offset is the length byte itself, which is not F7, so an empty
                // message is refused.
                if (!s.Peek(2, m) || !s.Peek(2u + m, last) || last != 0xF7 || !s.Skip(3u + m)) {
                    return std::nullopt;
                }
            } else {
                return std::nullopt;
            }
        } else {
            std::uint32_t gate = 0;
            if (!s.Skip(1) || !s.VarNum(gate)) {
                return std::nullopt;
            }
        }
    }
    return sum;
}

// The size counts the status byte and its fixed data bytes. A kNote has a gate time of variable
// length after that, and kSystem events are sized by SkipSystemEvent, hence their 0.
struct EventShape {
    enum Kind { kFault, kFixed, kNote, kLenient, kSystem } kind;
    std::size_t size;
};

EventShape Shape16(std::uint8_t s)
{
    switch (s >> 4) {
    case 0x8:
        return {EventShape::kNote, 2};
    case 0x9:
        return {EventShape::kNote, 3};
    case 0xA:
        return {EventShape::kLenient, 3};
    case 0xB:
    case 0xE:
        return {EventShape::kFixed, 3};
    case 0xC:
        return {EventShape::kFixed, 2};
    case 0xD:
        return {EventShape::kLenient, 2};
    default:
        return {(s == 0xF0 || s == 0xFF) ? EventShape::kSystem : EventShape::kFault, 0};
    }
}

// For high digits whose low three bits are 0 to 6 the top bit makes no difference: 0x1n and 0x9n
// are both three-byte notes. The digits 2, 7 and A are faults.
EventShape Shape32(std::uint8_t s)
{
    switch (s >> 4) {
    case 0x0:
    case 0x8:
        return {EventShape::kNote, 2};
    case 0x1:
    case 0x9:
        return {EventShape::kNote, 3};
    case 0x3:
    case 0xB:
    case 0x6:
    case 0xE:
        return {EventShape::kFixed, 3};
    case 0x4:
    case 0xC:
        return {EventShape::kFixed, 2};
    case 0x5:
    case 0xD:
        return {EventShape::kLenient, 2};
    case 0xF:
        return {(s == 0xF0 || s == 0xFF) ? EventShape::kSystem : EventShape::kFault, 0};
    default:
        return {EventShape::kFault, 0};
    }
}

// Tracks 5 and 6 pass Shape16 and track 7 passes Shape32; the loop is otherwise the same. No end
// event stops the walk, so bytes left after one are parsed as further events.
std::optional<std::uint64_t> WalkMidiLike(Bytes body, EventShape (*shapeOf)(std::uint8_t))
{
    Sequence s(body);
    std::uint64_t sum = 0;
    while (!s.AtEnd()) {
        std::uint32_t duration = 0, gate = 0;
        std::uint8_t status = 0;
        if (!s.Variable(duration) || !s.Peek(0, status)) {
            return std::nullopt;
        }
        sum += duration;
        const EventShape shape = shapeOf(status);
        switch (shape.kind) {
        case EventShape::kFault:
            return std::nullopt;
        case EventShape::kFixed:
            if (!s.Skip(shape.size)) {
                return std::nullopt;
            }
            break;
        case EventShape::kNote:
            if (!s.Skip(shape.size) || !s.Variable(gate)) {
                return std::nullopt;
            }
            break;
        case EventShape::kLenient:
            // These events are not bounds-tested: one that runs past the end ends the walk.
            if (!s.Skip(shape.size)) {
                return sum;
            }
            break;
        case EventShape::kSystem:
            if (!SkipSystemEvent(s, status)) {
                return std::nullopt;
            }
            break;
        }
    }
    return sum;
}

// Four zero bytes end the walk. Otherwise an event is a duration, a code and, for codes above 1, a
// length with that many bytes: 03 01 05 02 01 AA holds two events and gives 3 + 5 = 8.
std::optional<std::uint64_t> WalkGraphics(Bytes body)
{
    Sequence s(body);
    std::uint64_t sum = 0;
    while (!s.AtEnd()) {
        std::uint8_t b[4] = {1, 1, 1, 1};
        if (s.Left() >= 4 && s.Peek(0, b[0]) && s.Peek(1, b[1]) && s.Peek(2, b[2]) && s.Peek(3, b[3]) &&
            (b[0] | b[1] | b[2] | b[3]) == 0) {
            break;
        }
        std::uint32_t duration = 0, length = 0;
        std::uint8_t e = 0;
        if (!s.VarNum(duration) || !s.Peek(0, e) || !s.Skip(1)) {
            return std::nullopt;
        }
        sum += duration;
        if (e > 1 && (!s.VarNum(length) || !s.Skip(length))) {
            return std::nullopt;
        }
    }
    return sum;
}

struct SubChunk {
    Bytes id;
    Bytes body;
};

// Splits a chunk body into sub-chunks from `start`; false when one runs past the body.
bool SplitSubChunks(Bytes body, std::size_t start, std::vector<SubChunk>& out)
{
    std::size_t pos = start;
    while (pos < body.size()) {
        if (body.size() - pos < kQuorChunkHeaderSize) {
            return false;
        }
        const std::uint32_t size = QuorReadU32(body.data() + pos + 4);
        // Compared with the bytes left instead of adding the size to pos, so a huge size cannot
        // overflow the sum.
        if (size > body.size() - pos - kQuorChunkHeaderSize) {
            return false;
        }
        out.push_back({body.subspan(pos, 4), body.subspan(pos + kQuorChunkHeaderSize, size)});
        pos += kQuorChunkHeaderSize + size;
    }
    return true;
}

// Lengths are in milliseconds. The flags tell a sequence that lasted 0 ms, which is reported, from
// no sequence at all, which is not.
struct Measurement {
    std::uint32_t score = 0;
    std::uint32_t graphics = 0;
    bool scoreMeasured = false;
    bool graphicsMeasured = false;
};

bool MeasureScore(std::uint8_t track, Bytes body, Measurement& m)
{
    std::size_t header = 0;
    if (track >= 1 && track <= 4) {
        header = 6;
    } else if (track == 5 || track == 6) {
        header = 20;
    } else if (track == 7) {
        header = 36;
    } else {
        return false;
    }
    if (body.size() < header) {
        return false;
    }
    const std::uint32_t msPerTick = MsPerTick(body[2]);
    std::vector<SubChunk> subs;
    if (!SplitSubChunks(body, header, subs)) {
        return false;
    }
    for (const SubChunk& sub : subs) {
        const bool mspi = IdIs(sub.id, "MspI", 4);
        const bool mtsq = IdIs(sub.id, "Mtsq", 4);
        // Mtsu and Mtsq go with each track number, MspI with 1 to 5, Mtsp with 5 to 7 and Mtxv
        // with 6 and 7. On tracks 1 to 4 an MspI body needs at least 16 bytes.
        const bool accepted = IdIs(sub.id, "Mtsu", 4) || mtsq ||
                              (mspi && track <= 5) ||
                              (IdIs(sub.id, "Mtsp", 4) && track >= 5) || (IdIs(sub.id, "Mtxv", 4) && track >= 6);
        if (!accepted || (mspi && track <= 4 && sub.body.size() <= 15)) {
            return false;
        }
        if (!mtsq) {
            continue;
        }
        const auto ticks = track <= 4   ? WalkCompact(sub.body)
                           : track <= 6 ? WalkMidiLike(sub.body, Shape16)
                                        : WalkMidiLike(sub.body, Shape32);
        if (!ticks) {
            return false;
        }
        const auto value = static_cast<std::uint32_t>(*ticks * msPerTick);
        // Tracks 1 to 4 keep the longest sequence, while on 5 to 7 the last one replaces what was
        // measured before. With tick code 17, 150 ticks are 150 * 20 = 3000 ms.
        m.score = track <= 4 ? std::max(m.score, value) : value;
        m.scoreMeasured = true;
    }
    return true;
}

// Byte 4 is the tick code and byte 5 the number of extra header bytes; a 3 there puts the first
// sub-chunk at offset 9. The longest sequence counts, across graphics chunks too, because m is
// carried from one to the next.
bool MeasureGraphics(Bytes body, Measurement& m)
{
    if (body.size() <= 5) {
        return false;
    }
    const std::uint32_t msPerTick = MsPerTick(body[4]);
    const std::size_t start = 6 + std::size_t{body[5]};
    if (start > body.size()) {
        return false;
    }
    std::vector<SubChunk> subs;
    if (!SplitSubChunks(body, start, subs)) {
        return false;
    }
    for (const SubChunk& sub : subs) {
        if (IdIs(sub.id, "Gtsu", 4) || IdIs(sub.id, "Gftd", 4) || IdIs(sub.id, "Gimd", 4)) {
            continue;
        }
        if (!IdIs(sub.id, "Gsq", 3)) {
            return false;
        }
        const auto ticks = WalkGraphics(sub.body);
        if (!ticks) {
            return false;
        }
        m.graphics = std::max(m.graphics, static_cast<std::uint32_t>(*ticks * msPerTick));
        m.graphicsMeasured = true;
    }
    return true;
}

// Expands the first compressed score sequence in place; on any doubt the content stays as it is.
void ExpandCompressedScore(std::vector<std::uint8_t>& file)
{
    // The last two bytes are the CRC and belong to no chunk; Walk has made sure that the file has
    // at least ten bytes.
    const std::size_t end = file.size() - 2;
    std::size_t pos = kQuorChunkHeaderSize;
    while (pos < end && end - pos > kQuorChunkHeaderSize) {
        const std::size_t bodyStart = pos + kQuorChunkHeaderSize;
        const std::uint32_t size = QuorReadU32(file.data() + pos + 4);
        if (size > end - bodyStart) {
            return;
        }
        if (std::memcmp(file.data() + pos, "MTR", 3) == 0) {
            if (size == 0 || file[bodyStart] != 1) {
                return;
            }
            const std::size_t chunkEnd = bodyStart + size;
            std::size_t sub = bodyStart + 20;
            while (sub < chunkEnd && chunkEnd - sub >= kQuorChunkHeaderSize) {
                const std::size_t subBody = sub + kQuorChunkHeaderSize;
                const std::uint32_t subSize = QuorReadU32(file.data() + sub + 4);
                if (subSize > chunkEnd - subBody) {
                    return;
                }
                if (std::memcmp(file.data() + sub, "Mtsq", 4) == 0) {
                    const auto n = GetHuffmanCheckedDecodedSize(file.data() + subBody, subSize);
                    const std::uint64_t mtrSize = std::uint64_t{size} - subSize + (n ? *n : 0);
                    // The new sizes must still fit their 32-bit fields. The outer one leaves out
                    // the first eight bytes, hence the + 8. With size 100, subSize 40 and 90
                    // decoded bytes the score chunk becomes 150.
                    if (!n || mtrSize > 0xFFFFFFFFu || file.size() - subSize + *n > 0xFFFFFFFFu + 8ull) {
                        return;
                    }
                    std::vector<std::uint8_t> decoded(*n);
                    HuffmanBitReader coder(file.data() + subBody, subSize, decoded.data(), *n);
                    coder.Decode();
                    if (coder.Failed()) {
                        return;
                    }
                    std::vector<std::uint8_t> rebuilt(file.begin(), file.begin() + subBody);
                    rebuilt.insert(rebuilt.end(), decoded.begin(), decoded.end());
                    rebuilt.insert(rebuilt.end(), file.begin() + subBody + subSize, file.end());
                    // The nested sizes of sub-chunk, score chunk and file change together, and the
                    // CRC is written last because it covers them. The offsets sub and pos still
                    // hold, since only bytes behind them moved.
                    QuorPutU32(rebuilt.data() + sub + 4, *n);
                    QuorPutU32(rebuilt.data() + pos + 4, static_cast<std::uint32_t>(mtrSize));
                    QuorPutU32(rebuilt.data() + 4, static_cast<std::uint32_t>(rebuilt.size() - 8));
                    QuorWriteCrc(rebuilt);
                    file.swap(rebuilt);
                    return;
                }
                sub = subBody + subSize;
            }
        }
        pos = bodyStart + size;
    }
}

// Only bits 4 to 14 count, so this is no plain range test: 15 fails, 16 to 32767 pass, 32768
// (0x8000) fails and 32784 passes again.
bool IsValidLength(std::uint32_t ms)
{
    return (ms & 0x7FF0) != 0;
}

std::optional<int> Walk(const std::uint8_t* bytes, std::size_t length)
{
    if (!bytes || length < 10 || std::memcmp(bytes, "MMMD", 4) != 0) {
        return std::nullopt;
    }
    // The size s counts what follows the first eight bytes, CRC included. For s = 100 the CRC
    // stands at offset 106 and covers the 106 bytes before it; bytes past 8 + s are ignored.
    const std::uint32_t s = QuorReadU32(bytes + 4);
    if (s < 2 || s > length - 8) {
        return std::nullopt;
    }
    const std::size_t covered = 8 + std::size_t{s} - 2;
    if (QuorReadU16(bytes + covered) != QuorCrc16(Bytes(bytes, covered))) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> copy(bytes, bytes + 8 + s);
    // Must come before the chunk spans are taken, because it may swap the vector's storage and
    // leave them dangling.
    ExpandCompressedScore(copy);

    const std::size_t end = copy.size() - 2;
    struct Chunk {
        Bytes id;
        Bytes body;
    };
    std::vector<Chunk> chunks;
    std::size_t pos = kQuorChunkHeaderSize;
    while (pos < end && end - pos > kQuorChunkHeaderSize) {
        const Bytes id(copy.data() + pos, 4);
        const std::uint32_t size = QuorReadU32(copy.data() + pos + 4);
        const bool known = IdIs(id, "CNTI", 4) || IdIs(id, "OPDA", 4) || IdIs(id, "MSTR", 4) ||
                           IdIs(id, "MTR", 3) || IdIs(id, "ATR", 3) || IdIs(id, "GTR", 3) || IdIs(id, "MAR", 3);
        if (!known || size > end - pos - kQuorChunkHeaderSize) {
            return std::nullopt;
        }
        chunks.push_back({id, Bytes(copy.data() + pos + kQuorChunkHeaderSize, size)});
        pos += kQuorChunkHeaderSize + size;
    }

    Measurement m;
    for (const Chunk& chunk : chunks) {
        if (IdIs(chunk.id, "MTR", 3) && !MeasureScore(chunk.id[3], chunk.body, m)) {
            return std::nullopt;
        }
        if (IdIs(chunk.id, "GTR", 3) && !MeasureGraphics(chunk.body, m)) {
            return std::nullopt;
        }
    }

    const bool scoreBad = m.scoreMeasured && !IsValidLength(m.score);
    const bool graphicsBad = m.graphicsMeasured && !IsValidLength(m.graphics);
    if (scoreBad && graphicsBad) {
        return kBothBad;
    }
    if (scoreBad) {
        return kScoreBad;
    }
    if (graphicsBad) {
        return kGraphicsBad;
    }
    // Reached when neither part is bad alone. A score and a graphics length of 16384 each pass,
    // but their sum 32768 has no bit of the mask set and gives kSumBad.
    if (m.scoreMeasured && m.graphicsMeasured && !IsValidLength(m.score + m.graphics)) {
        return kSumBad;
    }
    return kNothing;
}

} // namespace

std::uint32_t QuorLengthCheck(const std::uint8_t* bytes, std::size_t length, int mode)
{
    if (mode < 0 || mode > 2) {
        return 0;
    }
    const std::optional<int> result = Walk(bytes, length);
    if (!result) {
        return 0;
    }
    if (mode == 0) {
        // kBothBad includes a bad score, so this mode reports it as 27007 instead of 27009.
        return (*result == kScoreBad || *result == kBothBad) ? 27007 : 0;
    }
    static constexpr std::uint32_t kIds[] = {0, 27007, 27008, 27009, 27010};
    return kIds[*result];
}
