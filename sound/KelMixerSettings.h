#pragma once
// The mixer's view of a score track's channel setup: one record per channel 0 to 31, mirroring the
// track's time-0 controller events, and four flags about the reverb and chorus setting messages of its
// setup data. A member of the score track, saved with its record.

#include <array>
#include <cstdint>

struct KelMixerChannel {
    int channel = 0;
    // The channel has note or XV events.
    int used = 0;
    int bankMsb = 0;
    int bankLsb = 0;
    int program = 0;
    int pan = 64;
    std::uint8_t send90On = 0;
    std::uint8_t send91On = 0;
    std::uint8_t send93On = 0;
    int send90 = 127;
    int send91 = 40;
    int send93 = 0;
    int volume = 100;

    // Every field to its default, the channel number to 0: callers number it afterwards.
    void Reset() { *this = KelMixerChannel{}; }
    bool operator==(const KelMixerChannel&) const = default;
};

// Channels 16 to 31 carry no volume event and their volume is not editable.
constexpr bool IsUpperMixerChannel(int channel)
{
    return channel >= 16 && channel <= 31;
}

class KelMixerSettings {
public:
    static constexpr int kChannelCount = 32;

    KelMixerSettings();
    KelMixerSettings(const KelMixerSettings& other) = default;
    KelMixerSettings& operator=(const KelMixerSettings& other) = default;
    virtual ~KelMixerSettings() = default;

    bool operator==(const KelMixerSettings&) const = default;

    std::array<KelMixerChannel, kChannelCount> channels;
    // The setup data held the setting message when the track was imported.
    std::uint8_t reverbPresent = 0;
    std::uint8_t chorusPresent = 0;
    // The mixer's "Set Reverb Setting Parameter" and "Set Chorus Setting Parameter" boxes.
    std::uint8_t reverbRequested = 0;
    std::uint8_t chorusRequested = 0;
};
