/*
 * Holds a resizable block of bytes with one position that reading and writing share. The position
 * stays between 0 and the size: Seek clamps it, Resize pulls it back, and Write moves it to the
 * end of what it wrote. The block comes from malloc so that realloc can resize it, and an empty
 * buffer has a null pointer. Failures are thrown as one of two constants, for no memory or for the
 * end of the data.
 */
#include "core/KelByteBuffer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

std::int64_t Clamp(std::int64_t value, int size)
{
    return std::clamp<std::int64_t>(value, 0, size);
}

} // namespace

KelByteBuffer::KelByteBuffer(int initialSize)
{
    if (initialSize < 0)
        throw kKelByteBufferNoMemory;
    if (initialSize > 0) {
        m_data = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(initialSize)));
        if (m_data == nullptr)
            throw kKelByteBufferNoMemory;
        m_size = initialSize;
    }
}

// The source is left empty with a null pointer, so its destructor does not free the block that now
// belongs here.
KelByteBuffer::KelByteBuffer(KelByteBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_position(std::exchange(other.m_position, 0))
{
}

KelByteBuffer& KelByteBuffer::operator=(KelByteBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_position = std::exchange(other.m_position, 0);
    }
    return *this;
}

KelByteBuffer::~KelByteBuffer()
{
    std::free(m_data);
}

void KelByteBuffer::Clear()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
}

int KelByteBuffer::Assign(const void* source, int size)
{
    // A null source empties the buffer whatever the size says, even a negative one.
    if (source == nullptr) {
        Clear();
        return 0;
    }
    if (size < 0)
        throw kKelByteBufferNoMemory;
    // Copy before freeing: the source may be this buffer's own bytes.
    std::uint8_t* data = nullptr;
    if (size > 0) {
        data = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
        if (data == nullptr)
            throw kKelByteBufferNoMemory;
        std::memcpy(data, source, static_cast<std::size_t>(size));
    }
    std::free(m_data);
    m_data = data;
    m_size = size;
    m_position = 0;
    return size;
}

void KelByteBuffer::Seek(int whence, int offset)
{
    // The sum is made in 64 bits so that a large offset cannot overflow before it is clamped. From
    // the end the offset counts backwards: size 10 with whence 2 and offset 3 gives 7, and offset
    // -3 gives 13, clamped to 10. An unknown whence keeps the position.
    std::int64_t target = m_position;
    switch (whence) {
    case 0:
        target = offset;
        break;
    case 1:
        target = std::int64_t{m_position} + offset;
        break;
    case 2:
        target = std::int64_t{m_size} - offset;
        break;
    default:
        break;
    }
    m_position = static_cast<int>(Clamp(target, m_size));
}

void KelByteBuffer::Read(void* target, int size)
{
    if (size < 0)
        throw kKelByteBufferEndOfData;
    const int left = m_size - m_position;
    // A short read still delivers what is there before it throws: asked for 4 with 2 left, it
    // copies 2 and leaves the position at the end.
    const int count = std::min(size, left);
    if (count > 0)
        std::memcpy(target, m_data + m_position, static_cast<std::size_t>(count));
    m_position += count;
    if (count < size)
        throw kKelByteBufferEndOfData;
}

void KelByteBuffer::ReadU32BE(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    // A short read throws here, so the caller's value is then unchanged.
    Read(bytes, 4);
    value = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
            std::uint32_t{bytes[3]};
}

void KelByteBuffer::Resize(int size)
{
    if (size < 0)
        throw kKelByteBufferNoMemory;
    // Zero is handled apart because what realloc does with a size of 0 varies, and a null result
    // would look like a failure.
    if (size == 0) {
        Clear();
        return;
    }
    auto* resized = static_cast<std::uint8_t*>(std::realloc(m_data, static_cast<std::size_t>(size)));
    if (resized == nullptr)
        throw kKelByteBufferNoMemory;
    // The members change only after success, so a failed resize keeps the old block. Bytes gained
    // by growing hold no set value until they are written.
    m_data = resized;
    m_size = size;
    m_position = std::min(m_position, size);
}

int KelByteBuffer::Write(const void* source, int size)
{
    // Comparing with INT_MAX less the position keeps the end computed below from overflowing.
    if (size < 0 || (size > 0 && source == nullptr) || size > INT_MAX - m_position)
        throw kKelByteBufferNoMemory;
    if (size == 0)
        return m_position;
    const int end = m_position + size;
    // Writing inside the block overwrites and keeps the size; only passing the end grows it. With
    // size 10 and position 8, 4 bytes end at 12 and the size becomes 12.
    if (end > m_size) {
        // The source may be this buffer's own bytes, which the reallocation can move.
        const auto from = reinterpret_cast<std::uintptr_t>(source);
        // Addresses are kept as integers because the old pointer may not be used once realloc has
        // moved the block; the offset from the base then finds the source in the new one.
        const auto base = reinterpret_cast<std::uintptr_t>(m_data);
        const bool inside =
            m_data != nullptr && from >= base && from < base + static_cast<std::size_t>(m_size);
        // Reallocate to exactly the new end; on failure the old block, size and position stay.
        auto* grown = static_cast<std::uint8_t*>(std::realloc(m_data, static_cast<std::size_t>(end)));
        if (grown == nullptr)
            throw kKelByteBufferNoMemory;
        m_data = grown;
        m_size = end;
        if (inside)
            source = grown + (from - base);
    }
    // memmove: the source may overlap the target.
    std::memmove(m_data + m_position, source, static_cast<std::size_t>(size));
    m_position = end;
    return m_position;
}

int KelByteBuffer::PutU32BE(std::uint32_t value)
{
    // The highest byte goes first, so 0x01020304 is stored as 01 02 03 04, the order ReadU32BE
    // expects.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24),
                                   static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return Write(bytes, 4);
}

KelByteBuffer& KelByteBuffer::WriteU32BE(std::uint32_t value)
{
    PutU32BE(value);
    return *this;
}

KelByteBuffer& KelByteBuffer::AppendByte(std::uint8_t value)
{
    Write(&value, 1);
    return *this;
}

void KelByteBuffer::WriteString(const char* text)
{
    // The terminator is not written, so a reader must learn the length some other way; a null text
    // writes nothing.
    if (text != nullptr)
        Write(text, static_cast<int>(std::strlen(text)));
}
