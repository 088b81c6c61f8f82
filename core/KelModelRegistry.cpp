/*
 * Keeps a pointer to the registry in force and swaps it as scopes open and close. Lookups fall
 * back to a default registry while none is installed. The message sink and the values kept below
 * core live outside the registry, so a scope pushes them out on entry and puts the earlier ones
 * back on exit.
 */
#include "core/KelModelRegistry.h"

#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "resources/strings/KelMessages.h"

#include <atomic>
#include <string>

namespace {

KelModelRegistry& DefaultRegistry()
{
    static KelModelRegistry registry;
    return registry;
}

// Read by the load monitor's worker too, so swapped atomically; installed before documents exist.
std::atomic<KelModelRegistry*> g_installed{nullptr};

std::size_t Slot(KelRootPartId id)
{
    return static_cast<std::size_t>(id);
}

} // namespace

KelMissingRootPart::KelMissingRootPart(KelRootPartId id)
    : std::logic_error("the data root has no part " + std::to_string(Slot(id)) +
                       ": the start registers every part before a document is built")
{
}

void KelModelRegistry::SetRootPartFactory(KelRootPartId id, KelRootPartFactory factory)
{
    if (Slot(id) < m_parts.size()) {
        m_parts[Slot(id)] = factory;
    }
}

KelRootPartFactory KelModelRegistry::GetRootPartFactory(KelRootPartId id) const
{
    return Slot(id) < m_parts.size() ? m_parts[Slot(id)] : nullptr;
}

KelModelRegistry& KelCurrentModelRegistry()
{
    KelModelRegistry* installed = g_installed.load();
    return installed ? *installed : DefaultRegistry();
}

const KelModelRegistry& KelRegistryOf(const KelDataRoot* root)
{
    return root ? root->GetEnvironment().GetModelRegistry() : KelCurrentModelRegistry();
}

bool KelModelRegistry::IsInstalled() const
{
    return g_installed.load() == this;
}

void KelModelRegistry::SetMessageSink(KelMessageSink* sink)
{
    m_sinks.messages = sink;
    // Only the installed registry may change the program-wide sink; another one just keeps the
    // pointer until a scope installs it.
    if (IsInstalled()) {
        KelInstallMessageSink(sink ? sink : m_messageSinkBefore);
    }
}

KelModelRegistryScope::KelModelRegistryScope(KelModelRegistry& registry)
    : m_registry(registry), m_previous(g_installed.exchange(&registry))
{
    // Taken before this registry's own sink goes in; later it would record that sink, and the
    // destructor could not undo the change.
    registry.m_messageSinkBefore = KelInstalledMessageSink();
    if (KelMessageSink* sink = registry.GetMessageSink()) {
        KelInstallMessageSink(sink);
    }
    registry.InstallBelowCore();
}

KelModelRegistryScope::~KelModelRegistryScope()
{
    // Comes first, so that KelCurrentModelRegistry below already finds the previous registry, or
    // the default one, and pushes its values.
    g_installed.store(m_previous);
    if (m_registry.GetMessageSink()) {
        KelInstallMessageSink(m_registry.m_messageSinkBefore);
    }
    KelCurrentModelRegistry().InstallBelowCore();
}
