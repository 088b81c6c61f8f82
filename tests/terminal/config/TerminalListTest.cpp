// The terminal files of a "conf" folder: which names count, reading and rescanning with their refusals,
// the sort orders, the rewrite that keeps the old file when it fails, and the image check before a
// document takes a terminal.
#include "core/KelArchive.h"
#include "resources/strings/KelMessages.h"
#include "terminal/config/KelTerminalList.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The width is the part that tests vary to tell two versions of the same terminal apart.
KelDisplayConfig Terminal(const std::string& name, std::int32_t width = 120)
{
    KelDisplayConfig c;
    c.SetName(name);
    c.SetDisplaySize({width, 160});
    return c;
}

// The fatal ASSERT needs a function returning void, and it leaves only this helper: the calling
// test goes on after a failure.
void WriteTerminal(const fs::path& path, const KelDisplayConfig& config)
{
    std::string error;
    ASSERT_TRUE(KelWriteTerminalFile(path.string(), config, error)) << error;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets access and modification time alike, in seconds. Files written one right after another could
// otherwise have times too close to sort by.
void SetTime(const fs::path& path, std::time_t when)
{
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

std::vector<std::string> Names(const std::vector<KelTerminalListEntry*>& rows)
{
    std::vector<std::string> out;
    for (const KelTerminalListEntry* e : rows) {
        out.push_back(e->config.GetName());
    }
    return out;
}

} // namespace

// The extension counts in any case, but it must be the end of the name and have something before
// it: ".cfg" alone is no terminal.
TEST(TerminalList, FileNamesEndInCfgInAnyCase)
{
    const struct {
        const char* name;
        bool terminal;
    } cases[] = {
        {"phone.cfg", true}, {"PHONE.CFG", true}, {"a.Cfg", true},     {"phone.cfgx", false},
        {"phone.txt", false}, {".cfg", false},    {"phonecfg", false}, {"x.cfg.bak", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KelIsTerminalFileName(c.name), c.terminal) << c.name;
    }
}

TEST(TerminalList, ReloadReadsEveryTerminalFileAndSkipsBrokenOnes)
{
    KelTempDir dir;
    const fs::path conf = KelTerminalFolderOf(dir.Path());
    ASSERT_TRUE(KelEnsureTerminalFolder(conf.string()));
    WriteTerminal(conf / "one.cfg", Terminal("One"));
    // Another terminal on a case-sensitive file system, not the same file.
    WriteTerminal(conf / "One.CFG", Terminal("Other"));
    // The tag is wrong, so this file is refused with a message, whereas the empty one below runs
    // out of bytes and is dropped silently.
    std::ofstream(conf / "bad.cfg", std::ios::binary) << "XXXXnot a terminal record";
    std::ofstream(conf / "empty.cfg", std::ios::binary);
    WriteTerminal(conf / "note.txt", Terminal("Not listed"));

    KelMessageRecorder messages;
    KelTerminalList list(conf.string());
    ASSERT_TRUE(list.Reload());
    ASSERT_EQ(list.Entries().size(), 2u);
    // Capital letters sort before small ones in byte order, so One.CFG comes ahead of one.cfg.
    EXPECT_EQ(list.Entries()[0]->path, (conf / "One.CFG").string());
    EXPECT_EQ(list.Entries()[1]->path, (conf / "one.cfg").string());
    EXPECT_EQ(list.Entries()[1]->config.GetName(), "One");
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010}) << "the wrong tag only; a cut file says nothing";
    // Reloading does not choose an entry; that is left to the caller.
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_TRUE(list.SelectByPath((conf / "one.cfg").string()));
    EXPECT_FALSE(list.SelectByPath((conf / "ONE.cfg").string())) << "paths compare exactly";
    // The refused selection just before must not disturb the entry that was already current.
    EXPECT_EQ(list.Current()->config.GetName(), "One");

    KelTerminalList missing((fs::path(dir.Path()) / "nowhere").string());
    EXPECT_FALSE(missing.Reload());
    EXPECT_TRUE(missing.Entries().empty());
}

// A rescan keeps the entries it already has and updates them in place. It treats a file that has
// vanished differently from one that is there but cannot be read.
TEST(TerminalList, RescanUpdatesAddsAndDropsUnreadableButKeepsVanishedFiles)
{
    KelTempDir dir;
    const fs::path conf = KelTerminalFolderOf(dir.Path());
    ASSERT_TRUE(KelEnsureTerminalFolder(conf.string()));
    WriteTerminal(conf / "a.cfg", Terminal("A"));
    WriteTerminal(conf / "b.cfg", Terminal("B"));
    WriteTerminal(conf / "c.cfg", Terminal("C"));
    KelTerminalList list(conf.string());
    ASSERT_TRUE(list.Reload());
    ASSERT_TRUE(list.SelectByPath((conf / "c.cfg").string()));
    // The address is kept to show that the rescan fills this same entry again, so pointers held
    // elsewhere stay usable.
    KelTerminalListEntry* a = list.Find((conf / "a.cfg").string());

    WriteTerminal(conf / "a.cfg", Terminal("A", 240));
    fs::remove(conf / "b.cfg");
    // The tag is right but nothing follows it, so the read fails at the count.
    std::ofstream(conf / "c.cfg", std::ios::binary | std::ios::trunc) << "CDCF";
    WriteTerminal(conf / "d.cfg", Terminal("D"));
    KelMessageRecorder messages;
    list.Rescan();
    ASSERT_EQ(list.Find((conf / "a.cfg").string()), a) << "the same entry, read again";
    EXPECT_EQ(a->config.GetDisplaySize().width, 240);
    EXPECT_NE(list.Find((conf / "b.cfg").string()), nullptr) << "a vanished file keeps its entry";
    EXPECT_EQ(list.Find((conf / "c.cfg").string()), nullptr) << "an unreadable file loses it";
    EXPECT_EQ(list.Current(), nullptr) << "and is no longer current";
    // The three are a, the vanished b and the new d; c was dropped.
    ASSERT_EQ(list.Entries().size(), 3u);
    EXPECT_EQ(list.Entries().back()->config.GetName(), "D") << "a new file at the end";
}

