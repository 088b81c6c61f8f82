/*
 * Keeps the registered maker functions in process-wide atomic slots, one per content kind and five
 * for track types. A setter swaps its slot in one step and hands back the former maker, so a
 * caller can put it back later.
 */
#include "core/KelTrackContentMakers.h"

#include <atomic>

namespace {
std::atomic<KelEntryMaker> g_graphicsBlock{nullptr};
std::atomic<KelItemMaker> g_backdropColor{nullptr};
std::atomic<KelItemMaker> g_scoreEvent{nullptr};
// Score, audio, master and AAC: the type code's bits 16 to 20.
std::atomic<KelTrackMaker> g_tracks[5] = {};

int TrackSlot(std::uint32_t type)
{
    // Slot n matches exactly 0x10000 << n: 0x40000 gives 2, 0x100000 gives 4, but a combined mask
    // such as 0x90000 gives -1.
    for (int slot = 0; slot < 5; ++slot) {
        if (type == (0x10000u << slot)) {
            return slot;
        }
    }
    return -1;
}
} // namespace

KelTrackMaker KelSetTrackMaker(std::uint32_t type, KelTrackMaker maker)
{
    const int slot = TrackSlot(type);
    // For a type without a slot nothing is stored, and the null looks the same as an empty slot's.
    return slot < 0 ? nullptr : g_tracks[slot].exchange(maker);
}

KelTrackMaker KelGetTrackMaker(std::uint32_t type)
{
    const int slot = TrackSlot(type);
    return slot < 0 ? nullptr : g_tracks[slot].load();
}

KelEntryMaker KelSetGraphicsBlockMaker(KelEntryMaker maker)
{
    return g_graphicsBlock.exchange(maker);
}

KelItemMaker KelSetBackdropColorMaker(KelItemMaker maker)
{
    return g_backdropColor.exchange(maker);
}

KelItemMaker KelSetScoreEventMaker(KelItemMaker maker)
{
    return g_scoreEvent.exchange(maker);
}

KelEntryMaker KelGetGraphicsBlockMaker()
{
    return g_graphicsBlock.load();
}

KelItemMaker KelGetBackdropColorMaker()
{
    return g_backdropColor.load();
}

KelItemMaker KelGetScoreEventMaker()
{
    return g_scoreEvent.load();
}
