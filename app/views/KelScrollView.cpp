/*
 * Shows a document larger than the window through a ring buffer of client-area pixels. m_position
 * converts between client and document coordinates, and m_dirty gathers the client areas whose
 * buffered pixels are out of date. Scrolling turns the ring and marks the exposed strip; painting
 * draws the dirty part through DrawBuffer, copies the buffer out and puts DrawOverlay on top. A
 * content change must go through Refresh, which marks it dirty, while a change to the overlay
 * alone needs just RefreshOverlay. The view also moves a tracking tip along with document points.
 */
#include "app/views/KelScrollView.h"

#include "app/controls/KelTrackingToolTip.h"
#include "app/views/KelBufferPixels.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <memory>

namespace {

// The auto-scroll steps are pixels per mouse event, and the lift is how far above its point a tip
// is placed.
constexpr int kAutoScrollX = 20;
constexpr int kAutoScrollY = 10;
constexpr int kTipLift = 19;
// The time axis ends this far right of the left band.
constexpr int kAxisEnd = 30000;

} // namespace

KelScrollView::KelScrollView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             long style)
{
    KelScrollView::Create(parent, id, pos, size, style);
}

KelScrollView::~KelScrollView()
{
    // Also removes the handlers bound to the top-level window, which would otherwise still point
    // at this view.
    DestroyTrackingTip();
}

bool KelScrollView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
{
    // wxWANTS_CHARS lets the view receive keys such as Tab and the arrows, which dialog navigation
    // would otherwise take.
    if (!wxWindow::Create(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS)) {
        return false;
    }
    Init();
    return true;
}

void KelScrollView::Init()
{
    // Every pixel comes from the buffer; the toolkit must never erase under it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KelScrollView::OnPaint, this);
    Bind(wxEVT_SIZE, &KelScrollView::OnSize, this);
    Bind(wxEVT_SCROLLWIN_TOP, &KelScrollView::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &KelScrollView::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &KelScrollView::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &KelScrollView::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &KelScrollView::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &KelScrollView::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &KelScrollView::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &KelScrollView::OnScrollWin, this);
    Bind(wxEVT_MOUSEWHEEL, &KelScrollView::OnMouseWheel, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KelScrollView::OnCaptureLost, this);
    // These handlers are virtual, so a derived view's override runs without binding anything of
    // its own.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { HandleLeftDown(e); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { HandleLeftUp(e); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { HandleMouseMove(e); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { HandleRightDown(e); });
}

void KelScrollView::OnInitialUpdate()
{
    // Gives the bars a minimal valid range before the virtual call, which may set a larger size.
    SetScrollSizes(wxSize(m_leftMargin + 1, m_headerHeight + 1));
    RecalcScrollSizes();
}

wxSize KelScrollView::RecalcScrollSizes()
{
    m_totalSize = wxSize(m_leftMargin + 1, m_headerHeight + 1);
    SetScrollSizes(m_totalSize);
    return m_totalSize;
}

void KelScrollView::SetScrollSizes(const wxSize& total)
{
    SetScrollSizes(total, wxSize(), wxSize());
}

// A page or line component of 0 means that it is derived from the total size. The total must be
// stored before UpdateBars, which computes the limits from it.
void KelScrollView::SetScrollSizes(const wxSize& total, const wxSize& page, const wxSize& line)
{
    m_totalSize = total;
    m_pageSize = page;
    m_lineSize = line;
    UpdateBars();
}

// The largest position on each axis: a total of 1000 in a client of 300 gives 700, and content
// that fits gives 0.
wxPoint KelScrollView::GetScrollLimit() const
{
    const wxSize client = GetClientSize();
    return wxPoint(std::max(0, m_totalSize.x - client.x), std::max(0, m_totalSize.y - client.y));
}

// Without a set page, a tenth of the total is used, and GetLineSize takes a tenth of that: a total
// height of 6121 gives a page of 612 and a line of 61. Neither falls below 1, so a step is never
// empty.
wxSize KelScrollView::GetPageSize() const
{
    return wxSize(m_pageSize.x > 0 ? m_pageSize.x : std::max(1, m_totalSize.x / 10),
                  m_pageSize.y > 0 ? m_pageSize.y : std::max(1, m_totalSize.y / 10));
}

