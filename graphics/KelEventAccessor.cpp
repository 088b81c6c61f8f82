/*
 * Answers questions about one event that depend on its kind, its block or its display object, and
 * makes the edits that involve more than one of them. Absolute times are the block start plus the
 * event's own times, so setters first subtract the start and then call the event. Moving a start
 * before the block moves the block and shifts its events the other way. The wipe-sequence methods
 * work on a copy of the list and hand it back after a snapshot is recorded. Kind names, icons and
 * the colours that may be copied come from tables at the top.
 */
#include "graphics/KelEventAccessor.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelTextString.h"
#include "core/KelTimebase.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelGraphicsEventObject.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelKindColorHolder.h"
#include "graphics/KelTextEvent.h"
#include "resources/strings/KelStrings.h"

#include <algorithm>
#include <vector>

namespace {

struct KindRow {
    std::uint32_t kind;
    std::uint32_t nameId;
    int iconX;
};

const KindRow kKinds[] = {
    {kKelEventKindControl, 2104, 112},    {kKelEventKindText, 2112, 0},         {kKelEventKindBitmap, 2100, 64},
    {kKelEventKindImage, 2105, 32},       {kKelEventKindRectangle, 2109, 96},   {kKelEventKindTextBlock, 2110, 16},
    {kKelEventKindImageTile, 2108, 48},   {kKelEventKindBitmapTile, 2103, 80},  {kKelEventKindXv, 2118, 112},
    {kKelEventKindWave, 2121, 128},       {kKelEventKindBitmapText, 2120, 144},
};

const KindRow* FindKind(std::uint32_t kind)
{
    // The match is exact, not by mask: a value with two kind bits set finds no row, and callers
    // must handle the null answer.
    for (const KindRow& row : kKinds) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

constexpr std::uint32_t kTextKinds = kKelEventKindText | kKelEventKindTextBlock | kKelEventKindBitmapText;
constexpr std::uint32_t kStepLimitTicks = 255;

// Integer division drops the remainder: 1234 with unit 10 gives 123 * 10 = 1230. A unit of 0
// returns the value unchanged instead of dividing by it.
std::uint32_t RoundDown(std::uint32_t value, std::uint32_t unit)
{
    return unit ? value / unit * unit : value;
}

// The colour settings copied between two kinds.
enum ColorPart : unsigned {
    kText = 1,
    kBackdrop = 2,
    kTransparent = 4,
    kTransparentColor = 8,
    kTextAfterWipe = 16,
    kBackdropAfterWipe = 32,
    kKindColor = 64, // the rectangle's fill colour, the text block's background colour
};
constexpr unsigned kAllSix = kText | kBackdrop | kTransparent | kTransparentColor | kTextAfterWipe | kBackdropAfterWipe;
constexpr unsigned kTrans = kTransparent | kTransparentColor;
constexpr unsigned kTB = kText | kBackdrop;
constexpr unsigned kTBW = kText | kBackdrop | kTextAfterWipe;

// Source kinds in column order: text, bitmap, image, rectangle, text block, bitmap tile, bitmap text.
constexpr std::uint32_t kSourceKinds[7] = {kKelEventKindText,      kKelEventKindBitmap,    kKelEventKindImage,
                                           kKelEventKindRectangle, kKelEventKindTextBlock, kKelEventKindBitmapTile,
                                           kKelEventKindBitmapText};

// One row covers every target kind in its mask. The index into `parts` is the index of the source
// kind in kSourceKinds, so a change of order there must be made in each row as well.
struct ColorRow {
    std::uint32_t targetKinds;
    unsigned parts[7];
};

// Read a row as target and a column as source. From text (column 0) to an image the entry is
// kTrans, so only the transparent flag and its colour are copied. kKindColor stands only where
// rectangle meets rectangle and text block meets text block.
const ColorRow kColorTable[] = {
    {kKelEventKindText | kKelEventKindBitmap, {kAllSix, kAllSix, kTrans, kTrans, kAllSix, kTB, kTBW}},
    {kKelEventKindTextBlock, {kAllSix, kAllSix, kTrans, kTrans, kAllSix | kKindColor, kTB, kTBW}},
    {kKelEventKindImage, {kTrans, kTrans, kTrans | kBackdrop, kTrans | kBackdrop, kTrans, 0, 0}},
    {kKelEventKindRectangle, {kTrans, kTrans, kTrans | kBackdrop, kKindColor | kTrans | kBackdrop, kTrans, 0, 0}},
    {kKelEventKindBitmapTile, {kTB, kTB, 0, 0, kTB, kTB, kTB}},
    {kKelEventKindBitmapText, {kTBW, kTBW, 0, 0, kTBW, kTB, kTBW}},
};

unsigned ColorParts(std::uint32_t targetKind, std::uint32_t sourceKind)
{
    for (const ColorRow& row : kColorTable) {
        if (row.targetKinds & targetKind) {
            for (int i = 0; i < 7; ++i) {
                if (kSourceKinds[i] == sourceKind) {
                    return row.parts[i];
                }
            }
            // The target has a row but the source kind has no column, as with a control: nothing
            // is copied.
            return 0;
        }
    }
    return 0;
}

} // namespace

// Null means that the graphics operations do not apply. The class is tested before the virtual
// call, so audio and score events are turned away by their type code alone.
KelDisplayObject* KelEventAccessor::GetDisplayObject() const
{
    if ((m_event.GetTypeCode() & kKelEventClassMask) != kKelEventClassGraphics) {
        return nullptr;
    }
    return m_event.AsDisplayObject();
}

std::string KelEventAccessor::GetKindName() const
{
    const KindRow* row = FindKind(GetKind());
    return row ? KelLoadString(row->nameId) : std::string();
}

KelRect KelEventAccessor::GetIconRect() const
{
    const KindRow* row = FindKind(GetKind());
    // A kind without a row falls back to x 0, which is also the text kind's cell.
    const int x = row ? row->iconX : 0;
    return {x, 0, x + kKelKindIconWidth, kKelKindIconHeight};
}

std::uint32_t KelEventAccessor::GetBlockStart() const
{
    const KelBlock* block = m_event.GetParent();
    return block ? block->GetStartTime() : 0;
}

std::uint32_t KelEventAccessor::GetAbsoluteStartTime() const
{
    return GetBlockStart() + m_event.GetDisplayTime();
}

std::uint32_t KelEventAccessor::GetAbsoluteEndTime() const
{
    return GetAbsoluteStartTime() + m_event.GetLifetime();
}

std::uint32_t KelEventAccessor::GetAbsoluteWipeTime() const
{
    const KelDisplayObject* object = GetDisplayObject();
    // Without a display object the wipe time counts as 0, so the answer is the absolute start.
    return GetAbsoluteStartTime() + (object ? object->GetWipeTime() : 0);
}

std::uint32_t KelEventAccessor::GetAbsoluteFirstWipeSequenceTime() const
{
    return GetAbsoluteStartTime() + GetFirstWipeSequenceValue();
}

bool KelEventAccessor::SetAbsoluteEndTime(std::uint32_t time)
{
    const std::uint32_t start = GetAbsoluteStartTime();
    if (time < start) {
        return false;
    }
    // The start stays and only the lifetime changes: with a start of 1500, an end of 4000 gives a
    // lifetime of 2500. An end equal to the start is accepted and gives 0.
    m_event.SetLifetime(time - start);
    return true;
}

bool KelEventAccessor::SetAbsoluteWipeTime(std::uint32_t time)
{
    KelDisplayObject* object = GetDisplayObject();
    const std::uint32_t start = GetAbsoluteStartTime();
    // Both ends of the event's life are allowed, so the stored wipe time lies between 0 and the
    // lifetime.
    if (!object || time < start || time > start + m_event.GetLifetime()) {
        return false;
    }
    object->SetWipeTime(time - start);
    return true;
}

// Raises a time that lies before the track's start delay to that delay. Without a parent block,
// track parameters or a positive delay the time comes back unchanged.
std::uint32_t KelEventAccessor::ClampToStartDelay(std::uint32_t time) const
{
    const KelBlock* block = m_event.GetParent();
    const KelGraphicsTrackParams* params = block ? KelFindGraphicsTrackParams(block->GetTrack()) : nullptr;
    if (params && params->GetStartDelay() > 0) {
        return std::max(time, static_cast<std::uint32_t>(params->GetStartDelay()));
    }
    return time;
}

// Needs a parent block and a time not later than its start, since the unsigned shift would wrap
// otherwise. Both callers test this first.
void KelEventAccessor::MoveBlockStartTo(std::uint32_t time)
{
    KelBlock* block = m_event.GetParent();
    // The shift keeps the list order and records nothing of its own: the block's snapshot brings every
    // event's time back on Undo.
    block->RecordSnapshot();
    // The block goes earlier by this amount and the display times grow by it. From 5000 to 4200
    // the shift is 800: an event at 300 goes to 1100 and stays at absolute 5300.
    const std::uint32_t shift = block->GetStartTime() - time;
    // The loop walks a copy of the pointers, so it does not depend on the block's own list while
    // the setters and their announcements run.
    std::vector<KelEvent*> events(block->GetEvents().begin(), block->GetEvents().end());
    for (KelEvent* event : events) {
        KelAccessGuard guard(event, &m_event);
        event->SetDisplayTime(event->GetDisplayTime() + shift, true, nullptr);
    }
    KelAccessGuard guard(block, &m_event);
    block->SetStartTime(time, false);
}

// Compares the clamped time with the block start. With a block at 5000, a time of 5600 just sets
// the display time to 600. A time of 4200 first moves the block to 4200, which shifts this event
// along with the others, and then puts it at display time 0. An event in no block is left alone
// and the answer is still true.
bool KelEventAccessor::SetAbsoluteStartTime(std::uint32_t time)
{
    KelBlock* block = m_event.GetParent();
    if (!block) {
        return true;
    }
    time = ClampToStartDelay(time);
    if (block->GetStartTime() <= time) {
        m_event.SetDisplayTime(time - block->GetStartTime(), false, nullptr);
        return true;
    }
    MoveBlockStartTo(time);
    m_event.SetDisplayTime(0, false, nullptr);
    return true;
}

// Computes how far the start moves inside the block and takes that from the lifetime, the first
// wipe step and the wipe time. With a block at 1000, display time 500, lifetime 2000 and wipe time
// 300, a new start of 1700 gives delta 200. The event then has display time 700, lifetime 1800 and
// wipe time 100, and its end stays at 3500.
bool KelEventAccessor::MoveStartKeepingEnd(std::uint32_t time)
{
    KelBlock* block = m_event.GetParent();
    if (!block) {
        return true;
    }
    time = ClampToStartDelay(time);
    if (block->GetStartTime() > time) {
        MoveBlockStartTo(time);
    }
    // Taken after a possible block move, which has changed both the block start and this event's
    // display time. Signed 64-bit values let delta be negative for an earlier start.
    const std::int64_t newDisplay = static_cast<std::int64_t>(time) - block->GetStartTime();
    const std::int64_t delta = newDisplay - m_event.GetDisplayTime();
    const std::uint32_t lifetime = m_event.GetLifetime();
    // Shorten first when the start moves later, so that the end never passes the limit on the way.
    if (delta > 0) {
        m_event.SetLifetime(static_cast<std::uint32_t>(lifetime - delta));
        m_event.SetDisplayTime(static_cast<std::uint32_t>(newDisplay), false, nullptr);
    } else {
        m_event.SetDisplayTime(static_cast<std::uint32_t>(newDisplay), false, nullptr);
        m_event.SetLifetime(static_cast<std::uint32_t>(lifetime - delta));
    }
    if (KelDisplayObject* object = GetDisplayObject()) {
        if (object->GetWipeSequenceDesignation()) {
            AddToFirstWipeSequenceValue(static_cast<std::int32_t>(-delta));
        }
        if (object->GetWipeDesignation()) {
            object->SetWipeTime(static_cast<std::uint32_t>(object->GetWipeTime() - delta));
        }
    }
    return true;
}

std::uint32_t KelEventAccessor::GetXCoordinateSystem() const
{
    const KelDisplayObject* object = GetDisplayObject();
    // The flags word holds the x system in bits 2 and 3 and the y system in bits 0 and 1. A value
    // of 6 (binary 0110) gives x 1 and y 2.
    return object ? (object->GetCoordinateFlags() >> 2) & 3 : 0;
}

std::uint32_t KelEventAccessor::GetYCoordinateSystem() const
{
    const KelDisplayObject* object = GetDisplayObject();
    return object ? object->GetCoordinateFlags() & 3 : 0;
}

void KelEventAccessor::SetXCoordinateSystem(std::uint32_t system)
{
    if (KelDisplayObject* object = GetDisplayObject()) {
        // Rebuilds the word from the new x bits and the kept y bits; bits above the lower four are
        // dropped. The system must lie between 0 and 3, as it is not masked here.
        object->SetCoordinateFlags((system << 2) | (object->GetCoordinateFlags() & 3));
    }
}

void KelEventAccessor::SetYCoordinateSystem(std::uint32_t system)
{
    if (KelDisplayObject* object = GetDisplayObject()) {
        object->SetCoordinateFlags(system | (((object->GetCoordinateFlags() >> 2) & 3) << 2));
    }
}

void KelEventAccessor::ApplyEditablePlanes(std::uint32_t planeMask)
{
    const KelDisplayObject* object = GetDisplayObject();
    if (!object) {
        return;
    }
    // A plane without a mask bit gives 0, and the flag is then left untouched instead of being
    // cleared.
    if (const std::uint32_t bit = KelPlaneMaskBit(object->GetDisplayPlane())) {
        m_event.SetSecondFlag((planeMask & bit) != 0);
    }
}

int KelEventAccessor::GetTextCharCount() const
{
    if (!GetDisplayObject() || (GetKind() & kTextKinds) == 0) {
        return 0;
    }
    // Text and text block events keep their text in the text event; bitmap text keeps its own.
    if (const auto* text = dynamic_cast<const KelTextEvent*>(&m_event)) {
        return KelTextString(text->GetTextString()).CountChars();
    }
    if (const auto* bitmapText = dynamic_cast<const KelBitmapTextEvent*>(&m_event)) {
        return KelTextString(bitmapText->GetTextString()).CountChars();
    }
    return 0;
}

std::uint32_t KelEventAccessor::GetWipeSequenceTotal() const
{
    const KelDisplayObject* object = GetDisplayObject();
    std::uint32_t total = 0;
    if (object) {
        for (std::uint32_t duration : object->GetWipeSequenceList()) {
            total += duration;
        }
    }
    return total;
}

std::uint32_t KelEventAccessor::GetWipeSequenceTimeAt(int step) const
{
    const KelDisplayObject* object = GetDisplayObject();
    if (!object) {
        return 0;
    }
    const auto& list = object->GetWipeSequenceList();
    std::uint32_t sum = 0;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        sum += list[static_cast<std::size_t>(i)];
        // The sum already includes this step, so the answer is its end. With durations 100, 200
        // and 300, step 1 gives 300, and step 9 falls through to the total of 600.
        if (i == step) {
            return sum;
        }
    }
    return sum;
}

