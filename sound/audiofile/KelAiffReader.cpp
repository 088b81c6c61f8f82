/*
 * Parses an AIFF file held in memory and appends its samples, converted to the wanted form, to the
 * caller's vector. After Init, each conversion runs ReadFrames, which calls QueryFormat and
 * through it Parse, so the header fields are fresh every time. The chunk walk here checks sizes
 * and finds the loop points, while KelSndFileSource delivers the samples. GetEffectiveRate uses
 * what the last Parse left, so it needs one of those calls first. The bytes and the loop result
 * are held by pointer and must outlive their use.
 */
#include "sound/audiofile/KelAiffReader.h"

#include "sound/audiofile/KelAudioBytes.h"
#include "sound/audiofile/KelSampleForms.h"
#include "sound/audiofile/KelSndFileSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Failures are negative so that one return value can also carry format flags or a byte count;
// callers test for r < 0.
constexpr int kWrongForm = -1;
constexpr int kBadSize = -2;
constexpr int kSoundShort = -3;
constexpr int kUnreadable = -4;

bool NameIs(const std::uint8_t* name, std::size_t length, const char* text)
{
    return length == std::strlen(text) && std::memcmp(name, text, length) == 0;
}

// Markers: count, then per marker an id, a position and a padded name (count byte and text, rounded up
// to an even length). Every marker stays inside the chunk.
int ReadMarkers(const std::uint8_t* data, std::uint32_t size, KelAudioLoopPoints* result)
{
    if (size < 2) {
        return kBadSize;
    }
    const unsigned count = KelReadBe16(data);
    std::size_t p = 2;
    for (unsigned i = 0; i < count; ++i) {
        // Seven bytes are the id (2), the position (4) and the name's count byte (1). The check on
        // the padded name keeps p within size, so this unsigned subtraction cannot wrap.
        if (size - p < 7) {
            return kBadSize;
        }
        const std::uint32_t position = KelReadBe32(data + p + 2);
        const std::size_t nameLength = data[p + 6];
        // Count byte plus text, rounded up to even: "beg loop" has 8 characters, so 9 bytes become
        // 10; a 3-character name takes exactly 4.
        const std::size_t padded = (1 + nameLength + 1) & ~std::size_t{1};
        if (padded > size - (p + 6)) {
            return kBadSize;
        }
        const std::uint8_t* name = data + p + 7;
        // The walk runs without a result too, so a damaged marker chunk is refused either way.
        // Names must match in full, and a later marker of the same name wins.
        if (result) {
            if (NameIs(name, nameLength, "beg loop") || NameIs(name, nameLength, "big loop")) {
                result->loopStart = position;
            } else if (NameIs(name, nameLength, "end loop")) {
                result->loopEnd = position;
            }
        }
        p += 6 + padded;
    }
    return 0;
}

} // namespace

void KelAiffReader::Init(const std::uint8_t* bytes, std::size_t size, KelAudioLoopPoints* result)
{
    m_bytes = bytes;
    m_size = bytes ? size : 0;
    m_result = result;
    // Loop points are reset only here; Parse overwrites just those whose markers it finds.
    if (m_result) {
        *m_result = KelAudioLoopPoints{};
    }
}

