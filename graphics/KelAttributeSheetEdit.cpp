// The attribute sheet of several selected events and backdrop colour entries: the pages by the kinds in
// the selection, the busy marks held while it is open, and on OK one undo step of snapshots before the
// pages write, with the parameter-set use counts following what the pages changed.

#include "graphics/KelAttributeSheet.h"

#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "core/KelTrackItem.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventObject.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrackParams.h"

#include <algorithm>

namespace {

// Each constant is one bit of the set made by ORing the events' kinds. The backdrop colour bit has
// the same value as the text bit, 2, so event kinds and item kinds must stay in separate sets;
// merged, a backdrop entry would bring up the text pages.
constexpr std::uint32_t kMixKindText = 2;
constexpr std::uint32_t kMixKindBitmap = 4;
constexpr std::uint32_t kMixKindImage = 8;
constexpr std::uint32_t kMixKindRectangle = 16;
constexpr std::uint32_t kMixKindTextBlock = 32;
constexpr std::uint32_t kMixKindImageTile = 64;
constexpr std::uint32_t kMixKindBitmapTile = 128;
constexpr std::uint32_t kMixKindBitmapText = 1024;
constexpr std::uint32_t kMixItemBackdropColor = 2;

constexpr std::uint32_t kMixEffectKinds = kMixKindText | kMixKindTextBlock | kMixKindImage | kMixKindBitmap | kMixKindRectangle;
constexpr std::uint32_t kMixColorKinds = kMixKindText | kMixKindTextBlock | kMixKindBitmap | kMixKindBitmapText;
constexpr std::uint32_t kMixReverseKinds = kMixKindText | kMixKindTextBlock | kMixKindBitmap;
constexpr std::uint32_t kMixWipeKinds = kMixKindText | kMixKindTextBlock | kMixKindBitmapText;
// Tested against the whole selection once the pages have written; a plain bitmap is not among
// these kinds, though a bitmap tile is.
constexpr std::uint32_t kMixLimitKinds = kMixKindImage | kMixKindImageTile | kMixKindBitmapTile;

struct PageRule {
    KelMixPageId page;
    std::uint32_t kinds; // 0: by the other condition
};

// The order the pages show in; Base needs events, BackdropColor backdrop colour entries.
constexpr PageRule kShownOrder[] = {
    {KelMixPageId::Base, 0},
    {KelMixPageId::TextBlock, kMixKindTextBlock},
    {KelMixPageId::Image, kMixKindImage},
    {KelMixPageId::ImageTile, kMixKindImageTile},
    {KelMixPageId::Bitmap, kMixKindBitmap},
    {KelMixPageId::BitmapTile, kMixKindBitmapTile},
    {KelMixPageId::Rectangle, kMixKindRectangle},
    {KelMixPageId::BitmapText, kMixKindBitmapText},
    {KelMixPageId::Banner, kMixEffectKinds},
    {KelMixPageId::Blink, kMixEffectKinds},
    {KelMixPageId::Fade, kMixEffectKinds},
    {KelMixPageId::Move, kMixEffectKinds},
    {KelMixPageId::ChangeColor, kMixColorKinds},
    {KelMixPageId::Reverse, kMixReverseKinds},
    {KelMixPageId::BackdropColor, 0},
    {KelMixPageId::WipeSeq, kMixWipeKinds},
};

// The order the pages write back in.
constexpr KelMixPageId kAppliedOrder[] = {
    KelMixPageId::Base,       KelMixPageId::Image,   KelMixPageId::ImageTile,  KelMixPageId::Bitmap,
    KelMixPageId::BitmapTile, KelMixPageId::WipeSeq, KelMixPageId::TextBlock,  KelMixPageId::Banner,
    KelMixPageId::Blink,      KelMixPageId::Fade,    KelMixPageId::Move,       KelMixPageId::ChangeColor,
    KelMixPageId::Reverse,    KelMixPageId::Rectangle, KelMixPageId::BitmapText, KelMixPageId::BackdropColor,
};

// One matching event is enough, so a page can show that does not suit every selected event. A text
// event and a rectangle give kindSet 2 | 16 = 18: Rectangle shows through the 16, ChangeColor and
// Reverse through the 2, and Banner through either.
bool PageWanted(const PageRule& rule, std::uint32_t kindSet, std::uint32_t itemSet, bool hasEvents)
{
    // Base and BackdropColor carry the mask 0, which no kind set can match, so they must be
    // decided before the default test.
    switch (rule.page) {
    case KelMixPageId::Base:
        return hasEvents;
    case KelMixPageId::BackdropColor:
        return (itemSet & kMixItemBackdropColor) != 0;
    default:
        return (kindSet & rule.kinds) != 0;
    }
}

// Holds the busy marks of the selection and closes the sheet, on every path.
class SheetHold {
public:
    // A block is marked once for each selected event in it: three events of one block make three
    // AddBusy calls, and the destructor makes three ReleaseBusy calls to balance them.
    SheetHold(const KelAttributeSheetRequest& request, KelGraphicsEditSink* sink) : m_request(request), m_sink(sink)
    {
        for (KelEvent* event : request.events) {
            event->AddBusy();
            if (KelBlock* block = event->GetParent()) {
                block->AddBusy();
            }
        }
        for (KelTrackItem* item : request.items) {
            item->AddBusy();
        }
    }
    // Reaches each block through its event's parent again, so the events must still exist and have
    // the parent they had when the hold began.
    ~SheetHold()
    {
        for (KelEvent* event : m_request.events) {
            if (KelBlock* block = event->GetParent()) {
                block->ReleaseBusy();
            }
            event->ReleaseBusy();
        }
        for (KelTrackItem* item : m_request.items) {
            item->ReleaseBusy();
        }
        // Runs after a cancelled sheet as well as after an applied one; without a sink there is no
        // sheet to close.
        if (m_sink) {
            m_sink->CloseAttributeSheet(m_request);
        }
    }
    SheetHold(const SheetHold&) = delete;
    SheetHold& operator=(const SheetHold&) = delete;

private:
    // Only a reference: the request must be declared before the hold, so that it is still alive
    // when the destructor walks its lists.
    const KelAttributeSheetRequest& m_request;
    KelGraphicsEditSink* m_sink;
};

// The parameter-set uses of the events, given back while the pages may change them and taken again
// afterwards, also when the step fails on the way.
class ParameterUses {
public:
    // Releases each event's present parameter set at once, and the destructor counts whichever set
    // the event has by then. An event moved from set 3 to set 5 in between thus gives one use of 3
    // back and takes one of 5; an unchanged event ends where it began.
    ParameterUses(const std::vector<KelEvent*>& events, KelGraphicsTrackParams* params)
        : m_events(events), m_params(params)
    {
        Count(false);
    }
    ~ParameterUses() { Count(true); }
    ParameterUses(const ParameterUses&) = delete;
    ParameterUses& operator=(const ParameterUses&) = delete;

private:
    void Count(bool add)
    {
        // A track without graphics parameters has no counts to keep, and both calls then do
        // nothing.
        if (!m_params) {
            return;
        }
        for (const KelEvent* event : m_events) {
            // Events that are not display objects are passed over in both directions, so the
            // counts stay balanced.
            if (const auto* object = dynamic_cast<const KelDisplayObject*>(event)) {
                add ? m_params->AddParameterUse(object->GetParameter())
                    : m_params->ReleaseParameterUse(object->GetParameter());
            }
        }
    }

