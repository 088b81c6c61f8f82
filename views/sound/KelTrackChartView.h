#pragma once
// The document's main view, the track chart. Its rows, drawing and editing come with the sound track
// views; here it is the view the document template creates, drawing nothing.

#include <wx/docview.h>

class KelTrackChartView : public wxView {
public:
    KelTrackChartView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    bool OnClose(bool deleteWindow) override;

private:
    wxDECLARE_DYNAMIC_CLASS(KelTrackChartView);
};
