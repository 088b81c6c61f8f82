/*
 * Lays out a chart of rows over a time axis in document coordinates and leaves the drawing of its
 * content to derived views through the two mode hooks. Row count, header height and zoom each lead
 * to RecalcScrollSizes, and only then to an optional repaint. Dragging with the left button keeps
 * a rectangle in m_focusRect, which DrawOverlay lays over the copied buffer. Separately,
 * ScheduleRefresh arms a one-shot timer whose event passes the chosen pass to RefreshScoreParts,
 * so the document must be set before a refresh can be scheduled.
 */
#include "app/views/KelChartView.h"

#include "app/document/KelChartDocument.h"
#include "core/KelEdition.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// One pixel more than the 30000 at which the base view ends the axis, so that the end column
// itself lies inside the scroll width.
constexpr int kAxisWidth = 30001;

// The width of 0 lets the toolkit choose the glyph width that goes with the pixel height.
wxFont ChartFont(int pixels, wxFontWeight weight)
{
    // Window texts use the desktop's fixed-pitch face.
    return wxFont(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_TELETYPE).Weight(weight));
}

} // namespace

KelChartView::KelChartView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
{
    KelChartView::Create(parent, id, pos, size, style);
}

KelChartView::~KelChartView()
{
    // The timer sends its events to this window, so it is stopped before the window goes away.
    m_refreshTimer.Stop();
}

bool KelChartView::MakeFontsAndPens()
{
    m_highlightPen = wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT), 1);
    m_shadowPen = wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1);
    m_blackPen = wxPen(*wxBLACK, 1);
    m_boldFont = ChartFont(16, wxFONTWEIGHT_SEMIBOLD);
    m_smallFont = ChartFont(12, wxFONTWEIGHT_NORMAL);
    // The generic edition's ruler takes a proportional face 11 pixels high; the others take the
    // fixed-pitch one at 10.
    if (KelGetCurrentEdition() == kKelEditionGeneric) {
        m_rulerFont =
            wxFont(wxFontInfo(wxSize(0, 11)).Family(wxFONTFAMILY_SWISS).Weight(wxFONTWEIGHT_SEMIBOLD));
    } else {
        m_rulerFont = ChartFont(10, wxFONTWEIGHT_SEMIBOLD);
    }
    return m_highlightPen.IsOk() && m_shadowPen.IsOk() && m_blackPen.IsOk() && m_boldFont.IsOk() &&
           m_smallFont.IsOk() && m_rulerFont.IsOk();
}

bool KelChartView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!MakeFontsAndPens()) {
        return false;
    }
    // This state is set before the window exists. A snap of 0 makes SnapX return its input
    // unchanged.
    m_background = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    m_leftMargin = kDefaultLeftMargin;
    m_headerHeight = 0;
    SetSnap(0);
    SetGridStep(1);
    if (!KelScrollView::Create(parent, id, pos, size, style)) {
        return false;
    }
    // The timer owner and the handlers follow the window's creation, so a failed Create leaves
    // none behind.
    m_refreshTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &KelChartView::OnTimer, this);
    Bind(wxEVT_KEY_DOWN, &KelChartView::OnKeyDown, this);
    return true;
}

void KelChartView::OnInitialUpdate()
{
    RecalcScrollSizes();
}

void KelChartView::DrawTickMode(wxDC&, const wxRect&) {}

void KelChartView::DrawMsMode(wxDC&, const wxRect&) {}

void KelChartView::DrawRowContents(wxDC&) {}

// Both the device context and the clip are in document coordinates here. A mode other than these
// two draws nothing.
void KelChartView::DrawBuffer(wxDC& dc, const wxRect& clip)
{
    switch (GetTimeMode()) {
    case kTickMode:
        DrawTickMode(dc, clip);
        break;
    case kMsMode:
        DrawMsMode(dc, clip);
        break;
    default:
        break;
    }
}

wxSize KelChartView::RecalcScrollSizes()
{
    // Computed in 64 bits because a large row count would overflow int, then capped to the int
    // range. With the default 255 rows and no header the height is 0 + 255 * 24 + 1 = 6121, and
    // the width is 25 + 30001 = 30026.
    const long long height = static_cast<long long>(m_headerHeight) + 1LL * m_rowCount * kRowScrollHeight + 1;
    const wxSize total(m_leftMargin + kAxisWidth, static_cast<int>(std::min<long long>(height, INT32_MAX)));
    SetScrollSizes(total);
    return total;
}

wxRect KelChartView::HorizontalScrollRect() const
{
    // The margin scrolls with the content: the whole view moves sideways.
    return wxRect(wxPoint(0, 0), GetClientSize());
}

int KelChartView::GetTrackTop(const void*) const
{
    // The track is ignored: the answer is the top of row 1 unless a derived view overrides this.
    return GetRowTop(1);
}

