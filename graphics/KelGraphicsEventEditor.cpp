/*
 * Carries out the user's edits on the events of one block, which is the editor's target and is
 * looked up again by each operation. New events run through one path: the block creates them, the
 * sheet fills them in, and only a confirmed event is inserted. Edits that change the model run
 * inside KelRunStep, usually with access guards held on the objects concerned, and failures in
 * creating or inserting are shown and become a null or false result. Edits that can change
 * pictures end by posting a limits check.
 */
#include "graphics/KelGraphicsEventEditor.h"

#include "core/KelDataAccessorHooks.h"
#include "core/KelDataRoot.h"
#include "core/KelModelClipboard.h"
#include "core/KelModelRegistry.h"
#include "core/KelTextString.h"
#include "core/KelTrack.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelTextEvent.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr std::uint32_t kTooLongMessage = 20002;
// Layout coordinates run from 0 to this value and spread over the room the event leaves free in
// the area, so 0 is the near end and 127 the far end whatever the event's size.
constexpr int kLayoutMost = 127;
constexpr std::uint32_t kPictureKinds =
    kKelEventKindBitmap | kKelEventKindImage | kKelEventKindImageTile | kKelEventKindBitmapTile;

// a * b / c rounded to the nearest integer, halves away from zero.
int RoundedRatio(std::int64_t a, std::int64_t b, std::int64_t c)
{
    return static_cast<int>(std::llround(static_cast<double>(a * b) / static_cast<double>(c)));
}

// Standard measures from the near edge and symmetrical from the far edge to the event's far side:
// with a far edge of 200, an extent of 50 and a value of 10 the position is 140. Layout takes a
// share of the free room and ignores the edges: value 64 in an area of 320 with an extent of 66
// gives 64 * 254 / 127 = 128. An unknown system gives 0.
int PositionOnAxis(std::uint32_t system, std::int32_t value, int nearEdge, int farEdge, int areaExtent, int extent)
{
    switch (system) {
    case kKelCoordStandard:
        return value + nearEdge;
    case kKelCoordSymmetrical:
        return farEdge - extent - value;
    case kKelCoordLayout:
        return RoundedRatio(value, areaExtent - extent, kLayoutMost);
    default:
        return 0;
    }
}

// The inverse of PositionOnAxis, exact for the standard and symmetrical systems. Layout has only
// 128 steps, so a position can shift on the way back: with 254 pixels free, position 129 gives
// 64.5, which rounds to 65, and that maps to 130.
std::int32_t CoordinateOnAxis(std::uint32_t system, int position, int nearEdge, int farEdge, int areaExtent,
                              int extent)
{
    switch (system) {
    case kKelCoordStandard:
        return position - nearEdge;
    case kKelCoordSymmetrical:
        return farEdge - extent - position;
    case kKelCoordLayout: {
        const int free = areaExtent - extent;
        // An event that fills the area exactly has no room to move, and the ratio below would
        // divide by zero.
        if (free == 0) {
            return 0;
        }
        // A position outside the free room would give a value beyond the layout range, so it is
        // held at the nearest end.
        return std::clamp(RoundedRatio(position, kLayoutMost, free), 0, kLayoutMost);
    }
    default:
        return 0;
    }
}

KelGraphicsEditSink* SinkOf(const KelDataRoot* root)
{
    return KelRegistryOf(root).GetGraphicsEditSink();
}

// A picture event whose number is still -1 refers to no registered bitmap or image. Events of
// other types are never reported.
bool IsPictureWithoutObject(const KelEvent& event)
{
    if (const auto* bitmap = dynamic_cast<const KelBitmapEvent*>(&event)) {
        return bitmap->GetBitmapNumber() == -1;
    }
    if (const auto* image = dynamic_cast<const KelImageEvent*>(&event)) {
        return image->GetImageNumber() == -1;
    }
    return false;
}

std::uint32_t ClassOf(const KelEvent& event)
{
    return event.GetTypeCode() & kKelEventClassMask;
}

} // namespace

// Does nothing for kinds that are not pictures or when no edit sink is installed, so callers can
// pass the kind of whatever event they handled.
void KelPostLimitsCheckFor(std::uint32_t kind)
{
    if ((kind & kPictureKinds) == 0) {
        return;
    }
    if (KelGraphicsEditSink* sink = KelGetGraphicsEditSink()) {
        sink->PostLimitsCheck();
    }
}

KelGraphicsEventEditor::KelGraphicsEventEditor(KelBlock* block)
{
    SetTarget(block, nullptr);
}

