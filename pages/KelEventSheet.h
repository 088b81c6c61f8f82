#pragma once
// The sheet of one graphics event, built from its kind's row of the sheet table with the pages that
// exist: constructed in page order, linked, loaded, added, run modally; after OK every constructed page
// applies, in page order; then the sheet goes, and the pages in reverse order. Until a kind's own first
// page exists, the sheet gives its effect pages the event's lifetime as their limit.

#include <cstdint>

class KelBlock;
class KelEvent;
class KelPageFactory;
class KelPropertySheetOnTop;
class wxIcon;
class wxWindow;

// The code the text page leaves when its Enter key closes the sheet: a result of 0 with it counts as OK.
constexpr std::int32_t kKelCloseCodeEnter = -5;
// The code its Esc key leaves before it cancels the sheet.
constexpr std::int32_t kKelCloseCodeEscape = -6;

// True after OK with the pages applied; false after Cancel, for a kind without a sheet or a sheet
// without any page. `firstPage` names the page to show first (189 the Move page) where the sheet has
// it; else the sheet opens on its first page.
bool KelRunEventSheet(KelEvent& event, wxWindow* parent, KelBlock* block, int firstPage);
bool KelRunEventSheet(KelEvent& event, wxWindow* parent, KelBlock* block, int firstPage,
                      const KelPageFactory& factory);

// The sheets' small icons by resource id, drawn here: the first letters of the kind on its colour.
wxIcon KelSheetIcon(int iconId);
