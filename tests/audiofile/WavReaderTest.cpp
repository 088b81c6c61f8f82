/*
 * Checks how KelWavReader walks a RIFF form and which read calls the opened format allows. Most
 * inputs are assembled by hand from Fmt, Chunk and Riff, so that chunk order, sizes and format
 * fields can take values libsndfile would not write. Open must succeed before the format, data
 * offset and data size are looked at. The last test uses a libsndfile fixture to compare real
 * samples.
 */
#include "sound/audiofile/KelWavReader.h"

#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

Bytes Chunk(const char* id, const Bytes& data)
{
    return MakeChunk(id, data, false);
}

// Fills the 16 bytes of a PCM format block and then cuts or extends it to the wanted size. A size
// of 14 drops the bits-per-sample field, while 18 and 40 add zeros. Byte rate and block size are
// derived with integer division: 12 bits mono gives 12000 and 1.
Bytes Fmt(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits, std::size_t size = 16)
{
    Bytes f(16, 0);
    PutLe16(f, 0, tag);
    PutLe16(f, 2, channels);
    PutLe32(f, 4, 8000);
    PutLe32(f, 8, 8000u * channels * bits / 8);
    PutLe16(f, 12, static_cast<std::uint16_t>(channels * bits / 8));
    PutLe16(f, 14, bits);
    f.resize(size);
    return f;
}

// The form type must have four characters. The size is filled in last, when all chunks are in
// place, and leaves out the 8 bytes of the id and the size itself.
Bytes Riff(const std::vector<Bytes>& chunks, const char* form = "WAVE")
{
    Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    file.insert(file.end(), form, form + 4);
    for (const Bytes& c : chunks) {
        file.insert(file.end(), c.begin(), c.end());
    }
    PutLe32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

TEST(WavReader, OpenWalksTheRiffForm)
{
    const Bytes samples = {1, 2, 3, 4, 5, 6};
    Bytes pastTheForm =
        Riff({Chunk("LIST", Bytes(4, 'x')), Chunk("fmt ", Fmt(1, 1, 16)), Chunk("data", samples)});
    // The first chunk starts at 12, so its size field is at 16. The fmt and data chunks behind it
    // stay intact, but a walk that trusts the chunk sizes can no longer reach them.
    PutLe32(pastTheForm, 12 + 4, 0x1000);
    struct Case {
        const char* name;
        Bytes bytes;
        bool opens;
        std::uint16_t bits;
    };
    const Case cases[] = {
        {"PCM", Riff({Chunk("fmt ", Fmt(1, 1, 16)), Chunk("data", samples)}), true, 16},
        {"data before fmt", Riff({Chunk("data", samples), Chunk("fmt ", Fmt(1, 2, 8))}), true, 8},
        {"an odd chunk and its pad byte",
         Riff({Chunk("LIST", Bytes(3, 'x')), Chunk("fmt ", Fmt(1, 1, 16)), Chunk("data", samples)}), true,
         16},
        {"fmt with an extension", Riff({Chunk("fmt ", Fmt(1, 1, 16, 18)), Chunk("data", samples)}), true, 16},
        {"12 bits stay 12", Riff({Chunk("fmt ", Fmt(1, 1, 12)), Chunk("data", samples)}), true, 12},
        {"extensible", Riff({Chunk("fmt ", Fmt(0xFFFE, 1, 16, 40)), Chunk("data", samples)}), false, 0},
        {"ADPCM tag", Riff({Chunk("fmt ", Fmt(2, 1, 4)), Chunk("data", samples)}), false, 0},
        {"fmt of 14 bytes", Riff({Chunk("fmt ", Fmt(1, 1, 16, 14)), Chunk("data", samples)}), false, 0},
        {"no data", Riff({Chunk("fmt ", Fmt(1, 1, 16))}), false, 0},
        {"no fmt", Riff({Chunk("data", samples)}), false, 0},
        {"a chunk past the form hides the rest", pastTheForm, false, 0},
        {"not WAVE", Riff({Chunk("fmt ", Fmt(1, 1, 16)), Chunk("data", samples)}, "AVI "), false, 0},
        {"too short", Bytes{'R', 'I', 'F', 'F'}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelWavReader reader;
        ASSERT_EQ(reader.Open(c.bytes.data(), c.bytes.size()), c.opens);
        if (c.opens) {
            EXPECT_EQ(reader.GetFormat().bitsPerSample, c.bits);
            EXPECT_EQ(reader.GetDataSize(), samples.size());
            // The offset counts from the start of the whole file, so the comparison also holds
            // when the data chunk comes first or follows an odd chunk.
            EXPECT_EQ(std::memcmp(c.bytes.data() + reader.GetDataOffset(), samples.data(), samples.size()),
                      0);
        }
    }
}

// The read call must match the bit depth: ReadSamples16 returns all 20 interleaved samples of the
// 16-bit file, while ReadBytes8 refuses it. After Close the call that worked before must fail as
// well.
TEST(WavReader, ReadsOnlyWhatTheFormatSays)
{
    const Bytes file = Wav16(2, 8000, 10);
    KelWavReader reader;
    ASSERT_TRUE(reader.Open(file.data(), file.size()));
    std::vector<std::int16_t> samples;
    ASSERT_TRUE(reader.ReadSamples16(samples));
    EXPECT_EQ(samples, Ramp(10, 2));
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(reader.ReadBytes8(bytes));
    reader.Close();
    EXPECT_FALSE(reader.ReadSamples16(samples));
}

} // namespace
