// fuzz-libs: vosk_graphics_codec
// The PackBits decoder on any bytes, into a capacity the first two bytes pick, must stay inside it; the
// input encoded must stay within the bound and decode back to itself.
#include "graphics/codec/KelPackBits.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t capacity = size >= 2 ? (data[0] | (data[1] << 8)) : 0;
    std::vector<std::uint8_t> out(capacity);
    if (KelPackBits::Decode(data, size, out.data(), capacity) > capacity)
        std::abort();

    const std::vector<std::uint8_t> packed = KelPackBits::Encode(std::span<const std::uint8_t>(data, size));
    if (packed.size() > KelPackBits::MaxEncodedSize(size))
        std::abort();
    std::vector<std::uint8_t> back(size);
    if (KelPackBits::Decode(packed.data(), packed.size(), back.data(), size) != size ||
        (size > 0 && std::memcmp(back.data(), data, size) != 0))
        std::abort();
    return 0;
}
