#pragma once
// A 32-bit type word, whose meaning belongs to the owner, paired with a byte buffer whose first twelve
// bytes are three big-endian words. The score track and the contents information keep lists of them.
// A short buffer answers 0 for the second word but all bits set for the third: callers rely on both.

#include "core/KelByteBuffer.h"

#include <cstdint>

class KelChunkBuffer {
public:
    static constexpr std::uint32_t kNoThirdWord = 0xFFFFFFFF;

    KelChunkBuffer() = default;
    // Copies leave the position of the copied bytes at their end.
    KelChunkBuffer(const KelChunkBuffer& other);
    KelChunkBuffer& operator=(const KelChunkBuffer& other);
    virtual ~KelChunkBuffer() = default;

    void Clear();

    std::uint32_t GetType() const { return m_type; }
    void SetType(std::uint32_t type) { m_type = type; }
    KelByteBuffer& GetBytes() { return m_bytes; }
    const KelByteBuffer& GetBytes() const { return m_bytes; }

    bool HasThreeWords() const { return m_bytes.GetSize() >= 12; }
    // The word at byte 4 (position 8 afterwards), or 0 for a short buffer.
    std::uint32_t GetSecondWord();
    // The word at byte 8 (position 12 afterwards), or kNoThirdWord for a short buffer.
    std::uint32_t GetThirdWord();
    // Writes the word at byte 8 (position 12 afterwards); a short buffer is left as it is.
    void SetThirdWord(std::uint32_t value);

private:
    std::uint32_t WordAt(int offset);

    std::uint32_t m_type = 0;
    KelByteBuffer m_bytes;
};
