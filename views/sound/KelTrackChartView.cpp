#include "views/sound/KelTrackChartView.h"

#include <wx/app.h>

wxIMPLEMENT_DYNAMIC_CLASS(KelTrackChartView, wxView);

bool KelTrackChartView::OnCreate(wxDocument*, long)
{
    // One document at a time, shown in the main window.
    SetFrame(wxTheApp->GetTopWindow());
    return true;
}

void KelTrackChartView::OnDraw(wxDC*)
{
}

bool KelTrackChartView::OnClose(bool)
{
    return GetDocument() ? GetDocument()->Close() : true;
}
