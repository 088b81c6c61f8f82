/*
 * Holds the setters whose values also take effect below core. Each stores its value first and
 * then, if this registry is the installed one, has InstallBelowCore push all of them again;
 * otherwise the value waits until a KelModelRegistryScope installs the registry.
 */
#include "core/KelModelRegistry.h"

#include "platform/KelCodePage.h"
#include "platform/KelLibraryFolder.h"

#include <utility>

void KelModelRegistry::SetEdition(std::int32_t edition)
{
    m_values.edition = edition;
    if (IsInstalled()) {
        InstallBelowCore();
    }
}

bool KelModelRegistry::SetCodePageOverride(int codePage)
{
    // 0 skips the check because it means no override; a refused code page leaves the earlier
    // override in place.
    if (codePage != 0 && !KelIsSupportedCodePage(codePage)) {
        return false;
    }
    m_values.codePageOverride = codePage;
    if (IsInstalled()) {
        InstallBelowCore();
    }
    return true;
}

void KelModelRegistry::SetStringLanguage(KelLanguage language)
{
    m_values.language = language;
    if (IsInstalled()) {
        InstallBelowCore();
    }
}

void KelModelRegistry::SetLibraryFolder(std::string folder)
{
    m_values.libraryFolder = std::move(folder);
    if (IsInstalled()) {
        InstallBelowCore();
    }
}

void KelModelRegistry::InstallBelowCore() const
{
    // The system code page follows the edition; an explicit override still wins.
    KelInstallDefaultSystemCodePage(KelEditionCodePage(m_values.edition));
    // Passed on even when it is 0, so that clearing an override gets there too.
    KelInstallSystemCodePageOverride(m_values.codePageOverride);
    KelInstallStringLanguage(m_values.language);
    KelLibraryFolder::Set(m_values.libraryFolder);
}
