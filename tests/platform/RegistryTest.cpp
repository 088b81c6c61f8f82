/*
 * Checks a registry kept in an ini file, where a key's path is a section name and its values are
 * the lines of that section. Paths match without regard to case, and a trailing backslash makes no
 * difference. The recent file list works on top of such a registry: it changes in memory and goes
 * to or from a subkey only through WriteList and ReadList.
 */
#include "platform/KelRegistry.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

namespace {

const char kApp[] = "Software\\KORVEN\\VOSK";

class Registry : public ::testing::Test {
protected:
    std::string File() const { return m_dir / "config/vosk/registry.ini"; }
    KelTempDir m_dir;
};

} // namespace

TEST_F(Registry, KeysExistByTheirSectionOrASubkey)
{
    KelRegistry reg(File());
    EXPECT_FALSE(reg.KeyExists(kApp));
    // Only the deepest key is created; its parents exist because a section's path runs through
    // them.
    ASSERT_TRUE(reg.CreateKey("Software\\KORVEN\\VOSK\\Tool Bars\\Group 1"));
    EXPECT_TRUE(reg.KeyExists("software\\korven\\vosk"));
    EXPECT_TRUE(reg.KeyExists("Software\\KORVEN\\VOSK\\Tool Bars\\"));
    // A parent has to end at a backslash: VOS is the start of VOSK as text, but not a key above
    // it.
    EXPECT_FALSE(reg.KeyExists("Software\\KORVEN\\VOS"));
    // Direct children only: Group 1 lies one level deeper and is not listed.
    EXPECT_EQ(reg.SubkeyNames(kApp), std::vector<std::string>{"Tool Bars"});
}

TEST_F(Registry, DeletingAKeyTakesItsSubkeysOnly)
{
    // The key's own section is spelled in another case and stands between its subkeys.
    // TempSetOther begins with the same text but is a sibling, so it has to stay.
    KelTempDir::WriteBytes(File(), "[Software\\KORVEN\\VOSK]\r\nkeep=1\r\n"
                                   "[Software\\KORVEN\\VOSK\\TempSet\\Inner\\Deep]\r\nx=1\r\n"
                                   "[software\\korven\\vosk\\tempset]\r\n"
                                   "[Software\\KORVEN\\VOSK\\TempSetOther]\r\ny=2\r\n"
                                   "[Software\\KORVEN\\VOSK\\TempSet\\Inner]\r\n");
    KelRegistry reg(File());
    ASSERT_TRUE(reg.KeyExists("Software\\KORVEN\\VOSK\\TempSet"));
    EXPECT_TRUE(reg.DeleteKeyTree("Software\\KORVEN\\VOSK\\TempSet"));
    EXPECT_FALSE(reg.KeyExists("Software\\KORVEN\\VOSK\\TempSet"));
    EXPECT_EQ(KelTempDir::ReadBytes(File()),
              "[Software\\KORVEN\\VOSK]\r\nkeep=1\r\n[Software\\KORVEN\\VOSK\\TempSetOther]\r\ny=2\r\n");
    EXPECT_TRUE(reg.DeleteKeyTree("Software\\KORVEN\\VOSK\\TempSet")); // gone already: still gone
    // A lone backslash names no key, so this is a failure and not a key that is already gone.
    EXPECT_FALSE(reg.DeleteKeyTree("\\"));
}

TEST_F(Registry, ValuesLiveInTheKeysSection)
{
    KelRegistry reg(File()); // its folder does not exist yet
    ASSERT_TRUE(reg.SetInt(kApp, "Width", 640));
    ASSERT_TRUE(reg.SetString("Software\\KORVEN\\VOSK\\", "Layout", "a;b"));
    EXPECT_EQ(reg.GetInt("software\\korven\\vosk", "width", 0), 640);
    EXPECT_EQ(reg.GetString(kApp, "Layout", ""), "a;b");
    EXPECT_TRUE(reg.DeleteValue(kApp, "Width"));
    EXPECT_EQ(reg.GetInt(kApp, "Width", -1), -1);
}

TEST_F(Registry, RecentFileListKeepsFourNewestFirst)
{
    KelRegistry reg(File());
    KelRecentFileList list(reg, kApp);
    // After five adds the list is e, d, c, b, with a pushed off the end. Adding c again moves it
    // to the front instead of doubling it: c, e, d, b.
    for (const char* path : {"/a.kel", "/b.kel", "/c.kel", "/d.kel", "/e.kel", "/c.kel"}) {
        list.Add(path);
    }
    ASSERT_EQ(list.Size(), 4u);
    const char* expected[] = {"/c.kel", "/e.kel", "/d.kel", "/b.kel"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.At(i), expected[i]);
    }
    // Index 1 is e, so c, d, b remain. Stored names count from 1, which puts b in File3 and leaves
    // no File4.
    list.Remove(1);
    ASSERT_TRUE(list.WriteList());
    EXPECT_EQ(reg.GetString("Software\\KORVEN\\VOSK\\Recent File List", "File3", ""), "/b.kel");
    EXPECT_EQ(reg.GetString("Software\\KORVEN\\VOSK\\Recent File List", "File4", "none"), "none");

    KelRecentFileList again(reg, kApp);
    again.ReadList();
    EXPECT_EQ(again.At(0), "/c.kel");
    EXPECT_EQ(again.At(1), "/d.kel");
    EXPECT_EQ(again.At(2), "/b.kel");
    EXPECT_EQ(again.At(3), "");
}

TEST_F(Registry, KeyThatCannotBeDeletedIsReportedAsStaying)
{
    // The file reads, but no temporary file can be made beside a name this long, so it cannot be rewritten.
    const std::string file = m_dir / std::string(250, 'r');
    KelTempDir::WriteBytes(file, "[Software\\KORVEN\\VOSK\\TempSet]\r\n");
    KelRegistry reg(file);
    ASSERT_TRUE(reg.KeyExists("Software\\KORVEN\\VOSK\\TempSet"));
    EXPECT_FALSE(reg.DeleteKeyTree("Software\\KORVEN\\VOSK\\TempSet"));
    EXPECT_TRUE(reg.KeyExists("Software\\KORVEN\\VOSK\\TempSet"));
}
