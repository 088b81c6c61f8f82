#pragma once
// Runs part of a test on a small file system of its own: a tmpfs of a given size mounted on a folder in
// a child process with a mount namespace of its own (and a user namespace when not root), so nothing
// outside the child sees it and it goes with the child. This makes a full disk or a read-only mount
// that even root cannot write to. The body's EXPECT and ASSERT failures fail the calling test.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace KelPrivateMount {

namespace detail {

inline bool WriteText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && ok;
}

// Root needs a mount namespace only; anyone else becomes root of a user namespace first.
inline std::string EnterNamespaces()
{
    if (::unshare(CLONE_NEWNS) == 0) {
        return {};
    }
    const int rootError = errno;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return std::string("no mount namespace (") + std::strerror(rootError) + ") and no user namespace (" +
               std::strerror(errno) + ")";
    }
    if (!WriteText("/proc/self/setgroups", "deny") ||
        !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        return std::string("cannot map the user into its namespace: ") + std::strerror(errno);
    }
    return {};
}

inline std::string MountTmpfs(const std::string& folder, std::size_t sizeBytes)
{
    if (std::string reason = EnterNamespaces(); !reason.empty()) {
        return reason;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    }
    const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
    if (::mount("vosk-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    return {};
}

} // namespace detail

// Makes the tmpfs that Run mounted read-only; to be called inside the body.
inline bool RemountReadOnly(const std::string& folder)
{
    return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   nullptr) == 0;
}

// Fills the file system that holds `folder` until no byte more fits, with a file named `name`.
inline void Fill(const std::string& folder, const char* name = "filler")
{
    const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    std::size_t size = block.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, block.data(), size);
        if (n <= 0) {
            size = size > 1 ? size / 2 : 0;
        }
    }
    ::close(fd);
}

// Runs `body` in a child process with a tmpfs of `sizeBytes` on `folder` (an existing, empty folder).
// Where no such file system can be made, the test is skipped with the reason.
inline void Run(const std::string& folder, std::size_t sizeBytes, const std::function<void()>& body)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        GTEST_SKIP() << "no pipe: " << std::strerror(errno);
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        GTEST_SKIP() << "no child process: " << std::strerror(errno);
    }
    if (child == 0) {
        ::close(report[0]);
        const std::string reason = detail::MountTmpfs(folder, sizeBytes);
        if (!reason.empty()) {
            [[maybe_unused]] const ssize_t n = ::write(report[1], reason.data(), reason.size());
            ::_exit(2);
        }
        body();
        std::fflush(nullptr);
        // _exit: the parent's objects (temporary folders, the test itself) belong to the parent.
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(report[1]);
    std::string reason;
    char chunk[256];
    for (ssize_t n; (n = ::read(report[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        reason.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2 && !reason.empty()) {
        GTEST_SKIP() << "no file system of the test's own: " << reason;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part on the private file system failed (its messages are above), status " << status;
}

} // namespace KelPrivateMount
