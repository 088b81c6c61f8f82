/*
 * Implements the common part of the page edit views: settings, document changes, layout,
 * repainting and the outline shown during a drag. The virtual operations do nothing here or answer
 * zero, false or an empty rectangle, except for a few such as GetPageOrigin,
 * PickCurrentFromSelection and GetCursorTip. Layout starts from GetPageRect: UpdateScrollSizes
 * derives the page origin and scroll range from it, and Mapping combines that origin with scroll
 * position and magnification for each conversion. The drag fields of the editing state feed
 * DrawOverlay and the tip text.
 */
#include "editors/page/KelPageEditView.h"

#include "app/controls/KelTrackingToolTip.h"
#include "app/settings/KelAppSettings.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "editors/page/KelPageViewHost.h"
#include "editors/page/model/KelCursorTip.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelDocumentGeometry.h"
#include "graphics/KelGraphicsEventBase.h"

#include <wx/dcclient.h>
#include <wx/pen.h>

#include <algorithm>

namespace {

constexpr const char* kSection = "Page Edit";
constexpr const char* kMagnificationKey = "Magnification";
constexpr int kDefaultMagnification = 2;
constexpr std::uint32_t kGraphicsClass = 0x40000;
constexpr std::uint32_t kClassMask = 0xFFFF0000;
constexpr std::uint32_t kPickMask = 0x407FF;

// A host that reaches nothing, for a view on its own.
KelPageViewHost& QuietHost()
{
    // One host shared by all views that have none, created on first use.
    static KelPageViewHost host;
    return host;
}

// The right and bottom edges lie one past the point, so {5, 7} gives {5, 7, 6, 8}, which covers
// one pixel and is not empty.
KelRect PixelAt(const KelPoint& point)
{
    return {point.x, point.y, point.x + 1, point.y + 1};
}

} // namespace

KelPageEditView::KelPageEditView(wxWindow* parent, wxWindowID id, KelPageViewHost* host)
    : KelPageView(parent, id), KelPageEditState(*this), m_host(host), m_splitTimer(this, kSplitTimerId),
      m_repaintTimer(this, kRepaintTimerId)
{
    // The tag that tells this page's own changes from the others'.
    m_ownerLink.ExchangeLink(reinterpret_cast<KelLinkValue>(this));
    // The field is set directly because SetZoom also resizes the frame; OnInitialUpdate calls that
    // later with the value chosen here.
    m_zoom = kDefaultMagnification;
    if (KelAppSettings* settings = GetHost().GetSettings()) {
        const int read = settings->ReadIniInt(kSection, kMagnificationKey, kDefaultMagnification);
        // A stored value out of range is replaced, not clamped: 7 gives 2, not 4.
        m_zoom = read >= 1 && read <= 4 ? read : kDefaultMagnification;
    }
    BindHandlers();
}

KelPageEditView::~KelPageEditView()
{
    // The timers stop first, so neither can fire into a view that is being taken down.
    m_splitTimer.Stop();
    m_repaintTimer.Stop();
    DestroyTip();
    // The host is still asked for its settings here, so a host that goes away earlier must have
    // been replaced through SetHost.
    if (KelAppSettings* settings = GetHost().GetSettings()) {
        settings->WriteIniInt(kSection, kMagnificationKey, m_zoom);
    }
    // wxWidgets requires a window to give up the mouse capture before it is destroyed.
    if (HasCapture()) {
        ReleaseMouse();
    }
}

void KelPageEditView::SetHost(KelPageViewHost* host)
{
    m_host = host;
}

// The answer is a reference and never null, which lets callers chain calls on it without a check.
KelPageViewHost& KelPageEditView::GetHost() const
{
    return m_host ? *m_host : QuietHost();
}

void KelPageEditView::SetDataRoot(KelDataRoot* root)
{
    // Setting the same document again keeps the current event, the shown events and the edit
    // target.
    if (root == m_dataRoot) {
        return;
    }
    // The drag ends while the old document is still set. After that, the current event, the shown
    // events and the editor's target are dropped, since they belong to the old document.
    CancelDrag();
    m_dataRoot = root;
    m_currentEvent = nullptr;
    m_shownEvents.Clear();
    m_editor.SetTarget(nullptr, nullptr);
}

void KelPageEditView::OnInitialUpdate()
{
    KelPageView::OnInitialUpdate();
    // The magnification is applied again even though it has not changed, because SetZoom is what
    // fits the frame to the display.
    SetZoom(m_zoom);
}

int KelPageEditView::SetZoom(int zoom)
{
    const int previous = KelPageView::SetZoom(zoom);
    const KelSize display = GetDisplayGeometry().GetDisplaySize();
    // The frame gets the magnified display plus 30 pixels each way: a 640 by 480 display at 2 asks
    // for 1310 by 990.
    ResizeFrame(zoom * display.cx + 30, zoom * display.cy + 30);
    Refresh(false);
    return previous;
}

