#pragma once
// Builds a menu bar from a layout and a command table, with texts from the string table in the
// current language.

#include "app/commands/KelMenuLayout.h"

#include <wx/string.h>

#include <cstdint>
#include <map>

class KelCommandTable;
class wxMenu;
class wxMenuBar;

struct KelBuiltMenuBar {
    wxMenuBar* bar = nullptr;
    // The submenus that stand for range rows (the recent files), by the row's first id.
    std::map<int, wxMenu*> lists;
};

// Layout items without a row, and rows without a menu text, are programming errors: they throw
// std::logic_error.
KelBuiltMenuBar KelBuildMenuBar(const std::vector<KelMenuNode>& layout, const KelCommandTable& table);

// The label of a menu item from its string-table text. Key names after the tab that the views and play
// keys handle themselves ("ENTER", "2", "DEL", "A") are dropped: as a menu accelerator a plain key would
// be taken from every window of the frame. Keys with Ctrl, Alt or Shift, and function keys, stay.
wxString KelMenuLabel(const wxString& text);
wxString KelMenuLabel(std::uint32_t textId);
