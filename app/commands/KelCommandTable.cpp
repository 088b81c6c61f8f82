/*
 * Keeps the commands twice: a vector that owns them in order of registration, and a map from first
 * id to row for lookup.
 */
#include "app/commands/KelCommandTable.h"

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

// All checks come before the first change, so a refused command leaves the table as it was.
void KelCommandTable::Add(std::unique_ptr<KelCommand> command)
{
    const int first = command->GetId();
    const int last = command->GetLastId();
    if (first <= 0 || last < first) {
        throw std::logic_error(std::string("command ") + command->GetName() + " has no valid id");
    }
    // The row starting at or before `last` is the only one that can overlap the new range.
    auto next = m_byFirstId.upper_bound(last);
    // With a row 100..109 present, adding 105 finds that row before `next`, and 109 >= 105 refuses
    // it. Earlier rows end before that one starts, as stored ranges never overlap.
    if (next != m_byFirstId.begin() && std::prev(next)->second->GetLastId() >= first) {
        throw std::logic_error("command id " + std::to_string(first) + " is registered twice");
    }
    if (FindByName(command->GetName())) {
        throw std::logic_error(std::string("command name ") + command->GetName() + " is registered twice");
    }
    // The map takes the raw pointer before the move empties `command`; the object itself stays
    // where it is.
    m_byFirstId.emplace(first, command.get());
    m_rows.push_back(std::move(command));
}

const KelCommand* KelCommandTable::Find(int id) const
{
    auto next = m_byFirstId.upper_bound(id);
    // No row starts at or below `id`, and stepping back from begin() would be undefined.
    if (next == m_byFirstId.begin()) {
        return nullptr;
    }
    const KelCommand* row = std::prev(next)->second;
    // An id in a gap lands on the row before it: with 100..109 and 200, id 150 reaches 100..109,
    // which does not cover it.
    return row->Covers(id) ? row : nullptr;
}

const KelCommand* KelCommandTable::FindByName(const char* name) const
{
    for (const auto& row : m_rows) {
        if (std::strcmp(row->GetName(), name) == 0) {
            return row.get();
        }
    }
    return nullptr;
}

const KelCommandTable& KelMainFrameCommands()
{
    // Built once. A clash between groups throws out of the first call and leaves the static unset,
    // so the next call tries again.
    static const KelCommandTable table = [] {
        KelCommandTable t;
        KelRegisterFileCommands(t);
        KelRegisterEditCommands(t);
        KelRegisterViewCommands(t);
        KelRegisterBarCommands(t);
        KelRegisterPlayCommands(t);
        KelRegisterEmulatorCommands(t);
        KelRegisterWindowCommands(t);
        KelRegisterToolCommands(t);
        KelRegisterHelpCommands(t);
        return t;
    }();
    return table;
}
