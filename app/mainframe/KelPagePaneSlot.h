#pragma once
// Pane (0,0) of the main window: a placeholder-shaped slot that holds the page at the current time,
// answers what the page asks of the main window (bars, status, splitter, the drag flag, the graphics
// track view's time, the lower panes), and attaches the page to the current document as one more view of
// it: the document's hints reach it, and while the page is the active pane the menu and tool bar commands
// do too.

#include "app/mainframe/KelPanePlaceholder.h"

class KelAppSettings;
class KelPageEditViewAtTime;

// The main frame's hook: what it puts in pane (0,0); `settings` keeps the page's magnification.
KelPanePlaceholder* KelCreatePageSlot(wxWindow* parent, wxWindowID id, const wxSize& size,
                                      KelAppSettings* settings);
// The page inside a slot made above, or null.
KelPageEditViewAtTime* KelGetPageView(wxWindow* slot);