wxSize KelScrollView::GetLineSize() const
{
    const wxSize page = GetPageSize();
    return wxSize(m_lineSize.x > 0 ? m_lineSize.x : std::max(1, page.x / 10),
                  m_lineSize.y > 0 ? m_lineSize.y : std::max(1, page.y / 10));
}

bool KelScrollView::BarEnabled(int orient) const
{
    const wxPoint limit = GetScrollLimit();
    return (orient == wxHORIZONTAL ? limit.x : limit.y) > 0;
}

void KelScrollView::UpdateBars()
{
    // If the total shrinks from 1000 to 500 in a client of 300, a position of 600 is pulled back
    // to 200.
    const wxPoint limit = GetScrollLimit();
    const wxPoint clamped(std::min(m_position.x, limit.x), std::min(m_position.y, limit.y));
    if (clamped != m_position) {
        // The size shrank under the position: everything shown moves.
        m_position = clamped;
        Refresh(false);
    }
    const wxSize client = GetClientSize();
    // The thumb is as long as the client area and the range is the whole document, both in pixels.
    SetScrollbar(wxHORIZONTAL, m_position.x, client.x, m_totalSize.x);
    SetScrollbar(wxVERTICAL, m_position.y, client.y, m_totalSize.y);
}

void KelScrollView::ScrollToPosition(const wxPoint& position)
{
    const wxPoint limit = GetScrollLimit();
    MoveScrollPosition(wxPoint(std::clamp(position.x, 0, limit.x), std::clamp(position.y, 0, limit.y)));
}

// Answers whether the position would change; with doScroll false it only asks. An axis whose
// content fits ignores its amount, and the target is clamped to the limits.
bool KelScrollView::OnScrollBy(const wxSize& amount, bool doScroll)
{
    const int dx = BarEnabled(wxHORIZONTAL) ? amount.x : 0;
    const int dy = BarEnabled(wxVERTICAL) ? amount.y : 0;
    const wxPoint limit = GetScrollLimit();
    const wxPoint target(std::clamp(m_position.x + dx, 0, limit.x),
                         std::clamp(m_position.y + dy, 0, limit.y));
    if (target == m_position) {
        return false;
    }
    if (doScroll) {
        MoveScrollPosition(target);
    }
    return true;
}

// Expects a position already within the limits. The axes are handled one after the other because
// each moves a different part of the client area.
void KelScrollView::MoveScrollPosition(const wxPoint& position)
{
    if (position.x != m_position.x) {
        const int change = position.x - m_position.x;
        m_position.x = position.x;
        SetScrollPos(wxHORIZONTAL, m_position.x);
        // Content moves against the position: going from 100 to 140 shifts the pixels by -40.
        ScrollBuffer(-change, 0, HorizontalScrollRect());
    }
    if (position.y != m_position.y) {
        const int change = position.y - m_position.y;
        m_position.y = position.y;
        SetScrollPos(wxVERTICAL, m_position.y);
        ScrollBuffer(0, -change, VerticalScrollRect());
    }
}

wxRect KelScrollView::HorizontalScrollRect() const
{
    // The left band stays; everything right of it moves, header included.
    const wxSize client = GetClientSize();
    return wxRect(m_leftMargin, 0, std::max(0, client.x - m_leftMargin), client.y);
}

wxRect KelScrollView::VerticalScrollRect() const
{
    // The header band stays; everything below it moves, left band included.
    const wxSize client = GetClientSize();
    return wxRect(0, m_headerHeight, client.x, std::max(0, client.y - m_headerHeight));
}

