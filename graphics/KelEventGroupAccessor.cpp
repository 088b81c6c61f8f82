/*
 * Answers questions about the events of one block and edits them as a group. The queries walk the
 * block's event list afresh on each call, so nothing is cached and the list may change between
 * calls. Conversions between stored coordinates and display positions collect their rectangles in
 * GetPlacement and leave the arithmetic to KelGraphicsEventEditor; Align uses both directions in
 * turn. Edits hold a KelAccessGuard on the object they change, and the guarded constructors keep
 * one on the block itself. Views are reached through sinks in the registry, which may be absent.
 */
#include "graphics/KelEventGroupAccessor.h"

#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelDocumentGeometry.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelGraphicsEventObject.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelImageEvent.h"
#include "resources/strings/KelMessages.h"

#include <algorithm>

namespace {

// Also the answer of GetMaxTrackViewRow for an empty block, so there the maximum and the next row
// are the same.
constexpr std::int32_t kFirstRowOfEmptyBlock = 4;
// Differs from the result for a block that has events, which is at least 24 + 24 = 48.
constexpr std::int32_t kEmptyBlockTimeEditPos = 36;
constexpr std::int32_t kTimeEditStep = 24;
constexpr std::int32_t kTrackViewRowStep = 25;

// Null for an event that is not a graphics event; callers skip such events or leave their defaults
// in place.
const KelGraphicsEventBase* AsGraphics(const KelEvent* event)
{
    return dynamic_cast<const KelGraphicsEventBase*>(event);
}

// Kind bits in classMask have no effect, since the mask is cut down to the class bits before the
// test. A null event simply does not match.
bool IsEditableOfClass(const KelEvent* event, std::uint32_t classMask)
{
    return event && (event->GetTypeCode() & classMask & kKelEventClassMask) != 0 && event->GetSecondFlag();
}

} // namespace

KelEventGroupAccessor::KelEventGroupAccessor(KelBlock& block) : KelItemCopier(block), m_block(block) {}

KelEventGroupAccessor::KelEventGroupAccessor(KelBlock& block, const KelOwnerLink* owner)
    : KelItemCopier(block), m_block(block)
{
    // The guard is a member rather than a local, so the link to the owner lasts until the accessor
    // is destroyed. The plain constructor leaves it empty.
    m_guard.emplace(&block, owner);
}

KelEventGroupAccessor::KelEventGroupAccessor(KelBlock& block, const KelOwnerLink* owner, std::uint32_t context)
    : KelItemCopier(block), m_block(block)
{
    m_guard.emplace(&block, owner, context);
}

KelEventGroupAccessor::~KelEventGroupAccessor() = default;

// Places a new event one step of 24 past the largest position in use: with events at 48 and 72 the
// answer is 96. Gaps left by deleted events are not filled.
std::int32_t KelEventGroupAccessor::GetNextTimeEditPos() const
{
    if (m_block.GetEventCount() == 0) {
        return kEmptyBlockTimeEditPos;
    }
    // Starting at one step instead of zero gives 48 for a block whose events are all non-graphics
    // or sit below 24.
    std::int32_t largest = kTimeEditStep;
    for (const KelEvent* event : m_block.GetEvents()) {
        if (const auto* graphics = AsGraphics(event)) {
            largest = std::max(largest, graphics->GetTimeEditPos());
        }
    }
    return largest + kTimeEditStep;
}

// An empty block gives 4, but a block holding only non-graphics events gives 0, because the search
// starts there. Negative rows also come out as 0.
std::int32_t KelEventGroupAccessor::GetMaxTrackViewRow() const
{
    if (m_block.GetEventCount() == 0) {
        return kFirstRowOfEmptyBlock;
    }
    std::int32_t largest = 0;
    for (const KelEvent* event : m_block.GetEvents()) {
        if (const auto* graphics = AsGraphics(event)) {
            largest = std::max(largest, graphics->GetTrackViewRow());
        }
    }
    return largest;
}

