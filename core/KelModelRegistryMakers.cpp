/*
 * Files track makers in slots numbered by the single set bit of their type code, and event makers
 * in a map under the caller's key. Looking up a type or key without a maker answers null.
 */
#include "core/KelModelRegistry.h"

namespace {

// The track classes are the type codes with one bit set from bit 16 up.
int TrackSlot(std::uint32_t type, std::size_t slots)
{
    for (std::size_t slot = 0; slot < slots; ++slot) {
        // Slot 2 matches 0x40000; 0x30000 has two bits set, matches no slot and yields -1.
        if (type == (0x10000u << slot)) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

} // namespace

void KelModelRegistry::SetTrackMaker(std::uint32_t type, KelTrackMaker maker)
{
    const int slot = TrackSlot(type, m_makers.tracks.size());
    if (slot >= 0) {
        m_makers.tracks[static_cast<std::size_t>(slot)] = maker;
    }
}

KelTrackMaker KelModelRegistry::GetTrackMaker(std::uint32_t type) const
{
    const int slot = TrackSlot(type, m_makers.tracks.size());
    return slot < 0 ? nullptr : m_makers.tracks[static_cast<std::size_t>(slot)];
}

void KelModelRegistry::SetEventMaker(std::uint32_t key, KelEventMaker maker)
{
    if (maker) {
        m_makers.events[key] = maker;
    } else {
        // Erased, not stored as null, so the map holds only makers that can be called.
        m_makers.events.erase(key);
    }
}

KelEventMaker KelModelRegistry::GetEventMaker(std::uint32_t key) const
{
    const auto it = m_makers.events.find(key);
    return it == m_makers.events.end() ? nullptr : it->second;
}
