#pragma once
// The sound views' menus as plain data: the context menus of the chart (254) and of its information
// pane (257), and the Emulator menu's list of terminal windows. The windows turn them into wx menus;
// what each holds is decided here, without a display.

#include "views/sound/KelSoundViewFrame.h"

#include <string>
#include <vector>

struct KelMenuEntry {
    int id = 0; // 0 with no text: a separator
    std::string text;
    std::vector<KelMenuEntry> sub;
    bool enabled = true;
};

constexpr int kKelChartPopupMenu = 254;
constexpr int kKelChartInfoPopupMenu = 257;

// Without a playback board (play modes 0 and 2) the AAC items are left out.
std::vector<KelMenuEntry> KelChartPopupMenu(int menuId, int playMode);
// The entry with the id, at any depth, or null.
const KelMenuEntry* KelFindMenuEntry(const std::vector<KelMenuEntry>& menu, int id);

// The Emulator menu's window list: the first ids, where it stands in the menu and how many it lists.
constexpr int kKelEmulatorListFirstId = 32949;
constexpr int kKelEmulatorListCount = 16;
constexpr int kKelEmulatorListPosition = 10;
constexpr int kKelEmulatorMenuIndex = 4;
constexpr int kKelEmulatorWindowCommand = 32973;

struct KelEmulatorMenuItem {
    int id = 0;
    std::string label;
    bool checked = false;
};

class wxMenu;
class wxMenuBar;
// A wx menu of the entries (the caller owns it); what the main menu checks is a check item.
wxMenu* KelMakeWxMenu(const std::vector<KelMenuEntry>& entries, const wxMenuBar* mainMenu = nullptr);

// A label shows every "&" as it stands.
std::string KelLiteralMenuText(const std::string& text);
// The terminals in use or with a window, at most 16, in order.
std::vector<KelEmulatorMenuItem> KelEmulatorMenuItems(const std::vector<KelTerminalWindowEntry>& terminals);