void KelScrollView::ScrollBuffer(int dx, int dy, const wxRect& rect)
{
    if (rect.IsEmpty()) {
        return;
    }
    // The ring must match the current size and bands before it is turned.
    EnsureBuffer();
    // For a rect 300 wide and dx = -40, moved becomes 0 to 260, which leaves 260 to 300 exposed.
    wxRect moved = rect;
    moved.Offset(dx, dy);
    moved.Intersect(rect);
    // Parts not yet drawn travel with the content they belong to.
    wxRegion travelling = m_dirty;
    travelling.Intersect(rect);
    travelling.Offset(dx, dy);
    travelling.Intersect(rect);
    // The old dirty parts go before the shifted ones come in; otherwise they would also stay
    // marked at their former place.
    m_dirty.Subtract(rect);
    m_dirty.Union(travelling);
    wxRegion exposed(rect);
    // A ring that cannot turn keeps no usable pixels here, so exposed remains the whole rect and
    // all of it is drawn again.
    if (m_ring.IsTurnable()) {
        // The pixels stay where they are: only the rings' starts turn.
        m_ring.Move(dx, dy);
        exposed.Subtract(moved);
    }
    m_dirty.Union(exposed);
    // The base class is called directly, because this class's Refresh would mark the whole rect
    // dirty and undo the gain.
    wxWindow::Refresh(false, &rect);
}

void KelScrollView::EnsureBuffer()
{
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0) {
        return;
    }
    // New sizes or bands lay the buffers out anew: everything is drawn again.
    if (m_ring.SetBands(client, HorizontalScrollRect(), VerticalScrollRect()) || !m_buffers.IsOk()) {
        // The kept contexts hold the old bitmaps, so they are dropped before Allocate replaces
        // those.
        m_regionDcs.clear();
        m_buffers.Allocate(m_ring);
        m_dirty = wxRegion(0, 0, client.x, client.y);
    }
}

// Puts the ring's regions together in a new bitmap. Nothing is drawn here, so dirty areas appear
// as they are; FlushBuffer beforehand brings them up to date.
wxBitmap KelScrollView::GetBuffer() const
{
    if (!m_buffers.IsOk()) {
        return wxBitmap();
    }
    const wxSize client = GetClientSize();
    wxBitmap shown(client.x, client.y, 24);
    {
        wxMemoryDC target(shown);
        const_cast<KelRingBuffers&>(m_buffers).Show(m_ring, target, wxRect(wxPoint(0, 0), client));
    }
    return shown;
}

void KelScrollView::Refresh(bool eraseBackground, const wxRect* rect)
{
    const wxSize client = GetClientSize();
    // No rect means the whole client area. Drawing itself waits for the next paint or flush.
    m_dirty.Union(rect != nullptr ? *rect : wxRect(0, 0, client.x, client.y));
    wxWindow::Refresh(eraseBackground, rect);
}

void KelScrollView::RefreshOverlay(const wxRect& clientRect)
{
    // The buffer stays valid: the area is just copied out again and gets a new overlay.
    wxWindow::Refresh(false, &clientRect);
}

bool KelScrollView::IsBufferValid(const wxRect& clientRect) const
{
    if (!m_buffers.IsOk()) {
        return false;
    }
    // Works on a copy, since Intersect changes the region in place.
    wxRegion stale = m_dirty;
    stale.Intersect(clientRect);
    return stale.IsEmpty();
}

void KelScrollView::RenderDirty(const wxRect& area)
{
    EnsureBuffer();
    if (!m_buffers.IsOk()) {
        return;
    }
    wxRegion todo = m_dirty;
    todo.Intersect(area);
    if (todo.IsEmpty()) {
        return;
    }
    // The bounding box is drawn as one, including up-to-date pixels between separate dirty parts.
    const wxRect box = todo.GetBox();
    const wxSize client = GetClientSize();
    // Reset changes where pixels lie in the buffers, so it is done only when none of the old ones
    // are kept.
    if (box == wxRect(wxPoint(0, 0), client) && todo.Contains(box) == wxInRegion) {
        // All of it is drawn again: the rings start over, each region in one piece.
        m_ring.Reset();
    }
    // What lies in several pieces of the rings is drawn at once elsewhere and stored: drawn piece by
    // piece, every shape cut at a seam would end there (a line's round end shows at its first pixel).
    if (m_ring.Pieces(box).size() == 1 || m_drawsWholeInPieces || !DrawThroughScratch(box)) {
        DrawPieces(box);
    }
    m_dirty.Subtract(box);
}

