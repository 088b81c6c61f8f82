#pragma once
// What the program plugs into the model at start, in one object: the factories of the data root's parts,
// the native file format and the data accessor's hooks. The program builds one and installs it before any
// document exists; a test builds its own. A data root reaches it through its KelDocumentEnvironment.

#include "core/KelRootPart.h"

#include <array>
#include <cstddef>

class KelDataAccessorHooks;
class KelNativeFileFormat;
class KelXvScriptHost;

class KelModelRegistry {
public:
    KelModelRegistry() = default;
    // A copy is an independent registry with the same entries (a test varies one value of the program's).
    KelModelRegistry(const KelModelRegistry&) = default;
    KelModelRegistry& operator=(const KelModelRegistry&) = default;

    void SetRootPartFactory(KelRootPartId id, KelRootPartFactory factory);
    KelRootPartFactory GetRootPartFactory(KelRootPartId id) const;

    // Not owned: the format and the hooks are objects of static lifetime in the registering folder.
    void SetNativeFileFormat(const KelNativeFileFormat* format) { m_nativeFile = format; }
    const KelNativeFileFormat* GetNativeFileFormat() const { return m_nativeFile; }
    void SetAccessorHooks(KelDataAccessorHooks* hooks) { m_hooks = hooks; }
    // The registered hooks, or the base that only knows core.
    KelDataAccessorHooks& GetAccessorHooks() const;
    // Not owned. What XV-Script entries reach the voice-script library and the application through; null
    // until the program (or a test) registers one.
    void SetXvScriptHost(KelXvScriptHost* host) { m_xvScriptHost = host; }
    KelXvScriptHost* GetXvScriptHost() const { return m_xvScriptHost; }

private:
    std::array<KelRootPartFactory, static_cast<std::size_t>(KelRootPartId::Count)> m_parts{};
    const KelNativeFileFormat* m_nativeFile = nullptr;
    KelDataAccessorHooks* m_hooks = nullptr;
    KelXvScriptHost* m_xvScriptHost = nullptr;
};

// The installed registry; until one is installed, a default one that starts empty.
KelModelRegistry& KelCurrentModelRegistry();

// Installs a registry for its own lifetime and puts the one before it back; scopes nest.
class KelModelRegistryScope {
public:
    explicit KelModelRegistryScope(KelModelRegistry& registry);
    ~KelModelRegistryScope();
    KelModelRegistryScope(const KelModelRegistryScope&) = delete;
    KelModelRegistryScope& operator=(const KelModelRegistryScope&) = delete;

private:
    KelModelRegistry* m_previous;
};
