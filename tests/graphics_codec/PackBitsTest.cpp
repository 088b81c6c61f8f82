/*
 * Exercises a byte run-length coder in both directions. Fixed tables pin the exact packets the
 * encoder writes and how the decoder behaves when its source or its output space runs out. Between
 * them, a seeded sweep encodes inputs of 0 to 699 bytes and decodes them again, checking the size
 * bound as well as the content.
 */
#include "graphics/codec/KelPackBits.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Repeat(std::size_t n, std::uint8_t value)
{
    // Parentheses choose the count-and-value constructor; braces would mean a list of two bytes.
    return Bytes(n, value);
}

// Even positions stay below 128 and odd ones start at 128 (0, 128, 1, 129, ...), so no two equal
// bytes touch and the encoder finds no run.
Bytes Distinct(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i % 2) * 128 + (i / 2) % 128); // neighbours always differ
    return b;
}

TEST(PackBits, EncodesPacketsAsTheCoderWritesThem)
{
    struct Case {
        const char* name;
        Bytes in;
        Bytes out;
    };
    // A header h up to 0x7F announces h + 1 literal bytes; 0x81 to 0xFF repeats the next byte 257
    // - h times, so 0xFF means 2 and 0x81 means 128. With 129 equal bytes one is left over, and it
    // goes out as a literal.
    const Case cases[] = {
        {"empty", {}, {}},
        {"one byte", {0x41}, {0x00, 0x41}},
        {"two literals", {0x41, 0x42}, {0x01, 0x41, 0x42}},
        {"pair then literal", {0x41, 0x41, 0x42}, {0xFF, 0x41, 0x00, 0x42}},
        {"literal pair literal", {0x41, 0x42, 0x42, 0x41}, {0x00, 0x41, 0xFF, 0x42, 0x00, 0x41}},
        {"two equal", {7, 7}, {0xFF, 7}},
        {"128 equal", Repeat(128, 9), {0x81, 9}},
        {"129 equal", Repeat(129, 9), {0x81, 9, 0x00, 9}},
        {"130 equal", Repeat(130, 9), {0x81, 9, 0xFF, 9}},
        {"256 equal", Repeat(256, 9), {0x81, 9, 0x81, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KelPackBits::Encode(c.in), c.out);
    }
}

TEST(PackBits, SplitsLongLiteralRunsAt128)
{
    const Bytes in = Distinct(300);
    const Bytes out = KelPackBits::Encode(in);
    // 300 literals split into 128 + 128 + 44, each behind a header byte: headers at 0, 129 and
    // 258, the last being 44 - 1 = 0x2B.
    ASSERT_EQ(out.size(), 303u);
    EXPECT_EQ(out[0], 0x7F);
    EXPECT_EQ(out[129], 0x7F);
    EXPECT_EQ(out[258], 0x2B);
    EXPECT_EQ(Bytes(out.begin() + 259, out.end()), Bytes(in.begin() + 256, in.end()));
    // A literal run of exactly 128 followed by the last byte.
    const Bytes out129 = KelPackBits::Encode(Distinct(129));
    ASSERT_EQ(out129.size(), 131u);
    EXPECT_EQ(out129[129], 0x00);
}

// Lengths around the packet limits, with runs of every length mixed in, must decode back exactly and
// stay within the bound the callers size their buffers by.
TEST(PackBits, RoundTripsWithinTheBound)
{
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 700; ++length) {
        for (int kind = 0; kind < 4; ++kind) {
            Bytes in(length);
            for (std::size_t i = 0; i < length; ++i) {
                switch (kind) {
                case 0:
                    in[i] = static_cast<std::uint8_t>(random() % 3);
                    break;
                case 1:
                    in[i] = static_cast<std::uint8_t>(random());
                    break;
                case 2: // one byte between pairs: the worst case
                    // Gives 0, 1, 1, 3, 4, 4, ...: each group of three bytes costs a literal
                    // packet and a repeat packet, four bytes in all.
                    in[i] = static_cast<std::uint8_t>(i % 3 == 0 ? i : i / 3 * 3 + 1);
                    break;
                default:
                    in[i] = static_cast<std::uint8_t>(i / (1 + random() % 200));
                    break;
                }
            }
            const Bytes packed = KelPackBits::Encode(in);
            ASSERT_LE(packed.size(), KelPackBits::MaxEncodedSize(length)) << length << " kind " << kind;
            // The extra byte must still hold 0xEE after decoding, which shows that nothing was
            // written past length.
            Bytes back(length + 1, 0xEE);
            ASSERT_EQ(KelPackBits::Decode(packed.data(), packed.size(), back.data(), length), length);
            EXPECT_EQ(back[length], 0xEE);
            back.resize(length);
            ASSERT_EQ(back, in) << length << " kind " << kind;
        }
    }
}

TEST(PackBits, DecodeStopsAtCapacityAndAtTheSourceEnd)
{
    struct Case {
        const char* name;
        Bytes in;
        std::size_t capacity;
        Bytes out;
    };
    // The encoder cases stop at 128 copies per packet, but the decoder must also take 0x80, which
    // by the same formula is 257 - 128 = 129 copies.
    const Case cases[] = {
        {"0x80 repeats 129 times", {0x80, 0x41}, 200, Repeat(129, 0x41)},
        {"repeat cut by capacity", {0x81, 0x41}, 5, Repeat(5, 0x41)},
        {"literal cut by capacity", {0x03, 1, 2, 3, 4}, 2, {1, 2}},
        {"literal cut by the source", {0x05, 1, 2}, 10, {1, 2}},
        {"repeat without its byte", {0x00, 7, 0xFE}, 10, {7}},
        {"header only", {0x10}, 10, {}},
        {"nothing to write into", {0x00, 1}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(c.capacity + 8, 0xEE);
        const std::size_t n = KelPackBits::Decode(c.in.data(), c.in.size(), out.data(), c.capacity);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)), c.out);
        // The check starts at the capacity and not at n, so it covers only the eight spare bytes
        // behind the space the decoder was given.
        for (std::size_t i = c.capacity; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << "wrote past the capacity at " << i;
    }
}

} // namespace
