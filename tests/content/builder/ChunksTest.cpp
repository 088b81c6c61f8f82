/*
 * Checks the low-level pieces that files are put together from: the checksum, the joining of
 * blocks into framed chunks, and the two variable-length number formats. Chunks are built from the
 * inside out, since ConcatChunks consumes source lists and appends one block to a destination that
 * can be the source of the next call. The checksum is written last, into room that the outermost
 * chunk has already reserved. Numbers are tested in both directions, and an empty encoding stands
 * for a value out of range.
 */
#include "content/builder/QuorChunks.h"
#include "content/builder/QuorCrc16.h"
#include "content/builder/QuorNumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Ascii(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// 0xD64E is the complement of 0x29B1, the well-known check value of the CRC with polynomial 0x1021
// and initial value 0xFFFF.
TEST(QuorCrc16, CheckValueOfTheStandardInput)
{
    EXPECT_EQ(QuorCrc16(Ascii("123456789")), 0xD64E);
    EXPECT_EQ(QuorCrc16({}), 0x0000); // complement of the initial value
}

TEST(QuorCrc16, FlippingAnyCoveredByteChangesTheCrc)
{
    Bytes file = Ascii("MMMD\0\0\0\x0FCNTI\0\0\0\x05\x05\x40\x01\xF8\x00??");
    ASSERT_TRUE(QuorWriteCrc(file));
    const std::uint16_t crc = QuorReadU16(file.data() + file.size() - 2);
    // The last two bytes hold the stored checksum and are not covered by it, so the loop stops
    // before them.
    for (std::size_t i = 0; i + 2 < file.size(); ++i) {
        Bytes damaged = file;
        damaged[i] ^= 0x01;
        EXPECT_NE(QuorCrc16(std::span(damaged).first(damaged.size() - 2)), crc) << "byte " << i;
    }
}

TEST(ConcatChunks, FramesTheBlocksInListOrderAndEmptiesTheSources)
{
    QuorChunkList a{{1, 2}, {3}};
    QuorChunkList b{{4}};
    QuorChunkList dest;
    const QuorChunkId id = QuorChunkId::FromPrefix("MTR", 5);
    ASSERT_TRUE(ConcatChunks(dest, &id, {&a, &b}));
    ASSERT_EQ(dest.size(), 1u);
    // The size counts the payload only: 2 + 1 + 1 bytes from the two lists give 4, without the 8
    // header bytes.
    EXPECT_EQ(dest[0], (Bytes{'M', 'T', 'R', 5, 0, 0, 0, 4, 1, 2, 3, 4}));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.empty());
}

// With a null identifier the blocks {1} and {2, 3} become one block without a header, appended
// after the {9} already there.
TEST(ConcatChunks, BareJoinHasNoHeader)
{
    QuorChunkList a{{1}, {2, 3}};
    QuorChunkList dest{{9}};
    ASSERT_TRUE(ConcatChunks(dest, nullptr, {&a}));
    ASSERT_EQ(dest.size(), 2u);
    EXPECT_EQ(dest[1], (Bytes{1, 2, 3}));
}

// Blocks without bytes count as nothing: the call succeeds but writes no header, even for MMMD,
// which otherwise gets room for a checksum.
TEST(ConcatChunks, EmptySumAddsNothing)
{
    QuorChunkList a{{}, {}};
    QuorChunkList b;
    QuorChunkList dest;
    const QuorChunkId id = QuorChunkId::FromTag("GTR\0");
    EXPECT_TRUE(ConcatChunks(dest, &id, {&a, &b}));
    EXPECT_TRUE(dest.empty());
    const QuorChunkId mmmd = QuorChunkId::FromTag("MMMD");
    EXPECT_TRUE(ConcatChunks(dest, &mmmd, {&a}));
    EXPECT_TRUE(dest.empty());
}

