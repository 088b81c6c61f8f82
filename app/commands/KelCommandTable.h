#pragma once
// The commands of a window, registered once, looked up by id. Each group of commands (file, edit,
// view, bars, play, emulator, windows, tools, help) registers its rows from a file of its own.

#include "app/commands/KelCommand.h"

#include <map>
#include <memory>
#include <vector>

class KelCommandTable {
public:
    // Two rows with one id or one name are a programming error: Add throws std::logic_error.
    void Add(std::unique_ptr<KelCommand> command);
    template <class Command> void Add() { Add(std::make_unique<Command>()); }
    template <std::size_t N> void AddPending(const KelCommandInfo (&rows)[N])
    {
        for (const KelCommandInfo& row : rows) {
            Add(std::make_unique<KelPendingCommand>(row));
        }
    }

    // The row whose id or id range holds `id`; null when none.
    const KelCommand* Find(int id) const;
    const KelCommand* FindByName(const char* name) const;
    // In the order of registration.
    const std::vector<std::unique_ptr<KelCommand>>& Rows() const { return m_rows; }

private:
    std::vector<std::unique_ptr<KelCommand>> m_rows;
    std::map<int, const KelCommand*> m_byFirstId;
};

// The main frame's table, made on first use.
const KelCommandTable& KelMainFrameCommands();

// The groups' registrations, each in its own file.
void KelRegisterFileCommands(KelCommandTable& table);
void KelRegisterEditCommands(KelCommandTable& table);
void KelRegisterViewCommands(KelCommandTable& table);
void KelRegisterBarCommands(KelCommandTable& table);
void KelRegisterPlayCommands(KelCommandTable& table);
void KelRegisterEmulatorCommands(KelCommandTable& table);
void KelRegisterWindowCommands(KelCommandTable& table);
void KelRegisterToolCommands(KelCommandTable& table);
void KelRegisterHelpCommands(KelCommandTable& table);
