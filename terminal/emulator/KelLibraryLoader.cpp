/*
 * Holds one dlopen handle, owned by the object and closed with it; a null handle is the unloaded
 * state, in which symbol lookup answers null.
 */
#include "terminal/emulator/KelLibraryLoader.h"

#include "platform/KelLibraryFolder.h"

#include <dlfcn.h>

KelLibraryLoader::~KelLibraryLoader()
{
    // The non-virtual helper does this, since a virtual call here would not reach a derived
    // override.
    FreeModule();
}

bool KelLibraryLoader::Load(const std::string& name)
{
    if (m_module) {
        return true;
    }
    if (name.empty()) {
        return false;
    }
    const std::string path = name.find('/') != std::string::npos ? name : KelLibraryFolder::PathOf(name);
    // RTLD_NOW makes an unresolved function fail here instead of at its first call.
    m_module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module) {
        const char* why = ::dlerror();
        m_lastError = why ? why : path;
        return false;
    }
    m_lastError.clear();
    return true;
}

void KelLibraryLoader::Free()
{
    FreeModule();
}

void KelLibraryLoader::FreeModule()
{
    if (m_module) {
        ::dlclose(m_module);
        m_module = nullptr;
    }
}

bool KelLibraryLoader::IsLoaded() const
{
    return m_module != nullptr;
}

void* KelLibraryLoader::Symbol(const char* name) const
{
    return m_module ? ::dlsym(m_module, name) : nullptr;
}