int KelAiffReader::Parse()
{
    m_channels = 0;
    m_frames = 0;
    m_sampleSize = 0;
    m_sampleRate = 0;
    m_baseNote = kDefaultBaseNote;
    m_soundOffset = 0;
    m_soundSize = 0;
    if (!m_bytes || m_size < 12 || std::memcmp(m_bytes, "FORM", 4) != 0 ||
        std::memcmp(m_bytes + 8, "AIFF", 4) != 0) {
        return kWrongForm;
    }
    const std::uint32_t formSize = KelReadBe32(m_bytes + 4);
    // The size counts from byte 8, so 12 covers only the form type and one chunk header without
    // data.
    if (formSize <= 12) {
        return kBadSize;
    }
    // A form longer than the file is walked as far as the bytes go; a chunk past them is refused.
    const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(8ull + formSize, m_size));
    KelAudioChunkWalk walk(m_bytes, 12, end, true);
    KelAudioChunk chunk;
    bool haveSound = false;
    std::uint32_t soundOffset = 0;
    std::uint32_t blockSize = 0;
    while (walk.Next(chunk)) {
        // Every read from the chunk's data below relies on this check.
        if (!chunk.FitsIn(end)) {
            return kBadSize;
        }
        const std::uint8_t* data = m_bytes + chunk.dataOffset;
        if (chunk.Is("COMM")) {
            // The ten-byte sample rate at offset 8 ends exactly at byte 18.
            if (chunk.size != 18) {
                return kWrongForm;
            }
            m_channels = KelReadBe16(data);
            m_frames = KelReadBe32(data + 2);
            m_sampleSize = KelReadBe16(data + 6);
            m_sampleRate = ReadExtended(data + 8);
        } else if (chunk.Is("INST")) {
            if (chunk.size != 20) {
                return kWrongForm;
            }
            m_baseNote = data[0];
        } else if (chunk.Is("MARK")) {
            const int r = ReadMarkers(data, chunk.size, m_result);
            if (r < 0) {
                return r;
            }
        } else if (chunk.Is("SSND")) {
            // The offset and block size fields take eight bytes ahead of the samples; without this
            // check the subtraction below would wrap.
            if (chunk.size < 8) {
                return kBadSize;
            }
            haveSound = true;
            soundOffset = KelReadBe32(data);
            blockSize = KelReadBe32(data + 4);
            m_soundOffset = chunk.dataOffset + 8;
            m_soundSize = chunk.size - 8;
        }
        walk.Skip();
    }
    if (!haveSound) {
        return kBadSize;
    }
    // Samples are taken to start right behind the two fields, so other layouts are refused. The
    // test waits until the walk is over, so a bad chunk found later is reported first.
    if (soundOffset != 0 || blockSize != 0) {
        std::printf("Error; offset = %ld, blocksize = %ld\n", static_cast<long>(soundOffset),
                    static_cast<long>(blockSize));
        std::fflush(stdout);
        return kWrongForm;
    }
    // This also catches a file without a COMM chunk, whose frame count is still 0.
    return m_frames == 0 ? kBadSize : 0;
}

int KelAiffReader::QueryFormat()
{
    const int r = Parse();
    if (r < 0) {
        return r;
    }
    if ((m_channels != 1 && m_channels != 2) || (m_sampleSize != 8 && m_sampleSize != 16)) {
        return kWrongForm;
    }
    // Zero is a valid answer: 8-bit mono.
    return (m_sampleSize == 16 ? kSixteenBit : 0) | (m_channels == 2 ? kStereo : 0);
}

