#pragma once
// A growable byte buffer with one read/write position and big-endian 32-bit words. It holds exactly
// `size` bytes: a write past the end grows the allocation to exactly the new end. Failures are thrown as
// plain integers, which callers catch: kKelByteBufferNoMemory (-108) when memory cannot be had or a size
// is impossible, kKelByteBufferEndOfData (-48) when a read passes the end. Nothing else is thrown.

#include <cstdint>

inline constexpr int kKelByteBufferNoMemory = -108;
inline constexpr int kKelByteBufferEndOfData = -48;

class KelByteBuffer {
public:
    // Allocates `initialSize` bytes, not cleared (none for 0); the position is 0.
    explicit KelByteBuffer(int initialSize = 0);
    KelByteBuffer(const KelByteBuffer&) = delete;
    KelByteBuffer& operator=(const KelByteBuffer&) = delete;
    KelByteBuffer(KelByteBuffer&& other) noexcept;
    KelByteBuffer& operator=(KelByteBuffer&& other) noexcept;
    virtual ~KelByteBuffer();

    void Clear();
    // Replaces the contents by a copy of `size` bytes and rewinds; a null source clears. The source may lie
    // inside this buffer. A failure leaves the old contents as they were.
    int Assign(const void* source, int size);

    // Note the order: whence first. 0 from the start, 1 from the position, 2 counting back from the end;
    // any other whence keeps the position. The result is clamped to 0..size.
    void Seek(int whence, int offset);
    void Rewind() { m_position = 0; }

    // Copies `size` bytes and advances. A read past the end copies what is left, leaves the position at
    // the end and throws kKelByteBufferEndOfData.
    void Read(void* target, int size);
    void ReadU32BE(std::uint32_t& value);

    // Exactly `size` bytes afterwards: those below it kept, any added ones not cleared, the position
    // clamped. Lets a writer fill the bytes in place and cut them to what it wrote. A failure (a negative
    // size, no memory) throws kKelByteBufferNoMemory and leaves the contents as they were.
    void Resize(int size);

    // Writes at the position (overwriting, growing at the end) and answers the new position.
    int Write(const void* source, int size);
    int PutU32BE(std::uint32_t value);
    KelByteBuffer& WriteU32BE(std::uint32_t value);
    KelByteBuffer& AppendByte(std::uint8_t value);
    // The characters without the terminator.
    void WriteString(const char* text);

    std::uint8_t* GetData() { return m_data; }
    const std::uint8_t* GetData() const { return m_data; }
    int GetSize() const { return m_size; }
    int GetPosition() const { return m_position; }
    int GetBytesLeft() const { return m_size - m_position; }

private:
    std::uint8_t* m_data = nullptr;
    int m_size = 0;
    int m_position = 0;
};
