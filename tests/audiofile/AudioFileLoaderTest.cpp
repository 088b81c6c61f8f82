/*
 * Runs KelAudioFileLoader over WAV and AIFF fixtures that libsndfile writes into memory, and
 * compares the chosen sample size, the load result, the reason code and the converted bytes.
 * ChooseSampleSize and Load take a path, so their tests put the bytes into a KelTempDir first; the
 * conversion and malformed-data tests hand the bytes to LoadBytes together with a file name. The
 * tests are mostly tables whose rows carry a name for SCOPED_TRACE. Each row builds its own
 * loader, so the getters read after a load cannot show the result of an earlier row.
 */
#include "sound/audiofile/KelAudioFileLoader.h"

#include "SoundFiles.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

// Patches the bits-per-sample field: the chunk's data starts 8 bytes after its header, and the
// field lies 14 bytes into that data. The byte rate and block size keep the values libsndfile
// wrote, so only the bit depth differs. The file is taken by value, which leaves the caller's
// bytes as they were.
Bytes WithBits(Bytes file, std::uint16_t bits)
{
    PutLe16(file, FindChunk(file, "fmt ") + 8 + 14, bits);
    return file;
}

Bytes Wav24(int channels, int rate, std::size_t frames)
{
    return WriteSoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_24, channels, rate, Ramp(frames, channels));
}

TEST(AudioFileLoader, ChoosesTheSampleSizeAndLoadsAtIt)
{
    // Zero can mark a row that is not loaded because the sizes the table asks for are 4, 8 and 16.
    constexpr int kNoLoad = 0;
    constexpr std::uint8_t kLoaded = KelAudioFileLoader::kReasonNone;
    struct Case {
        const char* name;
        const char* fileName;
        Bytes bytes;
        bool extendedRange;
        bool developerMode;
        int size;     // what ChooseSampleSize answers
        // Independent of size: a row that ChooseSampleSize refuses with -1 can still be loaded at
        // a given size, which shows the reason Load itself gives.
        int loadSize; // the size Load is asked for (kNoLoad: not loaded)
        // Read only when the row is loaded; rows with kNoLoad carry a 0 that is not compared.
        std::uint8_t reason;
    };
    // The data rate is rate x channels x bytes per sample. 8000 x 2 x 2 = 32000 B/s is too much
    // while 8000 x 1 x 2 = 16000 B/s passes, so the rows bracket the limit. At 4 bits the first
    // sound needs 8000 B/s and fits, but 44.1 kHz stereo still needs 44100 B/s and gets -1. The
    // durations bracket another limit: 120 frames at 8000 Hz are 15 ms, 168 frames are 21 ms.
    const Case cases[] = {
        {"16-bit stereo 8 kHz, extended: 32000 B/s falls back to ADPCM", "a.wav", Wav16(2, 8000, 800), true,
         false, 4, 4, kLoaded},
        {"the same in developer mode", "a.wav", Wav16(2, 8000, 800), true, true, 16, 16, kLoaded},
        {"16-bit stereo 8 kHz without the flag", "a.wav", Wav16(2, 8000, 800), false, false, 4, kNoLoad, 0},
        {"16-bit stereo 44.1 kHz, extended: too fast even as ADPCM", "a.wav", Wav16(2, 44100, 4410), true,
         false, -1, kNoLoad, 0},
        {"16-bit mono 8 kHz, extended: 16000 B/s stays 16-bit", "a.wav", Wav16(1, 8000, 800), true, false, 16,
         16, kLoaded},
        {"15 ms is refused", "a.wav", Wav8(1, 8000, 120), false, false, -1, kNoLoad, 0},
        {"21 ms passes", "a.wav", Wav8(1, 8000, 168), false, false, 8, 8, kLoaded},
        {"8-bit stereo 16 kHz is over the data rate", "a.wav", Wav8(2, 16000, 1600), false, false, -1,
         kNoLoad, 0},
        {"developer mode lifts the data rate", "a.wav", Wav8(2, 16000, 1600), false, true, 8, 8, kLoaded},
        {"3999 Hz is refused", "a.wav", Wav8(1, 3999, 400), false, false, -1, kNoLoad, 0},
        {"4000 Hz passes", "a.wav", Wav8(1, 4000, 400), false, false, 8, kNoLoad, 0},
        {"three channels are refused", "a.wav", Wav16(3, 8000, 800), true, true, -1, kNoLoad, 0},
        {"12-bit is refused", "a.wav", WithBits(Wav16(1, 8000, 800), 12), true, false, -1, 16,
         KelAudioFileLoader::kReasonNotConvertible},
        {"24-bit, extended, passes as 16 and is not convertible", "a.wav", Wav24(1, 8000, 800), true, false,
         16, 16, KelAudioFileLoader::kReasonNotConvertible},
        {"24-bit without the flag becomes ADPCM and is not convertible", "a.wav", Wav24(1, 8000, 800), false,
         false, 4, 4, KelAudioFileLoader::kReasonNotConvertible},
        {"upper-case .AIFF is AIFF", "a.AIFF", Aiff16(1, 8000, 800), false, false, 4, 4, kLoaded},
        {".aif is AIFF", "a.aif", Aiff8(1, 8000, 800), false, false, 8, 8, kLoaded},
        {"upper-case .WAV is WAV", "a.WAV", Wav8(1, 8000, 800), false, false, 8, 8, kLoaded},
        {".wave is refused", "a.wave", Wav8(1, 8000, 800), false, false, -1, 8,
         KelAudioFileLoader::kReasonWrongExtension},
        {"an AIFF named .wav is refused", "a.wav", Aiff8(1, 8000, 800), false, false, -1, 8,
         KelAudioFileLoader::kReasonNotConvertible},
    };
    KelTempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.fileName;
        // Rows reuse the same names in one directory, so the file has to be written again before
        // each check; otherwise a row would be judged on the bytes of the row before it.
        KelTempDir::WriteBytes(path, std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(KelAudioFileLoader::ChooseSampleSize(path, c.extendedRange, c.developerMode), c.size);
        if (c.loadSize == kNoLoad) {
            continue;
        }
        KelAudioFileLoader loader;
        // Starts at a filler value so that a Load that fails without setting the reason does not
        // match the expected code by chance.
        std::uint8_t reason = 0xEE;
        EXPECT_EQ(loader.Load(path, c.loadSize, reason), c.reason == kLoaded);
        if (c.reason != kLoaded) {
            EXPECT_EQ(reason, c.reason);
            // A refused load must leave no data behind, so callers can rely on the size as well as
            // on the return value.
            EXPECT_EQ(loader.GetDataSize(), 0u);
        } else {
            EXPECT_GT(loader.GetDataSize(), 0u);
        }
    }
}

