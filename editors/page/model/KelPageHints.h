#pragma once
// How the page at the current time answers the document's hints. The view gathers the facts about the
// hint's object; the table says what to do. An object counts as changed elsewhere when its owner link
// is not the view's own and no edit context is set.

#include <cstdint>

struct KelPageHintFacts {
    bool changedElsewhere = false;
    bool shownNow = false;    // the hint's event is shown at the current time
    bool tileKind = false;    // the event is an image tile or a bitmap tile
    bool frameActive = false; // the active window is the view's frame
    bool viewActive = false;  // the view is the active view
};

struct KelPageHintReaction {
    bool deselectAll = false;
    bool dropTarget = false;
    bool refresh = false; // Refresh, UpdateScrollSizes and invalidate
    bool restartRepaint = false;
    bool invalidateEvent = false;
    bool odGuideline = false;
    bool operator==(const KelPageHintReaction&) const = default;
};

KelPageHintReaction KelReactToPageHint(std::uint32_t code, const KelPageHintFacts& facts);
