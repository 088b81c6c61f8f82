#include "graphics/KelImageExtent.h"

namespace {

std::uint32_t Be16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}

std::uint32_t Be32(const std::uint8_t* p)
{
    return Be16(p) << 16 | Be16(p + 2);
}

// Frame headers: every SOFn but the three codes that share their range (DHT, JPG, DAC).
bool IsFrameMarker(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers without a length: the restart markers and TEM.
bool IsStandalone(std::uint8_t marker)
{
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

} // namespace

std::optional<KelImageExtent> KelClaimedPngExtent(std::span<const std::uint8_t> file)
{
    // Signature (8), IHDR length (4) and type (4), then width and height.
    constexpr std::size_t kIhdrType = 12;
    constexpr std::size_t kIhdrData = 16;
    if (file.size() < kIhdrData + 8 || file[kIhdrType] != 'I' || file[kIhdrType + 1] != 'H' ||
        file[kIhdrType + 2] != 'D' || file[kIhdrType + 3] != 'R') {
        return std::nullopt;
    }
    return KelImageExtent{Be32(&file[kIhdrData]), Be32(&file[kIhdrData + 4])};
}

std::optional<KelImageExtent> KelClaimedJpegExtent(std::span<const std::uint8_t> file)
{
    if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) {
        return std::nullopt;
    }
    std::size_t at = 2;
    while (at < file.size()) {
        // Bytes between markers are passed over, as the decoder does (with a warning).
        while (at < file.size() && file[at] != 0xFF) {
            ++at;
        }
        while (at < file.size() && file[at] == 0xFF) {
            ++at;
        }
        if (at >= file.size()) {
            return std::nullopt;
        }
        const std::uint8_t marker = file[at++];
        // 0xFF 0x00 is a stuffed byte, no marker.
        if (marker == 0x00 || IsStandalone(marker)) {
            continue;
        }
        // A second start, the end or a scan before any frame: no frame to read.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || file.size() - at < 2) {
            return std::nullopt;
        }
        const std::size_t length = Be16(&file[at]);
        if (length < 2) {
            return std::nullopt;
        }
        if (IsFrameMarker(marker)) {
            // Length, precision, then height before width.
            if (length < 7 || file.size() - at < 7) {
                return std::nullopt;
            }
            return KelImageExtent{Be16(&file[at + 5]), Be16(&file[at + 3])};
        }
        if (file.size() - at < length) {
            return std::nullopt;
        }
        at += length;
    }
    return std::nullopt;
}