// A missing file is reported through the return value and the reason code, not by an exception
// that reaches the caller. ChooseSampleSize answers -1 even with both permissive flags set, so
// neither flag hides a file that cannot be read.
TEST(AudioFileLoader, AFileThatCannotBeReadIsAnException)
{
    KelTempDir dir;
    KelAudioFileLoader loader;
    std::uint8_t reason = 0;
    EXPECT_FALSE(loader.Load(dir / "missing.wav", 8, reason));
    EXPECT_EQ(reason, KelAudioFileLoader::kReasonException);
    EXPECT_EQ(KelAudioFileLoader::ChooseSampleSize(dir / "missing.wav", true, true), -1);
}

// The loader's result for each row of the conversion tables, against the samples the fixture holds.
TEST(AudioFileLoader, ConvertsByTheFileAndTheTargetSize)
{
    // Interleaved stereo puts negative values in the second channel: 0, -997, 1994, -2991 and so
    // on. They show errors in sign handling that the mono ramp, with no negative values, cannot.
    const std::vector<std::int16_t> stereo = Ramp(5, 2);
    const std::vector<std::int16_t> mono = Ramp(5, 1);
    // Expected result of a 16-to-8-bit conversion: the low byte is dropped without rounding. For
    // example -997 is 0xFC1B and gives 0xFC, which is -4 as a signed byte.
    auto highBytes = [](const std::vector<std::int16_t>& s) {
        Bytes out;
        for (std::int16_t v : s) {
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
        }
        return out;
    };
    // Expected 16-bit output whatever the byte order of the source file: -997 becomes 0x1B, 0xFC.
    auto littleEndian = [](const std::vector<std::int16_t>& s) {
        Bytes out;
        for (std::int16_t v : s) {
            out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
        }
        return out;
    };
    // libsndfile stores 8-bit data as the high byte of the 16-bit samples (WAV adds 128).
    Bytes unsignedHigh = highBytes(stereo);
    // Adding 128 moves signed bytes to the unsigned range of 8-bit WAV, and the cast wraps the
    // sum: 0xFC becomes 0x7C, and silence becomes 0x80.
    for (auto& b : unsignedHigh) {
        b = static_cast<std::uint8_t>(b + 128);
    }
    struct Case {
        const char* name;
        const char* fileName;
        Bytes bytes;
        int size;
        // Depends on the file as well as on the requested size: 8-bit WAV data stays unsigned even
        // when 16 is asked for, while 16-bit WAV data reduced to 8 comes out signed.
        int formatCode;
        int channels;
        Bytes data;
    };
    const Case cases[] = {
        {"WAV 8-bit stays unsigned", "a.wav",
         WriteSoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 8000, stereo), 16,
         KelAudioFileLoader::kPcm8Unsigned, 2, unsignedHigh},
        {"WAV 16 to 16 is a copy", "a.wav", WriteSoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, stereo),
         16, KelAudioFileLoader::kPcm16, 2, littleEndian(stereo)},
        {"WAV 16 to 8 keeps the high bytes", "a.wav",
         WriteSoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, mono), 8, KelAudioFileLoader::kPcm8Signed,
         1, highBytes(mono)},
        {"AIFF 16 to 16 swaps to little-endian", "a.aiff",
         WriteSoundFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 8000, stereo), 16, KelAudioFileLoader::kPcm16,
         2, littleEndian(stereo)},
        {"AIFF 16 to 8 keeps the high bytes", "a.aiff",
         WriteSoundFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 8000, stereo), 8,
         KelAudioFileLoader::kPcm8Signed, 2, highBytes(stereo)},
        {"AIFF 8-bit is copied whatever size is asked", "a.aiff",
         WriteSoundFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 2, 8000, stereo), 16,
         KelAudioFileLoader::kPcm8Signed, 2, highBytes(stereo)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelAudioFileLoader loader;
        std::uint8_t reason = 0;
        // The getters below mean nothing after a failed load, so a failure here ends the whole
        // test and the remaining rows do not run.
        ASSERT_TRUE(loader.LoadBytes(c.fileName, c.bytes, c.size, reason));
        EXPECT_EQ(loader.GetFormatCode(), c.formatCode);
        EXPECT_EQ(loader.GetChannelCount(), c.channels);
        EXPECT_EQ(loader.GetSamplingRate(), 8000);
        EXPECT_EQ(Bytes(loader.GetData(), loader.GetData() + loader.GetDataSize()), c.data);
    }
}

