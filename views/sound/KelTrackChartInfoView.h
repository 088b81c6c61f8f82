#pragma once
// The pane left of the track chart (the main window's lower left pane): the header cell of every chart
// row of every sound track, drawn by the tracks, under the settings band with the peak gains. A press
// selects the track and row; dragging a row's header moves the row within its track, the frame and the
// drop mark drawn over the blit. A double click opens the AAC Information or the play information.

#include "sound/KelChartDrawing.h"
#include "views/sound/KelChartCellPictures.h"
#include "views/sound/KelTrackInfoView.h"

#include <wx/font.h>

#include <memory>

class KelChartLayout;
class KelDataRoot;
class KelTrackChartLane;
class KelTrackChartView;
class KelViewHint;
class wxMenu;

class KelTrackChartInfoView : public KelTrackInfoView, public KelChartInfoPane {
public:
    static constexpr int kDefaultTextWidth = 500;

    KelTrackChartInfoView() = default;
    KelTrackChartInfoView(wxWindow* parent, wxWindowID id);

    // The two fonts first: without them no window is made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0) override;

    void SetChartView(KelTrackChartView* chart) { m_chart = chart; }
    KelTrackChartView* GetChartView() const { return m_chart; }
    void SetDataRoot(KelDataRoot* root);
    KelDataRoot* GetDataRoot() const { return m_root; }

    int GetDisplayKind() const override { return 1; }
    bool IsChartInfo() const { return true; }
    void OnInitialUpdate() override;
    void OnUpdate(const KelViewHint* hint);
    wxSize RecalcScrollSizes() override;
    void DrawBuffer(wxDC& dc, const wxRect& clip) override;
    bool SelectTrack(KelTrack* track) override;
    void InvalidateTrackBand(KelTrack* track) override;

    KelChartLayout GetLayout() const;
    int GetTrackTop(const KelTrack* track) const;
    // Null on the settings band (onBand set) and outside every band.
    KelTrack* TrackAtY(int y, bool* onBand = nullptr) const;
    wxRect GetTrackBand(const KelTrack* track) const;
    KelTrack* GetSelectedTrack() const;
    KelTrack* GetSelectedScoreTrack() const;
    int GetTextWidth() const { return m_textWidth; }
    const wxFont& GetMediumFont() const { return m_medium; }

    // The settings band's text for the document.
    wxString GetSettingsText() const;
    // Menu 257 at the point, after selecting there.
    std::unique_ptr<wxMenu> MakeContextMenu(const wxPoint& docPoint);
    void OnDeleteTracks();
    bool CanDeleteTracks() const;

    // The row drag, in document coordinates.
    bool BeginRowDrag(const wxPoint& docPoint);
    void TrackRowDrag(int y);
    void EndRowDrag(int y);
    void CancelRowDrag();
    bool IsDragging() const { return m_dragging; }
    wxRect GetDragFrame() const { return m_frame; }
    wxRect GetDropMark() const { return m_dropMark; }
    wxRect GetDragLimit() const { return m_limit; }

    // KelChartInfoPane
    int GetWidth() const override;
    void DrawHeaderCell(KelChartDc& dc, const KelChartRect& rect, const std::string& text, bool selected) override;

    void HandleLeftDown(wxMouseEvent& event) override;
    void HandleLeftUp(wxMouseEvent& event) override;
    void HandleMouseMove(wxMouseEvent& event) override;
    void HandleRightDown(wxMouseEvent& event) override;

protected:
    void DrawOverlay(wxDC& dc) override;

private:
    class Viewport : public KelChartViewport {
    public:
        explicit Viewport(const KelTrackChartInfoView& view) : m_view(view) {}
        int GetZoom() const override { return 1; }
        std::int32_t PixelToTime(int) const override { return 0; }
        int GetScrollX() const override { return 0; }
        int GetClientWidth() const override { return m_view.GetWidth(); }
        int GetScrollY() const override { return 0; }
        int GetClientHeight() const override { return m_view.GetClientSize().y; }
        int GetTrackTop(const KelTrack& track) const override { return m_view.GetTrackTop(&track); }

    private:
        const KelTrackChartInfoView& m_view;
    };

    bool MakeFonts();
    void SelectAt(const wxPoint& docPoint, KelTrack* track);
    bool DragStillValid() const;
    wxRect DropMarkAt(int y) const;
    void RefreshDragArea();
    void OnDoubleClick(wxMouseEvent& event);

    Viewport m_viewport{*this};
    KelTrackChartView* m_chart = nullptr;
    KelDataRoot* m_root = nullptr;
    wxFont m_medium;
    wxFont m_semibold;
    KelChartCellPictures m_cells;
    int m_textWidth = kDefaultTextWidth;
    bool m_buttonDown = false;
    bool m_dragging = false;
    KelTrack* m_dragTrack = nullptr;
    KelTrackChartLane* m_dragRow = nullptr;
    wxRect m_frame;
    wxRect m_dropMark;
    wxRect m_limit;
    int m_dragOffset = 0;
};
