#pragma once
// The document's main view, in the main window's lower right pane: every sound track on one time line,
// each as a band of the rows it draws itself, below the settings band when there is one (the bands:
// sound/KelChartLayout.h). A press selects the track and its row, a plain click moves the graphics
// track view's time cursor and with it the play cursor, and scrolling keeps this view, the information
// pane beside it and the graphics track view above it together.
//
// KelTrackChartDocView is the view the document template creates; it draws nothing itself.

#include "core/KelOwnerLink.h"
#include "sound/KelChartDrawing.h"
#include "views/sound/KelTrackView.h"

#include <wx/bitmap.h>
#include <wx/docview.h>

#include <cstdint>
#include <memory>
#include <vector>

class KelChartLayout;
class KelScoreEvent;
class KelScoreTrack;
class KelTrack;
class KelTrackChartInfoView;
class KelWxChartDc;
class KelViewHint;
class wxMenu;

// WM_USER + 1 of the chart: scrolls by the event's int from the stored position.
wxDECLARE_EVENT(wxEVT_KEL_CHART_SCROLL, wxCommandEvent);

class KelTrackChartView : public KelTrackView {
public:
    static constexpr int kBitmapNote = 142;
    static constexpr int kBitmapMark = 225;
    static constexpr int kPlainMode = 0;
    static constexpr int kEventDragMode = 5;
    // Commands of the view that the main window's table does not name.
    static constexpr int kCmdDeleteTrack = 59469;
    static constexpr int kCmdGraphicsTrackInformation = 32826;
    static constexpr int kCmdNotYetFirst = 32804;
    static constexpr int kCmdNotYetSecond = 32805;

    KelTrackChartView() = default;
    KelTrackChartView(wxWindow* parent, wxWindowID id);

    // The two bitmaps first: without them no window is made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0) override;
    static wxBitmap MakeBitmap(int id);

    int GetDisplayKind() const override { return 1; }
    bool IsTrackChart() const { return true; }
    void SetInfoView(KelTrackChartInfoView* info) { m_info = info; }
    KelTrackChartInfoView* GetInfoView() const { return m_info; }

    void OnInitialUpdate() override;
    void OnUpdate(const KelViewHint* hint);
    // The rows and their items take the zoom at once, not at their next drawing: hits and outlines
    // count with it.
    using KelTrackView::SetZoom;
    int SetZoom(int zoom, bool redraw) override;
    void SyncRowZoom();
    wxSize RecalcScrollSizes() override;
    void DrawBuffer(wxDC& dc, const wxRect& clip) override;
    void DrawTrackRows(KelWxChartDc& device);
    bool OnScrollBy(const wxSize& amount, bool doScroll = true) override;
    // The graphics track view scrolled: this view takes its range and position.
    void FollowHorizontal(std::int64_t extent, std::int64_t position);
    void ResetScroll() override;
    void ResetState();

    KelChartLayout GetLayout() const;
    int GetTrackTop(const void* track) const override;
    KelTrack* TrackAtY(int y) const;
    KelTrack* GetSelectedScoreTrack() const;
    int GetTrackOriginX() const;
    int ChannelAtPoint(int x, int y) const override;
    void InvalidateLogicalRect(const wxRect& rect);
    void ClearTrackSelection();
    KelTrack* GetCurrentTrack() const { return m_currentTrack; }
    void SetCurrentTrack(KelTrack* track) { m_currentTrack = track; }
    int GetMode() const { return m_mode; }
    std::int64_t GetExtent() const { return m_extent; }
    const KelChartViewport& GetViewport() const { return m_viewport; }
    // The link the view gives the objects it changes, so that it knows its own changes in the hints.
    KelOwnerLink& GetLink() { return m_link; }

    // Commands of the view.
    void OnUndoRedo(int commandId);
    bool CanUndoRedo(int commandId) const;
    void OnDeleteTracks();
    bool CanDeleteTracks() const;
    // Menu 254 for the point, or null while a track is busy.
    std::unique_ptr<wxMenu> MakeContextMenu(const wxPoint& docPoint);
    void ShowNotYet();

