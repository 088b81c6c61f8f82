#pragma once
// The compressed form of score sequence data: a 4-byte big-endian decoded length N, then a bit stream
// (most significant bit first) holding the code tree in pre-order (1 = inner node followed by its 0- and
// 1-subtree, 0 = leaf followed by its byte in 8 bits) and N codes, padded with zero bits to a byte.
//
// The encoder is byte-exact: counts, a min-heap by weight built and merged in a fixed order, and the node
// taken first becomes the 0-child. The decoder trusts nothing: it stops at the end of its source, takes
// at most 255 inner nodes, refuses an N that the remaining bits cannot hold (or, for a one-leaf tree whose
// codes have no bits, an N above kHuffmanMaxDecodedSize) and stores at most N bytes.
//
// Both work a code at a time through tables built from the tree (HuffmanCodeTables.h); the decoder still
// reads the tree itself bit by bit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// The largest sequence a one-leaf tree may claim: there the stream's size says nothing about N.
inline constexpr std::uint32_t kHuffmanMaxDecodedSize = 1024u * 1024;

class KelBitStream {
public:
    static constexpr int kTableSize = 511;
    static constexpr int kFirstInnerNode = 256;

    KelBitStream(const std::uint8_t* source, std::uint32_t sourceLength, std::uint8_t* destination);
    virtual ~KelBitStream();
    KelBitStream(const KelBitStream&) = delete;
    KelBitStream& operator=(const KelBitStream&) = delete;

protected:
    void Restart();
    // Reading: false once the source has no bits left.
    bool ReadBit(int& bit);
    bool ReadBits(int count, std::uint32_t& value);
    std::uint64_t BitsLeft() const;

    const std::uint8_t* m_position = nullptr;
    std::uint32_t m_sourceLength = 0;
    std::uint8_t* m_destination = nullptr;
    std::uint32_t m_decodedLength = 0;
    const std::uint8_t* m_source = nullptr;
    std::int16_t m_heapSize = 0;
    std::unique_ptr<std::uint16_t[]> m_heap;
    std::unique_ptr<std::int16_t[]> m_parent;
    std::unique_ptr<std::uint16_t[]> m_child0;
    std::unique_ptr<std::uint16_t[]> m_child1;
    std::unique_ptr<std::uint32_t[]> m_weight;
    std::uint32_t m_bytesWritten = 0;
    std::int16_t m_bitsLeftIn = 0;
    std::int16_t m_freeBitsOut = 8;
    std::uint8_t m_bitBuffer = 0;
    std::uint32_t m_nextInnerNode = kFirstInnerNode;
};

class HuffmanBitReader : public KelBitStream {
public:
    // The capacity is checked by Decode (N must fit); Encode relies on the caller's GetHuffmanEncodedSize.
    HuffmanBitReader(const std::uint8_t* source, std::uint32_t sourceLength, std::uint8_t* destination,
                     std::uint32_t destinationCapacity);
    ~HuffmanBitReader() override;

    // Returns N; on malformed input returns 0 with Failed() true (then at most N bytes were stored, of
    // unspecified values).
    virtual std::uint32_t Decode();
    // Returns the compressed size in bytes.
    virtual std::uint32_t Encode();

    bool Failed() const { return m_failed; }

private:
    void SiftDown(int k);
    bool ReadTree(std::uint16_t& node);

    std::uint32_t m_capacity;
    bool m_failed = false;
};

// The decoded length field: the big-endian value of the first four bytes (0 with fewer).
std::uint32_t GetHuffmanDecodedSize(const std::uint8_t* data, std::uint32_t length);
// The size Encode produces for these bytes (the whole encoder run without a destination).
std::uint32_t GetHuffmanEncodedSize(const std::uint8_t* data, std::uint32_t length);
// N when the stream decodes whole within its bytes and limits, else nothing: what an expander asks
// before it allocates N bytes.
std::optional<std::uint32_t> GetHuffmanCheckedDecodedSize(const std::uint8_t* data, std::uint32_t length);

std::uint16_t SwapBytes16(std::uint16_t value);
std::uint32_t SwapBytes32(std::uint32_t value);