// Draws the box once per ring piece, straight into the region bitmaps, with the origin and clip
// set anew for each piece. The context is changed only with the region; with m_keepContexts it is
// stored for later calls, otherwise it ends with its region.
void KelScrollView::DrawPieces(const wxRect& box)
{
    int selected = -1;
    std::unique_ptr<wxMemoryDC> made;
    wxMemoryDC* dc = nullptr;
    for (const KelBufferRing::Piece& piece : m_ring.Pieces(box)) {
        if (piece.region != selected) {
            made.reset();
            if (m_keepContexts) {
                const auto index = static_cast<std::size_t>(piece.region);
                if (m_regionDcs.size() <= index) {
                    m_regionDcs.resize(index + 1);
                }
                if (!m_regionDcs[index]) {
                    m_regionDcs[index] = std::make_unique<wxMemoryDC>(m_buffers.GetBitmap(piece.region));
                }
                dc = m_regionDcs[index].get();
            } else {
                made = std::make_unique<wxMemoryDC>(m_buffers.GetBitmap(piece.region));
                dc = made.get();
            }
            selected = piece.region;
        }
        if (!dc->IsOk()) {
            continue;
        }
        // Makes document coordinates land on the piece's place in the bitmap: with client.x = 10,
        // buffer.x = 60 and a position of 200 the origin is -150, so document x = 210 falls on
        // pixel 60.
        dc->SetDeviceOrigin(piece.buffer.x - piece.client.x - m_position.x,
                            piece.buffer.y - piece.client.y - m_position.y);
        const wxRect clip = ClientToDocRect(piece.client);
        dc->SetClippingRegion(clip);
        // With m_drawsWholeInPieces the view is told the full box each time, while the clipping
        // region still limits the output to the piece.
        DrawBuffer(*dc, m_drawsWholeInPieces ? ClientToDocRect(box) : clip);
        dc->DestroyClippingRegion();
    }
}

// Draws the box in one go into a separate bitmap and copies it into the ring. On false the caller
// draws piece by piece instead; without reachable memory that is known before any drawing.
bool KelScrollView::DrawThroughScratch(const wxRect& box)
{
    if (!m_buffers.HasMemory()) {
        return false;
    }
    const wxSize client = GetClientSize();
    // The scratch bitmap is reused until the client area outgrows it in either direction. Its
    // context is released first, because it still has the old bitmap selected.
    if (!m_scratch.IsOk() || m_scratch.GetWidth() < client.x || m_scratch.GetHeight() < client.y) {
        m_scratchDc.reset();
        m_scratch = wxBitmap(client.x, client.y, 24);
    }
    std::unique_ptr<wxMemoryDC> made;
    if (!m_keepContexts || !m_scratchDc) {
        made = std::make_unique<wxMemoryDC>(m_scratch);
    }
    if (m_keepContexts && !m_scratchDc) {
        m_scratchDc = std::move(made);
    }
    wxMemoryDC& dc = m_keepContexts ? *m_scratchDc : *made;
    if (!dc.IsOk()) {
        return false;
    }
    // The box's top left lands on pixel (0, 0), which is where Store starts to read.
    dc.SetDeviceOrigin(-box.x - m_position.x, -box.y - m_position.y);
    const wxRect clip = ClientToDocRect(box);
    dc.SetClippingRegion(clip);
    DrawBuffer(dc, clip);
    dc.DestroyClippingRegion();
    dc.SetDeviceOrigin(0, 0);
    if (m_buffers.Store(m_ring, dc, box)) {
        return true;
    }
    // Drawn for nothing; the pieces are drawn on their own.
    return false;
}

void KelScrollView::FlushBuffer()
{
    const wxSize client = GetClientSize();
    RenderDirty(wxRect(0, 0, client.x, client.y));
}

// Copies the content without any overlay, unlike PaintFrame.
void KelScrollView::PaintTo(wxDC& target, const wxRect& clientRect)
{
    RenderDirty(clientRect);
    if (!m_buffers.IsOk()) {
        return;
    }
    m_buffers.Show(m_ring, target, clientRect);
}

