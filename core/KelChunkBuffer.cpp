/*
 * Copies a typed byte buffer and reads or patches its second and third words. Each word access
 * seeks first, so it moves the position that other users of the same bytes share.
 */
#include "core/KelChunkBuffer.h"

#include <utility>

KelChunkBuffer::KelChunkBuffer(const KelChunkBuffer& other) : m_type(other.m_type)
{
    // The new buffer is empty at position 0, so this write alone sizes it.
    m_bytes.Write(other.m_bytes.GetData(), other.m_bytes.GetSize());
}

KelChunkBuffer& KelChunkBuffer::operator=(const KelChunkBuffer& other)
{
    if (this != &other) {
        // Build the copy first, so a failed allocation leaves this buffer as it was.
        KelByteBuffer copy;
        copy.Write(other.m_bytes.GetData(), other.m_bytes.GetSize());
        m_bytes = std::move(copy);
        m_type = other.m_type;
    }
    return *this;
}

void KelChunkBuffer::Clear()
{
    m_type = 0;
    m_bytes.Clear();
}

std::uint32_t KelChunkBuffer::WordAt(int offset)
{
    std::uint32_t value = 0;
    m_bytes.Seek(0, offset);
    m_bytes.ReadU32BE(value);
    return value;
}

std::uint32_t KelChunkBuffer::GetSecondWord()
{
    // Eight to eleven bytes hold this word in full, yet still answer 0.
    return HasThreeWords() ? WordAt(4) : 0;
}

std::uint32_t KelChunkBuffer::GetThirdWord()
{
    return HasThreeWords() ? WordAt(8) : kNoThirdWord;
}

void KelChunkBuffer::SetThirdWord(std::uint32_t value)
{
    if (!HasThreeWords())
        return;
    m_bytes.Seek(0, 8);
    m_bytes.PutU32BE(value);
}