KelBlock* KelGraphicsEventEditor::GetBlock() const
{
    return dynamic_cast<KelBlock*>(GetTarget());
}

KelTrack* KelGraphicsEventEditor::GetOwnerTrack() const
{
    const KelBlock* block = GetBlock();
    return block ? block->GetTrack() : nullptr;
}

KelDataRoot* KelGraphicsEventEditor::GetDataRoot() const
{
    const KelBlock* block = GetBlock();
    // A block that is not in a track counts as having no root, which makes the operations that
    // need an undo step decline.
    return block && block->GetTrack() ? block->GetDataRoot() : nullptr;
}

KelPoint KelGraphicsEventEditor::PositionFromCoordinates(std::uint32_t flags, std::int32_t x, std::int32_t y,
                                                         int areaWidth, int areaHeight, const KelRect& eventRect,
                                                         const KelRect& areaRect) const
{
    return {PositionOnAxis(KelXSystem(flags), x, areaRect.left, areaRect.right, areaWidth, eventRect.Width()),
            PositionOnAxis(KelYSystem(flags), y, areaRect.top, areaRect.bottom, areaHeight, eventRect.Height())};
}

KelPoint KelGraphicsEventEditor::CoordinatesFromPosition(std::uint32_t flags, std::int32_t x, std::int32_t y,
                                                         int areaWidth, int areaHeight, const KelRect& eventRect,
                                                         const KelRect& areaRect) const
{
    return {CoordinateOnAxis(KelXSystem(flags), x, areaRect.left, areaRect.right, areaWidth, eventRect.Width()),
            CoordinateOnAxis(KelYSystem(flags), y, areaRect.top, areaRect.bottom, areaHeight, eventRect.Height())};
}

// Needs a block, which the callers check first. The view positions, and the display time if one is
// given, are set before the sheet opens, so the sheet starts from them. Both guards last until the
// sheet has closed.
bool KelGraphicsEventEditor::RunNewEventSheet(KelEvent& event, KelWindowRef parent, const std::uint32_t* displayTime)
{
    KelBlock& block = *GetBlock();
    KelAccessGuard eventGuard(&event, this);
    KelAccessGuard blockGuard(&block, this);
    KelEventGroupAccessor group(block);
    if (auto* graphics = dynamic_cast<KelGraphicsEventBase*>(&event)) {
        graphics->SetTimeEditPos(group.GetNextTimeEditPos(), true);
        graphics->SetTrackViewRow(group.GetNextTrackViewRow(), true);
    }
    if (displayTime) {
        event.SetDisplayTime(*displayTime, false, nullptr);
    }
    return event.Edit(parent, &block, kKelPageDefault);
}

void KelGraphicsEventEditor::InsertGraphicsEvent(KelEvent& event)
{
    // Thrown before the block is touched, so a refused picture leaves the event list as it was.
    // The callers run this under KelRunShowingFailure, which turns the exception into a failed
    // result.
    if (IsPictureWithoutObject(event)) {
        throw std::bad_alloc();
    }
    KelBlock& block = *GetBlock();
    block.InsertEventSorted(&event, true, true);
    // The editable state follows the root's plane mask, so it is applied once the event is in the
    // block.
    if (const KelDataRoot* root = GetDataRoot()) {
        KelEventAccessor(event).ApplyEditablePlanes(root->GetPlaneMask());
    }
}

// A unique pointer holds the event until it is in the block, so a failed creation, a cancelled
// sheet or a refused insert each destroy it on return. Only graphics-class events are inserted
// here; another class comes back as null.
KelEvent* KelGraphicsEventEditor::NewEvent(std::uint32_t typeCode, KelWindowRef parent)
{
    KelBlock* block = GetBlock();
    if (!block) {
        return nullptr;
    }
    std::unique_ptr<KelEvent> event;
    if (!KelRunShowingFailure([&] { event = block->CreateEvent(typeCode); }) || !event) {
        return nullptr;
    }
    bool ok = false;
    if (!KelRunShowingFailure([&] { ok = RunNewEventSheet(*event, parent, nullptr); }) || !ok) {
        return nullptr;
    }
    KelEvent* made = event.get();
    bool inserted = false;
    const bool clean = KelRunShowingFailure([&] {
        if (ClassOf(*made) != kKelEventClassGraphics) {
            return;
        }
        // Checked before the step opens, so a picture without an object does not start an undo
        // step.
        if (IsPictureWithoutObject(*made)) {
            throw std::bad_alloc();
        }
        KelDataRoot* root = GetDataRoot();
        if (!root) {
            return;
        }
        KelRunStep(*root, [&] {
            InsertGraphicsEvent(*made);
            inserted = true;
        });
    });
    if (!clean || !inserted) {
        // Not in the block: the event goes with the unique pointer.
        return nullptr;
    }
    // The block holds the event from here on. Without the release the unique pointer would destroy
    // it on return while the block still refers to it.
    event.release();
    // The earlier selection is cleared before the new event is selected, which leaves the new
    // event selected when the method returns.
    if (KelGraphicsEditSink* sink = SinkOf(GetDataRoot())) {
        sink->ClearTrackViewSelection();
    }
    made->SetSelected(true);
    KelPostLimitsCheckFor(made->GetKind());
    return made;
}