void KelScrollView::PaintFrame(wxDC& target, const wxRect& clientRect)
{
    RenderDirty(clientRect);
    if (m_buffers.IsOk()) {
        // What the view can write into the buffer's memory goes out with the copy and is taken back.
        if (!m_overlayPixels)
            m_overlayPixels = std::make_unique<KelBufferPixels>();
        // The order matters: Reset ties the object to the current ring, the overlay is written,
        // Show copies it out, and Restore then takes it back so that the buffer holds content
        // alone.
        KelBufferPixels& pixels = *m_overlayPixels;
        pixels.Reset(m_ring, m_buffers);
        m_overlayInBuffer = pixels.IsOk() && DrawOverlayPixels(pixels);
        pixels.MarkDirty();
        m_buffers.Show(m_ring, target, clientRect);
        pixels.Restore();
    }
    // Runs while m_overlayInBuffer still tells whether DrawOverlayPixels did its part, and also
    // when there is no buffer. The flag is valid only during this call.
    DrawOverlay(target);
    m_overlayInBuffer = false;
}

bool KelScrollView::DrawOverlayPixels(KelBufferPixels&)
{
    return false;
}

void KelScrollView::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintFrame(dc, GetUpdateRegion().GetBox());
}

void KelScrollView::DrawOverlay(wxDC&) {}

void KelScrollView::DrawBuffer(wxDC&, const wxRect&) {}

void KelScrollView::OnSize(wxSizeEvent& event)
{
    // A resize may also move the client area on the screen. The buffers are not touched here;
    // EnsureBuffer notices the new size at the next drawing.
    m_tipOriginKnown = false;
    UpdateBars();
    event.Skip();
}

void KelScrollView::OnScrollWin(wxScrollWinEvent& event)
{
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const int current = horizontal ? m_position.x : m_position.y;
    const int limit = horizontal ? GetScrollLimit().x : GetScrollLimit().y;
    const int line = horizontal ? GetLineSize().x : GetLineSize().y;
    const int page = horizontal ? GetPageSize().x : GetPageSize().y;
    const wxEventType type = event.GetEventType();
    // Targets may lie beyond either end, as a page down near the bottom does; OnScrollBy clamps
    // them. Thumb events carry the position itself.
    int target = current;
    if (type == wxEVT_SCROLLWIN_TOP) {
        target = 0;
    } else if (type == wxEVT_SCROLLWIN_BOTTOM) {
        target = limit;
    } else if (type == wxEVT_SCROLLWIN_LINEUP) {
        target = current - line;
    } else if (type == wxEVT_SCROLLWIN_LINEDOWN) {
        target = current + line;
    } else if (type == wxEVT_SCROLLWIN_PAGEUP) {
        target = current - page;
    } else if (type == wxEVT_SCROLLWIN_PAGEDOWN) {
        target = current + page;
    } else {
        target = event.GetPosition();
    }
    const int delta = target - current;
    OnScrollBy(horizontal ? wxSize(delta, 0) : wxSize(0, delta), true);
}

void KelScrollView::OnMouseWheel(wxMouseEvent& event)
{
    // Whole notches only: a rotation smaller than one notch divides to 0 and is ignored. The test
    // also avoids a division by zero.
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelRotation() / event.GetWheelDelta() : 0;
    if (delta == 0) {
        return;
    }
    const bool horizontal = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
    const int line = horizontal ? GetLineSize().x : GetLineSize().y;
    const int page = horizontal ? GetPageSize().x : GetPageSize().y;
    const int lines = event.GetLinesPerAction() > 0 ? event.GetLinesPerAction() : 3;
    // One notch moves at most a page: with a line of 61, 3 lines make 183, below a page of 612.
    // Turning the wheel forward is positive and must scroll up, hence the minus for the vertical
    // axis.
    const int step = std::min(page, lines * line) * delta;
    OnScrollBy(horizontal ? wxSize(step, 0) : wxSize(0, -step), true);
}

// wxWidgets requires a window that captures the mouse to handle the loss of the capture. The view
// no longer holds it at this point, so only the tip is left to remove.
void KelScrollView::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    DestroyTrackingTip();
}

void KelScrollView::HandleLeftDown(wxMouseEvent& event)
{
    // With the capture, moves outside the client area still arrive, and HandleMouseMove depends on
    // them to auto-scroll. Capturing twice is avoided because each capture needs its own release.
    if (!HasCapture()) {
        CaptureMouse();
    }
    event.Skip();
}

