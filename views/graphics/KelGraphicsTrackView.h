#pragma once
// The graphics track on the time line, in the main window's upper right pane: the time ruler as the
// fixed 27-pixel header band, below it the track pane with backdrop bands, grid, a framed row per block
// and a bar per event. It paints from the scroll view's off-screen buffer, routes the mouse to the pane
// under the pointer, keeps the time cursor, and follows the document through its hints.

#include "app/views/KelMeterView.h"
#include "views/graphics/pane/KelGraphicsPaneBase.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"

#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>

class KelDataRoot;
class KelViewHint;

// Panes of the main window that the view reaches; the frame's placeholders answer quietly.
class KelGraphicsViewNeighbours {
public:
    virtual ~KelGraphicsViewNeighbours() = default;
    virtual void SetTime(std::int64_t /*ms*/) {}       // pane (0,0) and the time display
    virtual void SetEditTarget(KelBlock* /*block*/) {} // pane (0,0)
    virtual void SetPlayCursorTime(std::int64_t /*ms*/, bool /*repaint*/) {}            // pane (1,1)
    virtual void SetRowsOriginX(int /*x*/) {}                                           // pane (1,1)
    virtual void SetHorizontalRange(std::int64_t /*max*/, std::int64_t /*position*/) {} // pane (1,1)
    virtual void SelectTrack(void* /*track*/) {}                                        // pane (1,0)
};

// Measures with the pane's two fonts on a memory device context.
class KelWxPaneTextMeasure : public KelPaneTextMeasure {
public:
    KelWxPaneTextMeasure();
    KelTextExtent Measure(const std::string& text, int fontHeight) const override;
    const wxFont& GetFont(int fontHeight) const { return fontHeight <= kSmallFont ? m_small : m_large; }

private:
    wxFont m_small;
    wxFont m_large;
    mutable wxMemoryDC m_dc;
};

// The least time ruler: its strip, labels and current-time marker; marks come later.
class KelTimeRulerPane : public KelTrackChartRow {
public:
    static constexpr int kHeight = 27;
    KelRowRect CalcLayout();
    int GetMarkAt(int /*x*/) const { return -1; }
};

class KelGraphicsTrackPane : public KelGraphicsPaneBase {
public:
    KelGraphicsTrackPane(KelDataRoot* root, KelGraphicsPaneHost* host, const KelPaneTextMeasure& measure)
        : KelGraphicsPaneBase(root, host, measure)
    {
    }
    KelRowRect CalcLayout();
    // The press machine: 0 none, 1 rubber band, 2 drag.
    int pressMode = 0;
    bool buttonHeld = false;
    bool moved = false;
    wxPoint pressPoint;
    wxPoint lastPoint;
    void EndPress() override;
};

class KelGraphicsTrackView : public KelMeterView, public KelGraphicsPaneHost {
public:
    static constexpr int kOriginX = 25;
    static constexpr int kRefreshTimerId = 1003;
    static constexpr std::int64_t kMaxRightTime = 2147383647;
    static constexpr std::int64_t kMaxScrollPos = 0x7FFFFFFE;

    KelGraphicsTrackView(wxWindow* parent, wxWindowID id);
    ~KelGraphicsTrackView() override;

    // Builds both panes for the document's data root (null: nothing shown).
    void InitialUpdate(KelDataRoot* root);
    void HandleHint(const KelViewHint* hint);
    void UpdateLayout();
    void StartRefreshTimer();
    void ClearPaneItems();
    bool IsRefreshPending() const { return m_refreshPending; }
    int GetRebuildCount() const { return m_rebuilds; }

    void SetCurrentTime(std::int64_t time);
    void SetCursorTime(std::int64_t time);
    void SetCursorAtPixel(int paneX);
    std::int64_t GetCurrentTime() const { return m_currentTime; }
    void SetNeighbours(KelGraphicsViewNeighbours* n) { m_neighbours = n; }
    void SetActiveView(bool active) { m_active = active; }

    int SetZoom(int zoom) override;
    void SetTimeMode(int mode) override;
    int SetSnap(int value) override;
    int SetGridStep(int step) override;

    bool OnScrollBy(const wxSize& amount, bool doScroll = true) override;
    void DrawBuffer(wxDC& dc, const wxRect& clip) override;
    KelGraphicsTrackPane* GetTrackPane() const { return m_pane.get(); }
    KelTimeRulerPane* GetRulerPane() const { return m_ruler.get(); }
    std::int64_t GetHorizontalExtent() const { return m_extent; }
    // The key handling the window's key events go through; true when used.
    bool HandleKeyDown(int key);
    void HandleKeyUp();
    // A right click in the ruler at a client point: moves the time cursor there.
    void RightClickRuler(const wxPoint& client);
    wxMenu* CreateContextMenu() const;

    void InvalidatePaneRect(int left, int top, int right, int bottom, bool now) override;
    void ReleasePress() override;

protected:
    void DrawOverlay(wxDC& dc) override;

private:
    wxPoint ToPane(const wxPoint& client) const;
    int PaneToClientX(int paneX) const;
    void CopyScale(KelTrackChartRow& row) const;
    void SetScrollHeight();
    void OnTimer(wxTimerEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnSizeEvent(wxSizeEvent& event);

    KelWxPaneTextMeasure m_measure;
    std::unique_ptr<KelTimeRulerPane> m_ruler;
    std::unique_ptr<KelGraphicsTrackPane> m_pane;
    KelDataRoot* m_root = nullptr;
    KelGraphicsViewNeighbours* m_neighbours = nullptr;
    KelGraphicsViewNeighbours m_quiet;
    int m_pointerTarget = 0;
    std::int64_t m_currentTime = 0;
    std::int64_t m_extent = kOriginX + 30001;
    wxTimer m_refreshTimer;
    bool m_refreshPending = false;
    bool m_active = false;
    int m_rebuilds = 0;
};