bool KelPageEditView::SetDrawRsGuideline(bool on)
{
    const bool old = m_drawRsGuideline;
    m_drawRsGuideline = on;
    return old;
}

bool KelPageEditView::SetDrawOdGuideline(bool on)
{
    const bool old = m_drawOdGuideline;
    m_drawOdGuideline = on;
    return old;
}

// ---- the virtual operations' base behaviour ----

KelPoint KelPageEditView::EventToPage(const KelEvent&, std::uint32_t, int, int, int, int,
                                      const KelRect&) const
{
    return {0, 0};
}

KelPoint KelPageEditView::PageToEvent(const KelEvent&, std::uint32_t, int, int, int, int,
                                      const KelRect&) const
{
    return {0, 0};
}

KelPoint KelPageEditView::GetPageOrigin() const
{
    // This is the origin that UpdateScrollSizes or ExtendScrollSizes computed last. A change of
    // the page rectangle does not show here until one of them runs.
    return m_pageOrigin;
}

int KelPageEditView::PickCurrentFromSelection()
{
    const KelBlock* block = m_editor.GetBlock();
    if (!block) {
        return 1;
    }
    for (KelEvent* event : block->GetEvents()) {
        const std::uint32_t type = event->GetTypeCode();
        // The class bits must match and no bit outside the pick mask may be set: 0x40001 passes,
        // while 0x40800 fails. The first selected event that passes becomes the current one; when
        // none does, the current event stays as it was.
        if ((type & kClassMask) == kGraphicsClass && (type & kPickMask) == type && event->IsSelected()) {
            m_currentEvent = event;
            SetCurrentEvent(event);
            break;
        }
    }
    return 1;
}

void KelPageEditView::SetTargetBlock(KelBlock*) {}
KelRect KelPageEditView::GetPageRect() const
{
    return {};
}
bool KelPageEditView::CopySelection()
{
    return false;
}
void KelPageEditView::PasteEvents() {}
void KelPageEditView::DeleteSelection() {}
void KelPageEditView::AlignCenter() {}
void KelPageEditView::AlignRight() {}
void KelPageEditView::AlignLeft() {}
void KelPageEditView::SelectAll() {}
void KelPageEditView::ScrollToSelection() {}
void KelPageEditView::NewEvent(std::uint32_t) {}
void KelPageEditView::Undo() {}
void KelPageEditView::Redo() {}
void KelPageEditView::DeselectAll() {}
void KelPageEditView::MergeText() {}
void KelPageEditView::JoinNextText(KelEvent*) {}
void KelPageEditView::JoinPreviousText(KelEvent*) {}
void KelPageEditView::RefreshPage() {}
void KelPageEditView::DeselectOthers() {}
void KelPageEditView::PasteText() {}
void KelPageEditView::ImportEvtFile() {}
void KelPageEditView::AddMoveStep(KelEvent*, int, int) {}
bool KelPageEditView::SetCurrentTime(std::int64_t)
{
    return false;
}
bool KelPageEditView::IsAtCurrentTime(const KelEvent&) const
{
    return false;
}
bool KelPageEditView::HasShownEvents() const
{
    return false;
}
bool KelPageEditView::HasSeveralSelected() const
{
    return false;
}
bool KelPageEditView::HasEditTarget() const
{
    return false;
}
bool KelPageEditView::HasSelectedOfKinds(std::uint32_t) const
{
    return false;
}
void KelPageEditView::OnButtonDown(int, int, int) {}
void KelPageEditView::EditEvent(KelEvent*, int) {}
void KelPageEditView::EditAttributes() {}
bool KelPageEditView::OnKey(int, int, int)
{
    return false;
}
void KelPageEditView::ImportEventCsv() {}
void KelPageEditView::ImportEventCsvNewBlocks() {}
void KelPageEditView::SelectFirstOfBlock() {}

int KelPageEditView::GetCursorTip(const wxWindow* window, wxString& text) const
{
    const auto* object = dynamic_cast<const KelDisplayObject*>(m_currentEvent);
    // The cast gives null both without a current event and for one that is not a display object,
    // so the text is left untouched in either case.
    if (window != this || !object) {
        return 0;
    }
    KelCursorTipValues values;
    values.draggingSteps = m_dragPart == kKelDragSteps;
    // While steps are dragged, the coordinates are described by the flags of the grabbed step,
    // which can differ from those of the event.
    values.coordinateCode =
        values.draggingSteps && m_currentStep ? m_currentStep->coordinateFlags : object->GetCoordinateFlags();
    values.kind = m_currentEvent->GetKind();
    values.x = m_cursorX;
    values.y = m_cursorY;
    values.width = m_tipWidth;
    values.height = m_tipHeight;
    values.lineSpace = m_tipLineSpace;
    text = wxString::FromUTF8(KelCursorTipText(values));
    return 1;
}

