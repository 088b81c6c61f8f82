#pragma once
// Where a page view scrolls to bring a rectangle into sight. `visible` is the client rectangle moved by
// the scroll position (document coordinates); the answer is the new scroll position (its top-left).
// Along each axis the least move that shows the rectangle; a rectangle at least as large as the view
// that lies wholly off one side has its near edge put on the view's centre; one that overlaps stays.

#include "core/KelPixelCanvas.h"

KelPoint KelScrollToShowRect(const KelRect& visible, const KelRect& rect);
