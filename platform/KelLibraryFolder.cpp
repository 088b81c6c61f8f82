/*
 * Holds one process-wide folder string behind a mutex and builds library paths from it; Set must
 * come before PathOf, since an empty folder would turn "abc" into "/abc.so".
 */
#include "platform/KelLibraryFolder.h"

#include <mutex>
#include <system_error>
#include <filesystem>

namespace {

std::mutex g_lock;
std::string g_folder;

} // namespace

namespace KelLibraryFolder {

void Set(std::string folder)
{
    std::lock_guard guard(g_lock);
    g_folder = std::move(folder);
}

std::string Get()
{
    // Copied under the lock, so a concurrent Set cannot tear it.
    std::lock_guard guard(g_lock);
    return g_folder;
}

std::string FileNameOf(const std::string& name)
{
    return name + ".so";
}

std::string PathOf(const std::string& name)
{
    return Get() + "/" + FileNameOf(name);
}

std::string ExecutableDir()
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return exe.parent_path().string();
}

} // namespace KelLibraryFolder
