#pragma once
// The classes a track creates from its stored record live in later libraries (graphics blocks,
// backdrop colours, score events); each registers its maker here at start, as the message sink is
// registered. Without a maker the track creates nothing of that kind.

#include "core/KelTrackEntry.h"
#include "core/KelTrackItem.h"

#include <memory>

class KelDataRoot;
class KelTrack;

using KelEntryMaker = std::unique_ptr<KelTrackEntry> (*)(KelDataRoot* root, KelTrack* track,
                                                         std::uint32_t startTime, std::uint32_t length);
using KelItemMaker = std::unique_ptr<KelTrackItem> (*)(KelTrack& track, std::uint32_t value);

// Each returns the maker registered before; null removes it.
KelEntryMaker KelSetGraphicsBlockMaker(KelEntryMaker maker);
KelItemMaker KelSetBackdropColorMaker(KelItemMaker maker);
KelItemMaker KelSetScoreEventMaker(KelItemMaker maker);

KelEntryMaker KelGetGraphicsBlockMaker();
KelItemMaker KelGetBackdropColorMaker();
KelItemMaker KelGetScoreEventMaker();
