/*
 * Checks the Huffman coder in both directions, against fixed bytes, by round trips and on damaged
 * streams. A stream is a four-byte big-endian count of decoded bytes, then the tree, then the
 * codes, padded with zero bits to a full byte. The tree is written node first: a 1 bit is an inner
 * node followed by its left and right subtrees, a 0 bit is a leaf followed by its eight-bit value.
 * Going left adds a 0 to a code and going right a 1. The helpers Encode and Decode size their
 * buffers with the free size functions first and then run a HuffmanBitReader over them.
 */
#include "core/huffman/HuffmanBitReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The output buffer has exactly the announced size, so the size function and the coder must agree
// to the byte; the expectation inside catches a mismatch in whichever test calls this.
Bytes Encode(const Bytes& plain)
{
    const std::uint32_t size = GetHuffmanEncodedSize(plain.data(), static_cast<std::uint32_t>(plain.size()));
    Bytes out(size);
    HuffmanBitReader coder(plain.data(), static_cast<std::uint32_t>(plain.size()), out.data(), size);
    EXPECT_EQ(coder.Encode(), size);
    return out;
}

// The checked size comes first and decides the allocation, so a refused stream leaves plain as it
// was. A size of zero is still a success: the empty stream decodes to no bytes and returns true.
bool Decode(const Bytes& packed, Bytes& plain)
{
    const auto n = GetHuffmanCheckedDecodedSize(packed.data(), static_cast<std::uint32_t>(packed.size()));
    if (!n) {
        return false;
    }
    plain.assign(*n, 0);
    HuffmanBitReader coder(packed.data(), static_cast<std::uint32_t>(packed.size()), plain.data(), *n);
    const std::uint32_t got = coder.Decode();
    // Decode returns 0 both for an empty result and for a failure, so Failed has to be asked as
    // well.
    return !coder.Failed() && got == *n;
}

struct EncodeCase {
    const char* name;
    Bytes plain;
    Bytes packed;
};

TEST(Huffman, EncodesByteExactly)
{
    // In "ab" the tree takes 19 bits: 1, then 0 and 0x61, then 0 and 0x62. The codes 0 and 1
    // follow, and three zero bits fill the third byte. In "abc" the tree takes 29 bits with b as
    // the left leaf, so a, b, c become 10, 0, 11. A single distinct value needs no code bits: its
    // nine-bit leaf is the whole body, and the count alone says how often it repeats.
    const EncodeCase cases[] = {
        {"empty", {}, {0, 0, 0, 0, 0, 0}},
        {"one value", {0x41, 0x41, 0x41}, {0, 0, 0, 3, 0x20, 0x80}},
        {"abc", {0x61, 0x62, 0x63}, {0, 0, 0, 3, 0x98, 0xA6, 0x13, 0x1C, 0xC0}},
        {"ab", {0x61, 0x62}, {0, 0, 0, 2, 0x98, 0x4C, 0x48}},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(c.plain), c.packed);
        Bytes back;
        ASSERT_TRUE(Decode(c.packed, back));
        EXPECT_EQ(back, c.plain);
    }
}

TEST(Huffman, AllByteValuesRoundTrip)
{
    // Over the three rounds a value v occurs 3 * (1 + v % 7) times, so the counts run from 3 to 21
    // and no byte value is left out.
    Bytes plain;
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (int v = 0; v < 256; ++v) {
            // Uneven counts give codes of many lengths.
            for (int k = 0; k <= (v % 7) * repeat; ++k) {
                plain.push_back(static_cast<std::uint8_t>(v));
            }
        }
    }
    const Bytes packed = Encode(plain);
    EXPECT_EQ(GetHuffmanDecodedSize(packed.data(), static_cast<std::uint32_t>(packed.size())), plain.size());
    Bytes back;
    ASSERT_TRUE(Decode(packed, back));
    EXPECT_EQ(back, plain);
}

