/*
 * Shows a row of timed boxes under a time ruler, scrolls both and lets the row's boxes be dragged.
 * The window class forwards input and paint calls to the bar, which passes drags on to the row in
 * the row's own coordinates. Durations are kept as running end times in one vector that the row
 * reads by address, so the boxes are rebuilt whenever it is replaced. Scrolling is held as a
 * horizontal origin common to ruler and row, zero or negative, and as the top of the row, which
 * equals the ruler's height at rest and shrinks as the content moves up. Scroll bars are derived
 * from these and must be updated after them.
 */
#include "app/controls/KelTimeBar.h"

#include "app/controls/KelTrackingToolTip.h"
#include "app/controls/KelWxTimeBarPainter.h"
#include "app/drawing/KelBufferedWnd.h"
#include "app/drawing/KelCanvasDraw.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <limits>

namespace {

constexpr const char* kRestTip = "Consciousness is maintained?";
constexpr int kLineStep = 10;
constexpr int kAutoScrollStep = 10;
constexpr int kAutoScrollRowStep = 5;
// The tip is placed this many pixels above the point it belongs to.
constexpr int kTipRise = 19;
constexpr int kFrameRightReach = 30000;
// Room below the boxes that vertical scrolling leaves.
constexpr int kBottomRoom = 16;

KelTimeBar::ScrollCode CodeOf(wxEventType type)
{
    if (type == wxEVT_SCROLLWIN_LINEUP) {
        return KelTimeBar::ScrollCode::LineUp;
    }
    if (type == wxEVT_SCROLLWIN_LINEDOWN) {
        return KelTimeBar::ScrollCode::LineDown;
    }
    if (type == wxEVT_SCROLLWIN_PAGEUP) {
        return KelTimeBar::ScrollCode::PageUp;
    }
    if (type == wxEVT_SCROLLWIN_PAGEDOWN) {
        return KelTimeBar::ScrollCode::PageDown;
    }
    if (type == wxEVT_SCROLLWIN_TOP) {
        return KelTimeBar::ScrollCode::Top;
    }
    if (type == wxEVT_SCROLLWIN_BOTTOM) {
        return KelTimeBar::ScrollCode::Bottom;
    }
    // Dragging the thumb and letting it go both end here; each carries a position.
    return KelTimeBar::ScrollCode::Thumb;
}

} // namespace

// The bar's window: it paints and forwards its input; the bar holds everything else.
class KelTimeBarWindow : public KelBufferedWnd {
public:
    KelTimeBarWindow(KelTimeBar& bar, wxWindow* parent, int id, const wxRect& rect)
        : KelBufferedWnd(parent, id, rect.GetPosition(), rect.GetSize(),
                         wxHSCROLL | wxVSCROLL | wxALWAYS_SHOW_SB | wxBORDER_NONE),
          m_bar(&bar)
    {
        SetToolTip(kRestTip);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { m_bar->PressLeft(e.GetPosition()); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { m_bar->Motion(e.GetPosition(), e.LeftIsDown()); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { m_bar->ReleaseLeft(e.GetPosition()); });
        Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) { m_bar->PressRight(); });
        Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { m_bar->ReleaseRight(); });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_bar->LoseCapture(); });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            // Skipped so that the base class also handles the new size.
            e.Skip();
            m_bar->Recalc();
        });
        for (const wxEventTypeTag<wxScrollWinEvent>& type :
             {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
              wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
              wxEVT_SCROLLWIN_THUMBRELEASE}) {
            Bind(type, [this](wxScrollWinEvent& e) {
                m_bar->Scroll(e.GetOrientation(), CodeOf(e.GetEventType()), e.GetPosition());
            });
        }
    }
    ~KelTimeBarWindow() override
    {
        // A window may go in the middle of a drag (its sheet closes).
        if (HasCapture()) {
            ReleaseMouse();
        }
        // Null when the bar is going first; otherwise the bar must hear that its window is gone.
        if (m_bar) {
            m_bar->WindowGone();
        }
    }
    // Cuts the link to a bar that is being destroyed, so that neither a late paint nor the
    // window's destructor calls into it.
    void Forget() { m_bar = nullptr; }

