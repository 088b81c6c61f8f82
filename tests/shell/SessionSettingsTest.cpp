// The in-memory desktop settings are chosen only on a display without a session bus.
#include "app/shell/KelSessionSettings.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

namespace {

// The three inputs are passed in as arguments, so each row can combine them freely.
TEST(SessionSettings, MemoryBackendOnlyWithoutABusAndWithoutTheUsersChoice)
{
    KelTempDir withBus;
    // An empty ordinary file named "bus" is enough here; no socket is needed.
    KelTempDir::WriteBytes(withBus / "bus", "");
    KelTempDir withoutBus;
    const std::string busDir = withBus.Path();
    const std::string bareDir = withoutBus.Path();
    struct Case {
        const char* backend;
        const char* address;
        const char* runtime;
        bool memory;
    };
    // Null and empty strings are expected to count alike. Each of the last three rows sets a
    // single input, which alone must rule the memory backend out.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true},
        {"", "", bareDir.c_str(), true},
        {nullptr, "unix:path=/run/user/0/bus", nullptr, false},
        {nullptr, nullptr, busDir.c_str(), false},
        {"dconf", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KelWantsMemorySettings(c.backend, c.address, c.runtime), c.memory)
            << (c.backend ? c.backend : "-") << " " << (c.address ? c.address : "-") << " "
            << (c.runtime ? c.runtime : "-");
    }
}

} // namespace
