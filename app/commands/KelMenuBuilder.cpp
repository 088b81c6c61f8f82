/*
 * Turns a layout tree into a wxMenuBar. Fill goes down the popups and calls itself for nested
 * ones, RowOf finds the row of each command, and KelMenuLabel loads the text and decides whether
 * its key stays. The finished bar passes to the caller; on an exception it is deleted here.
 */
#include "app/commands/KelMenuBuilder.h"

#include "app/commands/KelCommandTable.h"
#include "resources/strings/KelStrings.h"

#include <wx/menu.h>

#include <stdexcept>
#include <string>

namespace {

wxString Text(std::uint32_t id)
{
    return wxString::FromUTF8(KelLoadString(id));
}

// "F12" passes; "F" is too short, "F25" is out of range, and a word such as "Find" fails the
// number conversion.
bool IsFunctionKey(const wxString& key)
{
    long n = 0;
    return key.length() >= 2 && (key[0] == 'F' || key[0] == 'f') && key.Mid(1).ToLong(&n) && n >= 1 &&
           n <= 24;
}

bool HasModifier(const wxString& key)
{
    const wxString lower = key.Lower();
    return lower.Contains("ctrl+") || lower.Contains("alt+") || lower.Contains("shift+");
}

// A row found under an id that is not its first is refused too, so a layout cannot name the middle
// of a range.
const KelCommand& RowOf(const KelCommandTable& table, int id)
{
    const KelCommand* row = table.Find(id);
    if (!row || row->GetId() != id) {
        throw std::logic_error("menu item " + std::to_string(id) + " has no row in the command table");
    }
    if (!row->GetMenuTextId()) {
        throw std::logic_error(std::string("command ") + row->GetName() + " has no menu text");
    }
    return *row;
}

void Fill(wxMenu& menu, const std::vector<KelMenuNode>& nodes, const KelCommandTable& table,
          KelBuiltMenuBar& built)
{
    for (const KelMenuNode& node : nodes) {
        switch (node.kind) {
        case KelMenuNode::Kind::Separator:
            menu.AppendSeparator();
            break;
        case KelMenuNode::Kind::Popup: {
            auto* sub = new wxMenu;
            Fill(*sub, node.children, table, built);
            menu.AppendSubMenu(sub, KelMenuLabel(node.captionId));
            break;
        }
        case KelMenuNode::Kind::Command: {
            const KelCommand& row = RowOf(table, node.commandId);
            // Only the first line of the prompt becomes the help text; a prompt without a line
            // break is used whole.
            const wxString help = Text(row.GetPromptId()).BeforeFirst('\n');
            // A range row gets a submenu that is left empty. The parent menu owns it, and the map
            // entry is only a way to reach it for filling.
            if (row.GetLastId() != row.GetId()) {
                auto* list = new wxMenu;
                menu.AppendSubMenu(list, KelMenuLabel(row.GetMenuTextId()), help);
                built.lists[row.GetId()] = list;
            } else {
                menu.Append(row.GetId(), KelMenuLabel(row.GetMenuTextId()), help,
                            row.IsCheckItem() ? wxITEM_CHECK : wxITEM_NORMAL);
            }
            break;
        }
        }
    }
}

} // namespace

// "Play\t2" becomes "Play", while "Save\tCtrl+S" stays whole. Without a tab the key is empty and
// the text is returned unchanged.
wxString KelMenuLabel(const wxString& text)
{
    const wxString key = text.AfterFirst('\t');
    if (key.empty() || HasModifier(key) || IsFunctionKey(key)) {
        return text;
    }
    return text.BeforeFirst('\t');
}

wxString KelMenuLabel(std::uint32_t textId)
{
    return KelMenuLabel(Text(textId));
}

KelBuiltMenuBar KelBuildMenuBar(const std::vector<KelMenuNode>& layout, const KelCommandTable& table)
{
    KelBuiltMenuBar built;
    built.bar = new wxMenuBar;
    try {
        for (const KelMenuNode& popup : layout) {
            auto* menu = new wxMenu;
            // The menu joins the bar before it is filled, so deleting the bar after a throw in
            // Fill frees this menu as well.
            built.bar->Append(menu, KelMenuLabel(popup.captionId));
            Fill(*menu, popup.children, table, built);
        }
    } catch (...) {
        delete built.bar;
        throw;
    }
    return built;
}