std::uint32_t KelEventAccessor::GetFirstWipeSequenceValue() const
{
    const KelDisplayObject* object = GetDisplayObject();
    return object && !object->GetWipeSequenceList().empty() ? object->GetWipeSequenceList().front() : 0;
}

void KelEventAccessor::AddToFirstWipeSequenceValue(std::int32_t delta)
{
    KelDisplayObject* object = GetDisplayObject();
    if (!object || object->GetWipeSequenceList().empty()) {
        return;
    }
    KelDisplayObject::WipeSequenceList list = object->GetWipeSequenceList();
    // The unsigned addition wraps, so a negative delta subtracts: 400 with a delta of -200 gives
    // 200.
    list.front() += static_cast<std::uint32_t>(delta);
    // Recorded before the new list is set, so the snapshot still holds the old durations.
    object->RecordBeforeChange();
    object->SetWipeSequenceList(list);
}

// Works on step ends, because moving one end must not shift the later ones. Durations 100, 200,
// 300 have the ends 100, 300, 600. Moving step 1 to 700 makes them 100, 700, 700, which are the
// durations 100, 600, 0. Moving it to 50 makes them 50, 50, 600, which are 50, 0, 550.
void KelEventAccessor::SetWipeSequenceStepTime(int step, std::int32_t time)
{
    KelDisplayObject* object = GetDisplayObject();
    if (!object) {
        return;
    }
    KelDisplayObject::WipeSequenceList list = object->GetWipeSequenceList();
    // Durations to ends, the ends moved, and back; the durations are signed on purpose.
    std::int32_t sum = 0;
    for (std::uint32_t& value : list) {
        sum += static_cast<std::int32_t>(value);
        value = static_cast<std::uint32_t>(sum);
    }
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        auto& end = list[static_cast<std::size_t>(i)];
        const auto signedEnd = static_cast<std::int32_t>(end);
        if (i == step || (i < step && signedEnd > time) || (i > step && signedEnd < time)) {
            end = static_cast<std::uint32_t>(time);
        }
    }
    // Runs from the back so that list[i - 1] is still an end when it is subtracted. The first end
    // is its own duration and stays.
    for (std::size_t i = list.size(); i-- > 1;) {
        list[i] -= list[i - 1];
    }
    object->RecordBeforeChange();
    object->SetWipeSequenceList(list);
}

