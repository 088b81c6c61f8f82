/*
 * Works out the per-user folders from environment variables, with a fallback where one is unset,
 * empty or not an absolute path. The config and data folders fall back through HomeDir, and
 * nothing is cached, so a changed environment shows at the next call.
 */
#include "platform/KelUserDirs.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace {

std::string FromEnv(const char* name)
{
    const char* v = std::getenv(name);
    return (v && *v == '/') ? std::string(v) : std::string();
}

} // namespace

namespace KelUserDirs {

std::string HomeDir()
{
    std::string home = FromEnv("HOME");
    if (!home.empty()) {
        return home;
    }
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return {};
}

std::string ConfigDir()
{
    std::string base = FromEnv("XDG_CONFIG_HOME");
    if (base.empty()) {
        base = HomeDir() + "/.config";
    }
    return base + "/vosk";
}

std::string DataDir()
{
    std::string base = FromEnv("XDG_DATA_HOME");
    if (base.empty()) {
        base = HomeDir() + "/.local/share";
    }
    return base + "/vosk";
}

std::string RuntimeDir()
{
    std::string dir = FromEnv("XDG_RUNTIME_DIR");
    return dir.empty() ? std::string("/tmp") : dir;
}

std::string DesktopDir()
{
    std::string dir = FromEnv("XDG_DESKTOP_DIR");
    if (dir.empty()) {
        std::string home = HomeDir();
        if (home.empty()) {
            return {};
        }
        dir = home + "/Desktop";
        // With an error code, a missing or unreadable folder answers false instead of throwing,
        // and the home folder is used.
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) {
            return home;
        }
    }
    return dir;
}

bool MakeDirs(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories answers false for a folder that was already there, so the outcome is read
    // from the disk instead.
    return std::filesystem::is_directory(path, ec);
}

} // namespace KelUserDirs
