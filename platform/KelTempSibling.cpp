#include "platform/KelTempSibling.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCreateAttempts = 16;

bool AllDigits(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool LockExclusive(int fd, int flags)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | flags) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

// Removes the name only while holding the lock, and only when the name still holds the locked file: its
// writer may have renamed it over its target in the meantime.
bool RemoveIfStale(int dirFd, const std::string& name)
{
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && LockExclusive(fd, LOCK_NB) &&
        ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
        removed = ::unlinkat(dirFd, name.c_str(), 0) == 0;
    }
    ::close(fd);
    return removed;
}

} // namespace

namespace KelTempSibling {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return path.substr(0, slash == 0 ? 1 : slash);
}

Handle Create(const std::string& path, mode_t mode)
{
    static std::atomic<unsigned> counter{0};
    const std::string prefix = path + ".~" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        Handle handle;
        handle.path = prefix + std::to_string(counter++);
        handle.fd = ::open(handle.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (handle.fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return {};
        }
        // Where the file system has no locks, no remover can lock the file either, so it stays safe.
        LockExclusive(handle.fd, 0);
        // A remover that found the name before our lock unlinks it under its own lock; once ours is
        // granted, that shows as a file without links.
        struct stat st {};
        if (::fstat(handle.fd, &st) == 0 && st.st_nlink > 0) {
            return handle;
        }
        ::close(handle.fd);
    }
    return {};
}

bool IsTempNameOf(std::string_view name, std::string_view base)
{
    if (name.size() <= base.size() + 2 || name.substr(0, base.size()) != base ||
        name.substr(base.size(), 2) != ".~") {
        return false;
    }
    const std::string_view rest = name.substr(base.size() + 2);
    const std::size_t dash = rest.find('-');
    return dash != std::string_view::npos && AllDigits(rest.substr(0, dash)) &&
           AllDigits(rest.substr(dash + 1));
}

int RemoveStale(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(FolderOf(path).c_str());
    if (!dir) {
        return 0;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTempNameOf(entry->d_name, base)) {
            candidates.emplace_back(entry->d_name);
        }
    }
    int removed = 0;
    for (const std::string& name : candidates) {
        removed += RemoveIfStale(::dirfd(dir), name) ? 1 : 0;
    }
    ::closedir(dir);
    return removed;
}

} // namespace KelTempSibling