std::int32_t KelEventGroupAccessor::GetNextTrackViewRow() const
{
    if (m_block.GetEventCount() == 0) {
        return kFirstRowOfEmptyBlock;
    }
    const std::int32_t row = GetMaxTrackViewRow() + kTrackViewRowStep;
    // The sink has the last word on the row; without a sink, or when it returns no value, the
    // computed row stands. A largest row of 29 gives 54 before adjustment.
    if (KelGraphicsEditSink* sink = KelRegistryOf(m_block.GetDataRoot()).GetGraphicsEditSink()) {
        if (const auto adjusted = sink->AdjustTrackViewRow(m_block, row)) {
            return *adjusted;
        }
    }
    return row;
}

bool KelEventGroupAccessor::HasSelectedEvent(std::uint32_t kindMask) const
{
    const auto& events = m_block.GetEvents();
    return std::any_of(events.rbegin(), events.rend(), [&](const KelEvent* event) {
        return event->IsSelected() && (event->GetKind() & kindMask) != 0;
    });
}

// With planeBits 0 the kind alone decides, so events without a display plane count too. Otherwise
// the event must be a display object whose plane maps to one of the bits: planeBits 6 accepts
// planes 16 and 32 but not 0.
bool KelEventGroupAccessor::HasEvent(std::uint32_t kindMask, std::uint32_t planeBits) const
{
    for (const KelEvent* event : m_block.GetEvents()) {
        if ((event->GetKind() & kindMask) == 0) {
            continue;
        }
        if (planeBits == 0) {
            return true;
        }
        const auto* object = dynamic_cast<const KelDisplayObject*>(event);
        if (object && (KelPlaneMaskBit(object->GetDisplayPlane()) & planeBits) != 0) {
            return true;
        }
    }
    return false;
}

int KelEventGroupAccessor::CountEvents(std::uint32_t kindMask) const
{
    const auto& events = m_block.GetEvents();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const KelEvent* event) {
        // The extra kind mask keeps class or other bits passed in kindMask from counting as a
        // match.
        return (event->GetKind() & kindMask & kKelEventKindMask) != 0;
    }));
}

int KelEventGroupAccessor::CountSelectedEvents(std::uint32_t kindMask) const
{
    const auto& events = m_block.GetEvents();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const KelEvent* event) {
        return event->IsSelected() && (event->GetKind() & kindMask & kKelEventKindMask) != 0;
    }));
}

// Searches behind the given event first, then the whole list from its head. In a list A, B, C
// where A and C match, C leads to A. The second pass includes the given event, so a sole match
// answers itself. An event that is not in this block is treated like null.
KelEvent* KelEventGroupAccessor::FindNextEventOfClass(const KelEvent* event, std::uint32_t classMask) const
{
    const auto& events = m_block.GetEvents();
    if (event) {
        const auto at = std::find(events.begin(), events.end(), event);
        if (at != events.end()) {
            const auto hit = std::find_if(std::next(at), events.end(),
                                          [&](const KelEvent* e) { return IsEditableOfClass(e, classMask); });
            if (hit != events.end()) {
                return *hit;
            }
        }
    }
    const auto hit =
        std::find_if(events.begin(), events.end(), [&](const KelEvent* e) { return IsEditableOfClass(e, classMask); });
    return hit == events.end() ? nullptr : *hit;
}

// The mirror image of FindNextEventOfClass: reverse iterators make std::next step towards the
// head, and the wrap starts again at the tail.
KelEvent* KelEventGroupAccessor::FindPrevEventOfClass(const KelEvent* event, std::uint32_t classMask) const
{
    const auto& events = m_block.GetEvents();
    if (event) {
        const auto at = std::find(events.rbegin(), events.rend(), event);
        if (at != events.rend()) {
            const auto hit = std::find_if(std::next(at), events.rend(),
                                          [&](const KelEvent* e) { return IsEditableOfClass(e, classMask); });
            if (hit != events.rend()) {
                return *hit;
            }
        }
    }
    const auto hit =
        std::find_if(events.rbegin(), events.rend(), [&](const KelEvent* e) { return IsEditableOfClass(e, classMask); });
    return hit == events.rend() ? nullptr : *hit;
}

bool KelEventGroupAccessor::HasGraphicsTrack() const
{
    return KelIsGraphicsTrack(m_block.GetTrack());
}

