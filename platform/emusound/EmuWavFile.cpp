/*
 * Streams 16-bit stereo samples into a WAV file whose length is not known at the start. Open
 * writes a 44-byte header with a data size of zero, Write appends samples and counts frames, and
 * Close goes back to the start to write the header again from that count. A short write sets a
 * flag that lasts until the next successful Open, and Close turns it into its answer.
 */
#include "platform/emusound/EmuWavFile.h"

#include <cstring>

namespace emusound {

namespace {

void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void PutU16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Header(std::uint8_t (&h)[44], int rate, std::uint32_t dataBytes)
{
    std::memcpy(h, "RIFF", 4);
    // This size leaves out the first 8 bytes of the file: 100 frames are 400 data bytes, so 436 is
    // stored.
    PutU32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1);
    PutU16(h + 22, 2);
    PutU32(h + 24, static_cast<std::uint32_t>(rate));
    PutU32(h + 28, static_cast<std::uint32_t>(rate) * 4);
    PutU16(h + 32, 4);
    PutU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutU32(h + 40, dataBytes);
}

} // namespace

WavWriter::~WavWriter()
{
    Close();
}

bool WavWriter::Open(const std::string& path, int rate)
{
    Close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        return false;
    }
    m_frames = 0;
    m_rate = rate;
    m_failed = false;
    std::uint8_t h[44];
    Header(h, rate, 0);
    m_failed = std::fwrite(h, 1, sizeof h, m_file) != sizeof h;
    return !m_failed;
}

void WavWriter::Write(const std::int16_t* frames, std::size_t count)
{
    if (!m_file || count == 0) {
        return;
    }
    std::vector<std::uint8_t> bytes(count * 4);
    for (std::size_t i = 0; i < count * 2; ++i) {
        // PutU16 stores the low byte first, whatever the byte order of the host.
        PutU16(bytes.data() + 2 * i, static_cast<std::uint16_t>(frames[i]));
    }
    m_failed |= std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size();
    m_frames += count;
}

bool WavWriter::Close()
{
    if (!m_file) {
        // A repeated Close gives the first one's answer again.
        return !m_failed;
    }
    std::uint8_t h[44];
    const std::uint64_t bytes = m_frames * 4;
    // The cap keeps 36 + dataBytes within 32 bits: 0xFFFFFFD0 + 36 is 0xFFFFFFF4.
    Header(h, m_rate, bytes > 0xFFFFFFD0u ? 0xFFFFFFD0u : static_cast<std::uint32_t>(bytes));
    std::fseek(m_file, 0, SEEK_SET);
    m_failed |= std::fwrite(h, 1, sizeof h, m_file) != sizeof h;
    m_failed |= std::fclose(m_file) != 0;
    m_file = nullptr;
    return !m_failed;
}

bool WriteWav(const std::string& path, int rate, const std::vector<std::int16_t>& frames)
{
    WavWriter w;
    if (!w.Open(path, rate)) {
        return false;
    }
    // Two samples make a frame, so an odd last sample is dropped.
    w.Write(frames.data(), frames.size() / 2);
    return w.Close();
}

} // namespace emusound
