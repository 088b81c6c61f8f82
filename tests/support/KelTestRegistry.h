#pragma once
// A model registry that a test builds for itself: filled by the registration functions it names and
// installed for its lifetime (the one before comes back afterwards). KelTestRegistryEnvironment gives
// every test of a program such a registry; KelRegistryOverlay changes a few entries of the one installed.

#include "core/KelModelRegistry.h"

#include <gtest/gtest.h>

#include <memory>

using KelRegistration = void (*)(KelModelRegistry& registry);

// A registry installed for the lifetime of its holder.
class KelInstalledRegistry {
public:
    KelInstalledRegistry(const KelInstalledRegistry&) = delete;
    KelInstalledRegistry& operator=(const KelInstalledRegistry&) = delete;

    KelModelRegistry& Get() { return m_registry; }
    KelModelRegistry* operator->() { return &m_registry; }

protected:
    explicit KelInstalledRegistry(const KelModelRegistry& start) : m_registry(start) {}
    ~KelInstalledRegistry() = default;

private:
    KelModelRegistry m_registry;
    KelModelRegistryScope m_installed{m_registry};
};

class KelTestRegistry : public KelInstalledRegistry {
public:
    template <class... Registrations>
    explicit KelTestRegistry(Registrations... registrations) : KelInstalledRegistry(KelModelRegistry{})
    {
        (registrations(Get()), ...);
    }
};

// A copy of the installed registry, installed for its lifetime: what the test changes on it is gone
// afterwards, and everything else stays as registered.
class KelRegistryOverlay : public KelInstalledRegistry {
public:
    KelRegistryOverlay() : KelInstalledRegistry(KelCurrentModelRegistry()) {}
};

template <KelRegistration... Registrations> class KelTestRegistryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_registry = std::make_unique<KelTestRegistry>(Registrations...); }
    void TearDown() override { m_registry.reset(); }

private:
    std::unique_ptr<KelTestRegistry> m_registry;
};
