#pragma once
// What a test hears in rendered sound: one channel of interleaved 16-bit stereo frames, the energy at a
// frequency (Goertzel filter) against the semitones beside it, and the loudness.

#include <cmath>
#include <cstdint>
#include <vector>

namespace soundtest {

// One channel of interleaved stereo frames, from frame `from` for `count` frames.
inline std::vector<float> Channel(const std::vector<std::int16_t>& frames, int channel, std::size_t from,
                                  std::size_t count)
{
    std::vector<float> out;
    for (std::size_t i = from; i < from + count && 2 * i + 1 < frames.size(); ++i) {
        out.push_back(static_cast<float>(frames[2 * i + static_cast<std::size_t>(channel)]) / 32768.0f);
    }
    return out;
}

// The energy of a frequency in the samples (Goertzel filter).
inline double Goertzel(const std::vector<float>& x, double hz, int rate)
{
    const double w = 2.0 * M_PI * hz / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (float v : x) {
        const double s = v + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

inline double KeyHz(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

inline double Rms(const std::vector<float>& x)
{
    double sum = 0;
    for (float v : x) {
        sum += static_cast<double>(v) * v;
    }
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

// The energy at a frequency against that at the semitones on either side.
inline bool PeaksAt(const std::vector<float>& x, double hz, int rate)
{
    const double at = Goertzel(x, hz, rate);
    const double below = Goertzel(x, hz / std::pow(2.0, 1.0 / 12.0), rate);
    const double above = Goertzel(x, hz * std::pow(2.0, 1.0 / 12.0), rate);
    return at > 4.0 * below && at > 4.0 * above;
}

} // namespace soundtest
