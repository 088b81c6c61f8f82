/*
 * Tests how waves are described, loaded from WAV files and kept in a table of fixed size. Stored
 * wave data begins with a format byte and a two-byte sampling rate, high byte first, and samples
 * follow. Loading checks a file against rate limits that depend on bits, channels, the extended
 * range and developer mode; a refused file must report one message and leave the wave as it was.
 */
#include "resources/strings/KelMessages.h"
#include "sound/KelAudioWaveTable.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Appends the low bytes of the value, lowest first; the count must not exceed 4, or the shift
// would reach the width of the type.
void PutLe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// A plain PCM WAV file of a ramp; `dataExtra` is added to the recorded "data" size only.
std::string Wav(int bits, int channels, std::uint32_t rate, std::uint32_t frames, std::uint32_t dataExtra = 0)
{
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t dataSize = frames * blockAlign;
    std::string out = "RIFF";
    // The 36 is what follows the size field before the samples: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's head.
    PutLe(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * blockAlign, 4);
    PutLe(out, blockAlign, 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    // With an extra of 400 and 800 real bytes the header claims 1200, while the RIFF size above
    // stays true to the file.
    PutLe(out, dataSize + dataExtra, 4);
    for (std::uint32_t i = 0; i < frames * static_cast<std::uint32_t>(channels); ++i) {
        PutLe(out, i * 97, bits / 8);
    }
    return out;
}

TEST(AudioWave, HeaderBytesOfTheLoaderFormats)
{
    const struct {
        int code;
        std::uint8_t mono;
        std::uint8_t stereo;
        int bits;
    } cases[] = {{0, 0x20, 0xA0, 4}, {1, 0x03, 0x83, 16}, {2, 0x11, 0x91, 8}, {3, 0x01, 0x81, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The stereo byte is the mono byte with 0x80 added.
        EXPECT_EQ(KelAudioWave::HeaderByteOf(c.code, 1), c.mono);
        EXPECT_EQ(KelAudioWave::HeaderByteOf(c.code, 2), c.stereo);
        // 0x56, 0x22 is 0x5622, or 22050.
        const std::uint8_t bytes[] = {c.stereo, 0x56, 0x22, 0, 0, 0, 0, 0, 0};
        KelAudioWave wave;
        wave.SetData(bytes, sizeof bytes);
        EXPECT_EQ(wave.GetBitsPerSample(), c.bits);
        EXPECT_EQ(wave.GetChannelCount(), 2);
        EXPECT_EQ(wave.GetSamplingRate(), 22050);
        // The mask leaves out the stereo bit, so codes 1 and 3 have no flags while 0 and 2 do.
        EXPECT_EQ(wave.HasNoFormatFlags(), (c.stereo & 0x70) == 0);
        // Six sample bytes at 22050 Hz: well under a millisecond.
        EXPECT_EQ(wave.GetLengthMs(), 0u);
    }
}

TEST(AudioWave, DescriptionAndLength)
{
    // 0x1F40 is 8000; with no bytes after the header the length is 0, but the description is
    // complete.
    const std::uint8_t header[] = {0x03, 0x1F, 0x40};
    KelAudioWave wave;
    wave.SetData(header, sizeof header);
    EXPECT_EQ(wave.GetDescription(), "16bit PCM 8.000kHz mono");
    EXPECT_EQ(wave.GetLengthMs(), 0u);
    std::vector<std::uint8_t> adpcm = {0xA0, 0x56, 0x22};
    adpcm.resize(3 + 22050, 0); // a frame per byte: one second
    wave.SetData(adpcm.data(), adpcm.size());
    EXPECT_EQ(wave.GetDescription(), "4bit ADPCM 22.050kHz stereo");
    EXPECT_EQ(wave.GetLengthMs(), 1000u);
    KelAudioWave empty;
    EXPECT_EQ(empty.GetSamplingRate(), 0);
    EXPECT_EQ(empty.GetLengthMs(), 0u);
}

// Sixteen-bit input keeps its format with the extended flag and turns into ADPCM without it.
// Message 10 covers a rate outside the limits, a wrong extension and contents that are no wave; 9
// is for data shorter than claimed and 25012 for a file that is not there. The lower rate limit is
// 4000, so 3999 is refused.
TEST(AudioWave, LoadFileAppliesThePhonesLimits)
{
    KelTempDir dir;
    const struct Case {
        const char* name;
        std::string bytes; // empty: no file
        bool extended;
        bool developer;
        std::uint32_t message; // 0: loaded
        std::uint8_t header;
    } cases[] = {
        {"flag keeps 16 bits.wav", Wav(16, 1, 8000, 800), true, false, 0, 0x03},
        {"no flag gives ADPCM.wav", Wav(16, 1, 8000, 800), false, false, 0, 0x20},
        {"developer keeps 16 bits.wav", Wav(16, 1, 8000, 800), true, true, 0, 0x03},
        {"stereo ADPCM above 12000.wav", Wav(16, 2, 22050, 2205), false, false, 10, 0},
        {"stereo ADPCM for a developer.wav", Wav(16, 2, 22050, 2205), false, true, 0, 0xA0},
        {"3999 Hz.wav", Wav(8, 1, 3999, 400), false, false, 10, 0},
        {"4000 Hz.wav", Wav(8, 1, 4000, 400), false, false, 0, 0x11},
        {"8-bit stereo.wav", Wav(8, 2, 4000, 400), false, false, 0, 0x91},
        {"8-bit stereo above 6000.wav", Wav(8, 2, 8000, 800), false, false, 10, 0},
        {"wrong extension.wave", Wav(8, 1, 8000, 800), false, false, 10, 0},
        {"not a wave.wav", std::string(100, 'x'), false, false, 10, 0},
        {"data shorter than recorded.wav", Wav(8, 1, 8000, 800, 400), false, false, 9, 0},
        {"missing.wav", "", false, false, 25012, 0},
    };
    // Earlier contents, set before every load, show whether a failed one changes anything.
    const std::uint8_t old[] = {0x01, 0x1F, 0x40, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        if (!c.bytes.empty()) {
            KelTempDir::WriteBytes(path, c.bytes);
        }
        KelAudioWave wave;
        wave.SetData(old, sizeof old);
        wave.SetName("old.wav");
        // Must exist before the load so that it catches the message.
        KelMessageRecorder messages;
        const bool loaded = wave.LoadFile(path, c.extended, c.developer);
        EXPECT_EQ(loaded, c.message == 0);
        if (c.message != 0) {
            EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{c.message});
            EXPECT_EQ(wave.GetData(), std::vector<std::uint8_t>(old, old + sizeof old));
            EXPECT_EQ(wave.GetName(), "old.wav");
            continue;
        }
        EXPECT_TRUE(messages.Ids().empty());
        ASSERT_GE(wave.GetData().size(), 3u);
        EXPECT_EQ(wave.GetData()[0], c.header);
        EXPECT_EQ(wave.GetName(), c.name);
        // A loose bound: the files that load last 100 ms, such as 800 frames at 8000 Hz.
        EXPECT_GT(wave.GetLengthMs(), 20u);
    }
}

// A highest rate of 0 means that the format is not allowed at all, as for 16 bits outside the
// extended range, even for a developer. Developer mode lifts the normal stereo limits to twice
// their value, 12000 to 24000 for 4 bits and 6000 to 12000 for 8.
TEST(AudioWave, RateLimitsByRangeAndDeveloperMode)
{
    const struct {
        int bits;
        int channels;
        bool extended;
        bool developer;
        std::int32_t highest;
    } cases[] = {
        {4, 1, false, false, 24000}, {4, 2, false, false, 12000}, {8, 1, false, false, 12000},
        {8, 2, false, false, 6000},  {16, 1, false, false, 0},    {4, 2, false, true, 24000},
        {8, 2, false, true, 12000},  {16, 1, false, true, 0},     {4, 1, true, false, 48000},
        {4, 2, true, false, 24000},  {8, 2, true, false, 12000},  {16, 1, true, false, 12000},
        {16, 2, true, false, 6000},  {16, 2, true, true, 48000},  {4, 1, true, true, 48000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + "/" + std::to_string(c.channels) + (c.extended ? " ext" : "") +
                     (c.developer ? " dev" : ""));
        EXPECT_EQ(KelAudioWave::HighestRate(c.bits, c.channels, c.extended, c.developer), c.highest);
    }
}

TEST(AudioWaveTable, ThirtyThirdItemIsRefusedAndKeptByTheCaller)
{
    KelAudioWaveTable table;
    for (int i = 0; i < KelAudioWaveTable::kSlotCount; ++i) {
        auto item = std::make_unique<KelAudioWave>();
        // Slots are handed out in order from 0, and the returned number is the slot used.
        ASSERT_EQ(table.Add(item), i);
    }
    auto extra = std::make_unique<KelAudioWave>();
    EXPECT_EQ(table.FindFreeSlot(), -1);
    // Add takes the pointer by reference, so a full table can refuse the item and leave it with
    // the caller, as the next check shows.
    EXPECT_EQ(table.Add(extra), -1);
    EXPECT_NE(extra, nullptr);
    EXPECT_EQ(table.GetCount(), 32);
}

} // namespace
