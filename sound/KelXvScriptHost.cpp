/*
 * Answers the host's questions from process-wide state and finds the host that entries talk to.
 */
#include "sound/KelXvScriptHost.h"

#include "core/KelEdition.h"
#include "core/KelModelRegistry.h"
#include "core/KelPlayMode.h"
#include "platform/KelLibraryFolder.h"

void KelXvScriptHost::SetXvLanguage(std::int32_t code)
{
    // Changing languages takes two calls: with 8 set, a 2 is ignored until -1 has cleared it.
    if (m_xvLanguage == -1 || code == -1) {
        m_xvLanguage = code;
    }
}

std::int32_t KelXvScriptHost::GetEdition() const
{
    return KelGetCurrentEdition();
}

std::int32_t KelXvScriptHost::GetPlayMode() const
{
    return KelGetCurrentPlayMode();
}

std::string KelXvScriptHost::GetLibraryFolder() const
{
    return KelLibraryFolder::Get();
}

KelXvScriptHost& KelCurrentXvScriptHost()
{
    // One object serves every call without a registered host, so a language set on it persists.
    static KelXvScriptHost s_none;
    KelXvScriptHost* host = KelCurrentModelRegistry().GetXvScriptHost();
    return host ? *host : s_none;
}
