#pragma once
// The base of the two information panes left of the sound track views (the chart's header cells and
// the piano roll's keyboard): the display kind, selecting a track, repainting a track's band, and the
// play keys.

#include "app/controls/KelPlayKeyHandler.h"
#include "app/views/KelScrollView.h"

class KelTrack;

class KelTrackInfoView : public KelScrollView, public KelPlayKeyHandler {
public:
    KelTrackInfoView() = default;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0) override;
    void OnInitialUpdate() override;

    // 1 beside the track chart, 2 beside the piano roll.
    virtual int GetDisplayKind() const { return 0; }
    // Selects the track alone; false when this pane does not select.
    virtual bool SelectTrack(KelTrack* /*track*/) { return false; }
    virtual void InvalidateTrackBand(KelTrack* /*track*/) {}
    virtual void ScrollToOrigin() { ScrollToPosition(wxPoint(0, 0)); }

protected:
    // The panes scroll with their view and show no bars of their own.
    void HideBars();

private:
    void OnKeyDown(wxKeyEvent& event);
};
