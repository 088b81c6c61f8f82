/*
 * Checks the 4-bit ADPCM encoder against worked values, at its limits, in stereo and through the
 * file loader. An encoder carries a predicted value and a step from one sample to the next, so a
 * code depends on the samples before it, and Reset returns both to their starting values. Stereo
 * therefore needs a separate state per channel.
 */
#include "sound/audiofile/KelAdpcmEncoder.h"

#include "SoundFiles.h"
#include "sound/audiofile/KelAudioFileLoader.h"

#include <gtest/gtest.h>

namespace {

TEST(AdpcmEncoder, EncodesFromTheResetState)
{
    struct Case {
        const char* name;
        std::vector<std::int16_t> samples;
        Bytes bytes;
        std::int32_t predicted;
        std::int32_t step;
    };
    // The first sample of a pair takes the low four bits. In 0xB7 the 7 stands for 1000 and the B,
    // 8 + 3, for the fall to 0, where 8 is the sign. The predicted value goes from 236 to 236 -
    // 266 = -30. The next step is 273 x 230 / 256, cut to 245.
    const Case cases[] = {
        // q = 31, j = 7, delta = 127 + 63 + 31 + 15.
        {"1000", {1000}, {0x07}, 236, 304},
        // d = -236, q = 76, j = 3, delta = 152 + 76 + 38; step 304 x 230 / 256.
        {"1000 then 0", {1000, 0}, {0xB7}, -30, 273},
        // d = 30 is below q = 68: only the eighth (34) is added.
        {"a third sample opens a byte", {1000, 0, 0}, {0xB7, 0x00}, 4, 245},
        // The eighth overshoots and comes back; the step stays at its floor.
        {"silence", {0, 0}, {0x80}, 0, 127},
        {"-1000", {-1000}, {0x0F}, -236, 304},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelAdpcmEncoder encoder;
        // The filler shows that an odd last sample writes the whole byte: its upper half comes out
        // as 0, not as A.
        Bytes out(c.bytes.size(), 0xAA);
        encoder.Encode(c.samples.data(), out.data(), c.samples.size());
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(encoder.GetPredicted(), c.predicted);
        EXPECT_EQ(encoder.GetStep(), c.step);
    }
}

TEST(AdpcmEncoder, TheStateStaysInsideItsRanges)
{
    KelAdpcmEncoder encoder;
    int maxStep = 0;
    // Swinging between the two extremes gives large differences, which drive the step up to its
    // cap and push the prediction towards both ends of the 16-bit range.
    for (int i = 0; i < 200; ++i) {
        const int code = encoder.EncodeSample(i % 2 ? 32767 : -32768);
        EXPECT_GE(code, 0);
        EXPECT_LE(code, 15);
        maxStep = std::max(maxStep, encoder.GetStep());
        EXPECT_GE(encoder.GetPredicted(), -32768);
        EXPECT_LE(encoder.GetPredicted(), 32767);
    }
    EXPECT_EQ(maxStep, 24576);
    encoder.Reset();
    EXPECT_EQ(encoder.GetPredicted(), 0);
    EXPECT_EQ(encoder.GetStep(), 127);
}

TEST(AdpcmEncoder, StereoIsOneFramePerByteFromTwoStates)
{
    const std::vector<std::int16_t> frames = {1000, -1000, 0, 5000, 0, -7};
    Bytes out(3);
    EXPECT_EQ(KelAdpcmEncodeFrames(frames.data(), 3, 2, out.data()), 3u);
    KelAdpcmEncoder left;
    KelAdpcmEncoder right;
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Left goes in the low half and right in the high half, so three frames fill three bytes.
        EXPECT_EQ(out[k] & 0x0F, left.EncodeSample(frames[2 * k]));
        EXPECT_EQ(out[k] >> 4, right.EncodeSample(frames[2 * k + 1]));
    }
}

TEST(AdpcmEncoder, ThreeStereoFramesOfAFileGiveThreeBytes)
{
    struct Case {
        const char* fileName;
        Bytes bytes;
    };
    const Case cases[] = {{"a.wav", Wav16(2, 8000, 3)}, {"a.aiff", Aiff16(2, 8000, 3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        KelAudioFileLoader loader;
        std::uint8_t reason = 0;
        ASSERT_TRUE(loader.LoadBytes(c.fileName, c.bytes, 4, reason));
        EXPECT_EQ(loader.GetFormatCode(), KelAudioFileLoader::kAdpcm4);
        EXPECT_EQ(loader.GetChannelCount(), 2);
        EXPECT_EQ(loader.GetDataSize(), 3u);
    }
}

} // namespace
