// What the AAC Information dialog shows and hands the emulator: the property rows, the preview buffer
// and the initialisation record.

#include "sound/KelAacPreview.h"

#include <gtest/gtest.h>

#include <numeric>

// Checks the text and bytes that the AAC preview helpers produce from plain numbers and byte
// vectors, with no document or track involved. Raw values go to the formatters one by one and then
// together to the row builder, while the buffer and record cases compare bytes. Numbers are cut,
// not rounded: 3723450 ms ends in 03.4 and 127999 gives 127kbps. Audio type 3 yields an empty
// text.
TEST(AacPreview, PropertyValuesAreFormattedAsShown)
{
    const struct {
        std::uint32_t ms;
        const char* text;
    } times[] = {{3723450, "1:02:03.4"}, {59, "0:00:00.0"}, {3599999, "0:59:59.9"}, {36000000, "10:00:00.0"}};
    for (const auto& c : times) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(KelFormatAacPlayTime(c.ms), c.text);
    }
    EXPECT_EQ(KelFormatAacSamplingRate(44100), "44.100KHz");
    EXPECT_EQ(KelFormatAacSamplingRate(8000), "8.000KHz");
    EXPECT_EQ(KelFormatAacBitRate(127999), "127kbps");
    EXPECT_EQ(KelFormatAacBitRate(128000), "128kbps");
    const std::pair<std::uint32_t, const char*> types[] = {
        {0, "ADPCM(KORVEN)"}, {1, "MP3"}, {2, "AAC/HE AAC/eHE AAC"}, {3, ""}};
    for (const auto& [type, text] : types) {
        EXPECT_EQ(KelAacAudioTypeText(type), text) << type;
    }
}

TEST(AacPreview, FiveRowsInOrderWithTheirNames)
{
    // The values go in as play time, channel setting, sampling rate, bit rate and audio type, the
    // same order as the rows.
    const std::vector<KelAacInfoRow> rows = KelAacInfoRows(KelAacInfoValues{59, 128, 44100, 127999, 2});
    ASSERT_EQ(rows.size(), 5u);
    const std::uint32_t ids[] = {33078, 33079, 33080, 33081, 33082};
    const char* values[] = {"0:00:00.0", "Stereo", "44.100KHz", "127kbps", "AAC/HE AAC/eHE AAC"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].propertyId, ids[i]);
        EXPECT_EQ(rows[i].value, values[i]);
    }
    EXPECT_EQ(KelAacInfoRows(KelAacInfoValues{}).at(1).value, "Mono");
}

// The payload is the size less 3, and the buffer is that rounded up to an even number but at least
// 2048: 5000 gives 4997 and 4998, 1000 gives 997 and 2048.
TEST(AacPreview, BufferLeavesTheLastThreeBytesOutAndPadsToAnEvenSize)
{
    const struct {
        std::size_t size;
        std::size_t buffer;
        std::int32_t payload;
    } cases[] = {{1000, 2048, 997}, {5001, 4998, 4998}, {5000, 4998, 4997}, {3, 2048, 0}, {2054, 2052, 2051}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<std::uint8_t> data(c.size);
        // Counting bytes make the first byte after the payload non-zero, so one byte copied too
        // many fails the zero check below.
        std::iota(data.begin(), data.end(), std::uint8_t{1});
        KelAacPreviewBuffer buffer;
        ASSERT_TRUE(KelPrepareAacPreview(data, buffer));
        EXPECT_EQ(buffer.bytes.size(), c.buffer);
        EXPECT_EQ(buffer.payloadSize, c.payload);
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + c.payload, buffer.bytes.begin()));
        EXPECT_TRUE(
            std::all_of(buffer.bytes.begin() + c.payload, buffer.bytes.end(), [](auto b) { return b == 0; }));
    }
    // Two bytes are fewer than the three left out, so the call fails; three bytes still succeed
    // with a payload of 0.
    KelAacPreviewBuffer none;
    EXPECT_FALSE(KelPrepareAacPreview(std::vector<std::uint8_t>(2), none));
    EXPECT_TRUE(none.bytes.empty());
}

TEST(AacPreview, InitialisationRecordByPlayMode)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        const auto record = KelAacPreviewInitRecord(mode);
        std::array<std::uint8_t, 72> expected{};
        expected[0] = 2;
        expected[4] = 0x00;
        expected[5] = 0x7D; // 32000
        expected[8] = mode == 1 ? 2 : 129;
        expected[16] = 15;
        expected[24] = 1;
        // Two runs of eight entries, two bytes apart, start at offsets 28 and 44; the bytes
        // between the entries must stay zero.
        for (int i = 0; i < 8; ++i) {
            expected[28 + 2 * i] = 120;
            expected[44 + 2 * i] = i % 2 == 0 ? 12 : 13;
        }
        EXPECT_EQ(record, expected);
    }
}