// Gathers the three rectangles both conversions need. Without a data root the geometry keeps its
// default state, and for a non-graphics event the event rectangle does too.
KelEventGroupAccessor::Placement KelEventGroupAccessor::GetPlacement(const KelEvent& event) const
{
    Placement placement;
    KelDisplayRect geometry;
    if (const KelDataRoot* root = m_block.GetDataRoot()) {
        KelGetDisplayGeometry(*root, geometry);
    }
    placement.area = geometry.GetRect();
    placement.display = geometry.GetDisplayRect();
    // Tile events are measured against a rectangle from the origin with the geometry's full size,
    // not against the display rectangle the other kinds use.
    if ((event.GetKind() & (kKelEventKindImageTile | kKelEventKindBitmapTile)) != 0) {
        const KelSize size = geometry.GetSize();
        placement.display = {0, 0, size.cx, size.cy};
    }
    if (const auto* graphics = AsGraphics(&event)) {
        placement.event = graphics->GetDisplayRect();
    }
    return placement;
}

namespace {

// Resolves the value -1 to the event's own coordinate flags, or to 0 when it is not a display
// object. Other values pass through unchanged.
std::uint32_t FlagsFor(const KelEvent& event, std::int32_t flags)
{
    if (flags != kKelOwnCoordinateFlags) {
        return static_cast<std::uint32_t>(flags);
    }
    const auto* object = dynamic_cast<const KelDisplayObject*>(&event);
    return object ? object->GetCoordinateFlags() : 0;
}

} // namespace

// Outside a graphics track the answer is the origin, which a caller can't tell from a real
// position at 0, 0; check the track first where that matters.
KelPoint KelEventGroupAccessor::ToDisplayPosition(const KelEvent& event, std::int32_t x, std::int32_t y,
                                                  std::int32_t flags) const
{
    if (!HasGraphicsTrack()) {
        return {0, 0};
    }
    const Placement p = GetPlacement(event);
    return KelGraphicsEventEditor().PositionFromCoordinates(FlagsFor(event, flags), x, y, p.area.Width(),
                                                            p.area.Height(), p.event, p.display);
}

// The inverse direction of ToDisplayPosition. Pass the same flags to both, or the point is read
// under one coordinate system and stored under another.
KelPoint KelEventGroupAccessor::FromDisplayPosition(const KelEvent& event, std::int32_t x, std::int32_t y,
                                                    std::int32_t flags) const
{
    if (!HasGraphicsTrack()) {
        return {0, 0};
    }
    const Placement p = GetPlacement(event);
    return KelGraphicsEventEditor().CoordinatesFromPosition(FlagsFor(event, flags), x, y, p.area.Width(),
                                                            p.area.Height(), p.event, p.display);
}

std::unique_ptr<KelTrackEntry> KelEventGroupAccessor::Run()
{
    std::unique_ptr<KelTrackEntry> copy = m_block.Clone();
    // Only a typed view of the clone; copy keeps ownership until it is returned. The cast also
    // yields null when Clone returned nothing.
    auto* block = dynamic_cast<KelBlock*>(copy.get());
    if (!block) {
        return nullptr;
    }
    KelAccessGuard guard(block, &m_block);
    for (int i = 0; i < m_block.GetEventCount(); ++i) {
        KelEvent* event = m_block.GetEventAt(i);
        // Each source event is linked to the data root only while it is being cloned; the guard
        // ends with the loop pass.
        KelAccessGuard bound(event, m_block.GetDataRoot());
        std::unique_ptr<KelEvent> clone = event->Clone();
        if (!clone) {
            continue;
        }
        // Ownership passes to the new block only after the add has returned. Releasing first would
        // leak the clone if the add threw.
        block->AddEventTail(clone.get(), false);
        clone.release();
    }
    return copy;
}

