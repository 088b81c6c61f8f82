#pragma once
// The pane's and the ruler's pictures on a wx device context: backdrop bands under the grid, block rows
// with their name tabs and grips, event bars with gradient, icon place, label and wipe marks, the ruler
// strip. Every coordinate is pane-relative plus the offsets given, clamped to 16 bits before drawing.

#include "views/graphics/pane/KelGraphicsPaneBase.h"
#include "views/graphics/pane/KelTimeRulerPane.h"

#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

class KelBufferPixels;
class KelWxPaneTextMeasure;

// The one place where the document's code-page text becomes display text.
wxString KelPaneDisplayText(const std::string& text);

void KelDrawTrackPane(wxDC& dc, const KelGraphicsPaneBase& pane, const KelWxPaneTextMeasure& fonts,
                      const wxRect& clip, int ox, int oy);
void KelDrawTimeRuler(wxDC& dc, const KelTimeRulerPane& ruler, const KelWxPaneTextMeasure& fonts,
                      const wxRect& clip, int ox, int oy);
// The selected time marks inverted over the blit; (ox, oy) the ruler's origin in the window.
void KelDrawSelectedMarks(wxDC& dc, const KelTimeRulerPane& ruler, int ox, int oy);
// The current-time marker at client x, the ruler's top at `top`.
void KelDrawTimeMarker(wxDC& dc, int x, int top);
// The same pixels written into memory, where KelCanWriteTimeMarker says they are the same over memory
// of those bounds; the pixels the marker can change.
bool KelCanWriteTimeMarker(const wxRect& bounds, int x, int top);
void KelWriteTimeMarker(KelBufferPixels& pixels, int x, int top);
wxRect KelTimeMarkerReach(int x, int top);
// The cursor for a pane hit code (Ctrl held, an event item under the pointer).
wxCursor KelPaneCursor(int hitCode, bool control, bool overItem);
