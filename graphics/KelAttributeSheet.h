#pragma once
// What the attribute sheet of several events is given: the multi-event pages chosen by the kinds in the
// selection, in the order they show and in the order they write back, the selected events and the
// selected track items, and where they live. The GUI's sink builds the pages from it.

#include <cstdint>
#include <vector>

class KelBlock;
class KelDataRoot;
class KelEvent;
class KelTrack;
class KelTrackItem;

enum class KelMixPageId : std::uint8_t {
    Base,
    Image,
    ImageTile,
    Bitmap,
    BitmapTile,
    TextBlock,
    Banner,
    Blink,
    ChangeColor,
    Fade,
    Rectangle,
    Move,
    Reverse,
    WipeSeq,
    BitmapText,
    BackdropColor,
};

struct KelAttributeSheetRequest {
    std::vector<KelMixPageId> shown;
    std::vector<KelMixPageId> applied;
    std::vector<KelEvent*> events;
    std::vector<KelTrackItem*> items;
    // The block of the last listed event, which the base page reads; null without events.
    KelBlock* lastBlock = nullptr;
    KelTrack* track = nullptr;
    KelDataRoot* root = nullptr;
};

// The pages for a kind set (OR of the events' kinds) and an item set (OR of the items' control kinds),
// with `hasEvents` when the event list is not empty.
void KelChooseMixPages(std::uint32_t kindSet, std::uint32_t itemSet, bool hasEvents,
                       KelAttributeSheetRequest& request);
// The kind bits of a selected track item as the pages test them (a backdrop colour entry's is 2); 0 for
// an item that is no graphics entry.
std::uint32_t KelItemKindOf(const KelTrackItem* item);