TEST(ConcatChunks, ContainerSizeCountsTheCrcAndTheSmallestFileIs23Bytes)
{
    QuorChunkList body{{0x05, 0x40, 0x01, 0xF8, 0x00}};
    QuorChunkList cnti;
    const QuorChunkId cntiId = QuorChunkId::FromTag("CNTI");
    ASSERT_TRUE(ConcatChunks(cnti, &cntiId, {&body}));
    QuorChunkList file;
    const QuorChunkId mmmd = QuorChunkId::FromTag("MMMD");
    ASSERT_TRUE(ConcatChunks(file, &mmmd, {&cnti}));
    ASSERT_EQ(file.size(), 1u);
    Bytes& bytes = file[0];
    // The 5 body bytes become 13 with the CNTI header; the MMMD header adds 8 and the reserved
    // checksum 2, which makes 23. The outer size field is then 15.
    ASSERT_EQ(bytes.size(), 23u);
    EXPECT_EQ(QuorReadU32(bytes.data() + 4), bytes.size() - 8);
    EXPECT_EQ(QuorReadU32(bytes.data() + 12), 5u);
    ASSERT_TRUE(QuorWriteCrc(bytes));
    // The checksum sits at offset 21 and covers the 21 bytes before it, headers included.
    EXPECT_EQ(QuorReadU16(bytes.data() + 21), QuorCrc16(std::span(bytes).first(21)));
}

struct NumberCase {
    std::int32_t value;
    Bytes bytes;
};

TEST(QuorNumbers, VarNumEncodesAndReadsBack)
{
    // In the two-byte form the first byte's low seven bits count from one: 0x80 0x7F reads as (0 +
    // 1) * 128 + 127 = 255. The largest value is thus 128 * 128 + 127 = 16511, and 16512 gives no
    // bytes.
    const NumberCase cases[] = {
        {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x00}}, {255, {0x80, 0x7F}}, {16511, {0xFF, 0x7F}}, {16512, {}},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.value);
        const QuorEncodedNumber n = VarNum(static_cast<std::uint32_t>(c.value));
        EXPECT_EQ(Bytes(n.Bytes().begin(), n.Bytes().end()), c.bytes);
        if (!c.bytes.empty()) {
            std::size_t pos = 0;
            std::uint32_t back = 0;
            ASSERT_TRUE(ReadVarNum(c.bytes, pos, back));
            EXPECT_EQ(back, static_cast<std::uint32_t>(c.value));
            EXPECT_EQ(pos, c.bytes.size());
        }
    }
}

TEST(QuorNumbers, CoordEncodesAndReadsBack)
{
    // Values from 0 to 223 take one byte. Others are 12-bit two's complement with 0xE in front:
    // 224 is 0x0E0 and gives 0xE0 0xE0, and -1 is 0xFFF and gives 0xEF 0xFF.
    const NumberCase cases[] = {
        {0, {0x00}},         {223, {0xDF}},        {224, {0xE0, 0xE0}}, {-1, {0xEF, 0xFF}}, {-2048, {0xE8, 0x00}},
        {2047, {0xE7, 0xFF}}, {2048, {}},          {-2049, {}},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.value);
        const QuorEncodedNumber n = Coord(c.value);
        EXPECT_EQ(Bytes(n.Bytes().begin(), n.Bytes().end()), c.bytes);
        if (!c.bytes.empty()) {
            std::size_t pos = 0;
            std::int32_t back = 0;
            ASSERT_TRUE(ReadCoord(c.bytes, pos, back));
            EXPECT_EQ(back, c.value);
            EXPECT_EQ(pos, c.bytes.size());
        }
    }
}

TEST(QuorNumbers, ReadersStopAtTheEnd)
{
    const Bytes twoByteStart{0x80};
    std::size_t pos = 0;
    std::uint32_t u = 0;
    EXPECT_FALSE(ReadVarNum(twoByteStart, pos, u));
    // A failed read must leave the position alone; the calls below reuse pos and need it at 0.
    EXPECT_EQ(pos, 0u);
    std::int32_t s = 0;
    EXPECT_FALSE(ReadCoord(Bytes{0xE5}, pos, s));
    // Here two bytes are present, so the refusal comes from the lead byte: 0xF0 is above the 0xE0
    // to 0xEF that start a two-byte value.
    EXPECT_FALSE(ReadCoord(Bytes{0xF0, 0x00}, pos, s));
    EXPECT_FALSE(ReadVarNum(Bytes{}, pos, u));
}

} // namespace
