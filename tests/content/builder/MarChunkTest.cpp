/*
 * Builds MAR chunks around generated ADTS bytes, compares their layout and reads them back. Build
 * writes a chunk from the KelAacData given to SetAacData, and Parse makes a KelAacData of its own
 * from the bytes given to SetChunkBytes. Build hands out the body without the chunk header, which
 * is also the form Parse expects, so BuildBody can feed the reading tests directly. The AI field
 * and the option flag bytes go through the same class.
 */
#include "content/builder/KelMarChunk.h"
#include "content/builder/QuorChunks.h"
#include "sound/KelAacData.h"

#include "tests/support/AdtsFrames.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives 200 AAC bytes, 4 times 50. The check is an EXPECT because ASSERT works only in functions
// that return void.
KelAacData MakeData(int channels = 2)
{
    KelAacData data;
    EXPECT_TRUE(data.SetData(MakeAdtsFrames(4, 4, channels, 50)));
    return data;
}

Bytes BuildBody(KelAacData& data)
{
    KelMarChunk chunk;
    chunk.SetAacData(&data);
    std::uint32_t length = 0;
    const std::uint8_t* body = chunk.Build(length);
    EXPECT_NE(body, nullptr);
    return Bytes(body, body + length);
}

TEST(MarChunk, BuildsTheLayout)
{
    KelAacData data = MakeData();
    KelMarChunk chunk;
    chunk.SetAacData(&data);
    std::uint32_t length = 0;
    ASSERT_NE(chunk.Build(length), nullptr);
    const Bytes all(chunk.GetChunkBytes().GetData(),
                    chunk.GetChunkBytes().GetData() + chunk.GetChunkBytes().GetSize());
    // The 23 bytes are the chunk header (8), channel mode (1), bit rate (4), sampling frequency
    // (2) and the Mad identifier with its size (8). The chunk thus has 223 bytes, and the returned
    // length is 215.
    ASSERT_EQ(all.size(), 23u + 200);
    EXPECT_EQ(length, all.size() - 8);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 4), (Bytes{'M', 'A', 'R', 0}));
    EXPECT_EQ(QuorReadU32(all.data() + 4), length);
    EXPECT_EQ(all[8], KelAacData::kStereo);
    EXPECT_EQ(QuorReadU32(all.data() + 9), data.GetBitRate());
    EXPECT_EQ(QuorReadU16(all.data() + 13), 44100);
    EXPECT_EQ(Bytes(all.begin() + 15, all.begin() + 19), (Bytes{'M', 'a', 'd', 0}));
    EXPECT_EQ(QuorReadU32(all.data() + 19), 200u);
    EXPECT_EQ(Bytes(all.begin() + 23, all.end()), data.GetBytes());
    EXPECT_EQ(chunk.GetHeaderSize(), 23u);
    EXPECT_EQ(chunk.GetPlayTime(), data.GetPlayLength());
}

TEST(MarChunk, NothingToBuildWithoutBytes)
{
    KelMarChunk chunk;
    // Starting from 7 shows that a failed Build sets the length to 0 itself.
    std::uint32_t length = 7;
    EXPECT_EQ(chunk.Build(length), nullptr);
    EXPECT_EQ(length, 0u);
    // A data object without bytes must act like no data object.
    KelAacData empty;
    chunk.SetAacData(&empty);
    EXPECT_EQ(chunk.Build(length), nullptr);
    EXPECT_EQ(chunk.GetHeaderSize(), 0u);
    EXPECT_EQ(chunk.GetPlayTime(), 0u);
    EXPECT_TRUE(chunk.WriteAiField().empty());
}

TEST(MarChunk, BuildThenParseRoundTrips)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        KelAacData data = MakeData(channels);
        const Bytes body = BuildBody(data);
        KelMarChunk reader;
        reader.SetChunkBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        const KelAacData* parsed = reader.Parse();
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(parsed->GetChannelMode(), data.GetChannelMode());
        EXPECT_EQ(parsed->GetBitRate(), data.GetBitRate());
        EXPECT_EQ(parsed->GetSamplingRate(), data.GetSamplingRate());
        EXPECT_EQ(parsed->GetBytes(), data.GetBytes());
        // Ownership moves to the caller without a copy, so the pointer from Parse is still the
        // same object.
        const auto taken = reader.ReleaseParsedData();
        EXPECT_EQ(taken.get(), parsed);
    }
}

