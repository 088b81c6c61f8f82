#pragma once
// The new-event select dialog (1356): which kind of graphics event a time mark, a dropped file or a
// new-event command makes. Eight radio buttons (3726..3733) for text, text block, bitmap text, image,
// image tile, bitmap, bitmap tile and rectangle; mode 1 leaves the three text kinds, 2 the two image
// kinds, 3 the two bitmap kinds enabled, 0 all of them.

#include <cstdint>
#include <vector>

class wxWindow;

constexpr int kKelNewEventSelectDialogId = 1356;
constexpr int kKelNewEventSelectFirstRadio = 3726;
constexpr int kKelNewEventKindCount = 8;

// The index a mode checks at the start (0 for modes 0 and 1, 3 for 2, 5 for 3).
int KelNewEventSelectDefault(int mode);
// The indexes a mode leaves enabled, in order.
std::vector<int> KelNewEventSelectChoices(int mode);
// The event type code of a choice (0x40002 text ... 0x40010 rectangle); 0 outside 0..7.
std::uint32_t KelNewEventTypeOfChoice(int choice);

// Modal on the parent; the chosen index, or -1 for Cancel.
int KelShowNewEventSelect(wxWindow* parent, int mode);
