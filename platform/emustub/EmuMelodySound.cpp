/*
 * Holds the sound factory in one atomic pointer, constant-initialised so that an install during
 * static initialisation is not overwritten.
 */
#include "platform/emustub/EmuMelodySound.h"

#include <atomic>

namespace emustub {

namespace {

std::atomic<EmuMelodySoundFactory> g_melodySoundFactory{nullptr};

} // namespace

void EmuSetMelodySoundFactory(EmuMelodySoundFactory factory)
{
    g_melodySoundFactory.store(factory);
}

EmuMelodySoundFactory EmuGetMelodySoundFactory()
{
    return g_melodySoundFactory.load();
}

} // namespace emustub