// With `expected` 3 and `count` 5, a list of 3 gets two steps of 0, while a list of 4 stays as it
// is. With `count` 2 both are cut to 2.
void KelEventAccessor::ResizeWipeSequence(int expected, int count)
{
    KelDisplayObject* object = GetDisplayObject();
    if (!object || count < 0) {
        return;
    }
    KelDisplayObject::WipeSequenceList list = object->GetWipeSequenceList();
    const auto wanted = static_cast<std::size_t>(count);
    if (static_cast<int>(list.size()) == expected) {
        list.resize(wanted, 0);
    } else if (list.size() > wanted) {
        list.resize(wanted);
    }
    // An unchanged list records no snapshot and calls no setter.
    if (list != object->GetWipeSequenceList()) {
        object->RecordBeforeChange();
        object->SetWipeSequenceList(list);
    }
}

// Score events get only their display time rounded. Graphics events go through all the steps
// below, and events without a display object are left alone.
void KelEventAccessor::FitTimesToTimebase(int timebaseCode, const KelBlock* block)
{
    const std::uint32_t eventClass = m_event.GetTypeCode() & kKelEventClassMask;
    const int ms = TimebaseCodeToMs(timebaseCode);
    // A time base that gives no positive length falls back to a unit of 1, which makes the
    // rounding leave times unchanged.
    const std::uint32_t unit = ms > 0 ? static_cast<std::uint32_t>(ms) : 1;
    if (eventClass == kKelEventClassScore) {
        m_event.SetDisplayTime(RoundDown(m_event.GetDisplayTime(), unit), true, block);
        return;
    }
    KelDisplayObject* object = GetDisplayObject();
    if (!object) {
        return;
    }
    const std::uint32_t limit = unit * kKelLongestEffectTicks;
    // The move step has its own, shorter cap: with a unit of 10 it is 2550.
    const std::uint32_t stepLimit = unit * kStepLimitTicks;
    object->SetDisplayTime(RoundDown(object->GetDisplayTime(), unit), true, block);
    // Capped first and rounded afterwards, so the result stays within the limit. The effect times
    // below are capped but not rounded.
    object->SetLifetime(RoundDown(std::min(object->GetLifetime(), limit), unit));
    object->SetWipeTime(std::min(object->GetWipeTime(), limit));
    // The lower bound is applied last and therefore wins over the cap.
    object->SetBannerTime(std::max(std::min(object->GetBannerTime(), limit), kKelShortestBannerTime));
    KelMoveRecord move;
    object->GetMoveRecord(move);
    const KelMoveRecord before = move;
    move.step = std::min(move.step, stepLimit);
    for (KelMoveEntry& entry : move.entries) {
        entry.time = std::min(entry.time, limit);
    }
    // The record is set only if the caps changed it.
    if (!(move == before)) {
        object->SetMoveRecord(move);
    }
    object->SetBlinkDisplayTime(std::min(object->GetBlinkDisplayTime(), limit));
    object->SetBlinkNonDisplayTime(std::min(object->GetBlinkNonDisplayTime(), limit));
    object->SetColorBlinkNormalTime(std::min(object->GetColorBlinkNormalTime(), limit));
    object->SetColorBlinkWipedTime(std::min(object->GetColorBlinkWipedTime(), limit));
    object->SetFadeTime(0, std::min(object->GetFadeTime(0), limit));
    object->SetFadeTime(1, std::min(object->GetFadeTime(1), limit));
    if (const KelDataRoot* root = m_event.GetDataRoot()) {
        ApplyEditablePlanes(root->GetPlaneMask());
    }
}