protected:
    void DrawBuffer(wxDC& dc, const wxRect& clip) override
    {
        if (m_bar) {
            m_bar->Draw(dc, clip);
        }
    }
    void DrawOverBuffer(wxDC& dc) override
    {
        if (m_bar) {
            m_bar->DrawFeedback(dc);
        }
    }

private:
    KelTimeBar* m_bar;
};

KelTimeBar::KelTimeBar() : m_row(this, &m_ends, std::string())
{
    // Ruler and row need the same time mode and zoom, or the ticks would not stand over the box
    // edges they measure.
    for (KelTrackChartRow* row :
         {static_cast<KelTrackChartRow*>(&m_ruler), static_cast<KelTrackChartRow*>(&m_row)}) {
        row->SetTimeMode(KelTimeScale::kMsMode);
        row->SetZoom(m_zoom);
    }
    m_row.SetHeight(kRowHeight);
}

KelTimeBar::~KelTimeBar()
{
    // The tip's text callback holds this bar, so the tip goes first. Forget has to come before
    // Destroy, because the window's destructor would otherwise call back into the bar.
    DestroyTip();
    if (m_window) {
        m_window->Forget();
        m_window->Destroy();
    }
}

// A second call keeps the existing window and returns true; only a missing parent on the first
// call gives false.
bool KelTimeBar::CreateWindow(wxWindow* parent, const wxRect& rect, int id)
{
    if (m_window || !parent) {
        return m_window != nullptr;
    }
    m_window = new KelTimeBarWindow(*this, parent, id, rect);
    {
        wxClientDC dc(m_window);
        KelWxTimeBarPainter painter(dc);
        // The ruler's height is known only after its layout, and the row is placed directly below
        // it.
        m_ruler.Layout(painter);
    }
    m_row.SetPosition(0, m_ruler.GetHeight());
    Recalc();
    return true;
}

wxWindow* KelTimeBar::GetWindow() const
{
    return m_window;
}

// Durations 100, 50 and 200 become the ends 100, 150 and 350. The sum is held in 64 bits and
// capped at the largest 32-bit value after each step, so a long list stays at that maximum instead
// of wrapping to a small time.
std::vector<std::uint32_t> KelTimeBar::RunningEnds(const std::vector<std::uint32_t>& durations)
{
    std::vector<std::uint32_t> ends;
    ends.reserve(durations.size());
    std::uint64_t sum = 0;
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
    for (const std::uint32_t duration : durations) {
        sum = std::min(sum + duration, kMost);
        ends.push_back(static_cast<std::uint32_t>(sum));
    }
    return ends;
}

// The reverse of RunningEnds: ends 100, 150 and 350 give 100, 50 and 200. A count above the number
// of ends gives a shorter list, without padding.
std::vector<std::uint32_t> KelTimeBar::GetDurations(std::size_t count) const
{
    std::vector<std::uint32_t> durations;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < std::min(count, m_ends.size()); ++i) {
        // The ends never decrease once the row has normalised them; a host's own list may.
        durations.push_back(m_ends[i] >= previous ? m_ends[i] - previous : 0);
        previous = m_ends[i];
    }
    return durations;
}

void KelTimeBar::SetItems(const KelTempoMapBase* tempoMap, const std::vector<std::uint32_t>& durations,
                          const std::string& text, std::uint32_t totalTime)
{
    m_ruler.SetTempoMap(tempoMap);
    m_row.SetTempoMap(tempoMap);
    m_text = text;
    m_totalTime = totalTime;
    m_zoom = kItemsZoom;
    m_ends = RunningEnds(durations);
    // The boxes point into the ends: they are made again at once.
    Recalc();
}

// Keeps the end times and the zoom, unlike SetItems.
void KelTimeBar::SetTextAndLength(const std::string& text, std::uint32_t totalTime)
{
    m_text = text;
    m_totalTime = totalTime;
    Recalc();
}

void KelTimeBar::SetDesignatedCount(int count)
{
    m_designatedCount = count;
    m_row.SetEnabledCount(count);
    if (m_window) {
        m_window->Refresh();
    }
}

wxSize KelTimeBar::ClientSize() const
{
    return m_window ? m_window->GetClientSize() : wxSize();
}

// The full scrollable width: the total time in pixels and a fixed tail after it.
int KelTimeBar::TotalPixels() const
{
    return m_row.TimeToPixel(m_totalTime) + kTailPixels;
}

