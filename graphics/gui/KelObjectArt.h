#pragma once
// The object list's pictures, drawn here: the state cells (bitmap 283: four 15 x 15 cells, the one at
// x 30 for an object events use, at x 45 for one they do not), the fifteen 50 x 13 header images
// (bitmap 1386: 0 plain, 1 and 2 the icon column's states, 3 to 14 the information column's sort keys)
// and the drag cursors 1374 (no drop here) and 1375 (drop here).

#include <wx/bitmap.h>
#include <wx/cursor.h>

#include <vector>

namespace KelObjectArt {

constexpr int kStateReferredX = 30;
constexpr int kStateUnusedX = 45;
constexpr int kStateCell = 15;
constexpr int kHeaderImageCount = 15;

const wxBitmap& StateCells();
const std::vector<wxBitmap>& HeaderImages();
wxCursor DragCursor(bool overTarget);

} // namespace KelObjectArt
