#pragma once
// A time chart of rows below an optional header: the header band stays while the rows scroll, the left
// margin scrolls with the content. It carries the chart fonts and pens, a rubber-band focus rectangle
// drawn over the blit, the play keys, and a deferred refresh of the score track's XV and audio parts.

#include "app/controls/KelPlayKeyHandler.h"
#include "app/views/KelMeterView.h"

#include <wx/font.h>
#include <wx/pen.h>
#include <wx/timer.h>

class KelChartDocument;

class KelChartView : public KelMeterView, public KelPlayKeyHandler {
public:
    static constexpr int kRowScrollHeight = 24;
    static constexpr int kRowTopStep = 96;
    static constexpr int kDefaultLeftMargin = 25;
    static constexpr int kDefaultRowCount = 255;
    static constexpr int kFirstPassTimer = 16;
    static constexpr int kSecondPassTimer = 17;
    static constexpr int kRefreshDelayMs = 20;

    KelChartView() = default;
    KelChartView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0);
    ~KelChartView() override;

    // Makes the fonts and pens first; when any cannot be made no window is created.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0) override;
    void OnInitialUpdate() override;

    virtual void DrawTickMode(wxDC& dc, const wxRect& clip);
    virtual void DrawMsMode(wxDC& dc, const wxRect& clip);
    virtual int GetTrackTop(const void* track) const;
    virtual int GetRowTop(int row) const;
    virtual int TimeToPixel(std::int64_t t) const;
    using KelTimeScale::SetZoom;
    virtual int SetZoom(int zoom, bool redraw);
    virtual void EnsureRectVisible(const wxRect& rect);
    virtual void DrawRowContents(wxDC& dc);
    virtual void ScheduleRefresh(bool secondPass);

    void DrawBuffer(wxDC& dc, const wxRect& clip) override;
    wxSize RecalcScrollSizes() override;
    void EnsureVisible(int x, int y) override;
    void CenterOn(int x, int y) override;

    std::int32_t PixelToTime(int x) const;
    int SnapX(int x) const;
    // Each returns the old value; a negative row count changes nothing and answers -1.
    int SetRowCount(int count, bool redraw);
    int SetHeaderHeight(int height, bool redraw);
    int GetRowCount() const { return m_rowCount; }
    bool IntersectsFocusRect(const wxRect& rect) const;
    wxRect GetFocusRect() const { return m_focusRect; }
    const wxFont& GetRulerFont() const { return m_rulerFont; }
    const wxFont& GetBoldFont() const { return m_boldFont; }
    const wxFont& GetSmallFont() const { return m_smallFont; }
    bool DrawsRowLines() const { return m_rowLines; }

    void SetChartDocument(KelChartDocument* document) { m_document = document; }
    int GetRefreshTimerId() const { return m_refreshTimerId; }
    bool IsRefreshTimerRunning() const { return m_refreshTimer.IsRunning(); }

    void HandleLeftDown(wxMouseEvent& event) override;
    void HandleLeftUp(wxMouseEvent& event) override;
    void HandleMouseMove(wxMouseEvent& event) override;

protected:
    wxRect HorizontalScrollRect() const override;
    void DrawOverlay(wxDC& dc) override;
    void RefreshScoreParts(bool secondPass);

    wxColour m_background;
    wxColour m_gridColour{0xA0, 0xA0, 0xA0};
    wxPen m_highlightPen;
    wxPen m_shadowPen;
    wxPen m_blackPen;

private:
    bool MakeFontsAndPens();
    void InvalidateFocusRect();
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxFont m_boldFont;
    wxFont m_smallFont;
    wxFont m_rulerFont;
    int m_rowCount = kDefaultRowCount;
    bool m_rowLines = true;
    wxPoint m_anchor;
    wxRect m_focusRect;
    wxTimer m_refreshTimer;
    int m_refreshTimerId = 0;
    KelChartDocument* m_document = nullptr;
};
