#pragma once
// The play mode the program runs in: chosen once at start with the edition and kept in the model
// registry, read by the modules that behave by it (the emulator library to load, the board's AAC data).

#include <cstdint>

enum KelPlayModeCode : std::int32_t {
    kKelPlayModeTq7Emulator = 0,
    kKelPlayModeBoard = 1,
    kKelPlayModeZu5Emulator = 2,
};

// The installed registry's play mode; the TQ-7 emulator until the start sets one.
std::int32_t KelGetCurrentPlayMode();
