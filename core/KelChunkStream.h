#pragma once
// One chunk of the content file in a byte buffer: a four-character id (bytes 0-3), the body size as a
// big-endian 32-bit word (bytes 4-7: the buffer's size minus 8) and the body. A chunk is built by writing
// the id and a placeholder size word, then the body, and calling UpdateSize at the end.

#include "core/KelByteBuffer.h"

class KelChunkStream : public KelByteBuffer {
public:
    explicit KelChunkStream(int initialSize = 0) : KelByteBuffer(initialSize) {}

    static constexpr int kHeaderSize = 8;

    // Byte 8, or null when the buffer is shorter than the header.
    std::uint8_t* GetBody() { return GetSize() < kHeaderSize ? nullptr : GetData() + kHeaderSize; }
    const std::uint8_t* GetBody() const
    {
        return GetSize() < kHeaderSize ? nullptr : GetData() + kHeaderSize;
    }
    // Size minus 8, negative for a buffer shorter than the header.
    int GetBodySize() const { return GetSize() - kHeaderSize; }
    // Writes the body size into bytes 4-7 and leaves the position at the end; answers the size.
    int UpdateSize();
    // Removes every occurrence of the pattern from the body and updates the size word; the header is never
    // searched, so an id or size byte cannot be taken for part of a match. False when memory ran out (the
    // chunk is then unchanged).
    bool RemoveSequence(const void* pattern, int size);
};