// Both origins move together so that the ruler stays in line with the boxes.
void KelTimeBar::SetHorizontalOffset(int offset)
{
    m_ruler.SetOrigin(offset, 0);
    m_row.SetOrigin(offset, 0);
}

// Holds a step to the right within the end of the bar. With 1000 total pixels and a client width
// of 400 the limit is -601, so a wanted -605 becomes -601. When everything fits, the inner min
// makes the limit 0 and the bar does not move.
int KelTimeBar::LimitLineRight(int offset) const
{
    const int client = ClientSize().x;
    return std::max(offset, std::min(0, client - m_row.TimeToPixel(m_totalTime) - kTailPixels - 1));
}

void KelTimeBar::SetRowTop(int top)
{
    m_row.SetTop(top);
}

void KelTimeBar::Recalc()
{
    m_ruler.SetZoom(m_zoom);
    m_row.SetZoom(m_zoom);
    // Without a window there is no device context to measure with, so the row only takes the
    // items; CreateWindow calls this again for the layout.
    if (!m_window) {
        m_row.SetItems(m_text, m_totalTime);
        return;
    }
    wxClientDC dc(m_window);
    KelWxTimeBarPainter painter(dc);
    m_ruler.Layout(painter);
    const KelRect content = m_row.SetItemsAndLayout(painter, m_text, m_totalTime);
    m_contentWidth = content.right;
    m_contentHeight = content.bottom;
    const wxSize client = ClientSize();
    if (m_contentHeight < client.y) {
        SetRowTop(m_ruler.GetHeight());
    }
    const int offset = GetHorizontalOffset();
    // Closes a gap behind the end after the content shrank or the window grew. With 1000 total
    // pixels, a client width of 400 and an offset of -700, 1000 is below 1100 and the offset
    // becomes -600.
    if (TotalPixels() < client.x - offset) {
        SetHorizontalOffset(std::min(0, client.x - TotalPixels()));
    }
    UpdateScrollBars();
    m_window->Refresh();
}

void KelTimeBar::UpdateScrollBars()
{
    if (!m_window) {
        return;
    }
    const wxSize client = ClientSize();
    // Bar positions count up from zero while the offsets count down. With a ruler of 20 and the
    // row's top at -30, the vertical position is 50; Scroll turns a thumb position back in the
    // same way.
    m_window->SetScrollbar(wxHORIZONTAL, -GetHorizontalOffset(), client.x, TotalPixels());
    m_window->SetScrollbar(wxVERTICAL, m_ruler.GetHeight() - GetRowTop(), client.y - m_ruler.GetHeight(),
                           m_contentHeight + kBottomRoom);
}

void KelTimeBar::Scroll(int orientation, ScrollCode code, int thumb)
{
    const wxSize client = ClientSize();
    if (orientation == wxHORIZONTAL) {
        const int offset = GetHorizontalOffset();
        int next = offset;
        switch (code) {
        case ScrollCode::LineUp:
            next = std::min(offset + kLineStep, 0);
            break;
        case ScrollCode::PageUp:
            next = std::min(offset + client.x, 0);
            break;
        case ScrollCode::Top:
            next = 0;
            break;
        case ScrollCode::LineDown:
            next = LimitLineRight(offset - kLineStep);
            break;
        case ScrollCode::PageDown:
            next = LimitLineRight(offset - client.x);
            break;
        case ScrollCode::Bottom:
            next = -TotalPixels();
            break;
        case ScrollCode::Thumb:
            next = -thumb;
            break;
        }
        SetHorizontalOffset(next);
    } else {
        const int ruler = m_ruler.GetHeight();
        const int top = GetRowTop();
        // The lowest top that still shows the last box above the room below it.
        const int lowest = client.y - m_contentHeight - kBottomRoom;
        if (m_contentHeight + kBottomRoom <= client.y - ruler && code != ScrollCode::Top) {
            // Nothing to scroll: the row stays under the ruler.
            SetRowTop(ruler);
        } else {
            int next = top;
            switch (code) {
            case ScrollCode::LineUp:
                next = std::min(top + kLineStep, ruler);
                break;
            case ScrollCode::PageUp:
                next = std::min(top + client.y, ruler);
                break;
            case ScrollCode::LineDown:
                // A step that would reach the lowest top ends one pixel past it: with lowest at
                // -116, a top of -110 goes to -117 and not to -120.
                next = top - kLineStep <= lowest ? lowest - 1 : top - kLineStep;
                break;
            case ScrollCode::PageDown:
                next = std::max(top - client.y, lowest);
                break;
            case ScrollCode::Top:
                next = ruler;
                break;
            case ScrollCode::Bottom:
                next = std::min(lowest, ruler);
                break;
            case ScrollCode::Thumb:
                next = ruler - thumb;
                break;
            }
            SetRowTop(next);
        }
    }
    UpdateScrollBars();
    if (m_window) {
        m_window->Refresh();
    }
}

