#pragma once
// The tables that let the Huffman coder work a code at a time instead of a bit at a time: per byte value
// the code and its length for the encoder, and for the decoder a lookup by the next few bits of the
// stream that gives one or two leaves (or, for a longer code, the inner node reached) and the bits they
// take. Both are built from the coder's own child and parent tables, so the trees and bytes stay as
// before.

#include <cstdint>

// The encoder's codes, root end in the most significant bit. A code fits in 64 bits: the weights are
// counts of at most 2^32 - 1 bytes in all, and a leaf of a Huffman tree at depth d needs a total weight
// of at least the (d + 2)th Fibonacci number, so no code is longer than 45 bits.
struct HuffmanCodes {
    std::uint64_t code[256] = {};
    std::uint8_t length[256] = {};
};

// Fills the codes of every value with a weight from the parent table (+node: 0-child, -node: 1-child).
void BuildHuffmanCodes(const std::int16_t* parent, const std::uint32_t* weight, HuffmanCodes& codes);

// An entry of the decoder's lookup, by the next `bits` bits of the stream.
struct HuffmanLookupEntry {
    // A leaf (below 256), or the inner node reached after `bits` bits, from which the code goes on bit by
    // bit.
    static std::uint32_t First(std::uint32_t entry) { return entry & 0x1FFu; }
    // The bits of the first code (of `bits` for an inner node).
    static int FirstLength(std::uint32_t entry) { return static_cast<int>((entry >> 9) & 0xFu); }
    // The second leaf when the looked-up bits also hold the whole next code, else 0.
    static std::uint8_t Second(std::uint32_t entry) { return static_cast<std::uint8_t>(entry >> 13); }
    // Codes the entry resolves (1 or 2) and the bits they take together.
    static std::uint32_t Count(std::uint32_t entry) { return (entry >> 25) & 0x3u; }
    static int TotalLength(std::uint32_t entry) { return static_cast<int>((entry >> 21) & 0xFu); }

    static std::uint32_t Make(std::uint32_t first, int firstLength, std::uint32_t second, std::uint32_t count,
                              int totalLength)
    {
        return first | static_cast<std::uint32_t>(firstLength) << 9 | second << 13 |
               static_cast<std::uint32_t>(totalLength) << 21 | count << 25;
    }
};

struct HuffmanLookup {
    static constexpr int kMaxBits = 11;

    // Bits looked up at once: the tree's depth, at most kMaxBits.
    int bits = 0;
    std::uint32_t entry[1u << kMaxBits];
};

// root must be an inner node whose subtrees are complete; child0 and child1 are indexed by node number.
void BuildHuffmanLookup(std::uint16_t root, const std::uint16_t* child0, const std::uint16_t* child1,
                        HuffmanLookup& lookup);
