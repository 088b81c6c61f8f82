#pragma once
// Without a session bus (a bare X server) the desktop settings store cannot be reached, and every file
// dialog writes warnings about it; the program then keeps those settings in memory. A backend chosen
// by the user's environment stays as it is.

#include <filesystem>
#include <string>

// True when the in-memory settings backend should be chosen: no backend named yet, no session bus
// address and no bus socket in the runtime folder.
inline bool KelWantsMemorySettings(const char* backend, const char* busAddress, const char* runtimeDir)
{
    if (backend && *backend) {
        return false;
    }
    if (busAddress && *busAddress) {
        return false;
    }
    std::error_code error;
    return !(runtimeDir && *runtimeDir && std::filesystem::exists(std::filesystem::path(runtimeDir) / "bus", error));
}
