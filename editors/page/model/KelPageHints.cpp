/*
 * Maps a hint code and the gathered facts to a set of actions without touching the view. It starts
 * with every action off, and each case turns on what it needs, so an unknown code leads to no
 * action.
 */
#include "editors/page/model/KelPageHints.h"

#include "core/KelViewHint.h"

KelPageHintReaction KelReactToPageHint(std::uint32_t code, const KelPageHintFacts& f)
{
    KelPageHintReaction r;
    switch (code) {
    case kKelHintEventInserted:
    case kKelHintEventChanged:
    case kKelHintEventMoved:
    case kKelHintEventSelection:
        r.restartRepaint = f.changedElsewhere && f.shownNow;
        break;
    case kKelHintEventShown:
        // Tiles restart the whole repaint, while other kinds only have their own event
        // invalidated.
        if (f.changedElsewhere && f.shownNow) {
            r.restartRepaint = f.tileKind;
            r.invalidateEvent = !f.tileKind;
        }
        break;
    case kKelHintEntryInserted:
    case kKelHintEntryChanged:
        r.refresh = f.changedElsewhere && !f.frameActive;
        break;
    case kKelHintEventRemoved:
    case kKelHintEntryRemoved:
    case kKelHintTrackRemoved:
        // Removals refresh whatever the facts say, even when the change was the view's own.
        r.refresh = true;
        break;
    case kKelHintTrackInserted:
    case kKelHintTrackChanged:
        r.refresh = f.changedElsewhere;
        break;
    case kKelHintRefreshAll:
    case kKelHintReplayDone:
        r.deselectAll = true;
        r.dropTarget = f.changedElsewhere;
        r.refresh = f.changedElsewhere;
        // A change from elsewhere takes the full refresh and drops the target; the view's own
        // change only needs the repaint restarted. The selection goes in both cases.
        r.restartRepaint = !f.changedElsewhere;
        break;
    case kKelHintContentsInfoChanged:
        r.odGuideline = true;
        break;
    case kKelHintItemInserted:
    case kKelHintItemRemoved:
    case kKelHintItemChanged:
    case kKelHintItemSelection:
        // Item hints depend on the active view, whereas the entry hints above depend on the active
        // frame.
        r.restartRepaint = f.changedElsewhere && !f.viewActive;
        break;
    case kKelHintContentsReplaced:
        r.refresh = true;
        r.dropTarget = true;
        break;
    default:
        break;
    }
    return r;
}
