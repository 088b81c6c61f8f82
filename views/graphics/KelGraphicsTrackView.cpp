#include "views/graphics/KelGraphicsTrackView.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "graphics/KelBlock.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "sound/KelTempoMap.h"
#include "views/graphics/KelGraphicsPaneDraw.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <algorithm>

namespace {

constexpr int kRulerHeight = KelTimeRulerPane::kHeight;

std::int64_t StartDelayOf(KelTrack* track)
{
    const auto* params = dynamic_cast<const KelGraphicsTrackParams*>(track);
    return params ? params->GetStartDelay() : INT64_MIN;
}

} // namespace

KelWxPaneTextMeasure::KelWxPaneTextMeasure()
    : m_small(wxFontInfo(wxSize(0, kSmallFont)).Family(wxFONTFAMILY_SWISS)),
      m_large(wxFontInfo(wxSize(0, kLargeFont)).Family(wxFONTFAMILY_SWISS))
{
}

KelTextExtent KelWxPaneTextMeasure::Measure(const std::string& text, int fontHeight) const
{
    // One context for every measure: a layout measures a name per block.
    m_dc.SetFont(GetFont(fontHeight));
    const wxSize size = m_dc.GetTextExtent(KelPaneDisplayText(text));
    return {size.x, size.y};
}

KelRowRect KelTimeRulerPane::CalcLayout()
{
    SetHeight(kHeight);
    return {GetLeft(), GetTop(), GetLeft() + 0x7FFF, GetTop() + kHeight};
}

KelRowRect KelGraphicsTrackPane::CalcLayout()
{
    Rebuild();
    const KelRowRect all = LayoutRows();
    SetHeight(all.bottom - all.top);
    return all;
}

void KelGraphicsTrackPane::EndPress()
{
    pressMode = 0;
    buttonHeld = false;
    moved = false;
    if (GetHost())
        GetHost()->ReleasePress();
}

