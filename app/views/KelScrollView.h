#pragma once
// The generic base of the scrolling editor views. It draws through an off-screen buffer of the client
// size (DrawBuffer paints only what was invalidated, in document coordinates) and scrolls by turning the
// buffer's rings (KelBufferRing.h), so that only the newly exposed strip is drawn and no pixel is
// copied; showing copies the client area straight out of the rings' memory (KelRingBuffers.h). A
// header band at the top stays while the view scrolls vertically and a left band stays while it scrolls
// horizontally. Drag outlines are drawn over the blit from view state (DrawOverlay) and erased by
// blitting again; what of them a view can work out pixel by pixel it writes into the buffer's memory
// for the copy instead (DrawOverlayPixels), and the buffer gets its own pixels back right after.

#include "app/views/KelBufferPixels.h"
#include "app/views/KelBufferRing.h"
#include "app/views/KelRingBuffers.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/region.h>
#include <wx/window.h>

#include <memory>
#include <vector>

class KelTrackingToolTip;

class KelScrollView : public wxWindow {
public:
    KelScrollView() = default;
    KelScrollView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0);
    ~KelScrollView() override;

    virtual bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = 0);
    // Sets the base sizes, then the view's own (RecalcScrollSizes).
    virtual void OnInitialUpdate();

    virtual wxSize RecalcScrollSizes();
    virtual void EnsureVisible(int x, int y);
    virtual void CenterOn(int x, int y);
    virtual void DrawBuffer(wxDC& dc, const wxRect& clip);
    virtual wxRect ClientToDocRect(const wxRect& rect) const;
    virtual wxPoint ClientToDocPoint(const wxPoint& point) const;
    // Keeps the left edge at -1 or more and the right edge at the end of the time axis or less.
    virtual wxRect DocToClientRectClamped(const wxRect& rect) const;
    virtual wxPoint DocToClientPoint(const wxPoint& point) const;
    virtual wxRect DocToClientRect(const wxRect& rect) const;
    // The vertical half of the drag auto-scroll, for views with their own mouse handling.
    virtual void AutoScrollVertical(int x, int y);
    // Scrolls by the amounts on the axes whose bar can move; false when nothing would move. With
    // doScroll false it only answers.
    virtual bool OnScrollBy(const wxSize& amount, bool doScroll = true);

    void SetScrollSizes(const wxSize& total);
    // With the amounts of a page click and of a bar arrow; as the framework's, an axis given 0 takes
    // the default of a tenth of the total and a tenth of the page.
    void SetScrollSizes(const wxSize& total, const wxSize& page, const wxSize& line);
    wxSize GetTotalSize() const { return m_totalSize; }
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetLeftMargin() const { return m_leftMargin; }
    wxPoint GetScrollPosition() const { return m_position; }
    // The largest positions the bars can take.
    wxPoint GetScrollLimit() const;
    void ScrollToPosition(const wxPoint& position);
    // Scroll amounts of the bar arrows and of a page click.
    wxSize GetLineSize() const;
    wxSize GetPageSize() const;

    void ShowTrackingTip(const wxPoint& docPoint);
    void MoveTrackingTip(const wxPoint& docPoint);
    void DestroyTrackingTip();
    KelTrackingToolTip* GetTrackingTip() const { return m_tip; }
    static void DrawLine(wxDC& dc, int x1, int y1, int x2, int y2);
    static void TextOutString(wxDC& dc, int x, int y, const wxString& text);

    // Invalidation marks the buffer as well: those parts are drawn again before they are shown.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Shows the area again from the buffer as it is (for what DrawOverlay draws).
    void RefreshOverlay(const wxRect& clientRect);
    // Draws what is invalid into the buffer and copies the client rectangle to the target.
    void PaintTo(wxDC& target, const wxRect& clientRect);
    // What a paint of the window shows: PaintTo, then what is drawn over the blit.
    void PaintFrame(wxDC& target, const wxRect& clientRect);
    // Draws what is invalid into the buffer without showing it.
    void FlushBuffer();
    // The buffer as the client area shows it.
    wxBitmap GetBuffer() const;
    bool IsBufferValid(const wxRect& clientRect) const;

    // Mouse handling; derived views extend these and call them.
    virtual void HandleLeftDown(wxMouseEvent& event);
    virtual void HandleLeftUp(wxMouseEvent& event);
    virtual void HandleMouseMove(wxMouseEvent& event);
    virtual void HandleRightDown(wxMouseEvent& event);

protected:
    // The text of the tracking tooltip, asked every time it moves.
    virtual wxString GetTrackingTipText() const;
    // Drawn on the window after the buffer was copied, in client coordinates.
    virtual void DrawOverlay(wxDC& dc);
    // Written into the buffer's memory just before a paint copies it, and taken out again afterwards:
    // the first part of what DrawOverlay draws, where the view can give its pixels exactly. True when
    // it wrote that part; DrawOverlay then leaves it out (IsOverlayInBuffer).
    virtual bool DrawOverlayPixels(KelBufferPixels& pixels);
    bool IsOverlayInBuffer() const { return m_overlayInBuffer; }
    // What moves, in client coordinates, when the horizontal or vertical position changes.
    virtual wxRect HorizontalScrollRect() const;
    virtual wxRect VerticalScrollRect() const;
    // How far a point lies outside a rectangle on each axis (0 on an axis where it lies inside).
    static wxSize DistanceOutside(const wxRect& visible, int x, int y);
    // Moves the view to the position along the band rules; the position is already clamped.
    void MoveScrollPosition(const wxPoint& position);

    int m_headerHeight = 0;
    int m_leftMargin = 0;
    // For a view whose DrawBuffer sets whatever it draws with (font, pens, brushes, text colours): the
    // buffers' device contexts are made once and kept, not once a frame.
    bool m_keepContexts = false;
    // For a view whose DrawBuffer draws the clip it is given as one, whatever the context's own clipping
    // (what it draws does not depend on that): a rectangle lying in several pieces of the rings is drawn
    // into each piece whole, the piece's context clipped to it, instead of once elsewhere and copied.
    bool m_drawsWholeInPieces = false;

private:
    void Init();
    void UpdateBars();
    void EnsureBuffer();
    void RenderDirty(const wxRect& area);
    // Draws the client rectangle into the region buffers piece by piece, or once into the scratch
    // bitmap and from there into the rings' memory.
    void DrawPieces(const wxRect& box);
    bool DrawThroughScratch(const wxRect& box);
    void ScrollBuffer(int dx, int dy, const wxRect& rect);
    bool BarEnabled(int orient) const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    wxPoint TipScreenPoint(const wxPoint& client);
    void OnTopLevelMoved(wxMoveEvent& event);
    void OnTopLevelSized(wxSizeEvent& event);

    wxSize m_totalSize;
    wxSize m_pageSize;
    wxSize m_lineSize;
    wxPoint m_position;
    KelBufferRing m_ring;
    KelRingBuffers m_buffers;
    wxBitmap m_scratch;
    std::unique_ptr<wxMemoryDC> m_scratchDc;
    std::vector<std::unique_ptr<wxMemoryDC>> m_regionDcs;
    wxRegion m_dirty;
    KelTrackingToolTip* m_tip = nullptr;
    // The client area's screen position while a tip is shown, and the window whose moves change it.
    wxPoint m_tipOrigin;
    bool m_tipOriginKnown = false;
    wxWindow* m_tipTopLevel = nullptr;
    // Kept from paint to paint with the room it saved pixels in.
    std::unique_ptr<KelBufferPixels> m_overlayPixels;
    bool m_overlayInBuffer = false;
};
