#pragma once
// Sequences of every status class for the tests that compare the track with a plain walk: long durations
// and gates, cut exclusives, and data cut off mid-event.

#include "ScoreTestSupport.h"

#include <algorithm>
#include <random>

inline void PutVarLen(Bytes& out, std::uint32_t value)
{
    Bytes groups;
    do {
        groups.insert(groups.begin(),
                      static_cast<std::uint8_t>((value & 0x7F) | (groups.empty() ? 0 : 0x80)));
        value >>= 7;
    } while (value != 0);
    out.insert(out.end(), groups.begin(), groups.end());
}

// Events of every status class; the tail may be cut anywhere.
inline Bytes GeneratedSequence(std::mt19937& rng, int events)
{
    Bytes out;
    const auto pick = [&rng](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    for (int i = 0; i < events; ++i) {
        const std::uint32_t shape = pick(20);
        PutVarLen(out, shape == 0 ? pick(1u << 28) : pick(4) == 0 ? 0 : pick(300));
        const auto status = static_cast<std::uint8_t>(pick(256));
        out.push_back(status);
        switch (status >> 4) {
        case 0x0:
        case 0x8:
        case 0x1:
        case 0x9:
            // Note, velocity, then a gate of up to four groups.
            out.push_back(static_cast<std::uint8_t>(pick(128)));
            if ((status >> 4) % 8 == 1) {
                out.push_back(static_cast<std::uint8_t>(pick(256)));
            }
            PutVarLen(out, shape == 1 ? pick(1u << 27) : pick(200));
            break;
        case 0xF:
            if (status == 0xFF) {
                const std::uint8_t kinds[] = {0x00, 0x2F, 0x51};
                out.push_back(kinds[pick(3)]);
                out.push_back(0x00);
            } else {
                for (std::uint32_t n = pick(12); n > 0; --n) {
                    out.push_back(static_cast<std::uint8_t>(pick(128)));
                }
                if (pick(3) != 0) {
                    out.push_back(0xF7);
                }
            }
            break;
        default:
            for (std::uint32_t n = pick(3); n > 0; --n) {
                out.push_back(static_cast<std::uint8_t>(pick(128)));
            }
            break;
        }
    }
    if (pick(2) == 0) {
        out.resize(out.size() - std::min<std::size_t>(out.size(), pick(4)));
    } else {
        out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
    }
    return out;
}