KelGraphicsTrackView::KelGraphicsTrackView(wxWindow* parent, wxWindowID id)
    : KelMeterView(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
      m_refreshTimer(this, kRefreshTimerId)
{
    ExchangeLink(reinterpret_cast<KelLinkValue>(this));
    m_headerHeight = kRulerHeight;
    m_neighbours = &m_quiet;
    KelTimeScale::SetTimeMode(kMsMode);
    Bind(wxEVT_TIMER, &KelGraphicsTrackView::OnTimer, this, kRefreshTimerId);
    Bind(wxEVT_LEFT_DOWN, &KelGraphicsTrackView::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &KelGraphicsTrackView::OnLeftUp, this);
    Bind(wxEVT_MOTION, &KelGraphicsTrackView::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &KelGraphicsTrackView::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &KelGraphicsTrackView::OnRightUp, this);
    Bind(wxEVT_KEY_DOWN, &KelGraphicsTrackView::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &KelGraphicsTrackView::OnKeyUp, this);
    Bind(wxEVT_SIZE, &KelGraphicsTrackView::OnSizeEvent, this);
}

KelGraphicsTrackView::~KelGraphicsTrackView()
{
    m_refreshTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    m_ruler.reset();
    m_pane.reset();
}

void KelGraphicsTrackView::CopyScale(KelTrackChartRow& row) const
{
    row.CopyFrom(*this);
}

void KelGraphicsTrackView::InitialUpdate(KelDataRoot* root)
{
    m_refreshTimer.Stop();
    m_refreshPending = false;
    m_root = root;
    m_pane.reset();
    m_ruler.reset();
    const KelTempoMapBase* map = nullptr;
    if (root) {
        if (KelTempoMapFinder find = KelRegistryOf(root).GetTempoMapFinder())
            map = find(root);
    }
    SetTempoMap(map);
    if (!map && GetTimeMode() == kTickMode)
        KelTimeScale::SetTimeMode(kMsMode); // ticks need the document's tempo map
    m_ruler = std::make_unique<KelTimeRulerPane>();
    CopyScale(*m_ruler);
    m_ruler->SetOrigin(kOriginX, 0);
    m_ruler->CalcLayout();
    m_pane = std::make_unique<KelGraphicsTrackPane>(root, this, m_measure);
    CopyScale(*m_pane);
    m_pane->ExchangeLink(GetOwnerLink());
    m_pane->SetPosition(0, kRulerHeight);
    m_pane->SetOrigin(kOriginX, 0);
    if (root) {
        SetSnap(root->GetQuantizeMeter());
        SetGridStep(std::max(1, root->GetQuantizeTime()));
    }
    m_extent = kOriginX + 30001;
    ScrollToPosition(wxPoint(0, 0));
    UpdateLayout();
    SetCurrentTime(0);
}

void KelGraphicsTrackView::SetScrollHeight()
{
    const int paneHeight = m_pane ? m_pane->GetHeight() : 0;
    const int height = std::max(GetClientSize().y + 1, kRulerHeight + paneHeight + 20 + 1);
    SetScrollSizes(wxSize(static_cast<int>(std::min<std::int64_t>(m_extent, INT32_MAX)), height));
}

void KelGraphicsTrackView::UpdateLayout()
{
    if (!m_pane)
        return;
    m_ruler->CalcLayout();
    m_pane->CalcLayout();
    ++m_rebuilds;
    SetScrollHeight();
    Refresh();
}

void KelGraphicsTrackView::StartRefreshTimer()
{
    m_refreshTimer.Stop();
    m_refreshPending = true;
    m_refreshTimer.Start(100);
}

void KelGraphicsTrackView::ClearPaneItems()
{
    if (m_pane && m_ruler)
        m_pane->ClearItems();
}

void KelGraphicsTrackView::OnTimer(wxTimerEvent&)
{
    m_refreshPending = false;
    m_refreshTimer.Stop();
    UpdateLayout();
    Update();
}

void KelGraphicsTrackView::HandleHint(const KelViewHint* hint)
{
    if (!hint || !m_pane)
        return;
    const std::uint32_t code = hint->GetCode();
    const KelOwnerLink* object = hint->GetEvent();
    if (!object && hint->GetEntry())
        object = hint->GetEntry();
    if (!object && hint->GetItem())
        object = hint->GetItem();
    if (!object && hint->GetTrack())
        object = hint->GetTrack();
    const bool foreign = object ? object->GetOwnerLink() != GetOwnerLink() : true;
    const bool busy = GetCurrentContext() != 0;
    switch (code) {
    case kKelHintEventInserted:
    case kKelHintEventChanged:
    case kKelHintEventMoved:
    case kKelHintItemInserted:
    case kKelHintItemChanged:
        if (foreign) {
            if (busy)
                ClearPaneItems();
            StartRefreshTimer();
        }
        break;
    case kKelHintEventRemoved:
    case kKelHintEntryInserted:
    case kKelHintEntryRemoved:
    case kKelHintEntryChanged:
    case kKelHintItemRemoved:
        if (foreign) {
            if (busy) {
                ClearPaneItems();
                StartRefreshTimer();
            } else {
                UpdateLayout();
            }
        }
        break;
    case kKelHintEventSelection:
        // The active view made the change itself and has repainted.
        if (foreign && !busy && !m_active)
            Refresh();
        break;
    case kKelHintEventShown:
    case kKelHintEntrySelected:
    case kKelHintEntrySelecting:
        if (foreign && !busy && !m_refreshPending)
            Refresh();
        break;
    case kKelHintTrackInserted:
    case kKelHintTrackRemoved:
    case kKelHintTrackChanged:
    case kKelHintRefreshAll:
        if (foreign && !busy)
            StartRefreshTimer();
        break;
    case kKelHintReplayDone:
        if (foreign)
            UpdateLayout();
        break;
    case kKelHintQuantizeChanged:
        if (m_root) {
            SetSnap(m_root->GetQuantizeMeter());
            SetGridStep(std::max(1, m_root->GetQuantizeTime()));
        }
        StartRefreshTimer();
        break;
    case kKelHintContentsReplaced:
        m_pane->ClearItems();
        Refresh();
        break;
    default:
        break;
    }
}

// Times.

void KelGraphicsTrackView::SetCurrentTime(std::int64_t time)
{
    const std::int64_t delay = StartDelayOf(m_pane ? m_pane->GetGraphicsTrack() : nullptr);
    m_currentTime = std::max(time, delay);
    m_neighbours->SetTime(m_currentTime);
    m_neighbours->SetPlayCursorTime(m_currentTime, false);
}

void KelGraphicsTrackView::SetCursorTime(std::int64_t time)
{
    const int client = GetClientSize().y;
    const int oldX = PaneToClientX(TimeToPixel(m_currentTime));
    SetCurrentTime(time);
    const int newX = PaneToClientX(TimeToPixel(m_currentTime));
    // The cursor is drawn over the blit: showing the buffer again erases the old one.
    RefreshOverlay(wxRect(oldX - 1, 0, 3, client));
    RefreshOverlay(wxRect(newX - 1, 0, 3, client));
    Update();
}

void KelGraphicsTrackView::SetCursorAtPixel(int paneX)
{
    SetCursorTime(std::max<std::int64_t>(0, PixelToTime(paneX)));
}

// Time-scale settings go to both panes first, then to the view; the layout follows.

int KelGraphicsTrackView::SetZoom(int zoom)
{
    if (m_ruler)
        m_ruler->SetZoom(zoom);
    if (m_pane)
        m_pane->SetZoom(zoom);
    const int old = KelMeterView::SetZoom(zoom);
    UpdateLayout();
    return old;
}

void KelGraphicsTrackView::SetTimeMode(int mode)
{
    if (mode == kTickMode && !GetTempoMap())
        mode = kMsMode;
    if (m_ruler)
        m_ruler->SetTimeMode(mode);
    if (m_pane)
        m_pane->SetTimeMode(mode);
    KelMeterView::SetTimeMode(mode);
    UpdateLayout();
}

int KelGraphicsTrackView::SetSnap(int value)
{
    if (m_ruler)
        m_ruler->SetSnap(value);
    if (m_pane)
        m_pane->SetSnap(value);
    const int old = KelMeterView::SetSnap(value);
    UpdateLayout();
    return old;
}

int KelGraphicsTrackView::SetGridStep(int step)
{
    if (m_ruler)
        m_ruler->SetGridStep(step);
    if (m_pane)
        m_pane->SetGridStep(step);
    const int old = KelMeterView::SetGridStep(step);
    UpdateLayout();
    return old;
}

// Scrolling. Positions are worked out in 64 bits so that the caps hold at every zoom.

bool KelGraphicsTrackView::OnScrollBy(const wxSize& amount, bool doScroll)
{
    if (!doScroll || (amount.x == 0 && amount.y == 0))
        return true;
    const wxPoint pos = GetScrollPosition();
    const std::int64_t h = pos.x;
    std::int64_t dx = amount.x;
    if (h + dx > kMaxScrollPos)
        dx = kMaxScrollPos - h;
    const int clientWidth = GetClientSize().x;
    const std::int64_t rightEdge = clientWidth + h + dx - kOriginX;
    const std::int64_t t =
        PixelToTime(static_cast<int>(std::clamp<std::int64_t>(rightEdge, INT32_MIN, INT32_MAX)));
    if (dx > 0 && (t > kMaxRightTime || t < 0))
        dx = TimeToPixel(kMaxRightTime) + kOriginX - clientWidth - h - 1;
    // The range grows by what is scrolled past its end and shrinks back, never below origin + 30001.
    const std::int64_t n = h + dx;
    const std::int64_t limit = std::max<std::int64_t>(0, m_extent - clientWidth);
    if (dx < 0)
        m_extent = std::max<std::int64_t>(m_extent + n - h, kOriginX + 30001);
    else if (dx > 0 && n > limit)
        m_extent += n - limit;
    m_extent = std::min<std::int64_t>(m_extent, INT32_MAX);
    SetScrollHeight();
    const std::int64_t newLimit = std::max<std::int64_t>(0, m_extent - clientWidth);
    const std::int64_t clamped = std::clamp<std::int64_t>(n, 0, newLimit);
    m_neighbours->SetHorizontalRange(m_extent, clamped);
    const int dy = amount.y;
    const int newY = std::clamp(pos.y + dy, 0, GetScrollLimit().y);
    if (clamped != h || newY != pos.y) {
        MoveScrollPosition(wxPoint(static_cast<int>(clamped), newY));
        m_neighbours->SetRowsOriginX(0);
        Update();
    }
    return true;
}

wxPoint KelGraphicsTrackView::ToPane(const wxPoint& client) const
{
    const wxPoint doc = ClientToDocPoint(client);
    return {doc.x - kOriginX, doc.y - kRulerHeight};
}

int KelGraphicsTrackView::PaneToClientX(int paneX) const
{
    return paneX + kOriginX - GetScrollPosition().x;
}

void KelGraphicsTrackView::DrawBuffer(wxDC& dc, const wxRect& clip)
{
    if (!m_pane || m_refreshPending) {
        dc.SetBrush(wxBrush(GetBackgroundColour()));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(clip);
        return;
    }
    // The track pane first; the ruler, at the top of what is shown, covers its top when scrolled down.
    const wxRect paneClip(clip.x - kOriginX, clip.y - kRulerHeight, clip.width, clip.height);
    KelDrawTrackPane(dc, *m_pane, m_measure, paneClip, kOriginX, kRulerHeight);
    const int rulerTop = GetScrollPosition().y;
    const wxRect rulerClip(clip.x - kOriginX, clip.y - rulerTop, clip.width, clip.height);
    if (rulerClip.y < kRulerHeight)
        KelDrawTimeRuler(dc, *m_ruler, m_measure, rulerClip, kOriginX, rulerTop, m_currentTime);
}

void KelGraphicsTrackView::DrawOverlay(wxDC& dc)
{
    if (!m_pane || m_refreshPending)
        return;
    // The time cursor over the track pane, a 2-pixel inverted strip.
    const int x = PaneToClientX(TimeToPixel(m_currentTime));
    const int bottom = GetClientSize().y;
    dc.SetLogicalFunction(wxINVERT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(x - 1, kRulerHeight, 2, bottom - kRulerHeight);
    dc.SetLogicalFunction(wxCOPY);
}

void KelGraphicsTrackView::InvalidatePaneRect(int left, int top, int right, int bottom, bool now)
{
    const wxPoint pos = GetScrollPosition();
    const wxRect r(left + kOriginX - pos.x, top + kRulerHeight - pos.y, right - left, bottom - top);
    Refresh(true, &r);
    if (now)
        Update();
}

void KelGraphicsTrackView::ReleasePress()
{
    m_pointerTarget = 0;
    if (HasCapture())
        ReleaseMouse();
}

// Mouse: the ruler band at the top, everything below it is the track pane.

void KelGraphicsTrackView::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    if (!m_pane)
        return;
    if (event.GetPosition().y < kRulerHeight) {
        m_pointerTarget = 2;
        return;
    }
    m_pointerTarget = 1;
    const wxPoint p = ToPane(event.GetPosition());
    m_pane->buttonHeld = true;
    m_pane->moved = false;
    m_pane->pressPoint = m_pane->lastPoint = p;
    // Drags come with the next step; every press is a click or a band for now.
    m_pane->pressMode = 1;
    if (!HasCapture())
        CaptureMouse();
}

void KelGraphicsTrackView::OnMotion(wxMouseEvent& event)
{
    if (!m_pane)
        return;
    const wxPoint p = ToPane(event.GetPosition());
    if (m_pane->buttonHeld) {
        if (p != m_pane->pressPoint)
            m_pane->moved = true;
        m_pane->lastPoint = p;
        return;
    }
    if (event.GetPosition().y < kRulerHeight) {
        SetCursor(wxCursor(wxCURSOR_ARROW));
        return;
    }
    SetCursor(
        KelPaneCursor(m_pane->HitTest(p.x, p.y), event.ControlDown(), m_pane->HasEventItemAt(p.x, p.y)));
}

void KelGraphicsTrackView::OnLeftUp(wxMouseEvent& event)
{
    if (m_pointerTarget == 1 && m_pane && m_pane->buttonHeld) {
        const wxPoint p = ToPane(event.GetPosition());
        if (!m_pane->moved && m_pane->HitTest(p.x, p.y) == kKelPaneHitNone)
            SetCursorAtPixel(p.x);
        m_pane->pressMode = 0;
        m_pane->buttonHeld = false;
        m_pane->moved = false;
    }
    ReleasePress();
}

void KelGraphicsTrackView::RightClickRuler(const wxPoint& client)
{
    if (m_ruler)
        SetCursorAtPixel(ToPane(client).x);
}

void KelGraphicsTrackView::OnRightDown(wxMouseEvent& event)
{
    if (event.GetPosition().y < kRulerHeight) {
        m_pointerTarget = 2;
        RightClickRuler(event.GetPosition());
    } else {
        m_pointerTarget = 1;
    }
}

void KelGraphicsTrackView::OnRightUp(wxMouseEvent& event)
{
    if (m_pointerTarget == 1 && m_pane) {
        if (m_pane->buttonHeld) {
            // A right click cancels the press in progress.
            m_pane->ClearSelection();
            m_pane->EndPress();
        } else {
            std::unique_ptr<wxMenu> menu(CreateContextMenu());
            PopupMenu(menu.get(), event.GetPosition());
        }
    }
    m_pointerTarget = 0;
}

wxMenu* KelGraphicsTrackView::CreateContextMenu() const
{
    // Menu 1333; the command ids are the main frame's, which routes them.
    auto* menu = new wxMenu;
    menu->Append(wxID_ANY, "&Graphics Track Information...");
    menu->AppendSeparator();
    menu->Append(wxID_ANY, "&Create Block");
    menu->Append(wxID_ANY, "&Edit Block...");
    menu->Append(wxID_ANY, "Change Block &Name...");
    menu->Append(wxID_ANY, "Delete Block");
    auto* backdrop = new wxMenu;
    backdrop->Append(wxID_ANY, "&Add...");
    backdrop->Append(wxID_ANY, "&Modify...");
    backdrop->Append(wxID_ANY, "&Delete...");
    menu->AppendSubMenu(backdrop, "Backdrop &Color");
    menu->AppendSeparator();
    for (const char* text :
         {"&Wipe Edit...", "&Graphics Track List Edit...", "&List Edit...", "&Block List...",
          "&Duplication Check...", "&Object Registration...", "Edit &User Font..."}) {
        menu->Append(wxID_ANY, text);
    }
    auto* import = new wxMenu;
    import->Append(wxID_ANY, "&QF File...");
    import->Append(wxID_ANY, "&Text File...");
    menu->AppendSubMenu(import, "&Import");
    auto* exportMenu = new wxMenu;
    exportMenu->Append(wxID_ANY, "&Text File...");
    menu->AppendSubMenu(exportMenu, "&Export");
    auto* timebase = new wxMenu;
    timebase->Append(wxID_ANY, "Time Signature Display");
    timebase->Append(wxID_ANY, "Actual Time Display");
    menu->AppendSubMenu(timebase, "Display &Timebase");
    menu->Append(wxID_ANY, "Zoom &In");
    menu->Append(wxID_ANY, "Zoom &Out");
    return menu;
}

// Keys.

bool KelGraphicsTrackView::HandleKeyDown(int key)
{
    if (!m_pane)
        return false;
    m_pane->CountKeyDown(key);
    const bool free = m_pane->HasSelection() && !m_pane->IsAnyObjectBusy();
    switch (key) {
    case WXK_LEFT:
    case WXK_UP:
    case WXK_RIGHT:
    case WXK_DOWN:
    case WXK_DELETE:
    case 'D':
        // Nudges and deletion come with the editing steps; the key is taken when they could run.
        return free;
    default:
        return false;
    }
}

void KelGraphicsTrackView::HandleKeyUp()
{
    if (m_pane)
        m_pane->ResetKeyRepeat();
}

void KelGraphicsTrackView::OnKeyDown(wxKeyEvent& event)
{
    if (!HandleKeyDown(event.GetKeyCode()))
        event.Skip();
}

void KelGraphicsTrackView::OnKeyUp(wxKeyEvent& event)
{
    HandleKeyUp();
    event.Skip();
}

void KelGraphicsTrackView::OnSizeEvent(wxSizeEvent& event)
{
    SetScrollHeight();
    Refresh();
    event.Skip();
}
