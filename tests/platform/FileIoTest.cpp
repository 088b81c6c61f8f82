/*
 * These tests replace files inside temporary folders and then check the result code, the bytes,
 * the mode and owner, and the names left in the folder. The list of names matters as much as the
 * content, because it shows whether a temporary file stayed behind. Further cases cover symbolic
 * links, leftovers of earlier writers, a lock held by a save in progress and a full file system.
 * Some conditions depend on the system: changing the owner needs root, and the full disk is a
 * small private mount.
 */
#include "platform/KelFileIo.h"
#include "tests/support/KelPrivateMount.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using KelFileIo::ReplaceFile;
using KelFileIo::WriteResult;
using Names = std::vector<std::string>;

// Follows links and masks off the file type, keeping the permission, set-id and sticky bits. If
// stat fails, the test is marked as failed and the zeroed struct yields 0.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(ReplaceFile, ModeBitsDecideWhetherAFileMayBeReplaced)
{
    // As root too: a file whose bits let nobody write it is read-only on purpose.
    const struct {
        mode_t mode;
        WriteResult result;
    } cases[] = {{0444, WriteResult::ReadOnly}, {0400, WriteResult::ReadOnly}, {0000, WriteResult::ReadOnly},
                 {0555, WriteResult::ReadOnly}, {0644, WriteResult::Written},  {0600, WriteResult::Written},
                 {0660, WriteResult::Written},  {0200, WriteResult::Written}};
    // One write bit is enough: 0200 can be replaced although nobody may read it, while 0555 is
    // refused despite its other bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode);
        KelTempDir dir;
        const std::string path = dir / "song.kel";
        KelTempDir::WriteBytes(path, "previous");
        // Set after the first write, which a read-only mode would block for an ordinary user.
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(ReplaceFile(path, "new bytes"), c.result);
        EXPECT_EQ(ModeOf(path), c.mode);
        EXPECT_EQ(KelTempDir::Names(dir.Path()), Names{"song.kel"});
        // Makes the file readable again for the check below, as 0000 and 0200 would stop an
        // ordinary user. The mode has to be checked before this.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(KelTempDir::ReadBytes(path), c.result == WriteResult::Written ? "new bytes" : "previous");
    }
}

TEST(ReplaceFile, ReplacementKeepsTheOwnerOfAnotherUsersFile)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    KelTempDir dir;
    const std::string path = dir / "song.kel";
    KelTempDir::WriteBytes(path, "previous");
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(ReplaceFile(path, "new bytes"), WriteResult::Written);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The writer is root, so a file newly created in place of the old one would belong to root
    // unless the owner is carried over.
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4343u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(KelTempDir::ReadBytes(path), "new bytes");
}

