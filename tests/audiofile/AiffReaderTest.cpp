/*
 * Builds small AIFF files in memory, alters single fields or chunks, and checks what KelAiffReader
 * makes of them. Tests pass the bytes and an optional loop record to Init, then query the format
 * or convert the samples; the rate and loop tests query first, while the channel test converts
 * straight after Init. A negative format is a refusal, and other values are flag bits. Some cases
 * also go through KelAudioFileLoader to check that it agrees with the reader.
 */
#include "sound/audiofile/KelAiffReader.h"

#include "SoundFiles.h"
#include "sound/audiofile/KelAudioFileLoader.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <string>

namespace {

// Lays out a marker as a big-endian id, a big-endian position, a length byte and the name. The
// length byte and the name together must fill an even number of bytes: "x" gives 1 + 1 and needs
// no padding, while "beg loop" gives 1 + 8 and gets a zero byte. The seven bytes before the name
// are odd in number too, so testing the whole size gives the same answer.
Bytes Marker(std::uint16_t id, std::uint32_t position, const std::string& name)
{
    Bytes m = {static_cast<std::uint8_t>(id >> 8),    static_cast<std::uint8_t>(id), 0, 0, 0, 0,
               static_cast<std::uint8_t>(name.size())};
    PutBe32(m, 2, position);
    m.insert(m.end(), name.begin(), name.end());
    if (m.size() % 2 != 0) {
        m.push_back(0); // the name's pad byte
    }
    return m;
}

Bytes Markers(const std::vector<Bytes>& markers)
{
    // The count is a 16-bit big-endian number whose high byte is fixed at 0, so this helper can
    // describe up to 255 markers.
    Bytes chunk = {0, static_cast<std::uint8_t>(markers.size())};
    for (const Bytes& m : markers) {
        chunk.insert(chunk.end(), m.begin(), m.end());
    }
    return chunk;
}

Bytes WithChunk(Bytes file, const char* id, const Bytes& data)
{
    InsertAiffChunk(file, id, data);
    return file;
}

// Fills an INST chunk of the full 20 bytes with zeros except the base note in the first byte, so
// the note is the one setting that can affect a result.
Bytes Instrument(std::uint8_t baseNote)
{
    Bytes inst(20, 0);
    inst[0] = baseNote;
    return inst;
}

Bytes CommOf20(Bytes file)
{
    // The chunk's size field sits 4 bytes after its id and its data 8 bytes after. Two zero bytes
    // go in behind the usual 18, and the form size is then written again, without the 8 bytes of
    // the form header, so that the longer COMM is the only thing out of the ordinary.
    const std::size_t comm = FindChunk(file, "COMM");
    PutBe32(file, comm + 4, 20);
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(comm + 8 + 18), 2, 0);
    PutBe32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

Bytes WithoutSound(Bytes file)
{
    RemoveAiffChunk(file, "SSND");
    return file;
}

Bytes SoundOffset(Bytes file, std::uint32_t offset)
{
    // The offset is the first field of the SSND data, right behind the 8-byte chunk header.
    PutBe32(file, FindChunk(file, "SSND") + 8, offset);
    return file;
}

Bytes FormType(Bytes file, const char* type)
{
    // The form type follows the four bytes of "FORM" and the four of the size.
    std::copy(type, type + 4, file.begin() + 8);
    return file;
}

// An "APPL" chunk that claims more than the form holds.
Bytes Oversized(Bytes file)
{
    InsertAiffChunk(file, "APPL", Bytes(4, 0));
    PutBe32(file, FindChunk(file, "APPL") + 4, 0x10000);
    return file;
}

Bytes FormSize(Bytes file, std::uint32_t size)
{
    // Changes the stated size alone; the bytes stay as they were, so the reader has to go by the
    // form and not by the length of the buffer.
    PutBe32(file, 4, size);
    return file;
}

TEST(AiffReader, QueryFormatRefusesWhatTheWalkCannotUse)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int format;
    };
    // -2 marks a walk that runs out: a required chunk is not found, or a chunk passes the end of
    // the form. -1 marks something found but not accepted, such as a wrong form type, chunk size
    // or channel count. A size of 12 leaves room for the form type and one chunk header, with no
    // chunk data. 8-bit mono sets neither flag, so 0 is a valid format.
    const Case cases[] = {
        {"16-bit stereo", Aiff16(2, 8000, 100), KelAiffReader::kSixteenBit | KelAiffReader::kStereo},
        {"8-bit mono", Aiff8(1, 8000, 100), 0},
        {"COMM of 20 bytes", CommOf20(Aiff16(1, 8000, 100)), -1},
        {"no SSND", WithoutSound(Aiff16(1, 8000, 100)), -2},
        {"SSND offset 4", SoundOffset(Aiff16(1, 8000, 100), 4), -1},
        {"AIFC form", FormType(Aiff16(1, 8000, 100), "AIFC"), -1},
        {"a WAV file", Wav16(1, 8000, 100), -1},
        {"FORM size 12", FormSize(Aiff16(1, 8000, 100), 12), -2},
        {"INST of 18 bytes", WithChunk(Aiff16(1, 8000, 100), "INST", Bytes(18, 0)), -1},
        {"a chunk past the end of the form", Oversized(Aiff16(1, 8000, 100)), -2},
        {"odd-sized chunk with its pad byte", WithChunk(Aiff16(1, 8000, 100), "NAME", Bytes(3, 'n')),
         KelAiffReader::kSixteenBit},
        {"three channels", WriteSoundFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 3, 8000, Ramp(100, 3)), -1},
        {"too short for a form", Bytes{'F', 'O', 'R', 'M', 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelAiffReader reader;
        reader.Init(c.bytes.data(), c.bytes.size(), nullptr);
        EXPECT_EQ(reader.QueryFormat(), c.format);
    }
}