// False means there is no graphics track or the step reported failure. An event without a parent,
// a non-display object, a missing root or an unknown mode counts as nothing to do and answers
// true.
bool KelEventGroupAccessor::Align(int mode, KelEvent& event)
{
    if (!HasGraphicsTrack()) {
        return false;
    }
    auto* object = dynamic_cast<KelDisplayObject*>(&event);
    KelDataRoot* root = m_block.GetDataRoot();
    if (!event.GetParent() || !object || !root) {
        return true;
    }
    if (mode != kKelAlignModeCenter && mode != kKelAlignModeLeft && mode != kKelAlignModeRight) {
        return true;
    }
    return KelRunStep(*root, [&] {
        const KelPoint coordinates = object->GetCoordinates();
        // Stored coordinates depend on the flags, so the event is aligned in display positions and
        // converted back. Only x is replaced; y makes the round trip.
        KelPoint shown = ToDisplayPosition(event, coordinates.x, coordinates.y, kKelOwnCoordinateFlags);
        const Placement p = GetPlacement(event);
        // With an area 288 wide and an event 48 wide, free is 240: left gives 0, centre 120 and
        // right 240. For an event wider than the area free is negative, so centring lets it
        // overhang on both sides.
        const int free = p.area.Width() - p.event.Width();
        shown.x = mode == kKelAlignModeLeft ? 0 : mode == kKelAlignModeRight ? free : free / 2;
        const KelPoint stored = FromDisplayPosition(event, shown.x, shown.y, kKelOwnCoordinateFlags);
        KelAccessGuard guard(object, &m_block);
        object->SetCoordinatesPoint(stored);
    });
}

bool KelEventGroupAccessor::EditAttributes(KelWindowRef parent)
{
    std::vector<KelEvent*> chosen;
    const auto& events = m_block.GetEvents();
    // Collected from the tail, so the chosen events stand in reverse list order. Selected events
    // that are not editable are left out.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if ((*it)->IsSelected() && (*it)->GetSecondFlag()) {
            chosen.push_back(*it);
        }
    }
    KelTrack* track = m_block.GetTrack();
    if (chosen.empty() || !track) {
        return false;
    }
    // A single event gets its own editor; several go to the operator, which receives them all
    // together. Either way the answer is true once editing was started, whatever its outcome.
    if (chosen.size() == 1) {
        KelGraphicsEventEditor editor(&m_block);
        KelAccessGuard guard(&m_block, &editor);
        m_block.AddBusy();
        editor.EditEvent(chosen.front(), parent, kKelPageDefault);
        m_block.ReleaseBusy();
        return true;
    }
    KelGraphicsEventOperator(*track, &m_block).EditAttributes(parent, chosen, {});
    return true;
}

void KelEventGroupAccessor::ApplyEditablePlanes(std::uint32_t planeMask)
{
    KelGraphicsEditSink* sink = KelRegistryOf(m_block.GetDataRoot()).GetGraphicsEditSink();
    for (KelEvent* event : m_block.GetEvents()) {
        KelAccessGuard guard(event, &m_block);
        KelEventAccessor(*event).ApplyEditablePlanes(planeMask);
        // Read after the plane mask was applied, so this is the new state. An event that is no
        // longer editable must not stay selected.
        if (event->GetSecondFlag()) {
            continue;
        }
        const bool wasSelected = event->SetSelected(false);
        // Views are bothered only for an event that really lost its selection; the deselection
        // itself happens without a sink as well.
        if (wasSelected && sink) {
            sink->SelectBlockRow(m_block);
            sink->ScrollSelectionIntoView();
            sink->InvalidateBlock(m_block);
        }
    }
}

// Deletes bitmap and image events whose number is not registered in the track's parameters; other
// kinds stay. Without graphics track parameters no number can be confirmed, so every bitmap and
// image event goes.
void KelEventGroupAccessor::RemoveEventsWithoutObjects()
{
    const KelGraphicsTrackParams* params = KelFindGraphicsTrackParams(m_block.GetTrack());
    std::vector<KelEvent*> orphans;
    for (KelEvent* event : m_block.GetEvents()) {
        if (const auto* bitmap = dynamic_cast<const KelBitmapEvent*>(event)) {
            if (!params || !params->HasRegisteredBitmap(bitmap->GetBitmapNumber())) {
                orphans.push_back(event);
            }
        } else if (const auto* image = dynamic_cast<const KelImageEvent*>(event)) {
            if (!params || !params->HasRegisteredImage(image->GetImageNumber())) {
                orphans.push_back(event);
            }
        }
    }
    // Deleting in a second pass keeps the first loop from walking a list that changes under it.
    for (KelEvent* event : orphans) {
        m_block.DeleteEvent(event, false);
    }
}

// False when no sink is registered, the same answer as when the sink declines.
bool KelEventGroupAccessor::GrowBlockRowFor(KelEvent& event)
{
    KelDropRowSink* rows = KelRegistryOf(m_block.GetDataRoot()).GetDropRowSink();
    return rows && rows->GrowBlockRowFor(m_block, event);
}
