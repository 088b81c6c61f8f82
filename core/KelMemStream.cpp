/*
 * Copies bytes in and out of a buffer whose size is fixed at construction; both transfers measure
 * the room left from the position Seek set.
 */
#include "core/KelMemStream.h"

#include <algorithm>
#include <cstring>
#include <new>

KelMemStream::KelMemStream(int size) : m_size(size)
{
    if (size < 0)
        throw std::bad_alloc();
    m_buffer.reset(new std::uint8_t[static_cast<std::size_t>(size)]);
}

int KelMemStream::Seek(int offset, int whence)
{
    // Summing in 64 bits keeps a large offset from overflowing int before the range check.
    std::int64_t target = offset;
    if (whence == 1)
        target += m_position;
    else if (whence == 2)
        target += m_size;
    // With size 16, whence 2 and offset 0 give 16, which is refused; offset -1 gives 15.
    if (target < 0 || target >= m_size)
        return -1;
    m_position = static_cast<int>(target);
    return m_position;
}

bool KelMemStream::Write(const void* source, int count)
{
    if (source == nullptr || count < 0)
        return false;
    if (count == 0)
        return true;
    // Subtracting cannot overflow, as m_position + count could.
    if (count > m_size - m_position)
        return false;
    std::memcpy(m_buffer.get() + m_position, source, static_cast<std::size_t>(count));
    return true;
}

int KelMemStream::Read(void* target, int count) const
{
    if (target == nullptr || count < 0)
        return -1;
    // At position 12 of 16, a request for 8 copies 4.
    const int copied = std::min(count, m_size - m_position);
    if (copied > 0)
        std::memcpy(target, m_buffer.get() + m_position, static_cast<std::size_t>(copied));
    return copied;
}