TEST(AiffReader, ASoundOffsetIsReportedOnStandardOutput)
{
    const Bytes file = SoundOffset(Aiff16(1, 8000, 100), 4);
    KelAiffReader reader;
    reader.Init(file.data(), file.size(), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.QueryFormat(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error; offset = 4, blocksize = 0\n");
    // The loader's choice of sample size passes the refusal on as -1, even with both of its
    // switches on.
    EXPECT_EQ(KelAudioFileLoader::ChooseSampleSizeOfBytes("a.aif", file, true, true), -1);
}

TEST(AiffReader, TheBaseNoteMovesTheRate)
{
    struct Case {
        int rate;
        int note; // -1: no INST chunk
        std::int32_t effective;
    };
    // Note 60 leaves the rate alone, and each semitone above it divides the rate by the twelfth
    // root of 2. So 72 halves 44100, 48 doubles 11025, and 61 turns 8000 into 7550.99, cut to
    // 7550. A file with no INST chunk behaves as if its note were 60.
    const Case cases[] = {
        {44100, 72, 22050}, {44100, -1, 44100}, {44100, 60, 44100}, {11025, 48, 22050}, {8000, 61, 7550}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        Bytes file = Aiff16(1, c.rate, 2000);
        if (c.note >= 0) {
            InsertAiffChunk(file, "INST", Instrument(static_cast<std::uint8_t>(c.note)));
        }
        KelAiffReader reader;
        reader.Init(file.data(), file.size(), nullptr);
        ASSERT_GE(reader.QueryFormat(), 0);
        EXPECT_EQ(reader.GetEffectiveRate(), c.effective);
        KelAudioFileLoader loader;
        std::uint8_t reason = 0;
        ASSERT_TRUE(loader.LoadBytes("a.aiff", file, 16, reason));
        EXPECT_EQ(loader.GetSamplingRate(), c.effective);
    }
}

TEST(AiffReader, LoopMarkersHavePaddedNamesInsideTheChunk)
{
    struct Case {
        const char* name;
        Bytes mark; // empty: no MARK chunk
        int channels;
        int format;
        std::uint32_t loopStart;
        std::uint32_t loopEnd;
    };
    const std::uint32_t frames = 100;
    // Both "beg loop" and "big loop" set the start, and other names are skipped. With an end
    // marker alone the start stays 0. Without markers a mono file gets 100, its frame count, for
    // both points, while stereo gets 0 for both. In the case of the name passing the chunk, the
    // length byte says 9 but three letters follow, which ends the walk with -2.
    const Case cases[] = {
        {"odd and even names",
         Markers({Marker(1, 5, "x"), Marker(2, 7, "beg loop"), Marker(3, 9, "end loop")}), 1, 0, 7, 9},
        {"big loop starts a loop", Markers({Marker(1, 11, "big loop"), Marker(2, 40, "end loop")}), 2, 0, 11,
         40},
        {"an empty name", Markers({Marker(1, 3, ""), Marker(2, 50, "end loop")}), 1, 0, 0, 50},
        {"no markers: a mono file loops over all its frames", {}, 1, 0, frames, frames},
        {"no markers: stereo keeps no loop", {}, 2, 0, 0, 0},
        {"a name passing the chunk", Bytes{0, 1, 0, 1, 0, 0, 0, 5, 9, 'b', 'e', 'g'}, 1, -2, 0, 0},
        {"a count with no markers", Bytes{0, 2}, 1, -2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = Aiff16(c.channels, 8000, frames);
        if (!c.mark.empty()) {
            InsertAiffChunk(file, "MARK", c.mark);
        }
        KelAiffReader reader;
        KelAudioLoopPoints loops;
        reader.Init(file.data(), file.size(), &loops);
        const int format = reader.QueryFormat();
        // Valid formats differ in their stereo flag, so they are folded to 0 here; just the
        // refusal codes are compared as they are.
        EXPECT_EQ(format < 0 ? format : 0, c.format);
        if (format < 0) {
            continue;
        }
        std::vector<std::uint8_t> out;
        // The record was handed over by address in Init, and its values are checked once the
        // conversion has returned.
        EXPECT_GT(reader.ConvertSwap16(out), 0);
        EXPECT_EQ(loops.first, 0u);
        EXPECT_EQ(loops.loopStart, c.loopStart);
        EXPECT_EQ(loops.loopEnd, c.loopEnd);
    }
}

TEST(AiffReader, ConversionsSelectChannels)
{
    const std::vector<std::int16_t> samples = {0x1234, -2, 0x0567, 0x7F00, -32768, 5};
    const Bytes file = WriteSoundFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 8000, samples);
    struct Case {
        int selection;
        Bytes swapped;
    };
    // Selection 1 takes the first channel, 2 the second and 3 both, interleaved. Samples come out
    // with the low byte first: 0x1234 becomes 34 12, and -32768 becomes 00 80.
    const Case cases[] = {
        {1, {0x34, 0x12, 0x67, 0x05, 0x00, 0x80}},
        {2, {0xFE, 0xFF, 0x00, 0x7F, 0x05, 0x00}},
        {3, {0x34, 0x12, 0xFE, 0xFF, 0x67, 0x05, 0x00, 0x7F, 0x00, 0x80, 0x05, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        KelAiffReader reader;
        reader.Init(file.data(), file.size(), nullptr);
        std::vector<std::uint8_t> out;
        EXPECT_EQ(reader.ConvertSwap16(out, c.selection), static_cast<std::int64_t>(c.swapped.size()));
        EXPECT_EQ(out, c.swapped);
        out.clear();
        // A single channel is mono ADPCM: two samples a byte; both channels one frame a byte.
        EXPECT_EQ(reader.ConvertAdpcm(out, c.selection), c.selection == 3 ? 3 : 2);
        out.clear();
        EXPECT_LT(reader.ConvertCopy8(out, c.selection), 0); // the file is not 8-bit
    }
}

TEST(AiffReader, ReadsTheExtendedRate)
{
    struct Case {
        Bytes bytes;
        double value;
    };
    // The first two bytes hold the sign and an exponent biased by 16383; the other eight hold the
    // mantissa with its leading 1 written out. For 44100 the exponent is 0x400E - 16383 = 15,
    // which makes the top 16 mantissa bits, 0xAC44, the value itself. The case with a last byte of
    // 1 needs 64 bits of precision, more than a double has, so both sides round to 2 to the power
    // 63.
    const Case cases[] = {
        {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100.0},
        {{0x40, 0x0B, 0xFA, 0x00, 0, 0, 0, 0, 0, 0}, 8000.0},
        {{0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 22050.0},
        {{0xC0, 0x0B, 0xFA, 0x00, 0, 0, 0, 0, 0, 0}, -8000.0},
        {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 1.0},
        {{0x3F, 0xFE, 0xC0, 0, 0, 0, 0, 0, 0, 0}, 0.75},
        {{0x40, 0x3E, 0x80, 0, 0, 0, 0, 0, 0, 1}, 9223372036854775808.0 + 1.0},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(KelAiffReader::ReadExtended(c.bytes.data()), c.value);
    }
    // The bytes not listed are zero. An exponent with all its bits set and no fraction bits stands
    // for infinity.
    const std::uint8_t infinite[10] = {0x7F, 0xFF, 0x80};
    EXPECT_TRUE(std::isinf(KelAiffReader::ReadExtended(infinite)));
}

} // namespace
