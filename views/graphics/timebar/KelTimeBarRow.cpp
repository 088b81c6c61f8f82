/*
 * Keeps the boxes of the time bar's row, stacks them, paints them over the tick grid and turns
 * mouse gestures into selections and new times. SetItems rebuilds the boxes from the text and the
 * shared list of times, and the layout then measures and places them. During a gesture only
 * selection, tracker and tip change; the times are written when a box drag ends, after which the
 * owner is asked to recalculate. Press, move and release or cancel share the press state, and
 * moves without a press are ignored.
 */
#include "views/graphics/timebar/KelTimeBarRow.h"

#include "core/KelEdition.h"
#include "core/KelTextString.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr KelColorRef kGridTopLine = 0x000000;
constexpr KelColorRef kGridLine = 0xA0A0A0;
constexpr int kLayoutGap = 2;

int CharSetOfSystemCodePage()
{
    switch (KelGetSystemCodePage()) {
    case 932:
        return 128;
    case 949:
        return 129;
    case 936:
        return 134;
    default:
        return 0;
    }
}

KelTimeBarFont RowFont(int height)
{
    KelTimeBarFont font;
    font.height = height;
    const std::int32_t edition = KelGetCurrentEdition();
    if (edition == kKelEditionGeneric || edition == kKelEditionKorean || edition == kKelEditionChinese) {
        font.faceName = "MS Sans Serif";
        font.charSet = CharSetOfSystemCodePage();
    } else {
        font.charSet = 128;
    }
    return font;
}

