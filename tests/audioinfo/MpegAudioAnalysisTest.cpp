#include "sound/audioinfo/KelAudioAnalysis.h"

#include "AudioStreams.h"
#include "RecordExpectations.h"

#include <gtest/gtest.h>

namespace {

TEST(MpegAudioAnalysis, CountsFramesBehindAndBeforeTags)
{
    const Bytes tag = Id3v2(3, Id3v2Frame(3, "TPE1", Bytes{0} + Text("Band")));
    const Bytes trailer = Id3v1("Title", "1999", 0, 3, 17);
    Bytes brokenTag = Id3v2(3, Bytes(50, 0));
    brokenTag.resize(20);
    struct Case {
        const char* name;
        Bytes bytes;
        Expected expected; // the extended rate is the rate
    };
    // MPEG-1 layer III 128 kbit/s 44.1 kHz: 417-byte frames of 1152 samples; 50 frames are 57600 samples.
    const Case cases[] = {
        {"MPEG-1 layer III", Mpeg({}), {0, 1307, 128000, 44100, 0, 1, 0, 50 * 417}},
        {"behind an ID3v2 tag",
         tag + Mpeg({}),
         {0, 1307, 128000, 44100, 0, 1, static_cast<std::int32_t>(tag.size()), 50 * 417}},
        {"before an ID3v1 tag", Mpeg({}) + trailer, {0, 1307, 128000, 44100, 0, 1, 0, 50 * 417}},
        {"behind junk", Bytes(10, 0x11) + Mpeg({}), {0, 1307, 128000, 44100, 0, 1, 0, 50 * 417}},
        {"mono", Mpeg({.channelMode = 3}), {0, 1307, 128000, 44100, 0, 3, 0, 50 * 417}},
        // 1152 samples at 24 kHz, 144 x 64000 / 24000 = 384 bytes a frame.
        {"MPEG-2 layer II",
         Mpeg({.frames = 30, .version = 2, .layer = 2, .bitRateIndex = 8, .rateIndex = 1}),
         {0, 1440, 64000, 24000, 0, 1, 0, 30 * 384}},
        // 576 samples at 22.05 kHz, 72 x 64000 / 22050 = 208 bytes.
        {"MPEG-2 layer III",
         Mpeg({.frames = 60, .version = 2, .bitRateIndex = 8}),
         {0, 1568, 64000, 22050, 0, 1, 0, 60 * 208}},
        // 384 samples at 48 kHz, (12 x 256000 / 48000) x 4 = 256 bytes.
        {"MPEG-1 layer I",
         Mpeg({.frames = 250, .layer = 3, .bitRateIndex = 8, .rateIndex = 1}),
         {0, 2000, 256000, 48000, 0, 1, 0, 250 * 256}},
        // 2 s of alternating 128 and 160 kbit/s frames: the bit rate comes from the bytes.
        {"variable",
         Mpeg({.frames = 100, .otherBitRateEvery = 2}),
         {0, 2613, (50 * 417 + 50 * 522) * 8 / 2, 44100, 0, 1, 0, 50 * 417 + 50 * 522}},
        {"variable under one second",
         Mpeg({.frames = 20, .otherBitRateEvery = 2}),
         {0, 523, 0, 44100, 0, 1, 0, 10 * 417 + 10 * 522}},
        {"no frame", Bytes(5000, 0), {-3}},
        {"a tag longer than the data", brokenTag, {-3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelAudioInfoRecord record;
        ASSERT_EQ(KelAnalyseMpegAudio(c.bytes.data(), c.bytes.size(), record), c.expected.code);
        if (c.expected.code == 0) {
            Expected e = c.expected;
            e.extendedRate = e.samplingRate;
            ExpectRecord(record, 0, e);
        }
    }
}

} // namespace
