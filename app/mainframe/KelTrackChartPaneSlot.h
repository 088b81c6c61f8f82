#pragma once
// Panes (1,1) and (1,0) of the main window while the track chart shows: placeholder-shaped slots that
// hold the track chart and its information pane, hand them the frame's services and neighbours (the
// graphics track view above follows and leads their scrolling and play cursor), and attach them to the
// current document as one more view of it, so that the document's hints reach them.

#include "app/mainframe/KelPanePlaceholder.h"

class KelTrackChartInfoView;
class KelTrackChartView;

// The main frame's hooks: what it puts in panes (1,1) and (1,0) for the chart display.
KelPanePlaceholder* KelCreateTrackChartSlot(wxWindow* parent, wxWindowID id, const wxSize& size);
KelPanePlaceholder* KelCreateTrackChartInfoSlot(wxWindow* parent, wxWindowID id, const wxSize& size);
// The views inside slots made above, or null.
KelTrackChartView* KelGetTrackChartView(wxWindow* slot);
KelTrackChartInfoView* KelGetTrackChartInfoView(wxWindow* slot);
// The unit the sound tracks' rows count in beside pane (1,1): the chart view's own time mode, which stays
// milliseconds while the document has no tempo map whatever the pane's scale holds; the pane's mode
// for another view.
int KelLowerPaneTimeMode(KelPanePlaceholder* pane);
