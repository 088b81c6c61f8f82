/*
 * Collects a load's notices in arrival order, repeats included, and answers queries by scanning
 * that list; unknown terminal names go to a separate list.
 */
#include "core/KelLoadReport.h"

#include <algorithm>

void KelLoadReport::Add(std::uint32_t messageId, KelMsgIcon icon, std::vector<KelLoadArgument> arguments)
{
    m_notices.push_back({messageId, icon, std::move(arguments)});
}

std::vector<std::uint32_t> KelLoadReport::GetMessageIds() const
{
    std::vector<std::uint32_t> ids;
    for (const KelLoadNotice& notice : m_notices) {
        ids.push_back(notice.messageId);
    }
    return ids;
}

bool KelLoadReport::Holds(std::uint32_t messageId) const
{
    return std::any_of(m_notices.begin(), m_notices.end(),
                       [messageId](const KelLoadNotice& notice) { return notice.messageId == messageId; });
}

void KelLoadReport::NoteUnknownTerminal(const std::string& name)
{
    // The linear search keeps names in first-seen order; comparison is exact, so spellings that
    // differ in case both stay.
    if (std::find(m_unknownTerminals.begin(), m_unknownTerminals.end(), name) == m_unknownTerminals.end()) {
        m_unknownTerminals.push_back(name);
    }
}
