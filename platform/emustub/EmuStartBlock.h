#pragma once
// The host's 72-byte initialisation record as the stand-in reads it (little-endian, by offset), and the
// open record's layout.

#include "platform/emustub/TqpiApi.h"

#include <array>
#include <cstdint>

namespace emustub {

struct EmuStartBlock {
    std::int32_t soundMode = 0;
    std::int32_t samplingRate = 0;
    std::int32_t terminalType = 0;
    std::int16_t defaultArea[2] = {};
    std::int16_t altArea[2] = {};
    std::int16_t displaySize[2] = {};
    std::int16_t screenSize[2] = {};
    std::int16_t fontCells[8] = {};
};

// False when the record is null.
bool EmuReadStartBlock(const void* record, EmuStartBlock& block);

} // namespace emustub
