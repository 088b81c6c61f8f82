#pragma once
// The classes a track creates from its stored record live in later libraries (graphics blocks,
// backdrop colours, score events); each registers its maker here at start, as the message sink is
// registered. Without a maker the track creates nothing of that kind.

#include "core/KelTrackEntry.h"
#include "core/KelTrackItem.h"

#include <cstdint>
#include <memory>

class KelDataRoot;
class KelTrack;

using KelEntryMaker = std::unique_ptr<KelTrackEntry> (*)(KelDataRoot* root, KelTrack* track,
                                                         std::uint32_t startTime, std::uint32_t length);
using KelItemMaker = std::unique_ptr<KelTrackItem> (*)(KelTrack& track, std::uint32_t value);

// The track classes of the sound model, by track type code (score, audio, master, AAC).
using KelTrackMaker = std::unique_ptr<KelTrack> (*)(KelDataRoot* root);

// Each returns the maker registered before; null removes it.
KelTrackMaker KelSetTrackMaker(std::uint32_t type, KelTrackMaker maker);
KelTrackMaker KelGetTrackMaker(std::uint32_t type);
KelEntryMaker KelSetGraphicsBlockMaker(KelEntryMaker maker);
KelItemMaker KelSetBackdropColorMaker(KelItemMaker maker);
KelItemMaker KelSetScoreEventMaker(KelItemMaker maker);

KelEntryMaker KelGetGraphicsBlockMaker();
KelItemMaker KelGetBackdropColorMaker();
KelItemMaker KelGetScoreEventMaker();