int KelChartView::GetRowTop(int row) const
{
    return m_headerHeight + kRowTopStep * row;
}

std::int32_t KelChartView::PixelToTime(int x) const
{
    // The time scale knows nothing of the margin: with a margin of 25, x = 125 asks it for pixel
    // 100. The qualified call is needed, since the plain name would call this method again.
    return KelTimeScale::PixelToTime(x - m_leftMargin);
}

int KelChartView::TimeToPixel(std::int64_t t) const
{
    return KelTimeScale::TimeToPixel(t) + m_leftMargin;
}

int KelChartView::SnapX(int x) const
{
    if (GetSnap() == 0) {
        return x;
    }
    // A negative time, as left of the axis start, is raised to 0 before it goes to the grid.
    const std::int64_t t = std::max<std::int32_t>(KelTimeScale::PixelToTime(x - m_leftMargin), 0);
    return TimeToPixel(SnapToGrid(t));
}

int KelChartView::SetRowCount(int count, bool redraw)
{
    if (count < 0) {
        return -1;
    }
    const int old = m_rowCount;
    m_rowCount = count;
    // The new size comes before the repaint because it may pull the scroll position back.
    RecalcScrollSizes();
    if (redraw) {
        Refresh();
    }
    return old;
}

int KelChartView::SetHeaderHeight(int height, bool redraw)
{
    const int old = m_headerHeight;
    m_headerHeight = height;
    RecalcScrollSizes();
    if (redraw) {
        Refresh();
    }
    return old;
}

int KelChartView::SetZoom(int zoom, bool redraw)
{
    const int old = KelTimeScale::SetZoom(zoom);
    // This call is virtual, so a derived view whose extent depends on the zoom can set its new
    // size before the repaint.
    RecalcScrollSizes();
    if (redraw) {
        Refresh();
    }
    return old;
}

bool KelChartView::IntersectsFocusRect(const wxRect& rect) const
{
    // A rectangle with no width or no height counts as empty, so a perfectly straight drag
    // intersects nothing.
    if (m_focusRect.IsEmpty()) {
        return false;
    }
    return m_focusRect.Intersects(rect);
}

namespace {

// The band below the header that rows scroll through, in document coordinates.
wxRect RowBand(const wxPoint& position, const wxSize& client, int header)
{
    // Position y = 100, a client height of 400 and a header of 30 give a band from 130 to 500. A
    // header taller than the client gives height 0 rather than a negative one.
    return wxRect(position.x, position.y + header, client.x, std::max(0, client.y - header));
}

// Answers the signed scroll amount for one axis. A span shorter than the band moves just far
// enough to touch the nearer edge: with a band of 100 to 300, a span from 280 to 320 gives 20 and
// one starting at 60 gives -40. A span at least as long as the band moves only when they don't
// overlap, and its start then goes to the middle: a start of 500 gives 500 - 200 = 300.
int AxisAmount(int start, int length, int bandStart, int bandLength)
{
    const int end = start + length;
    const int bandEnd = bandStart + bandLength;
    if (length < bandLength) {
        if (start < bandStart) {
            return start - bandStart;
        }
        return end > bandEnd ? end - bandEnd : 0;
    }
    if (end <= bandStart || start >= bandEnd) {
        return start - (bandStart + bandLength / 2);
    }
    return 0;
}

} // namespace

// A point hidden under the header counts as outside, unlike in the base class, which tests the
// whole client area.
void KelChartView::EnsureVisible(int x, int y)
{
    const wxSize distance =
        DistanceOutside(RowBand(GetScrollPosition(), GetClientSize(), m_headerHeight), x, y);
    if (distance.x != 0 || distance.y != 0) {
        OnScrollBy(distance, true);
    }
}

void KelChartView::CenterOn(int x, int y)
{
    const wxRect band = RowBand(GetScrollPosition(), GetClientSize(), m_headerHeight);
    if (band.Contains(x, y)) {
        return;
    }
    const int dx = x - (band.GetLeft() + band.GetWidth() / 2);
    const int dy = y - (band.GetTop() + band.GetHeight() / 2) + m_headerHeight;
    OnScrollBy(wxSize(dx, dy), true);
}

void KelChartView::EnsureRectVisible(const wxRect& rect)
{
    const wxRect band = RowBand(GetScrollPosition(), GetClientSize(), m_headerHeight);
    if (band.Contains(rect)) {
        return;
    }
    const int dx = AxisAmount(rect.x, rect.width, band.x, band.width);
    const int dy = AxisAmount(rect.y, rect.height, band.y, band.height);
    if (dx != 0 || dy != 0) {
        OnScrollBy(wxSize(dx, dy), true);
    }
}

