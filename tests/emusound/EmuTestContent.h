/*
 * Builds small content files in memory and renders them to samples without a sound device. A test
 * appends timed events to a StandardScore, StandardFile wraps that data in a ScoreTrack and a
 * container, and Render loads the bytes into a fresh engine and returns interleaved stereo
 * samples. WaveItem and Sine supply recorded sound for chunks placed beside the score.
 */
#pragma once
// QUOR content with sound parts for the sound engine's tests, over the fixture writer of the message
// emulator library's tests, and the checks made on rendered frames.

#include "platform/emusound/EmuEngine.h"
#include "tests/quormmsemu/fixture/QuorFixture.h"
#include "tests/support/KelSoundMeasures.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace emutest {

using quorfixture::Bytes;
using quorfixture::Chunk;
using quorfixture::File;
using quorfixture::Join;
using namespace soundtest;

// Time-base code 0: 1 ms per tick for durations and gates.
constexpr std::uint8_t kMs1 = 0;

// Writes seven bits per byte, highest group first, with bit 7 set on each byte but the last: 500
// becomes 0x83 0x74. The do loop makes zero one byte, 0x00.
inline Bytes VarLen(std::uint32_t v)
{
    Bytes out;
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n > 0) {
        --n;
        // n is already lowered here, so it is 0 for the last byte and that byte gets no
        // continuation bit.
        out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
    }
    return out;
}

// Standard (format 2) or wide (format 3) score data.
struct StandardScore {
    Bytes data;
    // The delta counts from the previous event's time, not from the end of its gate.
    void Raw(std::uint32_t delta, const Bytes& event) { data = Join({data, VarLen(delta), event}); }
    void Note(std::uint32_t delta, int channel, int key, int velocity, std::uint32_t gate)
    {
        // There is no note-off event; the gate after the velocity ends the note. Channel must be
        // 0-15 and key and velocity below 128, as nothing is masked.
        Raw(delta, Join({Bytes{static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
                               static_cast<std::uint8_t>(velocity)},
                         VarLen(gate)}));
    }
    void Control(std::uint32_t delta, int channel, int number, int value)
    {
        Raw(delta, {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(number),
                    static_cast<std::uint8_t>(value)});
    }
    void Program(std::uint32_t delta, int channel, int program)
    {
        Raw(delta, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)});
    }
    void End(std::uint32_t delta) { Raw(delta, {0xFF, 0x2F, 0x00}); }
};

// A score track chunk with its sub-chunks after the header of its format.
inline Bytes ScoreTrack(std::uint8_t format, const Bytes& subChunks, std::uint8_t number = 6,
                        std::uint8_t durationCode = kMs1, std::uint8_t gateCode = kMs1)
{
    // Indexed by format, which must be 0 to 3; format 2 gives a header of 4 + 16 = 20 bytes.
    static constexpr std::size_t kStatusBytes[] = {2, 16, 16, 32};
    Bytes body{format, 0, durationCode, gateCode};
    body.resize(4 + kStatusBytes[format], 0);
    return Chunk("MTR", number, Join({body, subChunks}));
}

inline Bytes StandardFile(const StandardScore& score, const Bytes& extraSubChunks = {},
                          std::uint8_t format = 2)
{
    return File({quorfixture::Cnti(), ScoreTrack(format, Join({extraSubChunks, Chunk("Mtsq", score.data)}))});
}

// A wave item: header byte, rate big-endian, samples.
inline Bytes WaveItem(std::uint8_t header, int rate, const Bytes& samples)
{
    return Join(
        {Bytes{header, static_cast<std::uint8_t>(rate >> 8), static_cast<std::uint8_t>(rate)}, samples});
}

inline std::vector<std::int16_t> Sine(double hz, int rate, int frames, double amplitude = 12000.0)
{
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        out[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
    }
    return out;
}

inline std::vector<std::int16_t> Render(const Bytes& content, int rate = 22050, int volume = 127,
                                        int passes = 1)
{
    // A failed load gives an empty vector, so callers check for that before measuring.
    emusound::Engine engine(rate);
    if (engine.Load(emusound::Bytes(content.data(), content.size())) != emusound::LoadResult::Ok) {
        return {};
    }
    engine.SetVolume(volume);
    engine.SetRepeat(passes);
    return emusound::RenderAll(engine);
}

} // namespace emutest
