#pragma once
// The structure of a menu bar: popups with string-table captions, holding command items (by id), their
// own popups and separators. A command whose row is a range (the recent files) stands for a submenu
// that the program fills; its menu text is the submenu's caption.

#include <cstdint>
#include <vector>

struct KelMenuNode {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Separator;
    int commandId = 0;           // Command
    std::uint32_t captionId = 0; // Popup
    std::vector<KelMenuNode> children;
};

inline KelMenuNode KelMenuItem(int commandId)
{
    return {KelMenuNode::Kind::Command, commandId, 0, {}};
}
inline KelMenuNode KelMenuSeparator()
{
    return {};
}
inline KelMenuNode KelMenuPopup(std::uint32_t captionId, std::vector<KelMenuNode> children)
{
    return {KelMenuNode::Kind::Popup, 0, captionId, std::move(children)};
}

// Captions of the main menu's popups in the string table.
enum KelMenuCaption : std::uint32_t {
    kMenuFile = 199001,
    kMenuEdit = 199002,
    kMenuView = 199003,
    kMenuTools = 199004,
    kMenuEmulator = 199005,
    kMenuWindow = 199006,
    kMenuHelp = 199007,
    kMenuImport = 199010,
    kMenuExport = 199011,
    kMenuGenerate = 199012,
    kMenuNewEvent = 199013,
    kMenuBars = 199014,
    kMenuIndicators = 199015,
    kMenuTimebase = 199016,
    kMenuPageZoom = 199017,
    kMenuDisplayKind = 199018,
    kMenuBackdropColor = 199030,
    kMenuEventSave = 199031,
    kMenuEventLoad = 199032,
    kMenuMoveSequence = 199033,
};

// The main frame's menu bar, popup by popup.
const std::vector<KelMenuNode>& KelMainMenuLayout();
