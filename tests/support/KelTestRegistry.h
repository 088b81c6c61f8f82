#pragma once
// A model registry that a test builds for itself: filled by the registration functions it names and
// installed for its lifetime (the one before comes back afterwards). KelTestRegistryEnvironment gives
// every test of a program such a registry.

#include "core/KelModelRegistry.h"

#include <gtest/gtest.h>

#include <memory>

using KelRegistration = void (*)(KelModelRegistry& registry);

class KelTestRegistry {
public:
    template <class... Registrations> explicit KelTestRegistry(Registrations... registrations)
    {
        (registrations(m_registry), ...);
    }
    KelTestRegistry(const KelTestRegistry&) = delete;
    KelTestRegistry& operator=(const KelTestRegistry&) = delete;

    KelModelRegistry& Get() { return m_registry; }
    KelModelRegistry* operator->() { return &m_registry; }

private:
    KelModelRegistry m_registry;
    KelModelRegistryScope m_installed{m_registry};
};

template <KelRegistration... Registrations> class KelTestRegistryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_registry = std::make_unique<KelTestRegistry>(Registrations...); }
    void TearDown() override { m_registry.reset(); }

private:
    std::unique_ptr<KelTestRegistry> m_registry;
};
