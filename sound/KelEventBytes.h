#pragma once
// The bytes of one sequence event. Nearly every event (a note with its gate time, a control change, the
// volume and stream exclusives) fits in the object itself, so a track of a hundred thousand events does
// not make a heap block for each; longer runs go to the heap. An allocation that fails throws
// kKelByteBufferNoMemory (-108) and leaves the old bytes.
//
// The object is 15 bytes aligned to 1 (the size and the heap pointer are read and written as bytes), so
// that it packs into an event with what follows it: a score event is read whole on every walk of a long
// score, and its size is what such a walk costs.

#include "core/KelByteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

class KelEventBytes {
public:
    // The stream exclusive, the longest form the program makes, is 11 bytes.
    static constexpr std::size_t kInlineSize = 11;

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
        SetSize(0);
    }

    std::uint8_t* Data() { return IsInline() ? m_storage : Heap(); }
    const std::uint8_t* Data() const { return IsInline() ? m_storage : Heap(); }
    int Size() const { return static_cast<int>(GetSize()); }
    std::span<const std::uint8_t> View() const { return {Data(), GetSize()}; }

private:
    std::uint32_t GetSize() const
    {
        std::uint32_t size;
        std::memcpy(&size, m_size, sizeof size);
        return size;
    }
    void SetSize(std::uint32_t size) { std::memcpy(m_size, &size, sizeof size); }
    std::uint8_t* Heap() const
    {
        std::uint8_t* heap;
        std::memcpy(&heap, m_storage, sizeof heap);
        return heap;
    }
    void SetHeap(std::uint8_t* heap) { std::memcpy(m_storage, &heap, sizeof heap); }
    bool IsInline() const { return GetSize() <= kInlineSize; }
    void Free()
    {
        if (!IsInline()) {
            std::free(Heap());
        }
    }

    std::uint8_t m_size[sizeof(std::uint32_t)] = {};
    // The bytes themselves, or the heap block's address.
    std::uint8_t m_storage[kInlineSize];
    static_assert(kInlineSize >= sizeof(std::uint8_t*));
};
