/*
 * Keeps one process-wide map from command id to opener; registering writes it, and the frame's
 * lookups read it.
 */
#include "app/commands/KelWindowOpeners.h"

#include <map>

namespace {

std::map<int, KelWindowOpener>& Openers()
{
    static std::map<int, KelWindowOpener> openers;
    return openers;
}

} // namespace

void KelWindowOpeners::Register(int commandId, KelWindowOpener opener)
{
    if (!opener) {
        Unregister(commandId);
        return;
    }
    Openers()[commandId] = std::move(opener);
}

void KelWindowOpeners::Unregister(int commandId)
{
    Openers().erase(commandId);
}

bool KelWindowOpeners::IsRegistered(int commandId)
{
    return Openers().count(commandId) != 0;
}

const KelWindowOpener* KelWindowOpeners::Find(int commandId)
{
    const auto found = Openers().find(commandId);
    // Points into the map, so it stays valid until this id is unregistered; registering the id
    // again changes the opener behind it.
    return found == Openers().end() ? nullptr : &found->second;
}