bool KelEventAccessor::CopyColorsFrom(const KelEvent& source)
{
    KelDisplayObject* target = GetDisplayObject();
    const auto* from = dynamic_cast<const KelDisplayObject*>(&source);
    if (!target || !from || (source.GetTypeCode() & kKelEventClassMask) != kKelEventClassGraphics) {
        // True here too: for a source or target that is no graphics event there is nothing to
        // copy, which does not count as a failure.
        return true;
    }
    // The target's kind comes first. The table is not symmetric, so swapped arguments would choose
    // other parts for some pairs.
    const unsigned parts = ColorParts(GetKind(), source.GetKind());
    if (parts & kText) {
        target->SetTextColor(from->GetTextColor());
    }
    if (parts & kBackdrop) {
        target->SetBackdropColor(from->GetBackdropColor());
    }
    if (parts & kTransparent) {
        target->SetTransparent(from->IsTransparent());
    }
    if (parts & kTransparentColor) {
        target->SetTransparentColor(from->GetTransparentColor());
    }
    if (parts & kTextAfterWipe) {
        target->SetTextColorAfterWipe(from->GetTextColorAfterWipe());
    }
    if (parts & kBackdropAfterWipe) {
        target->SetBackdropColorAfterWipe(from->GetBackdropColorAfterWipe());
    }
    if (parts & kKindColor) {
        auto* to = dynamic_cast<KelKindColorHolder*>(target);
        const auto* kindFrom = dynamic_cast<const KelKindColorHolder*>(from);
        // Both sides must hold a kind colour; the table asks for it only between equal kinds.
        if (to && kindFrom) {
            to->SetKindColor(kindFrom->GetKindColor());
        }
    }
    return true;
}
