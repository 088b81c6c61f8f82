/*
 * Builds menus as nested value lists and turns terminal entries into numbered menu items.
 * KelChartPopupMenu sets a shared middle part between the parts that the chart menu alone has,
 * then strips the AAC items in a last pass over the finished tree. KelFindMenuEntry searches such
 * a tree depth first, and KelEmulatorMenuItems passes each name through KelLiteralMenuText so that
 * it reads unchanged in a menu.
 */
#include "views/sound/KelChartMenus.h"

#include "app/commands/KelCommandIds.h"

namespace {

KelMenuEntry Item(int id, const char* text)
{
    return {id, text, {}, true};
}

KelMenuEntry Popup(const char* text, std::vector<KelMenuEntry> sub)
{
    return {0, text, std::move(sub), true};
}

KelMenuEntry Separator()
{
    return {};
}

bool IsAacItem(int id)
{
    return id == kCmdDeleteAac || id == kCmdAacInformation || id == kCmdImportAac;
}

// The recursion reaches items inside popups, such as the AAC one under Import; the popup itself
// stays with what is left.
void RemoveAacItems(std::vector<KelMenuEntry>& menu)
{
    std::erase_if(menu, [](const KelMenuEntry& entry) { return IsAacItem(entry.id); });
    for (KelMenuEntry& entry : menu) {
        RemoveAacItems(entry.sub);
    }
}

} // namespace

std::vector<KelMenuEntry> KelChartPopupMenu(int menuId, int playMode)
{
    std::vector<KelMenuEntry> menu;
    if (menuId == kKelChartPopupMenu) {
        menu = {Item(kCmdEditCut, "Cu&t\tCtrl+X"), Item(kCmdEditCopy, "&Copy\tCtrl+C"),
                Item(kCmdEditPaste, "&Paste\tCtrl+V"), Separator()};
    }
    const std::vector<KelMenuEntry> shared = {
        Popup("Display &Channel",
              {Item(kCmdPianoRollDisplay, "Pianoroll Display"), Item(kCmdChartDisplay, "Chart Display")}),
        Separator(),
        Item(kCmdPlayInformation, "&Play Information..."),
        Item(kCmdAacInformation, "&AAC Information..."),
        Separator(),
        Popup("&New", {Item(kCmdNewXv, "&XV..."), Item(kCmdNewAudio, "&Audio...")}),
        Item(kCmdXvRegistration, "&XV-Script Registration..."),
        Item(kCmdAudioRegistration, "&Audio Registration..."),
        Popup("&Import", {Item(kCmdImportQuor, "&QUOR File..."), Item(kCmdImportAac, "&AAC File...")}),
    };
    menu.insert(menu.end(), shared.begin(), shared.end());
    if (menuId == kKelChartPopupMenu) {
        menu.push_back(Separator());
        menu.push_back(Popup("Display &Timebase", {Item(kCmdTimeSignatureDisplay, "Time Signature Display"),
                                                   Item(kCmdActualTimeDisplay, "Actual Time Display")}));
        menu.push_back(Item(kCmdZoomIn, "Zoom &In"));
        menu.push_back(Item(kCmdZoomOut, "Zoom &Out"));
    }
    menu.push_back(Separator());
    menu.push_back(Item(kCmdDeleteAac, "Delete AAC..."));
    menu.push_back(Item(kCmdDeletePlayInformation, "Delete Play Information..."));
    // Each group between separators keeps an item that is not AAC, so the removal leaves no two
    // separators side by side.
    if (playMode == 0 || playMode == 2) {
        RemoveAacItems(menu);
    }
    return menu;
}

const KelMenuEntry* KelFindMenuEntry(const std::vector<KelMenuEntry>& menu, int id)
{
    for (const KelMenuEntry& entry : menu) {
        // Separators and popups carry id 0, so a search for 0 must match nothing instead of the
        // first of them. The result points into the caller's list and lasts no longer than it.
        if (entry.id == id && id != 0) {
            return &entry;
        }
        if (const KelMenuEntry* inside = KelFindMenuEntry(entry.sub, id)) {
            return inside;
        }
    }
    return nullptr;
}

std::string KelLiteralMenuText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // "R&B" becomes "R&&B", as a menu label takes a single ampersand as the mnemonic mark.
        out += c;
        if (c == '&') {
            out += '&';
        }
    }
    return out;
}

std::vector<KelEmulatorMenuItem> KelEmulatorMenuItems(const std::vector<KelTerminalWindowEntry>& terminals)
{
    std::vector<KelEmulatorMenuItem> items;
    for (const KelTerminalWindowEntry& terminal : terminals) {
        if (static_cast<int>(items.size()) == kKelEmulatorListCount) {
            break;
        }
        if (!terminal.inUse && !terminal.hasWindow) {
            continue;
        }
        // The id counts listed items, not terminals: if terminal 0 is skipped, terminal 1 gets
        // 32949. The sixteenth item gets 32964.
        items.push_back({kKelEmulatorListFirstId + static_cast<int>(items.size()),
                         KelLiteralMenuText(terminal.name), terminal.hasWindow && terminal.windowVisible});
    }
    return items;
}