// Callers run this before they change m_focusRect, to erase the old outline, and again afterwards
// when there is a new one to show. The extra pixel on each side covers the outline itself.
void KelChartView::InvalidateFocusRect()
{
    if (m_focusRect.IsEmpty()) {
        return;
    }
    // The band is drawn over the blit; showing the area again from the buffer erases it.
    RefreshOverlay(DocToClientRectClamped(m_focusRect).Inflate(1));
}

void KelChartView::HandleLeftDown(wxMouseEvent& event)
{
    // The anchor is kept in document coordinates, so it stays on the same content when the drag
    // scrolls the view.
    m_anchor = ClientToDocPoint(event.GetPosition());
    InvalidateFocusRect();
    m_focusRect = wxRect(m_anchor, wxSize(0, 0));
    KelScrollView::HandleLeftDown(event);
}

void KelChartView::HandleMouseMove(wxMouseEvent& event)
{
    if (event.LeftIsDown()) {
        InvalidateFocusRect();
        const wxPoint point = ClientToDocPoint(event.GetPosition());
        // The drag may go any way from the anchor: anchor (100, 50) and point (60, 80) give the
        // rectangle at (60, 50), 40 wide and 30 high.
        const int left = std::min(m_anchor.x, point.x);
        const int top = std::min(m_anchor.y, point.y);
        m_focusRect =
            wxRect(left, top, std::max(m_anchor.x, point.x) - left, std::max(m_anchor.y, point.y) - top);
        InvalidateFocusRect();
    }
    // The base handler comes last because it may scroll, and the point above must be converted
    // with the position it was made under.
    KelScrollView::HandleMouseMove(event);
}

void KelChartView::HandleLeftUp(wxMouseEvent& event)
{
    InvalidateFocusRect();
    m_focusRect = wxRect();
    KelScrollView::HandleLeftUp(event);
}

void KelChartView::DrawOverlay(wxDC& dc)
{
    if (m_focusRect.IsEmpty()) {
        return;
    }
    // The target uses client coordinates, hence the conversion below; the transparent brush keeps
    // the chart visible inside the outline.
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(DocToClientRect(m_focusRect));
}

void KelChartView::OnKeyDown(wxKeyEvent& event)
{
    HandlePlayKey(event);
    event.Skip();
}

// Both passes share one timer, so each call drops what was pending, restarts the delay, and the
// latest call decides which pass runs. Without a document, or with neither score track, nothing
// stays scheduled.
void KelChartView::ScheduleRefresh(bool secondPass)
{
    m_refreshTimer.Stop();
    m_refreshTimerId = 0;
    if (m_document == nullptr) {
        return;
    }
    if (m_document->GetScoreTrackForNewXvEvent() == nullptr &&
        m_document->GetScoreTrackForNewAudioEvent() == nullptr) {
        return;
    }
    m_refreshTimerId = secondPass ? kSecondPassTimer : kFirstPassTimer;
    m_refreshTimer.StartOnce(kRefreshDelayMs);
}

void KelChartView::OnTimer(wxTimerEvent&)
{
    // An id of 0 means nothing is scheduled, so an event that arrives after a cancel does nothing.
    if (m_refreshTimerId == 0) {
        return;
    }
    const bool secondPass = m_refreshTimerId == kSecondPassTimer;
    m_refreshTimer.Stop();
    // Cleared before the refresh, so that a pass scheduled during it is not wiped out afterwards.
    m_refreshTimerId = 0;
    RefreshScoreParts(secondPass);
}

// Both tracks are asked for again, since the document may have changed during the delay. Parts are
// touched only when a graphics track exists, and mixer settings load only when a score track
// exists as well. The first pass updates the track view mode, the second rebuilds the chart rows,
// and both end by refreshing the frame's panes.
void KelChartView::RefreshScoreParts(bool secondPass)
{
    if (m_document == nullptr) {
        return;
    }
    KelScoreTrack* xvTrack = m_document->GetScoreTrackForNewXvEvent();
    KelScoreTrack* audioTrack = m_document->GetScoreTrackForNewAudioEvent();
    if (m_document->HasTrack(KelChartDocument::kGraphicsTrackType)) {
        if (xvTrack != nullptr && m_document->RefreshXvPart(*xvTrack)) {
            Refresh();
        }
        if (audioTrack != nullptr && m_document->RebuildAudioPart(*audioTrack)) {
            Refresh();
        }
        if (secondPass) {
            // The XV track takes precedence; the audio track supplies the rows only when there is
            // no XV track.
            KelScoreTrack* rows = xvTrack != nullptr ? xvTrack : audioTrack;
            if (rows != nullptr) {
                m_document->RefreshChartRows(*rows);
            }
            Refresh();
        }
        if (m_document->HasTrack(KelChartDocument::kScoreTrackType)) {
            m_document->LoadMixerSettings();
        }
    }
    if (!secondPass) {
        m_document->UpdateTrackViewMode();
    }
    m_document->RefreshFramePanes();
}
