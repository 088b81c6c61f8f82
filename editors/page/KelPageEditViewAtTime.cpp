/*
 * Builds the picture of the document at one moment and keeps it current. RefreshPage collects the
 * events that cover the current time into a list; measuring, scrolling, the selection queries and
 * drawing all read that list, so it has to be rebuilt after a change of time or document before
 * they give the right answer. Drawing paints the background and the events of two planes into a
 * canvas and copies that to the device. HandleHint gathers facts about a change, lets a rule
 * function decide, and carries out the reaction in a fixed order.
 */
#include "editors/page/KelPageEditViewAtTime.h"

#include "app/drawing/KelCanvasDraw.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "editors/page/KelPageViewHost.h"
#include "editors/page/model/KelPageHints.h"
#include "graphics/KelBlock.h"
#include "graphics/KelCanvasStrokes.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelEventPlacement.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsEventOperator.h"

#include <wx/settings.h>

#include <algorithm>

namespace {

constexpr int kDisplayMargin = 8;
constexpr int kEventMargin = 4;
constexpr int kSplitterSlack = 16;

KelRect Grown(const KelRect& r, int by)
{
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

bool IsTile(const KelEvent& event)
{
    const std::uint32_t kind = event.GetKind();
    return kind == kKelEventKindImageTile || kind == kKelEventKindBitmapTile;
}

// Rounds down to a multiple of m (toward minus infinity).
int FloorTo(int value, int m)
{
    // Division truncates toward zero, so a negative value needs one step more: for value -5 and m
    // 4, q is -1 and -4 lies above -5, which gives -8; for 5 the result is 4. m must be positive.
    const int q = value / m;
    return (q * m > value ? q - 1 : q) * m;
}

// Every second pixel of the rectangle's outline inverted: a dotted frame that shows on every colour.
void InvertDottedFrame(KelPixelCanvas& canvas, const KelRect& r)
{
    auto dot = [&](int x, int y) {
        // The parity comes from the coordinates, which count from the canvas origin, so partial
        // repaints with different clips put the dots on the same pixels.
        if (((x + y) & 1) == 0) {
            canvas.SetPixel(x, y, canvas.GetPixel(x, y) ^ 0xFFFFFF);
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // In a rectangle one pixel high the top and bottom rows are the same, and inverting it
        // twice would erase the dots. For the same reason the columns below leave out the corner
        // rows and check for a width of one.
        if (r.bottom - 1 > r.top) {
            dot(x, r.bottom - 1);
        }
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) {
            dot(r.right - 1, y);
        }
    }
}

} // namespace

KelPageEditViewAtTime::KelPageEditViewAtTime(wxWindow* parent, wxWindowID id, KelPageViewHost* host)
    : KelPageEditView(parent, id, host)
{
    m_singleBlock = false;
}

KelPageEditViewAtTime::~KelPageEditViewAtTime() = default;

void KelPageEditViewAtTime::SetDataRoot(KelDataRoot* root)
{
    KelPageEditView::SetDataRoot(root);
    m_singleBlock = false;
    RefreshAll();
}

KelBlock* KelPageEditViewAtTime::GetTargetBlock() const
{
    return m_editor.GetBlock();
}

int KelPageEditViewAtTime::SetZoom(int zoom)
{
    const int previous = KelPageView::SetZoom(zoom);
    const KelSize display = GetDisplayGeometry().GetDisplaySize();
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // The splitter follows the zoom argument itself: with zoom 2, a display 320 wide and a scroll
    // bar of 17, the column is 17 + 2 * (320 + 16) = 689.
    SetSplitterColumn(bar + zoom * (display.cx + kSplitterSlack), bar + zoom * (display.cy + kSplitterSlack));
    UpdateScrollSizes();
    Refresh(false);
    return previous;
}

KelPoint KelPageEditViewAtTime::EventToPage(const KelEvent& event, std::uint32_t code, int x, int y,
                                            int areaWidth, int areaHeight, const KelRect& reference) const
{
    // A tile is placed relative to the whole drawing area, any other kind relative to the display
    // rectangle. PageToEvent must make the same choice, or a position taken to the page and back,
    // as MoveByKeys does for move steps, would shift.
    const KelRect area =
        IsTile(event) ? KelRect{0, 0, areaWidth, areaHeight} : GetDisplayGeometry().GetDisplayRect();
    return m_editor.PositionFromCoordinates(code, x, y, areaWidth, areaHeight, reference, area);
}

KelPoint KelPageEditViewAtTime::PageToEvent(const KelEvent& event, std::uint32_t code, int x, int y,
                                            int areaWidth, int areaHeight, const KelRect& reference) const
{
    const KelRect area =
        IsTile(event) ? KelRect{0, 0, areaWidth, areaHeight} : GetDisplayGeometry().GetDisplayRect();
    return m_editor.CoordinatesFromPosition(code, x, y, areaWidth, areaHeight, reference, area);
}

void KelPageEditViewAtTime::SetTargetBlock(KelBlock* block)
{
    m_singleBlock = false;
    m_editor.SetTarget(block, nullptr);
    // The current event is kept only if it belongs to the new target. A null block therefore drops
    // a current event that has a parent.
    if (m_currentEvent && m_currentEvent->GetParent() != block) {
        m_currentEvent = nullptr;
    }
}

KelRect KelPageEditViewAtTime::GetPageRect() const
{
    const KelDisplayRect geometry = GetDisplayGeometry();
    // Page (0, 0) is the corner of the drawing area, so the display starts at minus its offset:
    // with x 10 and displayWidth 320 it runs from -10 to 310, and with the margin from -18 to 318.
    const KelRect display{-geometry.x, -geometry.y, geometry.displayWidth - geometry.x,
                          geometry.displayHeight - geometry.y};
    KelRect page = Grown(display, kDisplayMargin);
    m_shownEvents.ForEach([&](const KelShownEvent& entry) {
        const KelRect r = EventPageRect(*entry.event);
        // An empty rectangle has to be left out before growing, since the margin would turn it
        // into a real one and could stretch the page.
        if (!r.IsEmpty()) {
            page = KelUnionRect(page, Grown(r, kEventMargin));
        }
    });
    return page;
}

void KelPageEditViewAtTime::ScrollToSelection()
{
    const KelShownEvent* last = nullptr;
    m_shownEvents.ForEach([&](const KelShownEvent& entry) {
        if (entry.event->IsSelected()) {
            last = &entry;
        }
    });
    if (!last) {
        return;
    }
    const KelRect r = EventClientRect(*last->event);
    const wxSize client = GetClientSize();
    if (r.left >= 0 && r.top >= 0 && r.right <= client.x && r.bottom <= client.y) {
        return;
    }
    const KelPoint at = Scrolled({r.left, r.top});
    EnsureRectVisible(wxRect(at.x, at.y, r.Width(), r.Height()));
}

void KelPageEditViewAtTime::RefreshPage()
{
    m_shownEvents.Clear();
    m_backdrop = KelColor(0xFFFFFF);
    if (!m_dataRoot) {
        m_currentEvent = nullptr;
        return;
    }
    if (KelTrack* track = GetGraphicsTrack()) {
        // The operator takes an unsigned time: without the lower bound a current time of -1 would
        // arrive as 4294967295.
        m_backdrop =
            KelGraphicsEventOperator(*track, &m_ownerLink)
                .GetBackdropColorAt(static_cast<std::uint32_t>(std::max<std::int64_t>(0, m_currentTime)));
    }
    m_shownEvents.Collect(*m_dataRoot, m_currentTime);
    // The new list decides whether the current event survives. If it is no longer shown, only the
    // pointer is dropped and the target block stays as it was; if it is, its block becomes the
    // target.
    if (m_currentEvent && !m_shownEvents.Contains(m_currentEvent)) {
        m_currentEvent = nullptr;
    } else if (m_currentEvent) {
        SetTargetBlock(m_currentEvent->GetParent());
    }
}

void KelPageEditViewAtTime::RefreshAll()
{
    RefreshPage();
    UpdateScrollSizes();
    Refresh(false);
}

bool KelPageEditViewAtTime::SetCurrentTime(std::int64_t ms)
{
    m_singleBlock = false;
    m_currentTime = ms;
    RefreshAll();
    Update();
    return true;
}

bool KelPageEditViewAtTime::IsAtCurrentTime(const KelEvent& event) const
{
    return KelIsEventAtTime(event, m_currentTime);
}

bool KelPageEditViewAtTime::HasShownEvents() const
{
    return m_shownEvents.GetCount() != 0;
}

bool KelPageEditViewAtTime::HasSeveralSelected() const
{
    int selected = 0;
    m_shownEvents.ForEach([&](const KelShownEvent& entry) { selected += entry.event->IsSelected() ? 1 : 0; });
    return selected >= 2;
}

bool KelPageEditViewAtTime::HasEditTarget() const
{
    const KelBlock* block = m_editor.GetBlock();
    if (!block) {
        return false;
    }
    const std::int64_t start = block->GetStartTime();
    // Both ends count: a block that starts at 1000 with length 500 accepts times from 1000 to
    // 1500.
    return start <= m_currentTime && m_currentTime <= start + block->GetLength();
}

bool KelPageEditViewAtTime::HasSelectedOfKinds(std::uint32_t kindMask) const
{
    bool found = false;
    m_shownEvents.ForEach([&](const KelShownEvent& entry) {
        found = found || (entry.event->IsSelected() && (entry.event->GetKind() & kindMask) != 0);
    });
    return found;
}

// ---- drawing ----

void KelPageEditViewAtTime::DrawBuffer(wxDC& dc, const wxRect& clip)
{
    if (m_repaintPending || !m_dataRoot || !GetGraphicsTrack()) {
        if (!m_repaintPending) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
            dc.DrawRectangle(clip);
        }
        return;
    }
    const int m = std::max(1, m_zoom);
    // The clip is widened to multiples of the zoom: with zoom 3, x 10 and width 20, left becomes 9
    // and right 33. The right and bottom edges gain at least one pixel even when they already lie
    // on a multiple.
    const int left = FloorTo(clip.x, m);
    const int top = FloorTo(clip.y, m);
    const int right = FloorTo(clip.x + clip.width, m) + m;
    const int bottom = FloorTo(clip.y + clip.height, m) + m;
    const KelDisplayRect geometry = GetDisplayGeometry();
    const KelPoint origin = GetPageOrigin();
    // The drawing area's corner, where page (0, 0) is, in the buffer's coordinates.
    const int areaX = origin.x + geometry.x * m;
    const int areaY = origin.y + geometry.y * m;