void KelScrollView::HandleLeftUp(wxMouseEvent& event)
{
    DestroyTrackingTip();
    if (HasCapture()) {
        ReleaseMouse();
    }
    event.Skip();
}

// During a drag, each move outside the client area scrolls one fixed step, so scrolling continues
// only as long as move events come. Towards the start a step is taken only when a full one is
// left: at x = 15 nothing happens.
void KelScrollView::HandleMouseMove(wxMouseEvent& event)
{
    if (!event.LeftIsDown()) {
        return;
    }
    const wxSize client = GetClientSize();
    if (event.GetX() > client.x) {
        OnScrollBy(wxSize(kAutoScrollX, 0), true);
    } else if (event.GetX() < 0 && m_position.x >= kAutoScrollX) {
        OnScrollBy(wxSize(-kAutoScrollX, 0), true);
    }
    if (event.GetY() > client.y) {
        OnScrollBy(wxSize(0, kAutoScrollY), true);
    } else if (event.GetY() < 0 && m_position.y >= kAutoScrollY) {
        OnScrollBy(wxSize(0, -kAutoScrollY), true);
    }
}

// The vertical half of the drag scrolling, callable without a mouse event; the x value is not
// used.
void KelScrollView::AutoScrollVertical(int, int y)
{
    if (y > GetClientSize().y) {
        ScrollToPosition(wxPoint(m_position.x, m_position.y + kAutoScrollY));
    } else if (y < 0 && m_position.y >= kAutoScrollY) {
        ScrollToPosition(wxPoint(m_position.x, m_position.y - kAutoScrollY));
    }
}

void KelScrollView::HandleRightDown(wxMouseEvent& event)
{
    // A right click ends tracking before the event goes on to other handlers.
    DestroyTrackingTip();
    event.Skip();
}

// Document coordinates are client coordinates plus m_position; the size is unchanged. The four
// conversions hold only until the next scroll, so results should not be kept across one.
wxRect KelScrollView::ClientToDocRect(const wxRect& rect) const
{
    return wxRect(rect.x + m_position.x, rect.y + m_position.y, rect.width, rect.height);
}

wxPoint KelScrollView::ClientToDocPoint(const wxPoint& point) const
{
    return point + m_position;
}

wxRect KelScrollView::DocToClientRect(const wxRect& rect) const
{
    return wxRect(rect.x - m_position.x, rect.y - m_position.y, rect.width, rect.height);
}

wxPoint KelScrollView::DocToClientPoint(const wxPoint& point) const
{
    return point - m_position;
}

// Cuts a very wide rectangle down horizontally, but leaves its cut edges just outside the limits
// so that they don't show as real ones. At position 1000, a rect from 900 to 1300 has left = -100,
// which becomes -1, and right = 300, so its width is 301. The vertical extent is not clamped.
wxRect KelScrollView::DocToClientRectClamped(const wxRect& rect) const
{
    int left = rect.x - m_position.x;
    int right = left + rect.width;
    const int top = rect.y - m_position.y;
    if (left < 0) {
        left = -1;
    }
    if (right > m_leftMargin + kAxisEnd) {
        right = m_leftMargin + kAxisEnd + 1;
    }
    return wxRect(left, top, right - left, rect.height);
}

// The signed distance to the nearest edge, 0 on an axis where the point is inside. GetRight is the
// last pixel inside: for x = 100 and a width of 200 it is 299, so a point at 310 gives 11.
wxSize KelScrollView::DistanceOutside(const wxRect& visible, int x, int y)
{
    wxSize distance;
    if (x < visible.GetLeft()) {
        distance.x = x - visible.GetLeft();
    } else if (x > visible.GetRight()) {
        distance.x = x - visible.GetRight();
    }
    if (y < visible.GetTop()) {
        distance.y = y - visible.GetTop();
    } else if (y > visible.GetBottom()) {
        distance.y = y - visible.GetBottom();
    }
    return distance;
}

void KelScrollView::EnsureVisible(int x, int y)
{
    const wxRect visible(m_position, GetClientSize());
    if (visible.Contains(x, y)) {
        return;
    }
    // Scrolling by this distance brings the point just onto the nearest edge.
    const wxSize distance = DistanceOutside(visible, x, y);
    ScrollToPosition(wxPoint(m_position.x + distance.x, m_position.y + distance.y));
}

