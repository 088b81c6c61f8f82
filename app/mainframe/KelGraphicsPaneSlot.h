#pragma once
// Pane (0,1) of the main window: a placeholder-shaped slot that holds the graphics track view, hands
// the frame's time-scale settings on to it, and attaches the view to the current document as one more
// view of that document, so that the document's hints reach it.

#include "app/mainframe/KelPanePlaceholder.h"

class KelGraphicsTrackView;
class KelGraphicsViewNeighbours;

// The main frame's one hook: what it puts in pane (0,1).
KelPanePlaceholder* KelCreateGraphicsTrackSlot(wxWindow* parent, wxWindowID id, const wxSize& size);
// The view inside a slot made above, or null.
KelGraphicsTrackView* KelGetGraphicsTrackView(wxWindow* slot);
// The track chart's part of what the view tells its neighbours; null when the chart goes.
void KelSetGraphicsChartNeighbours(wxWindow* slot, KelGraphicsViewNeighbours* chart);