// Stored orders are clamped to 0 to 4, so 7 gives 4 and -2 gives 0, and clicking runs through the
// five in a circle. LayOut then sorts, numbers the rows and picks the current entry in one call.
TEST(TerminalList, SortOrdersStoredClickedAndLaidOut)
{
    const struct {
        long stored;
        int order;
    } stored[] = {{7, 4}, {-2, 0}, {0, 0}, {3, 3}, {4, 4}};
    for (const auto& c : stored) {
        EXPECT_EQ(KelClampTerminalSortOrder(c.stored), c.order) << c.stored;
    }
    int order = 4;
    for (int click = 0; click < 5; ++click) {
        order = KelNextTerminalSortOrder(order);
    }
    EXPECT_EQ(order, 4) << "five clicks come back";

    KelTempDir dir;
    const fs::path conf = dir.Path();
    // Names against file times: b oldest, then a, then C.
    WriteTerminal(conf / "1.cfg", Terminal("beta"));
    WriteTerminal(conf / "2.cfg", Terminal("alpha"));
    WriteTerminal(conf / "3.cfg", Terminal("Charlie"));
    SetTime(conf / "1.cfg", 1000);
    SetTime(conf / "2.cfg", 2000);
    SetTime(conf / "3.cfg", 3000);
    KelTerminalList list(conf.string());
    ASSERT_TRUE(list.Reload());
    const struct {
        int order;
        std::vector<std::string> names;
    } layouts[] = {
        {0, {"alpha", "beta", "Charlie"}}, {1, {"Charlie", "beta", "alpha"}}, {2, {"beta", "alpha", "Charlie"}},
        {3, {"Charlie", "alpha", "beta"}}, {4, {"alpha", "beta", "Charlie"}},
    };
    for (const auto& c : layouts) {
        SCOPED_TRACE(c.order);
        const std::vector<KelTerminalListEntry*> rows = list.LayOut(c.order, (conf / "1.cfg").string());
        EXPECT_EQ(Names(rows), c.names);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The row number stored in an entry must match its place in the result after each new
            // layout.
            EXPECT_EQ(rows[i]->row, static_cast<std::int32_t>(i));
        }
        ASSERT_NE(list.Current(), nullptr);
        EXPECT_EQ(list.Current()->config.GetName(), "beta") << "the kept path stays current";
    }
    // If no entry has the path to keep, nothing is current afterwards, even though an entry was
    // current before.
    list.LayOut(0, (conf / "gone.cfg").string());
    EXPECT_EQ(list.Current(), nullptr);
}

TEST(TerminalList, ARewriteThatFailsKeepsTheOldFile)
{
    KelTempDir dir;
    const fs::path file = fs::path(dir.Path()) / "phone.cfg";
    WriteTerminal(file, Terminal("Phone"));
    // A read normalises the rectangle part: compare with what a read gives.
    KelDisplayConfig back;
    ASSERT_TRUE(KelReadTerminalFile(file.string(), back));
    EXPECT_EQ(back.GetName(), "Phone");
    EXPECT_FALSE(KelIsTerminalFileDifferent(file.string(), back));
    KelDisplayConfig wider = back;
    wider.SetDisplaySize({240, 160});
    EXPECT_TRUE(KelIsTerminalFileDifferent(file.string(), wider));
    // There is nothing on disk to compare with, so the answer must be that saving is needed.
    EXPECT_TRUE(KelIsTerminalFileDifferent((fs::path(dir.Path()) / "deleted.cfg").string(), back))
        << "a file deleted meanwhile counts as changed";

    const std::string before = FileBytes(file);
    // A read-only file makes the rewrite fail. This needs a user who is bound by file permissions.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(KelWriteTerminalFile(file.string(), Terminal("Phone", 240), error));
    EXPECT_FALSE(error.empty());
    // The error text is limited to 255 characters.
    EXPECT_LE(error.size(), 255u);
    EXPECT_EQ(FileBytes(file), before) << "byte for byte";
    ::chmod(file.c_str(), 0644);
}

// The result is 0 when the terminal can be taken and otherwise the message to show. Sizes equal to
// the maximum still fit: 200 by 100 passes, while 201 in width or 101 in height is refused.
// Without any image the sizes are not looked at.
TEST(TerminalList, ADocumentTakesATerminalOnlyWhenItsImagesFit)
{
    KelDisplayConfig c;
    c.SetMaxImageSize({200, 100});
    const struct {
        bool anyImage;
        std::int32_t width, height;
        std::uint32_t result;
    } cases[] = {
        {false, 0, 0, 0}, {true, 200, 100, 0}, {true, 201, 100, 25027}, {true, 10, 101, 25027}, {false, 999, 999, 0},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(KelCheckTerminalImages(c, k.anyImage, k.width, k.height), k.result) << k.width << "x" << k.height;
    }
}