// Touching edges count, so even the zero-size band of a fresh press can meet a box, which an
// intersection tested for emptiness would miss.
bool Meets(const KelRect& a, const KelRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// An empty `a` is the starting value of a running union; without this case the result would always
// reach back to (0, 0).
KelRect Union(const KelRect& a, const KelRect& b)
{
    if (a.IsEmpty()) {
        return b;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

KelTimeBarRow::KelTimeBarRow(KelTimeBarRowOwner* owner, std::vector<std::uint32_t>* times,
                             const std::string& text)
    : m_owner(owner), m_times(times), m_largeFont(RowFont(18)), m_smallFont(RowFont(12))
{
    SetText(text);
}

void KelTimeBarRow::SetText(const std::string& text)
{
    m_characters = KelTextString(text).SplitChars();
}

// Clamping to the maximum comes before raising to the predecessor; as the predecessor is itself
// within the maximum, both rules hold afterwards. With count 4 and maximum 2000, {500, 300, 9000}
// becomes {500, 500, 2000, 2000}: the added 0 ends up at the last time.
void KelTimeBarRow::NormalizeTimes(std::vector<std::uint32_t>& times, std::size_t count,
                                   std::uint32_t maximum)
{
    times.resize(count, 0);
    std::uint32_t previous = 0;
    for (std::uint32_t& time : times) {
        time = std::max(std::min(time, maximum), previous);
        previous = time;
    }
}

void KelTimeBarRow::SetItems(const std::string& text, std::uint32_t maximum)
{
    m_maximum = maximum;
    SetText(text);
    // The boxes go: nothing of a press may point at them. Their selection stays with their places.
    std::vector<bool> selected;
    for (const auto& item : m_items) {
        selected.push_back(item->IsSelected());
    }
    m_items.clear();
    m_tracker.ClearRects();
    m_dragged = nullptr;
    m_dragActive = false;
    m_dragKind = DragKind::None;
    m_pressed = false;
    if (m_times == nullptr) {
        return;
    }
    // The list gets its final size before any box is made, because each box reads and writes it by
    // index without a check.
    NormalizeTimes(*m_times, m_characters.size(), m_maximum);
    for (std::size_t i = 0; i < m_characters.size(); ++i) {
        auto item = std::make_unique<KelTimeBarItem>(m_largeFont, m_smallFont, *m_times, i, m_characters[i]);
        item->CopyFrom(*this);
        item->SetSelected(i < selected.size() && selected[i]);
        m_items.push_back(std::move(item));
    }
}

KelRect KelTimeBarRow::SetItemsAndLayout(KelTimeBarPainter& painter, const std::string& text,
                                         std::uint32_t maximum)
{
    SetItems(text, maximum);
    int right = 0;
    int top = kLayoutGap;
    KelRect extent;
    for (const auto& item : m_items) {
        item->Measure(painter);
        const int x = item->GetLeft();
        // The times ascend, so a box starting beyond everything stacked so far can begin again at
        // the top; otherwise it goes below the previous one. With boxes 60 wide and 20 high at 0,
        // 40 and 200, the tops are 2, 24 and 2: 40 is not beyond 62, but 200 is beyond 102.
        if (right < x) {
            right = 0;
            top = kLayoutGap;
        }
        item->SetPosition(x, top);
        right = std::max(right, x + item->GetWidth() + kLayoutGap);
        top += item->GetHeight() + kLayoutGap;
        extent = Union(extent, item->GetRect());
    }
    SetHeight(extent.Height());
    return extent;
}

void KelTimeBarRow::Draw(KelTimeBarPainter& painter, const KelRect& area) const
{
    const KelRect covered{area.left, std::max(area.top, 0), area.right, area.bottom};
    if (!covered.IsEmpty()) {
        painter.FillRect(covered, kGridFill);
    }
    const int originX = GetOrigin().x;
    if (area.top <= 0 && area.bottom > 0) {
        painter.DrawLine(area.left, 0, area.right, 0, kGridTopLine, KelTimeBarPen::Solid);
    }
    const std::int64_t spacing = GetTickSpacing();
    const std::int64_t rightTime = PixelToTime(area.right - originX);
    // Starts at the tick at or before the left edge: with a spacing of 100, a left time of 1234
    // starts at 1200. The spacing must not be 0.
    for (std::int64_t t = PixelToTime(area.left - originX) / spacing * spacing; t <= rightTime;
         t += spacing) {
        if (t < 0) {
            continue;
        }
        // The tenth tick is tested first because it is also a fifth one. With a spacing of 100,
        // 2000 is solid, 1500 dash-dotted and 1200 dotted.
        const KelTimeBarPen pen = t % (10 * spacing) == 0  ? KelTimeBarPen::Solid
                                  : t % (5 * spacing) == 0 ? KelTimeBarPen::DashDotDot
                                                           : KelTimeBarPen::Dot;
        const int x = TimeToPixel(t) + originX;
        painter.DrawLine(x, 1, x, area.bottom, kGridLine, pen);
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const KelRect box = m_items[i]->GetRect().Offset(originX, 0);
        // A box whose top or bottom edge lies within the area's height is drawn too, even when it
        // lies wholly to one side of the area.
        const bool topIn = box.top >= area.top && box.top < area.bottom;
        const bool bottomIn = box.bottom >= area.top && box.bottom < area.bottom;
        if (!box.Intersect(area).IsEmpty() || topIn || bottomIn) {
            m_items[i]->Draw(painter, originX, 0, static_cast<int>(i) < m_enabledCount);
        }
    }
}

KelTimeBarItem* KelTimeBarRow::ItemAt(int x, int y) const
{
    for (const auto& item : m_items) {
        if (item->GetRect().Contains(x, y)) {
            return item.get();
        }
    }
    return nullptr;
}

// Repaints only on a real change, so the select methods can run over all boxes at every mouse
// move.
void KelTimeBarRow::Select(KelTimeBarItem& item, bool selected)
{
    if (item.IsSelected() != selected) {
        item.SetSelected(selected);
        if (m_owner) {
            m_owner->InvalidateRowRect(item.GetRect());
        }
    }
}

// A null `only` matches no box and so clears the whole selection, which is how a click on empty
// space deselects.
void KelTimeBarRow::SelectOnly(const KelTimeBarItem* only)
{
    for (const auto& item : m_items) {
        Select(*item, item.get() == only);
    }
}

void KelTimeBarRow::SelectMeeting(const KelRect& band)
{
    for (const auto& item : m_items) {
        Select(*item, Meets(item->GetRect(), band));
    }
}

void KelTimeBarRow::SetBand(const KelRect& band)
{
    m_band = band;
    m_tracker.ClearRects();
    m_tracker.AddRect(band.left, band.top, band.right, band.bottom);
    if (m_owner) {
        m_owner->RefreshDragFeedback();
    }
}

void KelTimeBarRow::OnButtonDown(int x, int y)
{
    m_moved = false;
    m_dragKind = DragKind::None;
    m_press = m_current = {x, y};
    m_pressed = true;
    if (KelTimeBarItem* item = ItemAt(x, y)) {
        BeginBoxDrag(*item, x, y);
        m_dragKind = DragKind::Boxes;
    } else {
        m_dragKind = DragKind::Band;
        SetBand({x, y, x, y});
    }
}

void KelTimeBarRow::BeginBoxDrag(KelTimeBarItem& item, int x, int y)
{
    m_dragged = &item;
    // A press on a box already selected keeps the group, so that it moves together. This must come
    // before the frames are collected, since they are made from the selection.
    if (!item.IsSelected()) {
        SelectOnly(&item);
    }
    m_tracker.ClearRects();
    for (const auto& box : m_items) {
        if (box->IsSelected()) {
            const KelRect r = box->GetRect();
            m_tracker.AddRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
        }
    }
    if (m_owner) {
        m_owner->RefreshDragFeedback();
    }
    m_boxPosition = {item.GetLeft(), item.GetTop()};
    m_grab = {x - m_boxPosition.x, y - m_boxPosition.y};
    const std::int64_t time = item.GetTime();
    // What the box's own time loses to the pixel grid, so that a move keeps the remainder.
    m_timeOffset = time - PixelToTime(TimeToPixel(time));
    // Starts at the present time, so a release without movement gives a difference of 0 and shifts
    // nothing.
    m_newTime = time;
    m_dragActive = true;
    if (m_owner) {
        m_owner->ShowTrackingTip(m_boxPosition.x, m_boxPosition.y);
    }
}

void KelTimeBarRow::MoveBoxes(int x)
{
    int boxX = std::max(0, SnapPixel(x - m_grab.x));
    // If a pixel stood for 10 msec, a box at 1237 would keep a remainder of 7 and land at 507 on
    // pixel 50. At pixel 0 the remainder is dropped, so that the box can reach the very start.
    std::int64_t time = static_cast<std::int64_t>(PixelToTime(boxX)) + (boxX != 0 ? m_timeOffset : 0);
    if (time > m_maximum) {
        time = m_maximum;
        boxX = TimeToPixel(m_maximum);
    }
    m_newTime = std::max<std::int64_t>(time, 0);
    // The step is taken from the previous position, not from the press, because the tracker's
    // offset adds the steps up.
    const int dx = boxX - m_boxPosition.x;
    m_boxPosition.x = boxX;
    if (m_owner) {
        m_owner->MoveTrackingTip(m_boxPosition.x, m_boxPosition.y);
    }
    m_tracker.m_offsetX += dx;
    if (m_owner) {
        m_owner->RefreshDragFeedback();
    }
}

bool KelTimeBarRow::OnMouseMove(int x, int y)
{
    if (!m_pressed) {
        return false;
    }
    // Never reset while the button is down: a pointer that returns to the press point still counts
    // as moved, and the gesture does not turn back into a click.
    if (x != m_press.x || y != m_press.y) {
        m_moved = true;
    }
    if (m_dragKind == DragKind::Band) {
        const KelRect band{std::min(m_press.x, x), std::min(m_press.y, y), std::max(m_press.x, x),
                           std::max(m_press.y, y)};
        SelectMeeting(band);
        SetBand(band);
    } else if (m_dragKind == DragKind::Boxes && m_moved) {
        MoveBoxes(x);
    }
    m_current = {x, y};
    return m_moved;
}

void KelTimeBarRow::EndBoxDrag()
{
    if (m_moved) {
        MoveBoxes(m_current.x);
    }
    m_tracker.ClearRects();
    m_tracker.m_offsetX = 0;
    if (m_owner) {
        m_owner->RefreshDragFeedback();
    }
    KelTimeBarItem* dragged = m_dragged;
    m_dragged = nullptr;
    m_dragActive = false;
    if (!dragged) {
        return;
    }
    const std::int64_t newTime = m_newTime;
    // Taken before the dragged box gets its new time; afterwards it would be 0 and the other
    // selected boxes would stay behind.
    const std::int64_t difference = newTime - dragged->GetTime();
    // Works in 64 bits because a selected box may be shifted below 0, which would wrap round in
    // the unsigned time.
    const auto clampTime = [&](std::int64_t t) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(t, 0, m_maximum));
    };
    dragged->SetTime(clampTime(newTime));
    bool before = true;
    for (const auto& item : m_items) {
        if (item.get() == dragged) {
            before = false;
            continue;
        }
        // With times 100, 200, 300 and 400 and only the second box selected, a drag to 350 gives
        // 100, 350, 350 and 400: the third is pushed along, the fourth is already late enough.
        if (item->IsSelected()) {
            item->SetTime(clampTime(item->GetTime() + difference));
        }
        // The times stay in order around the dragged box.
        if (before ? item->GetTime() > newTime : item->GetTime() < newTime) {
            item->SetTime(clampTime(newTime));
        }
    }
    if (m_owner) {
        // Comes last because a new layout through SetItems destroys the boxes, leaving `dragged`
        // and the loop's items dangling.
        m_owner->Recalc();
    }
}

bool KelTimeBarRow::OnButtonUp(int x, int y)
{
    if (!m_pressed) {
        return false;
    }
    // Takes in the release position, which may differ from the last move reported.
    OnMouseMove(x, y);
    const bool moved = m_moved;
    const DragKind kind = m_dragKind;
    // The press is closed before the owner is called, so that a call back into the row finds no
    // gesture running. EndBoxDrag still needs to know about the movement, hence `m_moved` is put
    // back around it.
    m_dragKind = DragKind::None;
    m_pressed = false;
    m_moved = false;
    if (kind == DragKind::Band) {
        SelectMeeting(m_band);
        m_tracker.ClearRects();
        if (m_owner) {
            m_owner->RefreshDragFeedback();
        }
    } else if (kind == DragKind::Boxes) {
        m_moved = moved;
        EndBoxDrag();
        m_moved = false;
    }
    if (!moved) {
        // A plain click leaves just the box under the pointer selected. It is looked up afresh, as
        // the boxes may have been rebuilt by now.
        SelectOnly(ItemAt(x, y));
    }
    return moved;
}

void KelTimeBarRow::OnCancel()
{
    if (!m_pressed) {
        return;
    }
    // A dropped band clears the selection rather than restoring the one before the press; a
    // dropped box drag leaves the selection alone.
    if (m_dragKind == DragKind::Band) {
        m_tracker.ClearRects();
        SelectOnly(nullptr);
    } else if (m_dragKind == DragKind::Boxes) {
        if (m_moved) {
            MoveBoxes(m_current.x);
        }
        m_tracker.ClearRects();
        m_tracker.m_offsetX = 0;
        if (m_dragged && m_owner) {
            m_owner->InvalidateRowRect(m_dragged->GetRect());
        }
        m_dragged = nullptr;
        m_dragActive = false;
    }
    if (m_owner) {
        m_owner->RefreshDragFeedback();
    }
    m_dragKind = DragKind::None;
    m_pressed = false;
    m_moved = false;
}

bool KelTimeBarRow::GetDragTip(std::string& text) const
{
    if (m_dragKind != DragKind::Boxes || !m_dragActive) {
        return true;
    }
    char tip[48];
    if (GetTimeMode() == kMsMode) {
        std::snprintf(tip, sizeof tip, "Time: %lld msec", static_cast<long long>(m_newTime));
    } else {
        // Measure and offset are shown counting from 1, so 0 and 0 read "Time 1:1".
        std::snprintf(tip, sizeof tip, "Time %d:%lld", GetMeasureAt(m_newTime) + 1,
                      static_cast<long long>(GetOffsetInMeasure(m_newTime) + 1));
    }
    text = tip;
    return true;
}
