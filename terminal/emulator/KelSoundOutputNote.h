#pragma once
// What the status bar says once per run about where the emulator's sound goes, from the sound library's
// answer to the sound-output device code: bit 0 a device plays it, bit 1 the score's sound font is
// missing or unreadable. A negative answer comes from a library that does not know the code.

#include <cstdint>

constexpr std::uint32_t kKelMsgNoSoundDevice = 25211;
constexpr std::uint32_t kKelMsgNoSoundFont = 25212;

// The message to show, 0 for none. Without a device everything is silent and that is the one note.
constexpr std::uint32_t KelSoundOutputNote(std::int32_t output)
{
    if (output < 0) {
        return 0;
    }
    if ((output & 1) == 0) {
        return kKelMsgNoSoundDevice;
    }
    return (output & 2) != 0 ? kKelMsgNoSoundFont : 0;
}
