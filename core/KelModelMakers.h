#pragma once
// The makers through which the data root, its tracks and the blocks create content that later libraries
// define (sound and graphics tracks, graphics blocks, backdrop colours, score events, the event kinds).
// Each library puts its makers into the model registry at registration; without a maker nothing of that
// kind is created.

#include "core/KelTrackEntry.h"
#include "core/KelTrackItem.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class KelBlock;
class KelDataRoot;
class KelEvent;
class KelTrack;

using KelEntryMaker = std::unique_ptr<KelTrackEntry> (*)(KelDataRoot* root, KelTrack* track,
                                                         std::uint32_t startTime, std::uint32_t length);
using KelItemMaker = std::unique_ptr<KelTrackItem> (*)(KelTrack& track, std::uint32_t value);
// The track classes by track type code (score, audio, master, AAC, graphics).
using KelTrackMaker = std::unique_ptr<KelTrack> (*)(KelDataRoot* root);
// The event a block makes for a type code.
using KelEventMaker = std::unique_ptr<KelEvent> (*)(KelDataRoot* root, KelBlock* block);

struct KelModelMakers {
    // By the one bit of the track type code from bit 16 up.
    std::array<KelTrackMaker, 5> tracks{};
    KelEntryMaker graphicsBlock = nullptr;
    KelItemMaker backdropColor = nullptr;
    KelItemMaker scoreEvent = nullptr;
    // By the key the graphics library folds a type code into.
    std::map<std::uint32_t, KelEventMaker> events;
};
