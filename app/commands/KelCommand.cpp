/*
 * Supplies the defaults of a command: enabled and unchecked unless a subclass overrides them.
 */
#include "app/commands/KelCommand.h"

KelCommand::KelCommand(const KelCommandInfo& info) : m_info(info) {}

bool KelCommand::IsEnabled(const KelCommandContext&) const
{
    return true;
}

bool KelCommand::IsChecked(const KelCommandContext&) const
{
    return false;
}
