#pragma once
// A named mutex of the program across processes: a lock file in the runtime folder, named after the
// mutex. Every holder keeps a shared lock, so a new holder can tell whether another process holds it
// already; the lock goes with the process, also when it crashes.

#include <string>

class KelNamedLock {
public:
    // lockDir: the folder of the lock files (the runtime folder by default).
    explicit KelNamedLock(std::string lockDir = {});
    ~KelNamedLock();
    KelNamedLock(const KelNamedLock&) = delete;
    KelNamedLock& operator=(const KelNamedLock&) = delete;

    // Takes the lock of that name; false when the lock file cannot be opened or locked. After success,
    // AlreadyExisted tells whether another holder had it.
    bool Create(const std::string& name);
    bool AlreadyExisted() const { return m_existed; }
    bool IsHeld() const { return m_fd >= 0; }
    void Release();
    // Whether some holder other than this object (another process, or another lock object) holds the
    // lock of that name; nothing is created.
    bool IsTakenByAnother(const std::string& name) const;

    // The lock file of a name; names with a path separator are refused (empty).
    std::string LockFilePath(const std::string& name) const;

private:
    std::string m_dir;
    int m_fd = -1;
    bool m_existed = false;
};
