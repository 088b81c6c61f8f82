/*
 * Builds the sorted list of events shown at one time. Collect empties the list, walks the graphics
 * tracks' blocks, adds an entry for each event that passes the kind and time tests, and sorts at
 * the end. Each entry copies its sort keys but only points to its event, so changed times take
 * effect with the next Collect, and the events must outlive their use through the list.
 */
#include "editors/page/model/KelShownEvents.h"

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEvent.h"

#include <memory>

namespace {

constexpr std::uint32_t kShownKinds = 0xF07FF;
constexpr std::uint32_t kGraphicsFirst = 0x40000;
constexpr std::uint32_t kGraphicsLast = 0x4FFFF;

// The type must have no bit outside the mask and must also lie in the graphics range; either test
// alone would let other types through.
bool IsShownKind(std::uint32_t type)
{
    return (type & kShownKinds) == type && type >= kGraphicsFirst && type <= kGraphicsLast;
}

} // namespace

KelShownEventList::~KelShownEventList()
{
    Clear();
}

void KelShownEventList::Clear()
{
    // The entries are deleted while the list still points to them; emptying it first would leak
    // them.
    ForEach([](KelShownEvent& entry) { delete &entry; });
    RemoveAll();
}

void KelShownEventList::Collect(const KelDataRoot& root, std::int64_t time)
{
    Clear();
    std::uint32_t order = 0;
    for (const KelTrack* track : root.GetTracks()) {
        if (track->GetTypeCode() != kKelTrackTypeGraphics) {
            continue;
        }
        for (const KelTrackEntry* entry : track->GetEntries()) {
            const auto* block = dynamic_cast<const KelBlock*>(entry);
            // The number is taken before the block test, so an entry that is no block uses one up
            // too. Only the order of the numbers matters, not gaps.
            const std::uint32_t blockOrder = order++;
            if (!block) {
                continue;
            }
            for (KelEvent* event : block->GetEvents()) {
                if (!IsShownKind(event->GetTypeCode()) || !KelIsEventAtTime(*event, time)) {
                    continue;
                }
                auto shown = std::make_unique<KelShownEvent>();
                shown->event = event;
                shown->start = static_cast<std::uint32_t>(event->GetAbsoluteTime());
                shown->blockOrder = blockOrder;
                shown->blockStart = block->GetStartTime();
                // The list owns the entry from here on, and Clear deletes it.
                Append(shown.release());
            }
        }
    }
    KelPtrListSorter(*this).Sort([](void* a, void* b) {
        return KelCompareShownEvents(*static_cast<KelShownEvent*>(a), *static_cast<KelShownEvent*>(b));
    });
}

KelShownEvent* KelShownEventList::Find(const KelEvent* event) const
{
    KelShownEvent* found = nullptr;
    ForEach([&](KelShownEvent& entry) {
        // The walk has no early exit, so this check keeps the first match.
        if (!found && entry.event == event) {
            found = &entry;
        }
    });
    return found;
}

bool KelIsEventAtTime(const KelEvent& event, std::int64_t time)
{
    const std::int64_t start = static_cast<std::int64_t>(event.GetAbsoluteTime());
    // The sum is formed in 64 bits, so a late start cannot wrap round. An event at 100 with
    // lifetime 50 is shown from 100 to 150, together with one that starts at 150.
    return start <= time && time <= start + event.GetLifetime();
}

std::uint8_t KelCompareShownEvents(const KelShownEvent& first, const KelShownEvent& second)
{
    // The answer is 0 for equal entries as well as for ones in order, so the sort is told to swap
    // only when the first is strictly later.
    if (first.start != second.start) {
        return first.start > second.start ? 1 : 0;
    }
    if (first.blockStart != second.blockStart) {
        return first.blockStart > second.blockStart ? 1 : 0;
    }
    return first.blockOrder > second.blockOrder ? 1 : 0;
}
