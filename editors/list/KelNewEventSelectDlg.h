#pragma once
// The new-event select dialog: which kind of graphics event a dropped file or a new-event command makes.
// Mode 1 offers the text kinds (indexes 0 to 2), 2 the image kinds (3, 4), 3 the bitmap kinds (5, 6);
// the indexes are those of the full list: text, text block, bitmap text, image, image tile, bitmap,
// bitmap tile, rectangle.

#include <vector>

class wxWindow;

// The indexes a mode offers, in order; none for another mode.
std::vector<int> KelNewEventSelectChoices(int mode);

// Modal on the parent; the chosen index, or -1 for Cancel.
int KelShowNewEventSelect(wxWindow* parent, int mode);
