/*
 * Collects unknown terminal names in one static list shared by these functions, each name once and
 * in the order first noted, until they are shown or cleared.
 */
#include "graphics/KelLoadWarnings.h"

#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kMsgUnknownTerminal = 25300;

std::vector<std::string>& UnknownTerminals()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

void KelNoteUnknownTerminal(const std::string& name)
{
    auto& names = UnknownTerminals();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
    }
}

const std::vector<std::string>& KelGetUnknownTerminals()
{
    return UnknownTerminals();
}

bool KelShowLoadWarnings()
{
    auto& names = UnknownTerminals();
    if (names.empty()) {
        return false;
    }
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    // The text is already built, so the list is emptied before the box opens, and names noted from
    // then on are kept for the next warning.
    names.clear();
    KelMessageBoxText(KelFormatString(kMsgUnknownTerminal, list.c_str()), KelMsgIcon::Warning, KelMsgButtons::Ok,
                      kMsgUnknownTerminal);
    return true;
}

void KelClearLoadWarnings()
{
    UnknownTerminals().clear();
}
