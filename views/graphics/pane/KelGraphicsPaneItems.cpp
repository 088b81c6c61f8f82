/*
 * Wraps events, blocks and backdrop entries of the model as things the pane can place, hit and
 * colour. Times, names, colours and selection are read from the model on each call, while
 * positions and heights are kept in the items. KelBlockRow::Layout has to run first: it places
 * each event item, and the rectangles and hit tests are computed from those places. Event items
 * keep x in pane pixels but y relative to their row's origin, so the pane variants add the row's
 * offset. Changes to the model are made under an access guard.
 */
#include "views/graphics/pane/KelGraphicsPaneItems.h"

#include "core/KelAccessGuard.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelRectangleEvent.h"

#include <algorithm>

// Right and bottom edges are outside: a rectangle from 0 to 10 holds 9 but not 10. One of zero
// width or height therefore holds no point, which HitTest relies on for narrow bars.
bool KelRectContains(const KelRowRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Rectangles that merely touch do not intersect: 0 to 10 and 10 to 20 give 10 < 10, which is
// false.
bool KelRectsIntersect(const KelRowRect& a, const KelRowRect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Event items.

std::uint32_t KelEventItem::GetStartTime() const
{
    return KelEventAccessor(m_event).GetAbsoluteStartTime();
}

std::uint32_t KelEventItem::GetEndTime() const
{
    return KelEventAccessor(m_event).GetAbsoluteEndTime();
}

// Stays empty for an event that is not a KelGraphicsEventBase.
std::string KelEventItem::GetLabel() const
{
    std::string label;
    if (auto* graphics = dynamic_cast<KelGraphicsEventBase*>(&m_event))
        graphics->GetShortDescription(label);
    return label;
}

bool KelEventItem::IsShown() const
{
    return m_event.GetSecondFlag();
}

bool KelEventItem::IsSelected() const
{
    return m_event.IsSelected();
}

// The flag lives in the event, not in the item, so it is still there when the items are built
// anew.
void KelEventItem::SetSelected(bool selected)
{
    KelAccessGuard guard(&m_event, this);
    m_event.SetSelected(selected);
}

bool KelEventItem::IsGraphics() const
{
    return (m_event.GetTypeCode() & kKelEventClassMask) == kKelEventClassGraphics;
}

// Null for events outside the graphics class and for graphics events that are no display object;
// callers must check.
KelDisplayObject* KelEventItem::GetDisplayObject() const
{
    return IsGraphics() ? dynamic_cast<KelDisplayObject*>(&m_event) : nullptr;
}

// A value of -1 means that no offset is stored yet, and Layout then assigns one. Events without
// the graphics base report 0 and so are never stacked.
std::int32_t KelEventItem::GetRowOffset() const
{
    auto* graphics = dynamic_cast<KelGraphicsEventBase*>(&m_event);
    return graphics ? graphics->GetTrackViewRow() : 0;
}

// Writes the offset to the model where the event can store one and moves the item in any case, so
// both agree after the call.
void KelEventItem::SetRowOffset(std::int32_t y)
{
    if (auto* graphics = dynamic_cast<KelGraphicsEventBase*>(&m_event)) {
        KelAccessGuard guard(&m_event, this);
        graphics->SetTrackViewRow(y, true);
    }
    SetTop(y);
}

void KelEventItem::PlaceAtEventTime()
{
    SetPosition(TimeToPixel(GetStartTime()), GetRowOffset());
    SetHeight(kKelEventBarHeight);
}

// The width follows the duration but never falls below the bar height, so a very short event can
// still be seen and clicked.
KelTextExtent KelEventItem::GetSize() const
{
    const int width = TimeToPixel(GetEndTime()) - TimeToPixel(GetStartTime());
    return {std::max(width, kKelEventBarHeight), GetHeight()};
}

KelRowRect KelEventItem::GetBarRect() const
{
    const KelTextExtent size = GetSize();
    return {GetLeft(), GetTop(), GetLeft() + size.width, GetTop() + size.height};
}

// Only y needs moving: with the row's top at 200 and its origin at 24, a bar top of 16 becomes
// 240.
KelRowRect KelEventItem::GetPaneBarRect() const
{
    KelRowRect r = GetBarRect();
    const int dy = m_row.GetOrigin().y + m_row.GetTop();
    return {r.left, r.top + dy, r.right, r.bottom + dy};
}

// A wipe counts only if it starts within the event's lifetime; a lifetime equal to the wipe time
// still qualifies.
bool KelEventItem::HasWipe() const
{
    const KelDisplayObject* object = GetDisplayObject();
    return object && object->GetWipeDesignation() != 0 && m_event.GetLifetime() >= object->GetWipeTime();
}

// The count is tested before the first value is read, so an empty sequence never gets that far.
bool KelEventItem::HasWipeSequence() const
{
    const KelDisplayObject* object = GetDisplayObject();
    return object && object->GetWipeSequenceDesignation() != 0 && object->GetWipeSequenceCount() > 0 &&
           m_event.GetLifetime() >= KelEventAccessor(m_event).GetFirstWipeSequenceValue();
}

// The list holds steps, not times, so they are summed from the event's start: start 1000 with
// steps 200 and 300 gives 1200 and 1500. The result is empty without a display object.
std::vector<std::uint32_t> KelEventItem::GetWipeEntryTimes() const
{
    std::vector<std::uint32_t> times;
    const KelDisplayObject* object = GetDisplayObject();
    if (!object)
        return times;
    std::uint32_t t = GetStartTime();
    for (std::uint32_t step : object->GetWipeSequenceList()) {
        t += step;
        times.push_back(t);
    }
    return times;
}

int KelEventItem::MiddleY() const
{
    return (2 * GetTop() + GetHeight()) / 2;
}

// Eight pixels wide and twenty high around the wipe time, or around the start time for events
// outside the graphics class. With x 100 and middle 30 it is 96, 20, 104, 40.
KelRowRect KelEventItem::GetColorMarkRect() const
{
    KelEventAccessor accessor(m_event);
    const int x =
        TimeToPixel(IsGraphics() ? accessor.GetAbsoluteWipeTime() : accessor.GetAbsoluteStartTime());
    const int m = MiddleY();
    return {x - 4, m - 10, x + 4, m + 10};
}

// The right edge is exclusive, so x - 2 to x + 3 covers five pixels with the entry time in the
// centre one.
KelRowRect KelEventItem::GetWipeEntryMarkRect(std::uint32_t entryTime) const
{
    const int x = TimeToPixel(entryTime);
    const int m = MiddleY();
    return {x - 2, m - 10, x + 3, m + 10};
}

KelRowRect KelEventItem::GetPaneColorMarkRect() const
{
    KelRowRect r = GetColorMarkRect();
    const int dy = m_row.GetOrigin().y + m_row.GetTop();
    return {r.left, r.top + dy, r.right, r.bottom + dy};
}

KelRowRect KelEventItem::GetPaneWipeEntryMarkRect(std::uint32_t entryTime) const
{
    KelRowRect r = GetWipeEntryMarkRect(entryTime);
    const int dy = m_row.GetOrigin().y + m_row.GetTop();
    return {r.left, r.top + dy, r.right, r.bottom + dy};
}

// Returns the index into GetWipeEntryTimes, or -1. The loop does not stop at the first match, so
// where marks overlap the later entry wins.
int KelEventItem::GetWipeEntryAt(int x, int y) const
{
    int found = -1;
    const std::vector<std::uint32_t> times = GetWipeEntryTimes();
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (KelRectContains(GetWipeEntryMarkRect(times[i]), x, y))
            found = static_cast<int>(i);
    }
    return found;
}

// Reverses the shift of the pane rectangles: pane y 240 with row top 200 and origin 24 is tested
// as 16.
int KelEventItem::GetWipeEntryAtRowPoint(int x, int y) const
{
    return GetWipeEntryAt(x, y - m_row.GetOrigin().y - m_row.GetTop());
}

// The order of the tests sets the priority: marks first, as they lie over the bar and may stick
// out of it, then the right edge, the left edge and the body. Takes y relative to the row's
// origin, like GetBarRect. Events outside the graphics class have no edges or marks to grab.
int KelEventItem::HitTest(int x, int y) const
{
    if (!IsShown())
        return kKelPaneHitNone;
    const KelRowRect bar = GetBarRect();
    if (!IsGraphics())
        return KelRectContains(bar, x, y) ? kKelPaneHitBar : kKelPaneHitNone;
    if (HasWipe()) {
        if (KelRectContains(GetColorMarkRect(), x, y))
            return kKelPaneHitColorMark;
    } else if (HasWipeSequence() && HasWipeEntryAt(x, y)) {
        return kKelPaneHitWipeEntry;
    }
    // Each edge zone is a tenth of the bar, at most 100 pixels. A bar from 100 to 300 gives 20, so
    // 280 to 299 is the gate and 100 to 119 the start. Below 10 pixels the zones are empty and
    // only the body is hit.
    const int d = std::min((bar.right - bar.left) / 10, 100);
    if (KelRectContains({bar.right - d, bar.top, bar.right, bar.bottom}, x, y))
        return kKelPaneHitGate;
    if (KelRectContains({bar.left, bar.top, bar.left + d, bar.bottom}, x, y))
        return kKelPaneHitStart;
    return KelRectContains(bar, x, y) ? kKelPaneHitBar : kKelPaneHitNone;
}

// A wipe takes precedence over a wipe sequence, and either one splits the bar into two colours at
// the time it begins. The other cases give a single colour.
KelEventItem::BodyColors KelEventItem::GetBodyColors() const
{
    BodyColors colors;
    const KelDisplayObject* object = GetDisplayObject();
    const std::uint32_t kind = m_event.GetKind();
    if (object && HasWipe()) {
        colors = {object->GetTextColor(), object->GetTextColorAfterWipe(), true,
                  KelEventAccessor(m_event).GetAbsoluteWipeTime()};
    } else if (object && HasWipeSequence()) {
        colors = {object->GetTextColor(), object->GetTextColorAfterWipe(), true,
                  KelEventAccessor(m_event).GetAbsoluteFirstWipeSequenceTime()};
    } else if (kind == 16 && dynamic_cast<const KelRectangleEvent*>(&m_event)) {
        colors.before = static_cast<const KelRectangleEvent&>(m_event).GetColor();
    } else if (kind == 256 || kind == 512) {
        colors.before = KelColor(0xFFFF00);
    } else if (object) {
        colors.before = object->GetTextColor();
    }
    // Without a split both halves get the same colour, so a caller can draw them without looking
    // at the flag.
    if (!colors.split)
        colors.after = colors.before;
    return colors;
}

// Block rows.

std::string KelBlockRow::GetBlockName() const
{
    return m_block.GetName();
}

std::uint32_t KelBlockRow::GetBlockTime() const
{
    return m_block.GetStartTime();
}

std::uint32_t KelBlockRow::GetBlockEndTime() const
{
    return m_block.GetStartTime() + m_block.GetLength();
}

bool KelBlockRow::IsSelected() const
{
    return m_block.IsSelected();
}

void KelBlockRow::SetSelected(bool selected)
{
    KelAccessGuard guard(&m_block, this);
    m_block.SetSelected(selected);
}

bool KelBlockRow::HasSelectedEvent() const
{
    bool any = false;
    KelForEach(m_items, [&](const KelEventItem& item) { any = any || item.IsSelected(); });
    return any;
}

void KelBlockRow::UnselectEvents()
{
    KelForEach(m_items, [](KelEventItem& item) { item.SetSelected(false); });
}

// The last item hit wins where bars overlap. A miss must have the value 0, or it would overwrite
// an earlier hit.
int KelBlockRow::HitTestItems(int x, int y) const
{
    int code = kKelPaneHitNone;
    KelForEach(m_items, [&](const KelEventItem& item) {
        if (const int c = item.HitTest(x, y))
            code = c;
    });
    return code;
}

// Needs current event times and a text measure for the name. An item is placed first and only then
// given an offset, because SetRowOffset also replaces the top that PlaceAtEventTime took from the
// missing offset. Items with a stored offset do not advance the stack, so a new one may land on
// the same height.
void KelBlockRow::Layout(const KelPaneTextMeasure& measure)
{
    // Events without a stored row offset stack 8 pixels apart; stored offsets are kept.
    int offset = 0;
    KelForEach(m_items, [&](KelEventItem& item) {
        item.PlaceAtEventTime();
        if (item.GetRowOffset() == -1) {
            item.SetRowOffset(offset);
            offset += item.GetHeight() + kKelRowGap;
        }
    });
    const KelTextExtent name = measure.Measure(GetBlockName(), KelPaneTextMeasure::kSmallFont);
    m_headerWidth = name.width + 8;
    m_headerHeight = name.height + 8;
    SetPosition(TimeToPixel(GetBlockTime()), 0);
    SetHeight(GetSize().height + 5);
    // Puts the events below the header: a name 12 pixels high gives a header of 20 and an origin
    // of 24.
    SetOrigin(GetOrigin().x, m_headerHeight + 4);
}

// At least as wide as the block's duration, and widened so that each graphics event shows one bar
// height past its start; a long event may still run beyond the row. An offset of 40 with height 30
// and origin 24 gives a height of 24 + 70 + 16 = 110.
KelTextExtent KelBlockRow::GetSize() const
{
    const int x0 = TimeToPixel(GetBlockTime());
    int width = TimeToPixel(GetBlockEndTime()) - x0;
    int bottom = 0;
    KelForEach(m_items, [&](const KelEventItem& item) {
        if (!item.IsGraphics())
            return;
        bottom = std::max(bottom, item.GetRowOffset() + item.GetHeight());
        const int reach = item.GetLeft() - x0 + kKelEventBarHeight;
        if (width <= reach)
            width = reach;
    });
    return {width, GetOrigin().y + bottom + 16};
}

KelRowRect KelBlockRow::GetRect() const
{
    const KelTextExtent size = GetSize();
    return {GetLeft(), GetTop(), GetLeft() + size.width, GetTop() + size.height};
}

// Backdrop items.

std::uint32_t KelBackdropItem::GetTime() const
{
    return m_entry.GetTime();
}

bool KelBackdropItem::IsShown() const
{
    return m_entry.GetSecondFlag();
}

KelColor KelBackdropItem::GetColor() const
{
    return m_entry.GetColor();
}

void KelBackdropItem::SetSelected(bool selected)
{
    KelAccessGuard guard(&m_entry, this);
    m_entry.SetSelected(selected);
}

// Orders.

std::uint8_t KelCompareBlockRows(void* first, void* second)
{
    return static_cast<KelBlockRow*>(second)->GetBlockTime() <
           static_cast<KelBlockRow*>(first)->GetBlockTime();
}

// Gives 1 when the first item comes earlier. Equal times are decided by number, so the order stays
// definite for entries at the same time.
std::uint8_t KelCompareBackdropItems(void* first, void* second)
{
    const auto* a = static_cast<KelBackdropItem*>(first);
    const auto* b = static_cast<KelBackdropItem*>(second);
    return a->GetTime() < b->GetTime() || (a->GetTime() == b->GetTime() && a->GetNumber() < b->GetNumber());
}

// Gives 1 when the first int is larger, and 0 for equal values.
std::uint8_t KelCompareFirstInt(void* first, void* second)
{
    return *static_cast<int*>(second) < *static_cast<int*>(first);
}