std::int32_t KelAiffReader::GetEffectiveRate() const
{
    if (!(m_sampleRate > 0)) {
        return 0;
    }
    // Each semitone of the base note above the default lowers the rate by a factor of 2^(1/12);
    // twelve above turn 44100 into 22050.
    const double rate = m_sampleRate * std::pow(2.0, (kDefaultBaseNote - m_baseNote) / 12.0);
    // An absurd rate stays representable; the rate limits refuse it later.
    if (!(rate < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        // An infinite rate from ReadExtended ends here as well; casting it to an integer would be
        // undefined.
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rate);
}

// Decodes the big-endian 80-bit float: sign and 15-bit exponent, then a 64-bit mantissa taken in
// two halves. For 44100 the exponent is 0x400E (16398) and the high half 0xAC440000; 16398 - 16414
// = -16 shifts that down to 0xAC44, which is 44100.
double KelAiffReader::ReadExtended(const std::uint8_t* p)
{
    const bool negative = (p[0] & 0x80) != 0;
    const int exponent = ((p[0] & 0x7F) << 8) | p[1];
    const std::uint32_t high = KelReadBe32(p + 2);
    const std::uint32_t low = KelReadBe32(p + 6);
    if (exponent == 0 && high == 0 && low == 0) {
        return 0;
    }
    // The top exponent gives infinity whatever the mantissa holds, so no NaN reaches the rate
    // calculation.
    if (exponent == 0x7FFF) {
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    const double value = std::ldexp(static_cast<double>(high), exponent - 16414) +
                         std::ldexp(static_cast<double>(low), exponent - 16446);
    return negative ? -value : value;
}

// Fills samples if it is given, otherwise raw, which then must not be null. The result counts
// single samples over all channels, not frames.
std::int64_t KelAiffReader::ReadFrames(int sampleSize, std::vector<std::int16_t>* samples,
                                       std::vector<std::uint8_t>* raw)
{
    const int format = QueryFormat();
    if (format < 0) {
        return format;
    }
    if (m_sampleSize != sampleSize) {
        return kWrongForm;
    }
    const std::uint64_t count = std::uint64_t{m_frames} * static_cast<unsigned>(m_channels);
    // Comes before the buffers are sized, so a false frame count in a small file cannot ask for a
    // huge allocation. The 64-bit product cannot overflow.
    if (count * static_cast<unsigned>(sampleSize / 8) > m_soundSize) {
        return kSoundShort;
    }
    KelSndFileSource source;
    const auto expected =
        sampleSize == 16 ? KelSndFileSource::Encoding::Signed16 : KelSndFileSource::Encoding::Signed8;
    // The library parses the file on its own, so its view must agree with the header fields read
    // here. More frames than m_frames are accepted, and the surplus is not read.
    if (!source.Open(m_bytes, m_size) || source.GetChannels() != m_channels ||
        source.GetFrames() < static_cast<std::int64_t>(m_frames) || source.GetEncoding() != expected) {
        return kUnreadable;
    }
    bool ok = false;
    if (samples) {
        samples->resize(count);
        ok = source.ReadFrames16(samples->data(), m_frames);
    } else {
        raw->resize(count);
        ok = source.ReadRaw(raw->data(), static_cast<std::int64_t>(count));
    }
    return ok ? static_cast<std::int64_t>(count) : kSoundShort;
}

void KelAiffReader::SetMonoLoop(int outputChannels)
{
    // With neither point set, both move to the end of the sound. Needs m_frames, so it runs after
    // ReadFrames; markers that both stand at 0 count as unset.
    if (outputChannels == 1 && m_result && m_result->loopStart == 0 && m_result->loopEnd == 0) {
        m_result->loopStart = m_frames;
        m_result->loopEnd = m_frames;
    }
}

std::int64_t KelAiffReader::ConvertCopy8(std::vector<std::uint8_t>& out, int selection)
{
    std::vector<std::uint8_t> raw;
    const std::int64_t r = ReadFrames(8, nullptr, &raw);
    if (r < 0) {
        return r;
    }
    KelSelectChannels(raw, m_channels, selection);
    // The output's channel count decides, not the file's: one channel picked from a stereo file is
    // mono here.
    SetMonoLoop(KelSelectedChannels(m_channels, selection));
    // Appends, so earlier contents of out stay and the result counts only the new bytes. A failed
    // read returns before out is touched.
    out.insert(out.end(), raw.begin(), raw.end());
    return static_cast<std::int64_t>(raw.size());
}

std::int64_t KelAiffReader::Convert16(std::vector<std::uint8_t>& out, int selection, KelSampleForm form)
{
    std::vector<std::int16_t> samples;
    const std::int64_t r = ReadFrames(16, &samples, nullptr);
    if (r < 0) {
        return r;
    }
    KelSelectChannels(samples, m_channels, selection);
    const int channels = KelSelectedChannels(m_channels, selection);
    SetMonoLoop(channels);
    // The samples now hold the selected channels only, so the converter gets that count and not
    // m_channels.
    const std::vector<std::uint8_t> converted = KelConvertSamples(samples, channels, form);
    out.insert(out.end(), converted.begin(), converted.end());
    return static_cast<std::int64_t>(converted.size());
}

// Like the two conversions below, this takes 16-bit files only; ReadFrames answers kWrongForm for
// 8-bit ones.
std::int64_t KelAiffReader::ConvertAdpcm(std::vector<std::uint8_t>& out, int selection)
{
    return Convert16(out, selection, KelSampleForm::Adpcm4);
}

std::int64_t KelAiffReader::ConvertHighByte(std::vector<std::uint8_t>& out, int selection)
{
    return Convert16(out, selection, KelSampleForm::HighByte8);
}

std::int64_t KelAiffReader::ConvertSwap16(std::vector<std::uint8_t>& out, int selection)
{
    // No bytes are swapped in this class: the samples are held as 16-bit values and the form names
    // the output order.
    return Convert16(out, selection, KelSampleForm::Pcm16LittleEndian);
}
