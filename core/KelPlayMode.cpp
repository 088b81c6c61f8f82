#include "core/KelPlayMode.h"

#include <atomic>

namespace {

std::atomic<std::int32_t> g_playMode{kKelPlayModeTq7Emulator};

} // namespace

std::int32_t KelGetCurrentPlayMode()
{
    return g_playMode;
}

void KelSetCurrentPlayMode(std::int32_t playMode)
{
    g_playMode = playMode;
}
