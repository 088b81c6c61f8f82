#include "sound/KelEventBytes.h"

#include <climits>
#include <cstdlib>
#include <cstring>

void KelEventBytes::Free()
{
    if (!IsInline()) {
        std::free(m_heap);
    }
}

void KelEventBytes::Assign(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > INT_MAX) {
        throw kKelByteBufferNoMemory;
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());
    if (size <= kInlineSize) {
        // Copied out first: the source may be the heap block freed below, or these inline bytes.
        std::uint8_t copy[kInlineSize];
        if (size > 0) {
            std::memcpy(copy, bytes.data(), size);
        }
        Free();
        if (size > 0) {
            std::memcpy(m_inline, copy, size);
        }
        m_size = size;
        return;
    }
    auto* data = static_cast<std::uint8_t*>(std::malloc(size));
    if (data == nullptr) {
        throw kKelByteBufferNoMemory;
    }
    std::memcpy(data, bytes.data(), size);
    Free();
    m_heap = data;
    m_size = size;
}