// Takes only the two kinds named below and asks the accessor to prepare a score track before the
// step opens, so a refusal starts no undo step. On false the caller still owns the event; on true
// it must let go of it.
bool KelGraphicsEventEditor::InsertScoreEvent(KelEvent& event)
{
    constexpr std::uint32_t kVoiceKind = 256;
    constexpr std::uint32_t kAudioKind = 512;
    KelDataRoot* root = GetDataRoot();
    KelDataAccessorHooks* accessor = root ? root->GetAccessorHooks() : nullptr;
    if (!accessor || (event.GetKind() != kVoiceKind && event.GetKind() != kAudioKind)) {
        return false;
    }
    KelAccessGuard guard(root, this);
    if (!accessor->PrepareScoreTrackFor(*root, event.GetKind())) {
        // No score track takes it: the event is neither kept nor inserted.
        return false;
    }
    bool inserted = false;
    KelRunStep(*root, [&] {
        GetBlock()->InsertEventSorted(&event, true, true);
        inserted = true;
    });
    return inserted;
}

// Follows the same path as NewEvent, with two differences in what it accepts: the display time is
// set before the sheet opens, and score-class events are passed to InsertScoreEvent. The selection
// is left alone.
KelEvent* KelGraphicsEventEditor::AddEventOfType(std::uint32_t typeCode, KelWindowRef parent,
                                                 std::uint32_t displayTime)
{
    KelBlock* block = GetBlock();
    if (!block) {
        return nullptr;
    }
    std::unique_ptr<KelEvent> event;
    if (!KelRunShowingFailure([&] { event = block->CreateEvent(typeCode); }) || !event) {
        return nullptr;
    }
    bool ok = false;
    if (!KelRunShowingFailure([&] { ok = RunNewEventSheet(*event, parent, &displayTime); }) || !ok) {
        return nullptr;
    }
    KelEvent* made = event.get();
    bool inserted = false;
    const bool clean = KelRunShowingFailure([&] {
        KelDataRoot* root = GetDataRoot();
        if (ClassOf(*made) == kKelEventClassGraphics) {
            if (IsPictureWithoutObject(*made)) {
                throw std::bad_alloc();
            }
            if (root) {
                KelRunStep(*root, [&] {
                    InsertGraphicsEvent(*made);
                    inserted = true;
                });
            }
        } else if (ClassOf(*made) == kKelEventClassScore && root) {
            inserted = InsertScoreEvent(*made);
        }
    });
    if (!clean || !inserted) {
        return nullptr;
    }
    // Reached only after an insert, by either branch, so ownership passes to the block here as in
    // NewEvent.
    event.release();
    KelPostLimitsCheckFor(made->GetKind());
    return made;
}

// Works on a plain pointer and never deletes the event, unlike the methods that create their own.
// A failure during the insert is shown and answered with false.
bool KelGraphicsEventEditor::InsertNewEvent(KelEvent* event, KelWindowRef parent, std::uint32_t displayTime)
{
    if (!GetBlock() || !event) {
        return false;
    }
    bool ok = false;
    if (!KelRunShowingFailure([&] { ok = RunNewEventSheet(*event, parent, &displayTime); }) || !ok) {
        return false;
    }
    const bool clean = KelRunShowingFailure([&] {
        if (ClassOf(*event) == kKelEventClassGraphics && GetDataRoot()) {
            InsertGraphicsEvent(*event);
        }
    });
    if (!clean) {
        return false;
    }
    KelPostLimitsCheckFor(event->GetKind());
    return true;
}

