#include "platform/KelFileIo.h"

#include "platform/KelTempSibling.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

constexpr int kMaxLinkHops = 40;

std::string ReadLink(const std::string& path)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            return {};
        }
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// The file the path names once links in its last component are followed; empty on a loop or an
// unreadable link. A dangling link gives the name its target would have.
std::string FollowLinks(std::string path)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        std::string target = ReadLink(path);
        if (target.empty()) {
            return {};
        }
        const std::size_t slash = path.rfind('/');
        if (target.front() != '/' && slash != std::string::npos) {
            target.insert(0, path, 0, slash + 1);
        }
        path = std::move(target);
    }
    return {};
}

// Root may write anything, but a file that its mode bits keep from everyone is read-only on purpose,
// and replacing it would surprise its owner as much as anyone else.
bool IsReadOnly(const std::string& path, const struct stat& st)
{
    if ((st.st_mode & 0222) == 0) {
        return true;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// A save by another user (root, mostly) must not take the file from its owner. Where the owner cannot
// be given, the group still may be.
void KeepOwner(int fd, const struct stat& old)
{
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) {
        return;
    }
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // The replacement belongs to this user; its mode is still the old file's.
    }
}

// A rename is durable only once its folder is. The new bytes are in place by then, so a failure here
// cannot be reported as a failed save.
void SyncFolder(const std::string& path)
{
    const int fd = ::open(KelTempSibling::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

namespace KelFileIo {

bool ReadFile(const std::string& path, std::string& out)
{
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) {
            break;
        }
        out.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

WriteResult ReplaceFile(const std::string& path, std::string_view bytes)
{
    const std::string target = FollowLinks(path);
    if (target.empty()) {
        return WriteResult::Failed;
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        return WriteResult::Failed;
    }
    if (exists && IsReadOnly(target, old)) {
        return WriteResult::ReadOnly;
    }
    KelTempSibling::RemoveStale(target);
    // Until it gets the old file's mode, the replacement of an existing file is readable by this user only.
    const KelTempSibling::Handle temp = KelTempSibling::Create(target, exists ? 0600 : 0666);
    if (temp.fd < 0) {
        return WriteResult::Failed;
    }
    bool ok = WriteAll(temp.fd, bytes);
    if (ok && exists) {
        KeepOwner(temp.fd, old);
        ok = ::fchmod(temp.fd, old.st_mode & 07777) == 0;
    }
    ok = ok && ::fsync(temp.fd) == 0;
    ok = ok && ::rename(temp.path.c_str(), target.c_str()) == 0;
    if (ok) {
        SyncFolder(target);
    } else {
        ::unlink(temp.path.c_str());
    }
    // Closed last: the lock must last as long as the temporary name does. The bytes were flushed by then.
    ::close(temp.fd);
    return ok ? WriteResult::Written : WriteResult::Failed;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    return ReplaceFile(path, bytes) == WriteResult::Written;
}

} // namespace KelFileIo
