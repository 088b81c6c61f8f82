#include "sound/KelEventBytes.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Up to 16 bytes as two moves of fixed size that may overlap: a call of memcpy for a few bytes costs more
// than the copy, and a load of a long score copies the bytes of every event.
void CopyShort(std::uint8_t* to, const std::uint8_t* from, std::size_t size)
{
    const auto twice = [&](auto word) {
        constexpr std::size_t n = sizeof word;
        std::memcpy(&word, from, n);
        decltype(word) last;
        std::memcpy(&last, from + size - n, n);
        std::memcpy(to, &word, n);
        std::memcpy(to + size - n, &last, n);
    };
    if (size >= 8) {
        twice(std::uint64_t{});
    } else if (size >= 4) {
        twice(std::uint32_t{});
    } else if (size >= 2) {
        twice(std::uint16_t{});
    } else if (size == 1) {
        to[0] = from[0];
    }
}

static_assert(KelEventBytes::kInlineSize <= 16);

} // namespace

void KelEventBytes::Assign(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > INT_MAX) {
        throw kKelByteBufferNoMemory;
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());
    if (size <= kInlineSize && GetSize() == 0) {
        // Nothing to free, and the source cannot be these bytes: the case of every event a load makes.
        CopyShort(m_storage, bytes.data(), size);
        SetSize(size);
        return;
    }
    if (size <= kInlineSize) {
        // Copied out first: the source may be the heap block freed below, or these inline bytes.
        std::uint8_t copy[kInlineSize];
        CopyShort(copy, bytes.data(), size);
        Free();
        CopyShort(m_storage, copy, size);
        SetSize(size);
        return;
    }
    auto* data = static_cast<std::uint8_t*>(std::malloc(size));
    if (data == nullptr) {
        throw kKelByteBufferNoMemory;
    }
    std::memcpy(data, bytes.data(), size);
    Free();
    SetHeap(data);
    SetSize(size);
}