TEST(AudioFileLoader, SoundDataShorterThanAnnouncedOrEmptyIsNotConvertible)
{
    // Cuts bytes off the end without touching the size fields, so the last chunk announces more
    // data than the file holds.
    auto truncated = [](Bytes file, std::size_t cut) {
        file.resize(file.size() - cut);
        return file;
    };
    // Raises the frame count in COMM and leaves SSND alone. The count is a big-endian 32-bit
    // number behind the 2-byte channel count, hence offset 8 + 2. With 400 stereo 16-bit frames
    // the header then promises 401 x 4 = 1604 bytes against 1600 present.
    auto moreFrames = [](Bytes file) {
        const std::size_t comm = FindChunk(file, "COMM");
        const std::uint32_t frames = (std::uint32_t{file[comm + 10]} << 24) |
                                     (std::uint32_t{file[comm + 11]} << 16) |
                                     (std::uint32_t{file[comm + 12]} << 8) | file[comm + 13];
        PutBe32(file, comm + 10, frames + 1);
        return file;
    };
    // Makes the RIFF form end 10 bytes before the file does. The sound bytes are all there, but
    // the data chunk reaches beyond the form that contains it, and that alone must be enough to
    // refuse it.
    auto shortRiff = [](Bytes file) {
        PutLe32(file, 4, static_cast<std::uint32_t>(file.size() - 8 - 10));
        return file;
    };
    struct Case {
        const char* name;
        const char* fileName;
        Bytes bytes;
        int size;
    };
    const Case cases[] = {
        {"WAV data chunk cut short", "a.wav", truncated(Wav16(1, 8000, 400), 10), 16},
        {"WAV 8-bit data chunk cut short", "a.wav", truncated(Wav8(1, 8000, 400), 1), 8},
        {"WAV data chunk past the RIFF form", "a.wav", shortRiff(Wav16(1, 8000, 400)), 16},
        {"WAV 8-bit with an empty data chunk", "a.wav",
         WriteSoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, {}), 8},
        {"WAV 16-bit with an empty data chunk", "a.wav",
         WriteSoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, {}), 16},
        {"AIFF with one frame more than its sound data", "a.aiff", moreFrames(Aiff16(2, 8000, 400)), 4},
        {"AIFF 8-bit with one frame more", "a.aiff", moreFrames(Aiff8(1, 8000, 400)), 8},
        {"AIFF whose SSND passes the end of the file", "a.aiff", truncated(Aiff16(1, 8000, 400), 2), 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelAudioFileLoader loader;
        std::uint8_t reason = 0;
        EXPECT_FALSE(loader.LoadBytes(c.fileName, c.bytes, c.size, reason));
        EXPECT_EQ(reason, KelAudioFileLoader::kReasonNotConvertible);
        EXPECT_EQ(loader.GetDataSize(), 0u);
    }
}