void KelScrollView::CenterOn(int x, int y)
{
    const wxSize client = GetClientSize();
    if (wxRect(m_position, client).Contains(x, y)) {
        return;
    }
    // Near the document's ends the clamping in ScrollToPosition keeps the point off centre.
    ScrollToPosition(wxPoint(x - client.x / 2, y - client.y / 2));
}

wxString KelScrollView::GetTrackingTipText() const
{
    return wxString();
}

// Replaces any tip still shown, so the handlers on the top-level window are not bound twice.
// m_tipTopLevel stays null when there is nothing to bind to, which tells DestroyTrackingTip to
// unbind nothing.
void KelScrollView::ShowTrackingTip(const wxPoint& docPoint)
{
    DestroyTrackingTip();
    // Where the client area lies on the screen costs a round trip to the display: it is asked once
    // a tip and again only after the window moved or changed size.
    m_tipOriginKnown = false;
    m_tipTopLevel = wxGetTopLevelParent(this);
    if (m_tipTopLevel != nullptr && m_tipTopLevel != this) {
        m_tipTopLevel->Bind(wxEVT_MOVE, &KelScrollView::OnTopLevelMoved, this);
        m_tipTopLevel->Bind(wxEVT_SIZE, &KelScrollView::OnTopLevelSized, this);
    } else {
        m_tipTopLevel = nullptr;
    }
    // The text comes from a callback into the virtual method, so the tip can ask for it again as
    // it moves.
    m_tip = CreateTrackingToolTip(this, TipScreenPoint(DocToClientPoint(docPoint - wxPoint(0, kTipLift))),
                                  [this] { return GetTrackingTipText(); });
}

wxPoint KelScrollView::TipScreenPoint(const wxPoint& client)
{
    // Right to left the toolkit mirrors client points: it is asked each time.
    if (GetLayoutDirection() == wxLayout_RightToLeft)
        return ClientToScreen(client);
    if (!m_tipOriginKnown) {
        m_tipOrigin = ClientToScreen(wxPoint(0, 0));
        m_tipOriginKnown = true;
    }
    // Left to right, screen and client points differ by a fixed offset, so the cached origin is
    // enough.
    return m_tipOrigin + client;
}

// Does nothing without a tip, so callers need not check first.
void KelScrollView::MoveTrackingTip(const wxPoint& docPoint)
{
    if (m_tip != nullptr) {
        m_tip->TrackPosition(TipScreenPoint(DocToClientPoint(docPoint - wxPoint(0, kTipLift))));
    }
}

// Undoes ShowTrackingTip and may be called at any time, even twice, because both pointers are
// tested and then set to null. Each Unbind repeats the arguments of its Bind, as wxWidgets needs
// that to find the handler.
void KelScrollView::DestroyTrackingTip()
{
    if (m_tipTopLevel != nullptr) {
        m_tipTopLevel->Unbind(wxEVT_MOVE, &KelScrollView::OnTopLevelMoved, this);
        m_tipTopLevel->Unbind(wxEVT_SIZE, &KelScrollView::OnTopLevelSized, this);
        m_tipTopLevel = nullptr;
    }
    m_tipOriginKnown = false;
    if (m_tip != nullptr) {
        m_tip->Destroy();
        m_tip = nullptr;
    }
}

void KelScrollView::OnTopLevelMoved(wxMoveEvent& event)
{
    m_tipOriginKnown = false;
    // Skipping lets the top-level window handle its own move as well.
    event.Skip();
}

void KelScrollView::OnTopLevelSized(wxSizeEvent& event)
{
    // A resize can shift the view on the screen without a move event, for instance when the left
    // or top edge is dragged.
    m_tipOriginKnown = false;
    event.Skip();
}

void KelScrollView::DrawLine(wxDC& dc, int x1, int y1, int x2, int y2)
{
    dc.DrawLine(x1, y1, x2, y2);
}

void KelScrollView::TextOutString(wxDC& dc, int x, int y, const wxString& text)
{
    dc.DrawText(text, x, y);
}
