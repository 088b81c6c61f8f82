#pragma once
// The bytes of one sequence event. Nearly every event (a note with its gate time, a control change, the
// volume and stream exclusives) fits in the object itself, so a track of a hundred thousand events does
// not make a heap block for each; longer runs go to the heap. An allocation that fails throws
// kKelByteBufferNoMemory (-108) and leaves the old bytes.

#include "core/KelByteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <span>

class KelEventBytes {
public:
    static constexpr std::size_t kInlineSize = 16;

    KelEventBytes() = default;
    KelEventBytes(const KelEventBytes& other) { Assign(other.View()); }
    KelEventBytes& operator=(const KelEventBytes& other)
    {
        Assign(other.View());
        return *this;
    }
    ~KelEventBytes() { Free(); }

    // The source may lie inside these bytes.
    void Assign(std::span<const std::uint8_t> bytes);
    void Clear()
    {
        Free();
        m_size = 0;
    }

    std::uint8_t* Data() { return IsInline() ? m_inline : m_heap; }
    const std::uint8_t* Data() const { return IsInline() ? m_inline : m_heap; }
    int Size() const { return static_cast<int>(m_size); }
    std::span<const std::uint8_t> View() const { return {Data(), m_size}; }

private:
    bool IsInline() const { return m_size <= kInlineSize; }
    void Free();

    std::uint32_t m_size = 0;
    union {
        std::uint8_t m_inline[kInlineSize];
        std::uint8_t* m_heap;
    };
};