// An odd data size ends in half a sample: it is kept as a sample with a zero high byte.
TEST(AudioFileLoader, AnOddSixteenBitDataChunkIsPaddedWithZero)
{
    Bytes file = Wav16(1, 8000, 400);
    const std::size_t data = FindChunk(file, "data");
    // One more byte turns 800 data bytes into 801. Both the data size and the RIFF size must
    // follow; the RIFF size is set last because it is computed from the grown file.
    file.push_back(0x7F);
    PutLe32(file, data + 4, 801);
    PutLe32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    struct Case {
        int size;
        std::size_t bytes;
        std::uint8_t last;
    };
    // 401 samples: 16-bit keeps the 801 bytes, 8-bit one byte per sample (the padded high byte is 0).
    const Case cases[] = {{16, 801, 0x7F}, {8, 401, 0x00}, {4, 201, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        KelAudioFileLoader loader;
        std::uint8_t reason = 0;
        ASSERT_TRUE(loader.LoadBytes("a.wav", file, c.size, reason));
        ASSERT_EQ(loader.GetDataSize(), c.bytes);
        // An ADPCM byte depends on the encoder's state and not on one sample alone, so for size 4
        // only the length is checked and the table's last value is unused.
        if (c.size != 4) {
            EXPECT_EQ(loader.GetData()[c.bytes - 1], c.last);
        }
    }
}

// Loads 16-bit stereo at 8000 Hz first, because the channel count, rate, size and format code then
// all differ from the values expected after Reset. A Reset that forgot one of them would fail
// here.
TEST(AudioFileLoader, ResetEmptiesTheResult)
{
    KelAudioFileLoader loader;
    std::uint8_t reason = 0;
    ASSERT_TRUE(loader.LoadBytes("a.wav", Wav16(2, 8000, 400), 16, reason));
    loader.Reset();
    EXPECT_EQ(loader.GetDataSize(), 0u);
    EXPECT_EQ(loader.GetChannelCount(), 1);
    EXPECT_EQ(loader.GetSamplingRate(), 0);
    EXPECT_EQ(loader.GetFormatCode(), KelAudioFileLoader::kAdpcm4);
}

} // namespace
