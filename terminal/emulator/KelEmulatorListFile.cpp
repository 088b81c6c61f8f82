/*
 * Converts emulator window records to bytes and back in two layouts: a list with a version, a
 * count and paths of varying length, and a fixed settings block for one window without its path.
 * Numbers are stored lowest byte first whatever the machine. List decoding is all or nothing,
 * while block decoding cannot fail and replaces values out of range.
 */
#include "terminal/emulator/KelEmulatorListFile.h"

#include <cstring>

namespace {

// 56 bytes, the size of an entry with an empty path.
constexpr std::size_t kFixedPart = 4 + 44 + 4 + 4; // path length, placement, two values

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// The caller must ensure that four bytes are there. Each byte is widened before shifting so that a
// high top byte does not overflow a signed int.
std::uint32_t GetU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

} // namespace

// 4 stays 4, while 0 and 5 both become 1.
std::int32_t KelStoredZoom(std::int32_t zoom)
{
    return zoom >= 1 && zoom <= 4 ? zoom : 1;
}

// The zoom is written as given and limited only on decoding. One record with a 10-byte path takes
// 8 + 56 + 10 = 74 bytes.
std::vector<std::uint8_t> KelEncodeEmulatorList(const std::vector<KelEmulatorListRecord>& records)
{
    std::vector<std::uint8_t> out;
    PutU32(out, kKelEmulatorListVersion);
    PutU32(out, static_cast<std::uint32_t>(records.size()));
    for (const KelEmulatorListRecord& r : records) {
        PutU32(out, static_cast<std::uint32_t>(r.path.size()));
        out.insert(out.end(), r.path.begin(), r.path.end());
        out.insert(out.end(), r.placement.begin(), r.placement.end());
        PutU32(out, static_cast<std::uint32_t>(r.zoom));
        PutU32(out, static_cast<std::uint32_t>(r.secondValue));
    }
    return out;
}

std::optional<std::vector<KelEmulatorListRecord>> KelDecodeEmulatorList(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 8 || GetU32(bytes.data()) != kKelEmulatorListVersion) {
        return std::nullopt;
    }
    const std::uint32_t count = GetU32(bytes.data() + 4);
    std::size_t at = 8;
    // Each entry takes at least its fixed part: a count past that cannot be there.
    if (count > (bytes.size() - at) / kFixedPart) {
        return std::nullopt;
    }
    std::vector<KelEmulatorListRecord> records;
    // The count is already bounded by the data: 120 bytes allow (120 - 8) / 56 = 2 entries, so a
    // count of 3 was refused before reserving.
    records.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Needed again for each entry, because earlier paths have used up bytes that the first
        // check did not include.
        if (bytes.size() - at < kFixedPart) {
            return std::nullopt;
        }
        const std::uint32_t length = GetU32(bytes.data() + at);
        at += 4;
        // Compares by subtracting from what is left, so a huge length cannot wrap around. The
        // first test keeps the second subtraction from going below zero; 52 bytes must follow the
        // path.
        if (length > bytes.size() - at || bytes.size() - at - length < kFixedPart - 4) {
            return std::nullopt;
        }
        KelEmulatorListRecord r;
        r.path.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        std::memcpy(r.placement.data(), bytes.data() + at, r.placement.size());
        at += r.placement.size();
        r.zoom = KelStoredZoom(static_cast<std::int32_t>(GetU32(bytes.data() + at)));
        r.secondValue = static_cast<std::int32_t>(GetU32(bytes.data() + at + 4));
        at += 8;
        records.push_back(std::move(r));
    }
    // Leftover bytes mean that the count and the data disagree, so the whole list is refused.
    if (at != bytes.size()) {
        return std::nullopt;
    }
    return records;
}

std::array<std::uint8_t, kKelEmulatorSettingsBlockSize>
KelEncodeEmulatorSettings(const KelEmulatorListRecord& r)
{
    std::array<std::uint8_t, kKelEmulatorSettingsBlockSize> out{};
    std::memcpy(out.data(), r.placement.data(), r.placement.size());
    for (int i = 0; i < 4; ++i) {
        // Bytes 0 to 43 hold the placement, 44 to 47 the zoom and 48 to 51 the second value.
        out[44 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(r.zoom) >> (8 * i));
        out[48 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(r.secondValue) >> (8 * i));
    }
    return out;
}

// The path stays empty, as the block does not carry it; LoadSettings gets the file name from its
// own key.
KelEmulatorListRecord
KelDecodeEmulatorSettings(const std::array<std::uint8_t, kKelEmulatorSettingsBlockSize>& b)
{
    KelEmulatorListRecord r;
    std::memcpy(r.placement.data(), b.data(), r.placement.size());
    r.zoom = KelStoredZoom(static_cast<std::int32_t>(GetU32(b.data() + 44)));
    const auto second = static_cast<std::int32_t>(GetU32(b.data() + 48));
    // 500 is kept, but 19 or 501 becomes 100. The list decoder applies no such limit.
    r.secondValue = second >= 20 && second <= 500 ? second : 100;
    return r;
}