    const std::vector<KelEvent*>& m_events;
    KelGraphicsTrackParams* m_params;
};

} // namespace

// The third flag word is the control kind, the position KelBackdropColorEvent::GetFlagWords gives
// it.
std::uint32_t KelItemKindOf(const KelTrackItem* item)
{
    const auto* object = dynamic_cast<const KelEventObject*>(item);
    return object ? object->GetFlagWords()[2] : 0;
}

// The write-back list is filtered from the shown one, so both hold the same pages and differ only
// in order. For a single text block (32) the sheet shows Base, TextBlock, Banner, Blink, Fade,
// Move, ChangeColor, Reverse, WipeSeq, while WipeSeq writes second, straight after Base.
void KelChooseMixPages(std::uint32_t kindSet, std::uint32_t itemSet, bool hasEvents,
                       KelAttributeSheetRequest& request)
{
    request.shown.clear();
    request.applied.clear();
    for (const PageRule& rule : kShownOrder) {
        if (PageWanted(rule, kindSet, itemSet, hasEvents)) {
            request.shown.push_back(rule.page);
        }
    }
    for (const KelMixPageId page : kAppliedOrder) {
        if (std::find(request.shown.begin(), request.shown.end(), page) != request.shown.end()) {
            request.applied.push_back(page);
        }
    }
}

void KelGraphicsEventOperator::EditAttributes(KelWindowRef parent, const std::vector<KelEvent*>& events,
                                              const std::vector<KelTrackItem*>& items)
{
    KelAttributeSheetRequest request;
    request.events = events;
    request.items = items;
    request.track = &m_track;
    request.root = m_track.GetDataRoot();
    request.lastBlock = events.empty() ? nullptr : events.back()->GetParent();
    KelGraphicsEditSink* sink = KelRegistryOf(request.root).GetGraphicsEditSink();
    // Declared after the request and before everything that can return or throw, so the marks
    // outlast the undo step, the page writes and the recounting of parameter uses.
    SheetHold hold(request, sink);

    std::uint32_t kindSet = 0;
    for (const KelEvent* event : events) {
        kindSet |= event->GetKind();
    }
    std::uint32_t itemSet = 0;
    for (const KelTrackItem* item : items) {
        itemSet |= KelItemKindOf(item);
    }
    KelChooseMixPages(kindSet, itemSet, !events.empty(), request);
    // A cancelled sheet leaves here, before any snapshot is taken or use count touched, so it adds
    // no undo step.
    if (!sink || !request.root || !sink->ShowAttributeSheet(parent, request)) {
        return;
    }
    {
        // Spans both the snapshots and the page writes: uses are released under the old parameters
        // and counted again under the new ones when this block ends, before the limits check is
        // posted.
        ParameterUses uses(events, KelFindGraphicsTrackParams(&m_track));
        {
            KelUndoScope step(*request.root, kKelMemoryMessage);
            const KelBlock* previous = nullptr;
            for (KelEvent* event : events) {
                KelBlock* block = event->GetParent();
                // Compares with the preceding event's block only, so neighbours share one
                // snapshot: blocks A, A, B are recorded twice in all. An event without a block
                // records nothing.
                if (block && block != previous) {
                    KelAccessGuard guard(block, &m_track);
                    block->RecordSnapshot();
                }
                previous = block;
            }
            for (KelTrackItem* item : items) {
                KelAccessGuard guard(item, &m_track);
                item->RecordBeforeChange();
            }
        }
        // The undo step has closed by now with the old state in it; recording after this call
        // would store the changed values instead.
        sink->ApplyAttributeSheet(request);
    }
    if ((kindSet & kMixLimitKinds) != 0) {
        sink->PostLimitsCheck();
    }
}