TEST(Huffman, SkewedCountsGiveADeepTreeThatRoundTrips)
{
    // Fibonacci-like counts make the tree as deep as the values allow.
    Bytes plain;
    // The counts run 1, 1, 2, 3, 5 and so on. The sum of the smaller counts stays below the next
    // but one, so each merge adds one leaf to the same branch, and 24 values reach codes of 23
    // bits.
    std::uint32_t a = 1, b = 1;
    for (int v = 0; v < 24; ++v) {
        plain.insert(plain.end(), a, static_cast<std::uint8_t>(v));
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    Bytes back;
    ASSERT_TRUE(Decode(Encode(plain), back));
    EXPECT_EQ(back, plain);
}

std::uint32_t Fnv1a(const Bytes& bytes)
{
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : bytes) {
        // The product is meant to wrap at 32 bits, which unsigned arithmetic defines.
        h = (h ^ b) * 16777619u;
    }
    return h;
}

// Fibonacci-like counts of 20 values, scattered over the input: codes of up to 19 bits.
Bytes DeepTreeInput()
{
    Bytes grouped;
    std::uint32_t a = 1, b = 1;
    for (int v = 0; v < 20; ++v) {
        // The largest value is 19 * 11 = 209, so the cast to a byte loses nothing.
        grouped.insert(grouped.end(), a, static_cast<std::uint8_t>(v * 11));
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    Bytes scattered(grouped.size());
    for (std::size_t i = 0; i < grouped.size(); ++i) {
        // The counts add up to 17710, which shares no factor with 7919, so the index visits each
        // place exactly once. Another number of values changes the total and needs this checked
        // again, or places would be overwritten and others left zero.
        scattered[(i * 7919) % grouped.size()] = grouped[i];
    }
    return scattered;
}

TEST(Huffman, LongerInputsKeepTheirBytes)
{
    // Long enough that the codes cross many words of the writer and the lookup of the reader.
    const std::string text =
        "Sequence data packs well: few values, many repeats, and a tree that travels along.";
    const Bytes plain(text.begin(), text.end());
    const Bytes packed{0x00, 0x00, 0x00, 0x52, 0xF3, 0x71, 0xCF, 0x3B, 0x1D, 0x73, 0x41, 0xAE, 0x67, 0x17,
                       0x73, 0x21, 0xC2, 0x77, 0x9B, 0xCE, 0x39, 0x8E, 0x6D, 0x94, 0xCC, 0xC6, 0xCC, 0xC2,
                       0x65, 0xCE, 0x93, 0x96, 0x3A, 0x3C, 0x8B, 0x04, 0x0D, 0xAA, 0xE5, 0xA0, 0xCB, 0xD1,
                       0x32, 0x74, 0xC6, 0x1A, 0x3D, 0x55, 0xDF, 0x67, 0x6F, 0x55, 0xC9, 0x1C, 0xB4, 0x77,
                       0xED, 0x40, 0xDB, 0xF5, 0x53, 0x66, 0x0E, 0xFE, 0x02, 0x3C, 0xF9, 0xAB, 0x7E, 0x19,
                       0x33, 0xE6, 0xA1, 0x2B, 0x8F, 0x8E, 0xB0, 0x1C, 0x78};
    EXPECT_EQ(Encode(plain), packed);
    Bytes back;
    ASSERT_TRUE(Decode(packed, back));
    EXPECT_EQ(back, plain);

    // Codes longer than the reader's lookup go on through the tree.
    const Bytes deep = DeepTreeInput();
    const Bytes deepPacked = Encode(deep);
    // The packed form is too long to list, so its size and hash pin the bytes instead.
    EXPECT_EQ(deepPacked.size(), 5822u);
    EXPECT_EQ(Fnv1a(deepPacked), 0xD23F0F8Fu);
    ASSERT_TRUE(Decode(deepPacked, back));
    EXPECT_EQ(back, deep);
}

TEST(Huffman, EveryCutOfAStreamFails)
{
    // The last byte always holds code or tree bits, so no shorter prefix decodes whole.
    for (const Bytes& plain :
         {DeepTreeInput(), Bytes(300, 7), Bytes{1, 2, 3, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}}) {
        const Bytes packed = Encode(plain);
        for (std::size_t cut = 0; cut < packed.size(); ++cut) {
            // In the tree, in the first codes and in the last ones.
            if (cut == 64 && packed.size() > 128) {
                // Skips the middle of a long stream: with 5822 bytes the cuts are 0 to 63 and 5758
                // to 5821. The size test above keeps the jump going forward.
                cut = packed.size() - 64;
            }
            SCOPED_TRACE(cut);
            const Bytes part(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_FALSE(GetHuffmanCheckedDecodedSize(part.data(), static_cast<std::uint32_t>(part.size())));
            Bytes out(plain.size());
            HuffmanBitReader coder(part.data(), static_cast<std::uint32_t>(part.size()), out.data(),
                                   static_cast<std::uint32_t>(out.size()));
            EXPECT_EQ(coder.Decode(), 0u);
            EXPECT_TRUE(coder.Failed());
        }
    }
}

TEST(Huffman, MalformedStreamsFailCleanly)
{
    // The plain field holds the malformed stream here, and packed is not used.
    const EncodeCase cases[] = {
        {"no header", {0, 0, 0}, {}},
        {"tree cut short", {0, 0, 0, 3, 0x98}, {}},
        {"codes cut short", {0, 0, 0, 10, 0x98, 0xA6, 0x13, 0x1C, 0xC0}, {}},
        {"one leaf claims too much", {0x7F, 0xFF, 0xFF, 0xFF, 0x20, 0x80}, {}},
        {"two leaves claim more than the bits", {0x00, 0x01, 0x00, 0x00, 0x98, 0x4C, 0x48}, {}},
        {"endless inner nodes", Bytes(4 + 64, 0xFF), {}},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(
            GetHuffmanCheckedDecodedSize(c.plain.data(), static_cast<std::uint32_t>(c.plain.size())));
        // The destination is null with size 0, so the failure has to come before a byte is
        // written.
        HuffmanBitReader coder(c.plain.data(), static_cast<std::uint32_t>(c.plain.size()), nullptr, 0);
        EXPECT_EQ(coder.Decode(), 0u);
        EXPECT_TRUE(coder.Failed());
    }
}

TEST(Huffman, OneLeafTreeIsCappedAtTheSequenceLimit)
{
    // Both sides of the limit are tried with the same leaf for 0x41; only the count in the header
    // differs.
    for (std::uint32_t n : {kHuffmanMaxDecodedSize, kHuffmanMaxDecodedSize + 1}) {
        SCOPED_TRACE(n);
        const Bytes packed{static_cast<std::uint8_t>(n >> 24),
                           static_cast<std::uint8_t>(n >> 16),
                           static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(n),
                           0x20,
                           0x80};
        Bytes plain;
        const bool ok = Decode(packed, plain);
        EXPECT_EQ(ok, n == kHuffmanMaxDecodedSize);
        if (ok) {
            EXPECT_EQ(plain, Bytes(n, 0x41));
        }
    }
}

TEST(Huffman, DecodeRefusesADestinationSmallerThanN)
{
    const Bytes packed{0, 0, 0, 3, 0x98, 0xA6, 0x13, 0x1C, 0xC0};
    // The 0xEE filling shows that nothing was written: the stream holds three bytes, and the two
    // that would fit must not be stored either.
    Bytes small(2, 0xEE);
    HuffmanBitReader coder(packed.data(), static_cast<std::uint32_t>(packed.size()), small.data(), 2);
    coder.Decode();
    EXPECT_TRUE(coder.Failed());
    EXPECT_EQ(small, (Bytes{0xEE, 0xEE}));
}

TEST(Huffman, ByteSwaps)
{
    EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
    EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
}

} // namespace