// Needs an event, a block in a track and a root. The answer of the event's own Edit is dropped, so
// true means that the edit was run, not that the user confirmed it.
bool KelGraphicsEventEditor::EditEvent(KelEvent* event, KelWindowRef parent, int command)
{
    KelBlock* block = GetBlock();
    KelTrack* track = GetOwnerTrack();
    KelDataRoot* root = GetDataRoot();
    if (!event || !block || !track || !root) {
        return false;
    }
    track->AddBusy();
    KelAccessGuard guard(event, this);
    KelRunStep(*root, [&] {
        auto* object = dynamic_cast<KelDisplayObject*>(event);
        // Events that are not graphics display objects have no parameter to account for, so they
        // get only their own edit.
        if (ClassOf(*event) != kKelEventClassGraphics || !object) {
            event->Edit(parent, block, command);
            return;
        }
        const std::uint8_t before = object->GetParameter();
        event->Edit(parent, block, command);
        const std::uint8_t after = object->GetParameter();
        // The track counts how its parameters are used, so a changed parameter moves one use:
        // going from 2 to 5 releases 2 and adds 5. An unchanged parameter must leave the counts
        // alone, and a track without parameters has nothing to update.
        if (before != after) {
            if (KelGraphicsTrackParams* params = KelFindGraphicsTrackParams(track)) {
                params->ReleaseParameterUse(before);
                params->AddParameterUse(after);
            }
        }
        KelEventAccessor(*event).ApplyEditablePlanes(root->GetPlaneMask());
        // The edit can leave the event no longer editable under the plane mask, and such an event
        // must not stay selected.
        if (!event->GetSecondFlag()) {
            event->SetSelected(false);
        }
    });
    track->ReleaseBusy();
    // Passing the whole set of picture kinds posts the check whatever kind of event was edited.
    KelPostLimitsCheckFor(kPictureKinds);
    return true;
}

// Lets the object's dialog add the move entry at the given point, then carries a changed parameter
// over to the track's use counts as EditEvent does. For an event that is not a display object
// nothing is changed, yet the answer is still true.
bool KelGraphicsEventEditor::AddMoveStep(KelEvent* event, KelWindowRef parent, int x, int y)
{
    KelTrack* track = GetOwnerTrack();
    KelDataRoot* root = GetDataRoot();
    auto* object = dynamic_cast<KelDisplayObject*>(event);
    if (!event || !GetBlock() || !track || !root) {
        return false;
    }
    KelAccessGuard guard(event, this);
    KelRunStep(*root, [&] {
        if (!object) {
            return;
        }
        const std::uint8_t before = object->GetParameter();
        object->AddMoveEntryByDialog(parent, x, y, nullptr);
        const std::uint8_t after = object->GetParameter();
        if (before != after) {
            if (KelGraphicsTrackParams* params = KelFindGraphicsTrackParams(track)) {
                params->ReleaseParameterUse(before);
                params->AddParameterUse(after);
            }
        }
    });
    return true;
}

bool KelGraphicsEventEditor::DeleteEvent(KelEvent* event)
{
    KelBlock* block = GetBlock();
    KelDataRoot* root = GetDataRoot();
    if (!event || !block || !root) {
        return false;
    }
    KelAccessGuard guard(event, this);
    KelRunStep(*root, [&] {
        // The event's own parent does the deleting, since it may be a different block from the
        // editor's target; the target serves only when the event has no parent.
        KelBlock* owner = event->GetParent() ? event->GetParent() : block;
        // The event may be gone after this: the guard lets it go first.
        guard.Restore();
        owner->DeleteEvent(event, true);
    });
    return true;
}

bool KelGraphicsEventEditor::DeleteSelectedEvents()
{
    KelBlock* block = GetBlock();
    KelDataRoot* root = GetDataRoot();
    if (!block || !GetOwnerTrack() || !root) {
        return false;
    }
    KelRunStep(*root, [&] {
        KelAccessGuard blockGuard(block, this);
        // The events are collected first because deleting while walking the block's list would
        // change the list under the loop. Selected events that are not editable stay.
        std::vector<KelEvent*> doomed;
        for (KelEvent* event : block->GetEvents()) {
            if (event->IsSelected() && event->GetSecondFlag()) {
                doomed.push_back(event);
            }
        }
        for (KelEvent* event : doomed) {
            block->DeleteEvent(event, true);
        }
    });
    KelPostLimitsCheckFor(kPictureKinds);
    return true;
}