TEST(MarChunk, MalformedChunksAreRefused)
{
    KelAacData data = MakeData(2);
    const Bytes good = BuildBody(data);
    struct Case {
        const char* name;
        Bytes body;
    };
    // Offsets in a body are those of the layout test less 8: mode 0, bit rate 1, frequency 5, Mad
    // 7, its size 11, AAC bytes 15. The flips in bytes 4 and 6 change the lowest bit of rate and
    // frequency, so Parse has to compare them exactly with the values of the AAC bytes.
    Bytes madZero = good;
    QuorPutU32(madZero.data() + 11, 0);
    Bytes extra = good;
    extra.push_back(0);
    Bytes wrongMode = good;
    wrongMode[0] = KelAacData::kMono;
    Bytes wrongRate = good;
    wrongRate[4] ^= 1;
    Bytes wrongFrequency = good;
    wrongFrequency[6] ^= 1;
    Bytes wrongTag = good;
    wrongTag[7] = 'X';
    Bytes madTooLong = good;
    // The size lies just below the 32-bit limit: adding the 23 bytes in front of the data would
    // wrap to 7 and look small.
    QuorPutU32(madTooLong.data() + 11, 0xFFFFFFF0u);
    const Case cases[] = {
        {"size 14", Bytes(good.begin(), good.begin() + 14)},
        {"empty", {}},
        {"Mad size 0", madZero},
        {"extra byte after the AAC bytes", extra},
        {"header says mono, bytes are stereo", wrongMode},
        {"bit rate disagrees", wrongRate},
        {"sampling frequency disagrees", wrongFrequency},
        {"not Mad", wrongTag},
        {"Mad size past the end", madTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelMarChunk reader;
        reader.SetChunkBytes(c.body.data(), static_cast<std::uint32_t>(c.body.size()));
        EXPECT_EQ(reader.Parse(), nullptr);
    }
}

TEST(MarChunk, AiFieldAndGain)
{
    KelAacData data = MakeData();
    data.SetFileOffset(0x01020304);
    data.SetGain(-3);
    KelMarChunk chunk;
    chunk.SetAacData(&data);
    // Bytes 1 to 4 hold the file offset, 5 to 8 the AAC size and byte 10 the gain, stored as minus
    // twice its value, so -3 gives 6.
    EXPECT_EQ(chunk.WriteAiField(), (Bytes{2, 1, 2, 3, 4, 0, 0, 0, 200, 0, 6}));

    struct Case {
        std::uint8_t stored;
        std::int32_t gain;
    } cases[] = {{7, -3}, {6, -3}, {0, 0}, {0xFE, 1}, {0xFD, 1}};
    // Reading takes the byte as signed, halves it towards zero and turns the sign: 7 gives -3, and
    // 0xFD, which is -3, gives 1. The gain lands in data, the object the chunk was given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Bytes field(11, 0);
        field[10] = c.stored;
        EXPECT_TRUE(chunk.ReadAiGain(field));
        EXPECT_EQ(data.GetGain(), c.gain);
    }
    // Ten bytes end just before the gain byte.
    EXPECT_FALSE(chunk.ReadAiGain(Bytes(10, 7)));
}

// The AAC bit is bit 0 of the fourth byte, which a three-byte string gains on the way. The update
// works in place, up to ten bytes.
TEST(MarChunk, FlagBytesCarryTheAacBit)
{
    KelAacData data = MakeData();
    KelAacData none;
    KelMarChunk with;
    with.SetAacData(&data);
    KelMarChunk without;
    without.SetAacData(&none);
    struct Case {
        const char* name;
        KelMarChunk* chunk;
        Bytes in, out;
    } cases[] = {
        {"new document bytes grow to four", &with, {0, 1, 0}, {0, 1, 0, 1}},
        {"bit cleared without data", &without, {0, 1, 0, 0xFF}, {0, 1, 0, 0xFE}},
        {"ten bytes are handled", &with, Bytes(10, 0), {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"eleven bytes stay", &with, Bytes(11, 0), Bytes(11, 0)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.in;
        c.chunk->UpdateFlagBytes(bytes);
        EXPECT_EQ(bytes, c.out);
    }
}

} // namespace