// ---- layout ----

KelDisplayRect KelPageEditView::GetDisplayGeometry() const
{
    // Without a document the geometry keeps its default values.
    KelDisplayRect geometry;
    if (m_dataRoot) {
        KelGetDisplayGeometry(*m_dataRoot, geometry);
    }
    return geometry;
}

KelSize KelPageEditView::GetAreaSize() const
{
    return GetDisplayGeometry().GetSize();
}

KelPageMapping KelPageEditView::Mapping() const
{
    // Everything is read at the moment of the call, so a mapping should not be kept across a
    // scroll, a zoom or a new page origin.
    const KelDisplayRect geometry = GetDisplayGeometry();
    const wxPoint scroll = GetScrollPosition();
    KelPageMapping mapping;
    // The magnification handed on is at least 1, whatever the field holds.
    mapping.magnification = std::max(1, m_zoom);
    mapping.area = {geometry.x, geometry.y};
    mapping.origin = GetPageOrigin();
    mapping.scroll = {scroll.x, scroll.y};
    return mapping;
}

KelPoint KelPageEditView::Scrolled(const KelPoint& client) const
{
    const wxPoint scroll = GetScrollPosition();
    return {client.x + scroll.x, client.y + scroll.y};
}

void KelPageEditView::UpdateScrollSizes()
{
    const KelRect page = GetPageRect();
    // The origin is stored before the scroll range is set, so that conversions made from then on
    // fit the new layout. A page 320 wide at magnification 2 gets a scroll range of 640.
    m_pageOrigin = ComputePageOrigin(page);
    SetScrollSizes(wxSize(m_zoom * page.Width(), m_zoom * page.Height()));
    Refresh(false);
}

void KelPageEditView::ExtendScrollSizes(const KelRect& windowRect)
{
    // The window rectangle must be converted first, because the conversion uses the page origin
    // that is replaced below.
    KelRect page = ClientRectToPage(windowRect);
    if (page.IsEmpty()) {
        // An empty rectangle would add nothing to the union: {10, 10, 10, 10} becomes {9, 9, 11,
        // 11}.
        page = {page.left - 1, page.top - 1, page.right + 1, page.bottom + 1};
    }
    // The growth starts from GetPageRect and is not remembered, so the next UpdateScrollSizes
    // returns to the plain page.
    const KelRect all = KelUnionRect(page, GetPageRect());
    m_pageOrigin = ComputePageOrigin(all);
    SetScrollSizes(wxSize(m_zoom * all.Width(), m_zoom * all.Height()));
    Refresh(false);
}

KelRect KelPageEditView::EventPageRect(const KelEvent& event) const
{
    const auto* graphics = dynamic_cast<const KelGraphicsEventBase*>(&event);
    if (!graphics) {
        // An event that is not a graphics event has no place on the page and gives an empty
        // rectangle.
        return {};
    }
    KelRect rect = graphics->GetDisplayRect();
    const auto* object = dynamic_cast<const KelDisplayObject*>(&event);
    if ((event.GetTypeCode() & kClassMask) != kGraphicsClass || !object) {
        return rect;
    }
    const KelSize area = GetAreaSize();
    // Every step is converted against the event's own rectangle. Using the growing union instead
    // would make the place of a step depend on the steps before it.
    const KelRect own = rect;
    for (const auto& step : object->GetMoveStepList()) {
        const KelPoint at =
            EventToPage(event, step->coordinateFlags, step->x, step->y, area.cx, area.cy, own);
        rect = KelUnionRect(rect, PixelAt(at));
    }
    return rect;
}

KelRect KelPageEditView::EventClientRect(const KelEvent& event) const
{
    return PageRectToClient(EventPageRect(event));
}

void KelPageEditView::InvalidateEvent(const KelEvent& event)
{
    if ((event.GetTypeCode() & kClassMask) != kGraphicsClass) {
        return;
    }
    const KelRect r = EventClientRect(event);
    // One pixel more on each side, so the width and height grow by two.
    const wxRect rect(r.left - 1, r.top - 1, r.Width() + 2, r.Height() + 2);
    Refresh(false, &rect);
}

bool KelPageEditView::CanEditCurrent() const
{
    return m_currentEvent && m_currentEvent->GetSecondFlag() && !IsBusy();
}

KelTrack* KelPageEditView::GetGraphicsTrack() const
{
    return m_dataRoot ? m_dataRoot->FindTrackOfType(kKelTrackTypeGraphics) : nullptr;
}