// The area reaches at least to the bottom of the client, so a press in the blank space below the
// boxes counts. The ruler is excluded because a scrolled row extends underneath it.
bool KelTimeBar::InRow(const wxPoint& at) const
{
    const int top = GetRowTop();
    const int bottom = std::max(top + m_row.GetHeight(), ClientSize().y);
    const bool inRuler = at.y >= 0 && at.y < m_ruler.GetHeight();
    return at.y >= top && at.y < bottom && !inRuler;
}

void KelTimeBar::PressLeft(const wxPoint& at)
{
    if (InRow(at)) {
        m_dragging = true;
        const KelRowPoint point = m_row.DeviceToLogical({at.x, at.y});
        m_row.OnButtonDown(point.x, point.y);
    }
    // Captured even when the press missed the row, so that moves outside the window still arrive
    // and can scroll. ReleaseLeft gives the capture back.
    if (m_window && !m_window->HasCapture()) {
        m_window->CaptureMouse();
    }
}

void KelTimeBar::Motion(const wxPoint& at, bool leftHeld)
{
    if (m_dragging) {
        const KelRowPoint point = m_row.DeviceToLogical({at.x, at.y});
        m_row.OnMouseMove(point.x, point.y);
    }
    // From here on a held button scrolls the view once the pointer has left it, whether or not a
    // box is being dragged. Each mouse move makes one step; no timer repeats it.
    if (!leftHeld || !m_window) {
        return;
    }
    const wxSize client = ClientSize();
    const int offset = GetHorizontalOffset();
    int nextOffset = offset;
    if (at.x > client.x) {
        nextOffset = LimitLineRight(offset - kAutoScrollStep);
    } else if (at.x < 0) {
        nextOffset = std::min(offset + kAutoScrollStep, 0);
    }
    const int ruler = m_ruler.GetHeight();
    const int top = GetRowTop();
    int nextTop = top;
    if (at.y > client.y && ruler + m_contentHeight > client.y) {
        const int lowest = client.y - m_contentHeight - kBottomRoom;
        nextTop = top - kAutoScrollRowStep <= lowest ? lowest - 1 : top - kAutoScrollRowStep;
    } else if (at.y < ruler) {
        // At rest the top already equals the ruler's height, so nothing changes and no repaint
        // follows.
        nextTop = std::min(top + kAutoScrollRowStep, ruler);
    }
    if (nextOffset != offset || nextTop != top) {
        SetHorizontalOffset(nextOffset);
        SetRowTop(nextTop);
        UpdateScrollBars();
        m_window->Refresh();
        // Paints at once, so that the view keeps up with a stream of mouse moves.
        m_window->Update();
    }
}

void KelTimeBar::ReleaseLeft(const wxPoint& at)
{
    if (m_dragging) {
        const KelRowPoint point = m_row.DeviceToLogical({at.x, at.y});
        // Cleared before the row is told, so whatever it calls on the bar meanwhile finds the drag
        // finished.
        m_dragging = false;
        m_row.OnButtonUp(point.x, point.y);
    }
    DestroyTip();
    if (m_window && m_window->HasCapture()) {
        m_window->ReleaseMouse();
    }
}

void KelTimeBar::PressRight()
{
    DestroyTip();
}

// Cancels the drag but keeps the mouse capture. The later left release finds no drag, skips the
// row and only gives the capture back.
void KelTimeBar::ReleaseRight()
{
    if (m_dragging) {
        m_dragging = false;
        m_row.OnCancel();
    }
}

