/*
 * Checks the return code and the filled record of KelAnalyseAac for raw ADTS streams and for MP4
 * files. Each table row builds a stream with one property changed from a working default and
 * passes it to ExpectAnalysis. The numbers in a row are linked: length, bit rate and data size
 * follow from the frames or from the sample tables, so changing a default means recomputing
 * several of them.
 */
#include "sound/audioinfo/KelAudioAnalysis.h"

#include "AudioStreams.h"
#include "RecordExpectations.h"

#include <gtest/gtest.h>

namespace {

// Fields are compared only when the expected code is 0, so failing rows need to give nothing but
// the code. A wrong code ends this function and not the calling loop, so the remaining rows still
// run.
void ExpectAnalysis(const Bytes& bytes, const Expected& e)
{
    KelAudioInfoRecord record;
    record.options = kAudioInfoOptionAac | kAudioInfoOptionMpeg;
    ASSERT_EQ(KelAnalyseAac(bytes.data(), bytes.size(), record), e.code);
    if (e.code == 0) {
        ExpectRecord(record, 1, e);
    }
}

// Changes the sampling rate in every frame header from frame number `from` on. The index occupies
// the middle four bits of the third ADTS header byte; the mask 0x3C clears them and keeps the
// profile and channel bits around them. It needs frames of equal length starting at offset 0.
Bytes WithFrequencyIndexFrom(Bytes frames, std::size_t frameLength, int from, int index)
{
    for (std::size_t at = frameLength * from; at + 2 < frames.size(); at += frameLength) {
        frames[at + 2] = static_cast<std::uint8_t>((frames[at + 2] & ~0x3C) | (index << 2));
    }
    return frames;
}

TEST(AdtsAnalysis, ReportsLengthRatesAndSkippedBytes)
{
    const Bytes tag = Id3v2(3, Id3v2Frame(3, "TIT2", Bytes{0} + Text("Song")));
    Bytes longTag = Id3v2(3, Bytes(40, 0));
    // The 30 bytes kept cannot hold the 40-byte body, so the tag runs past the end of the data.
    longTag.resize(30);
    Bytes cut = Adts({});
    // Removes 10 bytes of the last 64-byte frame, which leaves 99 whole frames or 6336 bytes.
    cut.resize(cut.size() - 10);
    struct Case {
        const char* name;
        Bytes bytes;
        Expected expected;
    };
    // The bit rate divides by whole seconds and not by the exact length: 6400 x 8 / 2 = 25600
    // although the sound lasts 2134 ms. With 40 frames the length is 40960 samples, 853.3 ms
    // rounded up to 854, and with no whole second the rate is 0. The cut stream has 99 x 1024
    // samples, exactly 2112 ms, and 6336 x 8 / 2 = 25344. The search for a first frame accepts one
    // at offset 4096 but not at 4097.
    const Case cases[] = {
        // 102400 samples: 2 s and 6400 samples, 6400 x 1000 / 48000 rounded up to 134.
        {"48 kHz LC stereo, 100 frames", Adts({}), {0, 2134, 6400 * 8 / 2, 48000, 48000, 0, 0, 6400}},
        {"mono", Adts({.channels = 1}), {0, 2134, 25600, 48000, 48000, 3, 0, 6400}},
        {"behind an ID3v2 tag",
         tag + Adts({}),
         {0, 2134, 25600, 48000, 48000, 0, static_cast<std::int32_t>(tag.size()), 6400}},
        {"behind junk", Bytes(33, 0x11) + Adts({}), {0, 2134, 25600, 48000, 48000, 0, 33, 6400}},
        {"under one second the bit rate is 0", Adts({.frames = 40}), {0, 854, 0, 48000, 48000, 0, 0, 2560}},
        {"a cut last frame is not counted", cut, {0, 2112, 25344, 48000, 48000, 0, 0, 6336}},
        {"Main profile", Adts({.profile = 0}), {-4}},
        {"SSR profile", Adts({.profile = 2}), {-4}},
        {"7350 Hz (index 12)", Adts({.frequencyIndex = 12}), {-4}},
        {"six channels", Adts({.channels = 6}), {-4}},
        {"96 kHz is above the AAC limit", Adts({.frequencyIndex = 0}), {-4}},
        {"ADIF", Text("ADIF") + Bytes(64, 0), {-4}},
        {"the rate changes midway", WithFrequencyIndexFrom(Adts({}), 64, 50, 4), {-3}},
        {"no frame within 4096 bytes", Bytes(4097, 0) + Adts({}), {-3}},
        {"a frame just inside the search",
         Bytes(4096, 0) + Adts({}),
         {0, 2134, 25600, 48000, 48000, 0, 4096, 6400}},
        {"eight bytes", Bytes(8, 0xFF), {-3}},
        {"a tag longer than the data", longTag, {-3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectAnalysis(c.bytes, c.expected);
    }
}

TEST(Mp4Analysis, WalksTheBoxesAndTheSampleTables)
{
    // LC 24000 Hz stereo with a backward-compatible SBR extension to 48000 Hz.
    const Bytes implicitSbr = {0x13, 0x10, 0x56, 0xE5, 0x98};
    // Object type 5: core 24000 Hz stereo, SBR 48000 Hz, then the core type.
    const Bytes explicitSbr = {0x2B, 0x11, 0x88};
    Bytes badBox = Mp4({});
    badBox[badBox.size() - 24] = 0x7F; // the mdat size now passes the end: moov comes first, still found
    Bytes brokenMoov = Mp4({});
    brokenMoov[std::string(brokenMoov.begin(), brokenMoov.end()).find("moov") - 1] = 7;
    struct Case {
        const char* name;
        Bytes bytes;
        Expected expected;
    };
    // One size for each of the 130 samples: 39000 bytes in all.
    const std::int32_t kData = 130 * 300;
    // The stts entries must add up to the media duration exactly: 129 x 1024 + 204 = 132300 is 3 s
    // at 44100, so a last entry of 203 or 205 fails. With the duration raised to 132301 as well,
    // 205 is right and the length rounds up to 3001 ms. The bit rate is not computed from the
    // data, since 39000 x 8 / 3 would be 104000, and it stays 128000 when fixed sizes shrink the
    // data to 26000 bytes. Rows with another time scale also change duration and stts to keep 3 s.
    const Case cases[] = {
        {"LC 44.1 kHz stereo", Mp4({}), {0, 3000, 128000, 44100, 44100, 0, 0, kData}},
        {"mono", Mp4({.audioSpecificConfig = {0x12, 0x08}}), {0, 3000, 128000, 44100, 44100, 3, 0, kData}},
        {"a fixed sample size",
         Mp4({.fixedSampleSize = 200}),
         {0, 3000, 128000, 44100, 44100, 0, 0, 130 * 200}},
        {"a version 1 media header",
         Mp4({.versionOneHeader = true}),
         {0, 3000, 128000, 44100, 44100, 0, 0, kData}},
        {"the sound track after a video track",
         Mp4({.videoTrackFirst = true}),
         {0, 3000, 128000, 44100, 44100, 0, 0, kData}},
        {"a duration rounded up",
         Mp4({.duration = 132301, .stts = {{129, 1024}, {1, 205}}}),
         {0, 3001, 128000, 44100, 44100, 0, 0, kData}},
        {"implicit SBR matching the time scale",
         Mp4({.timeScale = 48000,
              .duration = 144000,
              .stts = {{1, 144000}},
              .audioSpecificConfig = implicitSbr}),
         {0, 3000, 128000, 24000, 48000, 0, 0, kData}},
        {"explicit SBR matching the time scale",
         Mp4({.timeScale = 48000,
              .duration = 144000,
              .stts = {{1, 144000}},
              .audioSpecificConfig = explicitSbr}),
         {0, 3000, 128000, 24000, 48000, 0, 0, kData}},
        {"SBR that differs from the time scale", Mp4({.audioSpecificConfig = explicitSbr}), {-3}},
        {"stts one short", Mp4({.stts = {{129, 1024}, {1, 203}}}), {-3}},
        {"stts one long", Mp4({.stts = {{129, 1024}, {1, 205}}}), {-3}},
        {"a gap between two chunks", Mp4({.gapAfterChunk = 4}), {-5}},
        {"a gap after the last chunk",
         Mp4({.gapAfterChunk = 12}),
         {0, 3000, 128000, 44100, 44100, 0, 0, kData}},
        {"object type 0x6B", Mp4({.objectType = 0x6B}), {-4}},
        {"stream type 4", Mp4({.streamType = 4}), {-4}},
        {"Main object type", Mp4({.audioSpecificConfig = {0x0A, 0x10}}), {-4}},
        {"rate index 13", Mp4({.audioSpecificConfig = {0x16, 0x90}}), {-4}},
        {"five channels", Mp4({.audioSpecificConfig = {0x12, 0x28}}), {-4}},
        {"an explicit 24-bit rate",
         Mp4({.timeScale = 22000,
              .duration = 66000,
              .stts = {{1, 66000}},
              .audioSpecificConfig = {0x17, 0x80, 0x2A, 0xF8, 0x10}}),
         {0, 3000, 128000, 22000, 22000, 0, 0, kData}},
        {"a short AudioSpecificConfig", Mp4({.audioSpecificConfig = {0x12}}), {-3}},
        {"the time scale above 96 kHz",
         Mp4({.timeScale = 192000, .duration = 576000, .stts = {{1, 576000}}}),
         {-4}},
        {"the bit rate above 500000", Mp4({.averageBitRate = 600000}), {-4}},
        {"no sound track", Mp4({.handler = "vide"}), {-3}},
        {"a box size below 8", brokenMoov, {-3}},
        {"a box past the end after moov", badBox, {0, 3000, 128000, 44100, 44100, 0, 0, kData}},
        {"ftyp alone", Box("ftyp", Text("M4A ") + Bytes(4, 0)), {-3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectAnalysis(c.bytes, c.expected);
    }
}

} // namespace