void KelPageEditView::StartRepaintTimer()
{
    // Each call starts the delay again, so a burst of changes leads to one repaint 50 ms after the
    // last of them.
    m_repaintTimer.Stop();
    m_repaintPending = true;
    m_repaintTimer.StartOnce(kRepaintDelayMs);
}

void KelPageEditView::RepaintTimerFired()
{
    m_repaintPending = false;
    m_repaintTimer.Stop();
    // The page at the current time gathers its events again before it is measured and scrolled, so
    // the layout below rests on the new content.
    if (!m_singleBlock) {
        RefreshPage();
    }
    UpdateScrollSizes();
    ScrollToSelection();
    Refresh(false);
}

// ---- what is drawn over the page ----

std::vector<KelPoint> KelPageEditView::StepPath() const
{
    // The steps come from the copies in m_stepDrag, not from the event's own list, so the path
    // follows the drag while the event is unchanged. With two steps it holds three points, the
    // first being the event's position. It is empty when the current event has no position to
    // start from.
    std::vector<KelPoint> path;
    const auto* object = CurrentObject();
    const auto* graphics = dynamic_cast<const KelGraphicsEventBase*>(m_currentEvent);
    if (!object || !graphics) {
        return path;
    }
    const KelSize area = GetAreaSize();
    const KelRect own = graphics->GetDisplayRect();
    const KelPoint coordinates = object->GetCoordinates();
    const KelPoint start = EventToPage(*m_currentEvent, object->GetCoordinateFlags(), coordinates.x,
                                       coordinates.y, area.cx, area.cy, own);
    path.push_back(PageToClient(start.x, start.y));
    for (const auto& step : m_stepDrag) {
        const KelPoint at =
            EventToPage(*m_currentEvent, step->coordinateFlags, step->x, step->y, area.cx, area.cy, own);
        path.push_back(PageToClient(at.x, at.y));
    }
    return path;
}

void KelPageEditView::DrawOverlay(wxDC& dc)
{
    if (!m_tracking || m_dragPart == kKelDragNone) {
        return;
    }
    // A white line under a black dotted one shows on every page colour.
    const wxPen under(*wxWHITE, 1, wxPENSTYLE_SOLID);
    const wxPen over(*wxBLACK, 1, wxPENSTYLE_DOT);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (m_dragPart == kKelDragSteps) {
        const std::vector<KelPoint> path = StepPath();
        // The whole path is drawn with one pen before the other. Changing pens at each arrow would
        // let the white line of a later arrow cover the dots of an earlier one.
        for (const wxPen* pen : {&under, &over}) {
            dc.SetPen(*pen);
            // Each arrow joins a point to the one before it, so three points give two arrows, and
            // a path of one point or none draws nothing.
            for (std::size_t i = 1; i < path.size(); ++i) {
                const KelPoint& from = path[i - 1];
                const KelPoint& to = path[i];
                KelPoint a;
                KelPoint b;
                KelDisplayObject::GetMoveArrowWings(from.x, from.y, to.x, to.y, a, b);
                dc.DrawLine(from.x, from.y, to.x, to.y);
                dc.DrawLine(to.x, to.y, a.x, a.y);
                dc.DrawLine(to.x, to.y, b.x, b.y);
            }
        }
        return;
    }
    const KelRect& r = m_dragRect;
    for (const wxPen* pen : {&under, &over}) {
        dc.SetPen(*pen);
        // At least one pixel each way keeps the outline visible when the rectangle has no width or
        // height.
        dc.DrawRectangle(r.left, r.top, std::max(1, r.Width()), std::max(1, r.Height()));
    }
}

void KelPageEditView::RefreshDragArea(const KelRect& rect)
{
    // The rectangle is normalized first, since a dragged corner can pass the opposite one. The
    // margin of two pixels takes in the outline's own edge: {20, 10, 50, 40} repaints 34 by 34
    // pixels from (18, 8).
    const KelRect r = KelNormalizeRect(rect);
    RefreshOverlay(wxRect(r.left - 2, r.top - 2, r.Width() + 4, r.Height() + 4));
}

void KelPageEditView::OpenTip(const KelPoint& screen)
{
    // The old tip goes first, so the view has at most one. The new tip's callback holds this
    // view's pointer, which is why the destructor also calls DestroyTip.
    DestroyTip();
    m_tipWindow = CreateTrackingToolTip(this, wxPoint(screen.x, screen.y), [this] { return GetTipText(); });
}

void KelPageEditView::DestroyTip()
{
    if (m_tipWindow) {
        m_tipWindow->Destroy();
        // Clearing the pointer makes a second call do nothing.
        m_tipWindow = nullptr;
    }
}

wxString KelPageEditView::GetTipText() const
{
    wxString text;
    // The result is not needed: when GetCursorTip answers 0 it has left the text as it was, which
    // is empty here.
    GetCursorTip(this, text);
    return text;
}
