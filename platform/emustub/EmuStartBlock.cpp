/*
 * Decodes the host's record byte by byte at fixed offsets, so that neither its alignment nor the
 * machine's byte order matters.
 */
#include "platform/emustub/EmuStartBlock.h"

namespace emustub {

namespace {

std::int16_t Get16(const std::uint8_t* r, int at)
{
    // The cast restores the sign: bytes F0 FF give 0xFFF0, which is -16.
    return static_cast<std::int16_t>(r[at] | r[at + 1] << 8);
}

std::int32_t Get32(const std::uint8_t* r, int at)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(r[at]) | static_cast<std::uint32_t>(r[at + 1]) << 8 |
        static_cast<std::uint32_t>(r[at + 2]) << 16 | static_cast<std::uint32_t>(r[at + 3]) << 24);
}

} // namespace

bool EmuReadStartBlock(const void* record, EmuStartBlock& block)
{
    if (!record) {
        return false;
    }
    const auto* r = static_cast<const std::uint8_t*>(record);
    block.soundMode = Get32(r, 0);
    block.samplingRate = Get32(r, 4);
    block.terminalType = Get32(r, 12);
    // The two values of a pair are adjacent: for i = 1 defaultArea comes from offset 30 and
    // screenSize from 42.
    for (int i = 0; i < 2; ++i) {
        block.defaultArea[i] = Get16(r, 28 + 2 * i);
        block.altArea[i] = Get16(r, 32 + 2 * i);
        block.displaySize[i] = Get16(r, 36 + 2 * i);
        block.screenSize[i] = Get16(r, 40 + 2 * i);
    }
    for (int i = 0; i < 8; ++i) {
        block.fontCells[i] = Get16(r, 44 + 2 * i);
    }
    return true;
}

} // namespace emustub
