/*
 * Converts move steps to bytes and back. The layout is the tag, a big-endian count, then for each
 * step a big-endian record size followed by flags, x, y and time in little-endian order. The
 * reader stops at the first thing that does not fit, notes the reason and keeps the steps read so
 * far.
 */
#include "graphics/KelMoveSeqData.h"

#include <cstring>

namespace {

constexpr char kTag[kKelMoveSeqTagSize] = {'M', 'P', 'M', 'O', 'S'};
constexpr std::size_t kCountSize = 4;
constexpr std::size_t kSizeField = 4;

void AppendBig(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void AppendLittle(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

std::uint32_t Big(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint32_t Little(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

} // namespace

std::vector<std::uint8_t> KelWriteMoveSeq(std::span<const KelMoveEntry> steps)
{
    std::vector<std::uint8_t> out;
    out.reserve(kKelMoveSeqTagSize + kCountSize + steps.size() * (kSizeField + kKelMoveSeqRecordSize));
    out.insert(out.end(), kTag, kTag + kKelMoveSeqTagSize);
    AppendBig(out, static_cast<std::uint32_t>(steps.size()));
    for (const KelMoveEntry& step : steps) {
        // The four fields below take 16 bytes. The reader accepts a record only if its size equals
        // this constant, so fields and constant must change together.
        AppendBig(out, kKelMoveSeqRecordSize);
        AppendLittle(out, step.coordinateFlags);
        // Negative coordinates keep their bit pattern: -2 is written as FE FF FF FF and cast back
        // when read.
        AppendLittle(out, static_cast<std::uint32_t>(step.x));
        AppendLittle(out, static_cast<std::uint32_t>(step.y));
        AppendLittle(out, step.time);
    }
    return out;
}

KelMoveSeqReadResult KelReadMoveSeq(std::span<const std::uint8_t> data, std::size_t room)
{
    KelMoveSeqReadResult result;
    // The length is tested first, so the comparison cannot run past short data.
    if (data.size() < kKelMoveSeqTagSize || std::memcmp(data.data(), kTag, kKelMoveSeqTagSize) != 0) {
        result.end = KelMoveSeqEnd::ForeignTag;
        return result;
    }
    std::size_t at = kKelMoveSeqTagSize;
    if (data.size() - at < kCountSize) {
        result.end = KelMoveSeqEnd::Truncated;
        return result;
    }
    const std::uint32_t count = Big(data.data() + at);
    at += kCountSize;
    // The count says nothing about the bytes behind it: each record is checked against what is left.
    for (std::uint32_t i = 0; i < count; ++i) {
        // Checked only when another record is due: with room for 3, a count of 3 ends normally and
        // a count of 4 ends as Full.
        if (result.steps.size() >= room) {
            result.end = KelMoveSeqEnd::Full;
            return result;
        }
        // The position never passes the end of the data, so this unsigned difference cannot wrap.
        if (data.size() - at < kSizeField) {
            result.end = KelMoveSeqEnd::Truncated;
            return result;
        }
        if (Big(data.data() + at) != kKelMoveSeqRecordSize) {
            result.end = KelMoveSeqEnd::BadSize;
            return result;
        }
        at += kSizeField;
        if (data.size() - at < kKelMoveSeqRecordSize) {
            result.end = KelMoveSeqEnd::Truncated;
            return result;
        }
        const std::uint8_t* p = data.data() + at;
        result.steps.push_back({Little(p), static_cast<std::int32_t>(Little(p + 4)),
                                static_cast<std::int32_t>(Little(p + 8)), Little(p + 12)});
        at += kKelMoveSeqRecordSize;
    }
    // Bytes behind the last counted record are ignored.
    return result;
}
