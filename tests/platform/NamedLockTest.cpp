/*
 * Checks a lock known by a name and kept under a folder, which several holders may share: each
 * Create succeeds, and AlreadyExisted tells whether another holder was there at that moment. Each
 * test gets a fresh folder, so locks from other runs cannot change the answers.
 */
#include "platform/KelNamedLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class NamedLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/vosk-lock-XXXXXX";
        // mkdtemp writes the final name over the X's, which is why templ is a writable array and
        // m_dir is set only afterwards.
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_dir = templ;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string m_dir;
};

TEST_F(NamedLockTest, SecondHolderSeesTheFirstAndEveryHolderCounts)
{
    const std::string name = "VOSK is already running - Lantern Mutex";
    KelNamedLock first(m_dir);
    ASSERT_TRUE(first.Create(name));
    EXPECT_FALSE(first.AlreadyExisted());

    KelNamedLock second(m_dir);
    ASSERT_TRUE(second.Create(name));
    EXPECT_TRUE(second.AlreadyExisted());

    // With the first gone the second still holds it, so a third sees it too.
    first.Release();
    KelNamedLock third(m_dir);
    ASSERT_TRUE(third.Create(name));
    EXPECT_TRUE(third.AlreadyExisted());

    second.Release();
    third.Release();
    KelNamedLock fourth(m_dir);
    ASSERT_TRUE(fourth.Create(name));
    EXPECT_FALSE(fourth.AlreadyExisted());
}

TEST_F(NamedLockTest, LockGoesWithAProcessThatDies)
{
    const std::string name = "crash test";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KelNamedLock held(m_dir);
        const char ok = held.Create(name) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::_exit(3); // no destructor runs: as a crash leaves it
    }
    char ok = 0;
    // Blocks until the child has tried Create, so the lock was really held before the child goes.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    // The child must be gone before the next Create, or its lock could still count.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    KelNamedLock after(m_dir);
    ASSERT_TRUE(after.Create(name));
    EXPECT_FALSE(after.AlreadyExisted());
}

TEST_F(NamedLockTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    KelNamedLock lock(m_dir);
    for (const char* bad : {"", "..", ".", "a/b", "../escape"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(lock.Create(bad));
        EXPECT_FALSE(lock.IsHeld());
    }
    // A refused name does not spoil the object: it can still take a good one.
    EXPECT_TRUE(lock.Create("name"));
}

} // namespace
