// The engine keeps its own CRC and number readers; they are held here to the content builder's writers.
#include "libs/quormmsemu/engine/QuorCrc16.h"
#include "libs/quormmsemu/engine/QuorNumbers.h"
#include "libs/quormmsemu/engine/QuorRuns.h"

#include "content/builder/QuorChunks.h"
#include "content/builder/QuorCrc16.h"
#include "content/builder/QuorNumbers.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace quormms;

TEST(QuorCrc, AgreesWithTheBuilderAndIgnoresTheLastTwoBytes)
{
    std::mt19937 random(7);
    for (const std::size_t n : {3u, 4u, 17u, 256u, 4099u}) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> bytes(n);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        const std::uint16_t crc = quormms::QuorCrc16(bytes.data(), n);
        // The engine takes the full length and leaves out the last two bytes itself, while the
        // builder sums all it is given, hence n - 2.
        EXPECT_EQ(crc, ::QuorCrc16(std::span<const std::uint8_t>(bytes.data(), n - 2)));
        // The last two bytes are where the CRC is stored, so changing them must not change the
        // sum.
        bytes[n - 1] ^= 0xFF;
        bytes[n - 2] ^= 0x5A;
        EXPECT_EQ(quormms::QuorCrc16(bytes.data(), n), crc);
        ASSERT_TRUE(QuorWriteCrc(bytes));
        EXPECT_EQ(QuorBigEndian16(bytes.data() + n - 2), crc);
    }
    // The published check value of these parameters over "123456789".
    const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0};
    EXPECT_EQ(quormms::QuorCrc16(check, sizeof check), 0xD64E);
    const std::uint8_t two[] = {1, 2};
    // With two bytes or none there is no data to sum, and the result is 0; a length of 0 must not
    // wrap when the two are taken off.
    EXPECT_EQ(quormms::QuorCrc16(two, 2), 0);
    EXPECT_EQ(quormms::QuorCrc16(two, 0), 0);
}

TEST(QuorRuns, ExpandsLiteralsAndRepeatsAndCutsAtEitherEnd)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> src;
        std::size_t capacity;
        std::vector<std::uint8_t> out;
    };
    // A control byte below 0x80 is followed by that many literals plus one, so 0x02 brings three.
    // From 0x80 up, the next byte is repeated 257 minus the control byte times: 0xFE gives 3, 0xFF
    // gives 2 and 0x80 the longest run, 129. Both kinds stop early when input or output ends.
    const Case cases[] = {
        {"repeat three", {0xFE, 0x41}, 16, {0x41, 0x41, 0x41}},
        {"three literals", {0x02, 0x41, 0x42, 0x43}, 16, {0x41, 0x42, 0x43}},
        {"0xFF repeats twice", {0xFF, 7}, 16, {7, 7}},
        {"output full cuts a run", {0xFE, 9, 0x01, 1, 2}, 2, {9, 9}},
        {"input ends inside literals", {0x05, 1, 2}, 16, {1, 2}},
        {"repeat without its byte", {0x80}, 16, {}},
        {"mixed", {0x00, 5, 0xFD, 6, 0x01, 7, 8}, 16, {5, 6, 6, 6, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fill shows any write beyond the count returned.
        std::vector<std::uint8_t> dst(c.capacity, 0xEE);
        const std::size_t n = QuorUnpackRuns(c.src.data(), c.src.size(), dst.data(), dst.size());
        ASSERT_EQ(n, c.out.size());
        EXPECT_EQ(std::vector<std::uint8_t>(dst.begin(), dst.begin() + static_cast<long>(n)), c.out);
        for (std::size_t i = n; i < dst.size(); ++i) {
            EXPECT_EQ(dst[i], 0xEE);
        }
    }
    std::vector<std::uint8_t> big(200);
    const std::uint8_t run[] = {0x80, 3};
    EXPECT_EQ(QuorUnpackRuns(run, 2, big.data(), big.size()), 129u);
}

TEST(QuorNumbers, ReadWhatTheBuilderWrites)
{
    // 127 is the last value that takes one byte. In two bytes, 128 is added on top of the digits,
    // so 16511 is 127 * 128 + 127 + 128.
    for (const std::uint32_t value : {0u, 1u, 127u, 128u, 129u, 255u, 1000u, 16383u, 16511u}) {
        SCOPED_TRACE(value);
        std::vector<std::uint8_t> bytes;
        AppendVarNum(bytes, value);
        const std::uint8_t* pos = bytes.data();
        std::uint32_t read = 0;
        ASSERT_TRUE(QuorReadVarNum(pos, bytes.data() + bytes.size(), read));
        EXPECT_EQ(read, value);
        EXPECT_EQ(pos, bytes.data() + bytes.size());
        // A number cut after its first byte fails and leaves the position where it was, so the
        // caller can still tell where it began.
        if (bytes.size() == 2) {
            pos = bytes.data();
            EXPECT_FALSE(QuorReadVarNum(pos, bytes.data() + 1, read));
            EXPECT_EQ(pos, bytes.data());
        }
    }
    // -2048 and 2047 are the ends of the signed twelve-bit range.
    for (const std::int32_t value : {0, 1, 223, 224, 2047, -1, -2048, -100, 300}) {
        SCOPED_TRACE(value);
        std::vector<std::uint8_t> bytes;
        AppendCoord(bytes, value);
        const std::uint8_t* pos = bytes.data();
        std::int32_t read = 0;
        ASSERT_TRUE(QuorReadShortNum(pos, bytes.data() + bytes.size(), read));
        EXPECT_EQ(read, value);
        EXPECT_EQ(pos, bytes.data() + bytes.size());
    }
    // A reader accepts any second byte; a coordinate byte is no number.
    const std::uint8_t high[] = {0xFF, 0xFF};
    const std::uint8_t* pos = high;
    std::uint32_t v = 0;
    ASSERT_TRUE(QuorReadVarNum(pos, high + 2, v));
    EXPECT_EQ(v, 127u * 128 + 255 + 128);
    const std::uint8_t coordinate[] = {0xF4, 0};
    pos = coordinate;
    std::int32_t s = 0;
    EXPECT_FALSE(QuorReadShortNum(pos, coordinate + 2, s));
}
