#pragma once
// A fixed-size memory buffer with a position, the slot in which the content builder assembles one chunk.
// Streams are queued in a KelRingList; a stream that belongs to no ring links to itself. Read and Write act
// at the position and leave it there: callers seek before each transfer.

#include <cstdint>
#include <memory>

class KelRingLink {
public:
    KelRingLink() = default;
    KelRingLink(const KelRingLink&) = delete;
    KelRingLink& operator=(const KelRingLink&) = delete;

protected:
    ~KelRingLink() = default;

private:
    friend class KelRingList;

    KelRingLink* m_next = this;
    KelRingLink* m_prev = this;
};

class KelMemStream : public KelRingLink {
public:
    // The bytes are not cleared. Throws std::bad_alloc when they cannot be had (or the size is negative).
    explicit KelMemStream(int size);
    virtual ~KelMemStream() = default;

    // Note the order: offset first. Whence 1 from the position, 2 from the size, anything else from the
    // start. A target outside 0..size-1 is refused with -1 and the position stays.
    int Seek(int offset, int whence);
    // False (nothing copied) for a null source, a negative count or a transfer past the end.
    bool Write(const void* source, int count);
    // The bytes copied (as many as are left), or -1 for a null target or a negative count.
    int Read(void* target, int count) const;

    int GetSize() const { return m_size; }
    int GetPosition() const { return m_position; }
    std::uint8_t* GetBuffer() { return m_buffer.get(); }
    const std::uint8_t* GetBuffer() const { return m_buffer.get(); }

private:
    std::unique_ptr<std::uint8_t[]> m_buffer;
    int m_size;
    int m_position = 0;
};