    KelPixelCanvas canvas(right - left, bottom - top,
                          KelWxToPixel(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    canvas.SetOrigin(areaX - left, areaY - top);
    canvas.FillRect({-geometry.x * m, -geometry.y * m, (geometry.displayWidth - geometry.x) * m,
                     (geometry.displayHeight - geometry.y) * m},
                    KelWxToPixel(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    canvas.FillRect({0, 0, geometry.width * m, geometry.height * m}, KelColorToPixel(m_backdrop.GetValue()));

    // Events in other planes are not drawn. Within a plane a later entry paints over an earlier
    // one; OnButtonDown depends on this order when it picks the topmost event.
    for (std::uint32_t plane : {kKelPlaneBack, kKelPlaneFront}) {
        m_shownEvents.ForEach([&](const KelShownEvent& entry) {
            const auto* graphics = dynamic_cast<const KelGraphicsEventBase*>(entry.event);
            const auto* object = dynamic_cast<const KelDisplayObject*>(entry.event);
            if (!graphics || !object || object->GetDisplayPlane() != plane) {
                return;
            }
            const KelPlacementGeometry placement = KelGetEventGeometry(*entry.event);
            graphics->Draw(canvas, m, placement.drawingSize, placement.placement, 1);
        });
    }
    if (m_drawRsGuideline && geometry.areaWidth > 0 && geometry.areaHeight > 0) {
        InvertDottedFrame(canvas, {0, 0, geometry.areaWidth * m, geometry.areaHeight * m});
    }
    const bool originOn = geometry.origin.enabled != 0;
    if (!originOn || m_drawOdGuideline) {
        const KelRect od = geometry.GetDisplayRect();
        KelInvertFrame(canvas, {od.left * m, od.top * m, od.right * m, od.bottom * m});
    }
    KelDrawCanvas(dc, left, top, canvas);
}

// ---- document changes ----

void KelPageEditViewAtTime::HandleHint(const KelViewHint* hint)
{
    if (!m_dataRoot) {
        return;
    }
    if (!hint) {
        RefreshAll();
        return;
    }
    const std::uint32_t code = hint->GetCode();
    KelPageHintFacts facts;
    const KelOwnerLink* changed = nullptr;
    switch (KelGetHintRecord(code)) {
    case KelHintRecord::Event:
        changed = hint->GetEvent();
        if (const auto* event = dynamic_cast<const KelEvent*>(hint->GetEvent())) {
            // A removed event may still have a lifetime that covers the current time, so the hint
            // code is tested as well.
            facts.shownNow = code != kKelHintEventRemoved && IsAtCurrentTime(*event);
            facts.tileKind = IsTile(*event);
        }
        break;
    case KelHintRecord::Block:
        changed = hint->GetEntry();
        break;
    case KelHintRecord::Track:
        changed = hint->GetTrack();
        break;
    case KelHintRecord::TrackItem:
        changed = hint->GetItem();
        break;
    case KelHintRecord::DataRoot:
        changed = hint->GetDataRoot();
        break;
    default:
        break;
    }
    // A change counts as made elsewhere only if the object carries another owner link and its
    // context is 0. Changes made under this view's own link fail the first test, so they are not
    // taken for foreign ones. A hint without an object gives false.
    facts.changedElsewhere =
        changed && changed->GetOwnerLink() != m_ownerLink.GetOwnerLink() && changed->GetCurrentContext() == 0;
    facts.frameActive = GetHost().IsFrameActive();
    facts.viewActive = m_active;
    const KelPageHintReaction reaction = KelReactToPageHint(code, facts);
    // The order matters: RefreshPage makes the parent of a remaining current event the target, so
    // the deselecting and the dropping of the target, which can both clear m_currentEvent, have to
    // come before the refresh.
    if (reaction.deselectAll) {
        DeselectAll();
    }
    if (reaction.dropTarget) {
        SetTargetBlock(nullptr);
    }
    if (reaction.refresh) {
        RefreshAll();
    }
    if (reaction.restartRepaint) {
        StartRepaintTimer();
    }
    if (reaction.invalidateEvent) {
        if (const auto* event = dynamic_cast<const KelEvent*>(hint->GetEvent())) {
            InvalidateEvent(*event);
        }
    }
    if (reaction.odGuideline) {
        SetDrawOdGuideline(true);
        Refresh(false);
        GetHost().SetOdGuidelineState(true);
    }
}