// Treated as a cancelled drag. The capture is already gone, so it is not released here.
void KelTimeBar::LoseCapture()
{
    ReleaseRight();
    DestroyTip();
}

// Only x is shifted by the scroll origin; y stays relative to the row, and callers add the row's
// top. An edge beyond a limit is put one pixel outside it: left at -1, and right at 30401 if the
// clamp limit is 400.
KelRect KelTimeBar::ToWindowRect(const KelRect& rect) const
{
    KelRect shown = rect;
    shown.left += m_ruler.GetOrigin().x;
    shown.right += m_ruler.GetOrigin().x;
    if (shown.left < 0) {
        shown.left = -1;
    }
    if (shown.right > m_clampLimit + kFrameRightReach) {
        shown.right = m_clampLimit + kFrameRightReach + 1;
    }
    return shown;
}

wxString KelTimeBar::GetTipText() const
{
    std::string text = kRestTip;
    if (m_dragging) {
        m_row.GetDragTip(text);
    }
    return wxString::FromUTF8(text);
}

// Takes a point in row coordinates and applies both scroll positions before going to the screen.
wxPoint KelTimeBar::TipScreenPoint(int x, int y) const
{
    const wxPoint client(x + m_ruler.GetOrigin().x, y - kTipRise + GetRowTop());
    return m_window ? m_window->ClientToScreen(client) : client;
}

void KelTimeBar::ShowTrackingTip(int x, int y)
{
    // At most one tip exists; the old one goes before its pointer is overwritten. The new one asks
    // for its text through the callback, so the text can follow the drag.
    DestroyTip();
    if (m_window) {
        m_tip = CreateTrackingToolTip(m_window, TipScreenPoint(x, y), [this] { return GetTipText(); });
    }
}

void KelTimeBar::MoveTrackingTip(int x, int y)
{
    if (m_tip) {
        m_tip->TrackPosition(TipScreenPoint(x, y));
    }
}

void KelTimeBar::DestroyTip()
{
    if (m_tip) {
        m_tip->Destroy();
        m_tip = nullptr;
    }
}

void KelTimeBar::InvalidateRowRect(const KelRect& rect)
{
    if (m_window) {
        const KelRect shown = ToWindowRect(rect);
        m_window->RefreshRect(
            wxRect(shown.left, shown.top + GetRowTop(), shown.Width() + 1, shown.Height() + 1));
    }
}

void KelTimeBar::RefreshDragFeedback()
{
    if (m_window) {
        m_window->Refresh();
    }
}

void KelTimeBar::Draw(wxDC& dc, const wxRect& clip)
{
    KelWxTimeBarPainter painter(dc);
    const wxPoint origin = dc.GetDeviceOrigin();
    const int top = GetRowTop();
    // The row draws with y starting at its own top, so the device origin moves down by that top
    // and the clip moves the opposite way. With a top of -30, a clip from 0 to 100 becomes 30 to
    // 130.
    dc.SetDeviceOrigin(origin.x, origin.y + top);
    m_row.Draw(painter, {clip.x, clip.y - top, clip.GetRight() + 1, clip.GetBottom() + 1 - top});
    dc.SetDeviceOrigin(origin.x, origin.y);
    // Drawn after the row, with the origin restored, so that it covers the boxes scrolled up
    // beneath it.
    m_ruler.Draw(painter, {clip.x, clip.y, clip.GetRight() + 1, clip.GetBottom() + 1});
}

void KelTimeBar::DrawFeedback(wxDC& dc)
{
    const KelDragTracker& tracker = m_row.GetTracker();
    if (tracker.GetEntries().empty()) {
        return;
    }
    // A separate tracker takes the frames in window coordinates; the row's own entries stay
    // unchanged for the rest of the drag.
    KelDragTracker shown;
    for (const auto& entry : tracker.GetEntries()) {
        const KelRect r = ToWindowRect(entry->current.Offset(tracker.m_offsetX, tracker.m_offsetY));
        shown.AddRect(r.left, r.top + GetRowTop(), r.right, r.bottom + GetRowTop());
    }
    // The frames lie over the grid's dark fill, which inverted is light.
    KelDrawDragFrames(dc, shown, KelColorRefToWx(KelTimeBarRow::kGridFill ^ 0xFFFFFF));
}