TEST(ReplaceFile, LinksAreFollowedAndStayLinks)
{
    struct Link {
        std::string name;
        std::string target;
        bool absolute = false; // the target below the test's folder, as an absolute path
    };
    // The field "written" names the file that must end up with the new bytes. In the dangling case
    // that file does not exist yet, so it is created and the old real/song.kel stays beside it.
    const struct {
        const char* what;
        std::string saved;
        std::vector<Link> links;
        std::string written;
        Names real; // what the real folder holds afterwards
    } cases[] = {
        {"relative", "song.kel", {{"song.kel", "real/song.kel"}}, "real/song.kel", {"song.kel"}},
        {"absolute", "song.kel", {{"song.kel", "real/song.kel", true}}, "real/song.kel", {"song.kel"}},
        {"chain",
         "song.kel",
         {{"song.kel", "mid.kel"}, {"mid.kel", "real/song.kel"}},
         "real/song.kel",
         {"song.kel"}},
        {"relative to the link's folder",
         "links/song.kel",
         {{"links/song.kel", "../real/song.kel"}},
         "real/song.kel",
         {"song.kel"}},
        {"dangling", "song.kel", {{"song.kel", "real/new.kel"}}, "real/new.kel", {"new.kel", "song.kel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KelTempDir dir;
        KelTempDir::WriteBytes(dir / "real/song.kel", "previous");
        fs::create_directories(dir / "links");
        // The text stored in the link. A relative text counts from the folder the link lies in,
        // not from the working directory: "../real/song.kel" in links leads to real.
        const auto text = [&](const Link& link) { return link.absolute ? dir / link.target : link.target; };
        for (const Link& link : c.links) {
            fs::create_symlink(text(link), dir / link.name);
        }
        ASSERT_EQ(ReplaceFile(dir / c.saved, "new bytes"), WriteResult::Written);
        for (const Link& link : c.links) {
            ASSERT_TRUE(fs::is_symlink(dir / link.name)) << link.name;
            // Comparing the stored text shows that the link was neither rewritten nor pointed
            // elsewhere.
            EXPECT_EQ(fs::read_symlink(dir / link.name).string(), text(link));
        }
        EXPECT_EQ(KelTempDir::ReadBytes(dir / c.written), "new bytes");
        EXPECT_EQ(KelTempDir::Names(dir / "real"), c.real);
    }
}

TEST(ReplaceFile, LinkLoopWritesNothing)
{
    KelTempDir dir;
    // Each link names the other, so following them never reaches a file. The call must give up,
    // with both links left in place.
    fs::create_symlink("b.kel", dir / "a.kel");
    fs::create_symlink("a.kel", dir / "b.kel");
    EXPECT_EQ(ReplaceFile(dir / "a.kel", "new bytes"), WriteResult::Failed);
    EXPECT_EQ(KelTempDir::Names(dir.Path()), (Names{"a.kel", "b.kel"}));
    EXPECT_TRUE(fs::is_symlink(dir / "a.kel"));
}

TEST(ReplaceFile, RemovesOnlyTheTemporaryFilesThatDeadWritersLeft)
{
    // A leftover is the full name of the saved file, then ".~", digits, "-" and digits, with
    // nothing after them. So "song.kel.~1-17" goes, while "song.kel.~42-" lacks the second number
    // and "song.kel.bak.~4242-0" belongs to another file.
    const struct {
        const char* name;
        bool stale;
    } cases[] = {
        {"song.kel.~4242-0", true},   {"song.kel.~1-17", true},     {"song.kel.~4242-0x", false},
        {"song.kel.~backup", false},  {"song.kel.~-0", false},      {"song.kel.~42-", false},
        {"song.kel~4242-0", false},   {"other.kel.~4242-0", false}, {"song.kel.bak.~4242-0", false},
        {"xsong.kel.~4242-0", false},
    };
    KelTempDir dir;
    const std::string path = dir / "song.kel";
    KelTempDir::WriteBytes(path, "previous");
    Names kept = {"song.kel"};
    for (const auto& c : cases) {
        KelTempDir::WriteBytes(dir / c.name, "VOSK\x11");
        if (!c.stale) {
            kept.push_back(c.name);
        }
    }
    // A save in progress holds its lock; a folder or a link of the same form is nobody's temporary file.
    KelTempDir::WriteBytes(dir / "song.kel.~4243-0", "being written");
    const int writer = ::open((dir / "song.kel.~4243-0").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // A flock lock belongs to the open file description, so it also blocks a separate open in this
    // same process. The descriptor must stay open until ReplaceFile has returned, since closing it
    // releases the lock.
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    fs::create_directories(dir / "song.kel.~4244-0");
    KelTempDir::WriteBytes(dir / "elsewhere/precious", "precious");
    // Neither the link nor the file it points to may be removed.
    fs::create_symlink(dir / "elsewhere/precious", dir / "song.kel.~4245-0");
    kept.insert(kept.end(), {"elsewhere", "song.kel.~4243-0", "song.kel.~4244-0", "song.kel.~4245-0"});
    // The lists are compared element by element, so the order has to match as well.
    std::sort(kept.begin(), kept.end());

    ASSERT_EQ(ReplaceFile(path, "new bytes"), WriteResult::Written);
    ::close(writer);
    EXPECT_EQ(KelTempDir::Names(dir.Path()), kept);
    EXPECT_EQ(KelTempDir::ReadBytes(path), "new bytes");
    EXPECT_EQ(KelTempDir::ReadBytes(dir / "song.kel.~4243-0"), "being written");
    EXPECT_EQ(KelTempDir::ReadBytes(dir / "elsewhere/precious"), "precious");
}

TEST(ReplaceFile, FullFileSystemKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    KelTempDir dir;
    const std::string folder = dir / "small";
    fs::create_directories(folder);
    KelPrivateMount::Run(folder, 64 * 1024, [&] {
        const std::string path = folder + "/song.kel";
        KelTempDir::WriteBytes(path, "previous");
        // Filled only after the old file is written, so that file has its space and the 16384 new
        // bytes do not.
        KelPrivateMount::Fill(folder);
        EXPECT_EQ(ReplaceFile(path, std::string(16384, 'n')), WriteResult::Failed);
        EXPECT_EQ(ReplaceFile(folder + "/new.kel", std::string(16384, 'n')), WriteResult::Failed);
        EXPECT_EQ(KelTempDir::ReadBytes(path), "previous");
        // With just these two names left, neither a temporary file nor a partly written new.kel
        // remains.
        EXPECT_EQ(KelTempDir::Names(folder), (Names{"filler", "song.kel"}));
    });
}

} // namespace