    // Event editing: dragging the selected XV and audio events along the time line (with Ctrl:
    // duplicating them), nudging, the edit commands and new events at the play cursor
    // (KelTrackChartEditing.cpp).
    static constexpr int kDeadZone = 12;
    // The Ctrl bit of the mouse flags the drag takes.
    static constexpr int kMouseControlFlag = 8;
    bool BeginEventDrag(int flags, const wxPoint& docPoint, KelScoreTrack& track);
    void DragEvents(const wxPoint& clientPoint);
    void DropEvents(int flags, const wxPoint& clientPoint);
    // Esc or a lost capture: the drag ends with nothing changed.
    void CancelEventDrag();
    bool IsDraggingEvents() const { return m_mode == kEventDragMode; }
    const std::vector<wxRect>& GetDragOutlines() const { return m_drag.outlines; }
    // While events are dragged a paint shows the buffer in each rectangle of the region, not in its
    // box, and the outlines that meet it over it; otherwise as any paint of the region's box.
    void PaintRegion(wxDC& target, const wxRegion& region);
    // What the drag asked to be shown again since the last paint; the next paint's region.
    wxRegion TakeAreasToShow();
    std::int64_t GetDropTime() const { return m_drag.dropTime; }
    wxString GetTooltipText() const;
    // Left (-1) or Right (+1) by the track's milliseconds per tick.
    void NudgeSelectedEvents(int direction);
    void DeleteSelectedEvents();
    void CopyEvents();
    void CutEvents();
    void PasteEvents();
    void EditAttribute();
    void OnNewXvEvent();
    void OnNewAudioEvent();
    bool AddXvEvent(KelScoreTrack& track, std::int64_t time, int channel, int xvIndex);
    bool AddAudioEvent(KelScoreTrack& track, std::int64_t time, int channel, int audioIndex, int velocity);
    // The double-click editing after the press and release.
    void EditAtPoint(const wxPoint& docPoint);
    bool IsEditCommandEnabled(int commandId) const;
    // Runs a command of the table above; false for one the view does not take.
    bool RunEditCommand(int commandId);

    void HandleLeftDown(wxMouseEvent& event) override;
    void HandleLeftUp(wxMouseEvent& event) override;
    void HandleMouseMove(wxMouseEvent& event) override;

protected:
    void DrawOverlay(wxDC& dc) override;
    void HandleSize() override;
    wxString GetTrackingTipText() const override { return GetTooltipText(); }

private:
    class Viewport : public KelChartViewport {
    public:
        explicit Viewport(const KelTrackChartView& view) : m_view(view) {}
        int GetZoom() const override { return m_view.KelTimeScale::GetZoom(); }
        std::int32_t PixelToTime(int x) const override { return m_view.KelChartView::PixelToTime(x); }
        int GetScrollX() const override { return m_view.GetScrollPosition().x; }
        int GetClientWidth() const override { return m_view.GetClientSize().x; }
        int GetScrollY() const override { return m_view.GetScrollPosition().y; }
        int GetClientHeight() const override { return m_view.GetClientSize().y; }
        int GetTrackTop(const KelTrack& track) const override { return m_view.GetTrackTop(&track); }

    private:
        const KelTrackChartView& m_view;
    };

    struct EventDrag {
        KelScoreTrack* track = nullptr;
        // The hit item's event: the items may be built again while the button is down.
        KelScoreEvent* hit = nullptr;
        std::vector<wxRect> outlines; // document coordinates
        int outlineX = 0;             // x of the earliest item's start, from time 0 of the track
        int grabOffset = 0;
        wxPoint press; // document coordinates
        bool deadZone = false;
        std::int32_t remainder = 0;
        std::int64_t earliest = 0;
        std::int64_t dropTime = 0;
        bool dragged = false;
        wxPoint tipOffset; // the tip's screen place less the client point it follows
    };

    void Init();
    void BindEditCommands();
    void OnKeyDown(wxKeyEvent& event);
    void EndEventDrag();
    // The outlines in view as one band a row (the outlines of a row lie in one band of the window),
    // in client coordinates.
    std::vector<wxRect> OutlineBands() const;
    // Shows the outlines' bands again together with where they were.
    void RefreshOutlines(const std::vector<wxRect>& before);
    void OnPaintChart(wxPaintEvent& event);
    // x from time 0 of the current sound tracks' rows.
    int TrackX(int docX) const;
    KelScoreTrack* SelectedScore() const;
    void AfterEdit(KelScoreTrack& track, bool secondPass);
    bool IsAnyTrackBusy() const;
    void SelectAt(const wxPoint& docPoint, KelTrack* track);
    void OnRightUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnWmUserScroll(int delta);
    void ApplyHorizontal(std::int64_t extent, std::int64_t position);

    Viewport m_viewport{*this};
    KelOwnerLink m_link;
    wxBitmap m_noteBitmap;
    wxBitmap m_markBitmap;
    KelTrackChartInfoView* m_info = nullptr;
    KelTrack* m_currentTrack = nullptr;
    bool m_buttonDown = false;
    wxPoint m_pressPoint;
    int m_mode = kPlainMode;
    EventDrag m_drag;
    wxRegion m_toShow;
    // The region of the paint under way, null outside one: outlines outside it are not drawn.
    const wxRegion* m_painting = nullptr;
    std::int64_t m_extent = kDefaultLeftMargin + 30001;
    bool m_following = false;
};

class KelTrackChartDocView : public wxView {
public:
    KelTrackChartDocView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    bool OnClose(bool deleteWindow) override;

private:
    wxDECLARE_DYNAMIC_CLASS(KelTrackChartDocView);
};
