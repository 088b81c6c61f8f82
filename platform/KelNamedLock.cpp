/*
 * Uses flock on one file per name to tell whether that name is already held. Create first tries
 * for the exclusive lock, notes whether it was refused, then settles on a shared lock that stays
 * until Release or the destructor closes the descriptor. Lock files are left on disk, so the lock,
 * not the file's existence, says that a name is taken.
 */
#include "platform/KelNamedLock.h"

#include "platform/KelUserDirs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

KelNamedLock::KelNamedLock(std::string lockDir) : m_dir(lockDir.empty() ? KelUserDirs::RuntimeDir() : lockDir)
{
}

KelNamedLock::~KelNamedLock()
{
    Release();
}

std::string KelNamedLock::LockFilePath(const std::string& name) const
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return {};
    }
    return m_dir + "/" + name + ".lock";
}

bool KelNamedLock::Create(const std::string& name)
{
    // Any earlier lock goes first, so a failed Create leaves the object holding nothing.
    Release();
    const std::string path = LockFilePath(name);
    if (path.empty()) {
        return false;
    }
    // Close-on-exec keeps a started program from inheriting the descriptor and, with it, the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    // Alone when the exclusive lock can be had; then every holder keeps it shared.
    bool existed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            ::close(fd);
            return false;
        }
        existed = true;
    }
    int rc;
    // A signal can interrupt this blocking call, so EINTR means try again.
    do {
        rc = ::flock(fd, LOCK_SH);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_existed = existed;
    return true;
}

void KelNamedLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_existed = false;
}

bool KelNamedLock::IsTakenByAnother(const std::string& name) const
{
    const std::string path = LockFilePath(name);
    if (path.empty()) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    // Every holder keeps a shared lock: the exclusive one is refused while any holder is left.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}