bool KelGraphicsEventEditor::CopySelection(KelWindowRef)
{
    constexpr std::uint32_t kEveryClassAndKind = 0xF07FF;
    KelBlock* block = GetBlock();
    KelTrack* track = GetOwnerTrack();
    if (!block || !track) {
        return false;
    }
    std::vector<KelEvent*> selected;
    for (KelEvent* event : block->GetEvents()) {
        const std::uint32_t type = event->GetTypeCode();
        // The type code must keep at least one class bit and one kind bit under the mask, so an
        // event lacking either is left out of the copy.
        if (event->IsSelected() && (type & kEveryClassAndKind & kKelEventClassMask) != 0 &&
            (type & kEveryClassAndKind & kKelEventKindMask) != 0) {
            selected.push_back(event);
        }
    }
    if (selected.empty()) {
        return false;
    }
    const std::vector<std::uint8_t> blob = KelGraphicsEventOperator(*track, this).CopyEventsToGlobal(selected);
    // The selection is known not to be empty at this point, so an empty result means that the copy
    // failed.
    if (blob.empty()) {
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        return false;
    }
    KelModelClipboard* clipboard = KelRegistryOf(GetDataRoot()).GetClipboard();
    return clipboard && clipboard->WriteEventData(blob);
}

// Opens no undo step itself; JoinWithPrevious and JoinWithNext wrap it in one. The joined text is
// built in a separate string and measured before either event changes, so a refusal leaves both as
// they were.
bool KelGraphicsEventEditor::JoinTexts(KelEvent& first, KelEvent& second)
{
    auto* head = dynamic_cast<KelTextEvent*>(&first);
    auto* tail = dynamic_cast<KelTextEvent*>(&second);
    if (!head || !tail) {
        return false;
    }
    KelAccessGuard firstGuard(&first, this);
    KelAccessGuard secondGuard(&second, this);
    std::string joined = head->GetTextString();
    KelTextString(joined).Append(tail->GetTextString());
    // The limit applies to the output length, not to the size of the stored string: 128 is
    // accepted and 129 is refused.
    if (KelTextString(static_cast<const std::string&>(joined)).GetOutputLength() > 128) {
        KelMessageBoxId(kTooLongMessage, KelMsgIcon::Error);
        return false;
    }
    head->SetText(joined);
    // The parent is read and the guard restored before the delete, because the second event may no
    // longer exist afterwards.
    KelBlock* owner = second.GetParent();
    secondGuard.Restore();
    if (owner) {
        KelRunShowingFailure([&] { owner->DeleteEvent(&second, true); });
    }
    return true;
}

namespace {

// The nearest editable text event after `event` in the range's direction; null when there is none or
// the event is not in the range.
template <class Iterator> KelEvent* NearestEditableText(Iterator first, Iterator last, const KelEvent* event)
{
    const Iterator at = std::find(first, last, event);
    if (at == last) {
        return nullptr;
    }
    // The search starts one past the event, otherwise an editable text event would find itself.
    const Iterator hit = std::find_if(std::next(at), last, [](const KelEvent* e) {
        return e->GetKind() == kKelEventKindText && e->GetSecondFlag();
    });
    return hit == last ? nullptr : *hit;
}

} // namespace

// Walks the list backwards, so the nearest earlier text event is found first. A successful join
// deletes the event passed in, and the caller must carry on with the returned one.
KelEvent* KelGraphicsEventEditor::JoinWithPrevious(KelEvent* event)
{
    KelBlock* block = GetBlock();
    if (!event || !block || event->GetKind() != kKelEventKindText) {
        return nullptr;
    }
    const auto& events = block->GetEvents();
    KelEvent* previous = NearestEditableText(events.rbegin(), events.rend(), event);
    KelDataRoot* root = GetDataRoot();
    if (previous && root) {
        KelRunStep(*root, [&] { JoinTexts(*previous, *event); });
    }
    return previous;
}

// Here the event passed in is the one that survives and the next one is deleted, so the caller's
// pointer stays usable and is returned in every case.
KelEvent* KelGraphicsEventEditor::JoinWithNext(KelEvent* event)
{
    KelBlock* block = GetBlock();
    if (!event || !block || event->GetKind() != kKelEventKindText) {
        return event;
    }
    const auto& events = block->GetEvents();
    KelEvent* next = NearestEditableText(events.begin(), events.end(), event);
    KelDataRoot* root = GetDataRoot();
    if (next && root) {
        KelRunStep(*root, [&] { JoinTexts(*event, *next); });
    }
    return event;
}
