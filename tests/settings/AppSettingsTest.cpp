/*
 * Checks reading and writing of settings through KelAppSettings, whose values live in the Vosk.ini
 * of the chosen edition's folder. The fixture builds a temporary home, then the settings object,
 * then selects an edition; without a valid edition there is no ini file to use. Tests either go
 * through the settings object both ways or put raw bytes in the file with Store and read them
 * through the object, which must see the new content each time. Counted structs need two keys that
 * agree, the struct and its byte count.
 */
#include "KelTestHome.h"
#include "app/settings/KelAppSettings.h"
#include "app/settings/KelEditionInfo.h"
#include "app/settings/KelProgramFolder.h"
#include "platform/KelProfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Gives each test fresh settings on the Pellinor edition. Ini follows the edition chosen at the
// time of the call, so a test that switches edition also changes the file that Store writes.
class AppSettings : public ::testing::Test {
protected:
    AppSettings() : m_settings(VOSK_SHIPPED_DATA_DIR) { m_settings.SetEdition(kKelEditionPellinor); }

    std::string Ini() const { return m_settings.GetEditionDir() + "/Vosk.ini"; }
    void Store(std::string_view bytes) const { KelTempDir::WriteBytes(Ini(), bytes); }

    // Must stay declared before m_settings: members are built in this order, and the settings
    // object finds its folders through the environment that m_home sets. On the way out the
    // settings object goes first.
    KelTestHome m_home;
    KelAppSettings m_settings;
};

} // namespace

TEST_F(AppSettings, EditionFolderFollowsTheChosenEdition)
{
    for (const KelEditionInfo& row : KelEditionRows()) {
        SCOPED_TRACE(row.code);
        m_settings.SetEdition(row.editionCode);
        EXPECT_EQ(m_settings.GetEditionDir(), m_home.AppDir() + "/" + row.code);
        m_settings.WriteIniInt("Setting", "Edition", row.editionCode);
        // Read through KelProfile with a full path, so the check doesn't depend on the settings
        // object finding its own file.
        EXPECT_EQ(KelProfile::GetInt(m_home.AppDir() + "/" + row.code + "/Vosk.ini", "Setting", "Edition", 0),
                  row.editionCode);
    }
    // No such edition: no folder, every setting at its default, and nothing written anywhere.
    m_settings.SetEdition(17);
    // An empty folder name joined with the file name would give /Vosk.ini at the file system root,
    // hence the last check below.
    EXPECT_EQ(m_settings.GetEditionDir(), "");
    m_settings.WriteIniInt("Setting", "Edition", 1);
    EXPECT_EQ(m_settings.ReadIniInt("Setting", "Edition", -5), -5);
    EXPECT_FALSE(fs::exists(m_home.AppDir() + "/Vosk.ini"));
    EXPECT_FALSE(fs::exists("/Vosk.ini"));
}

TEST_F(AppSettings, ShippedDefaultsReadBack)
{
    EXPECT_EQ(m_settings.ReadIniInt("Main Window", "Real Quantize Time", 0), 50);
    EXPECT_EQ(m_settings.ReadIniInt("Emulator", "Volume", 0), 100);
    // The key is present with an empty value, so the default x must not come back. Only a missing
    // key, as on the next line, gives the default.
    EXPECT_EQ(m_settings.ReadIniString("Setting", "file path", "x"), "");
    EXPECT_EQ(m_settings.ReadIniString("Setting", "missing", "fallback"), "fallback");
}

TEST_F(AppSettings, StringsAreCutTo1022Bytes)
{
    m_settings.WriteIniString("Setting", "long", std::string(1500, 'a'));
    EXPECT_EQ(m_settings.ReadIniString("Setting", "long", ""), std::string(1022, 'a'));
    m_settings.WriteIniText("Setting", "text", "plain");
    EXPECT_EQ(m_settings.ReadIniString("Setting", "text", ""), "plain");
    // A null text leaves the key as if missing, so the next read gives its default rather than
    // plain or an empty string.
    m_settings.WriteIniText("Setting", "text", nullptr);
    EXPECT_EQ(m_settings.ReadIniString("Setting", "text", "gone"), "gone");
}

TEST_F(AppSettings, StructsRoundTripOnlyAtTheirSize)
{
    struct Layout {
        std::int32_t x, y;
        std::uint8_t flags[3];
    } in{-2, 300, {1, 2, 3}}, out{};
    m_settings.WriteIniStruct("Main Window", "Layout", &in, sizeof in);
    ASSERT_TRUE(m_settings.ReadIniStruct("Main Window", "Layout", &out, sizeof out));
    // Comparing the raw memory also covers the padding after flags, which is stored with the rest
    // because the whole sizeof is written.
    EXPECT_EQ(0, std::memcmp(&in, &out, sizeof in));
    // Even a buffer one byte too small is refused; nothing is cut to fit.
    EXPECT_FALSE(m_settings.ReadIniStruct("Main Window", "Layout", &out, sizeof out - 1));
}

TEST_F(AppSettings, CountedStructKeepsTextExactly)
{
    // Blanks at the ends, quotes, line breaks, semicolons and brackets can all upset plain ini
    // text. The struct is stored as hex digits, so none of them reaches the file as such. The last
    // entry is the longest text that comes back whole.
    const std::string texts[] = {
        "ends in a blank ",
        "  leading blanks",
        "two\r\nlines\nand a bare break",
        "\"quoted\" and 'single'",
        "; not a comment = [not a section]",
        "\x82\xa0\x93\xfa\x96\x7b", // Shift-JIS bytes stay bytes
        "",
        std::string(1022, 'z'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        m_settings.WriteIniCountedStruct("Contents Info", "Title", text);
        // The count is in bytes, not characters: the Shift-JIS entry counts as 6.
        EXPECT_EQ(m_settings.ReadIniInt("Contents Info", "TitleNum", -1), static_cast<int>(text.size()));
        EXPECT_EQ(m_settings.ReadIniCountedStruct("Contents Info", "Title"), text);
    }
}

TEST_F(AppSettings, CountedStructLongerThanTheBufferIsCheckedThenCut)
{
    const std::string text = std::string(1500, 'q') + "end";
    m_settings.WriteIniCountedStruct("Contents Info", "Memo", text);
    EXPECT_EQ(m_settings.ReadIniCountedStruct("Contents Info", "Memo"), std::string(1022, 'q'));

    // Same length, one byte changed without its checksum: the whole struct is refused.
    std::string file = KelTempDir::ReadBytes(Ini());
    // Two hex digits stand for one byte, so this is the first digit of byte 1400. That lies beyond
    // the 1022 bytes returned, which shows that the checksum is verified over the full struct
    // before the cut. The digit goes from 7 (q is 0x71) to 0.
    const std::size_t pos = file.find("Memo=") + 5 + 2 * 1400;
    file[pos] = file[pos] == '0' ? '1' : '0';
    Store(file);
    EXPECT_EQ(m_settings.ReadIniCountedStruct("Contents Info", "Memo"), "");
}

TEST_F(AppSettings, MalformedCountedStructGivesTheEmptyString)
{
    // %N is a placeholder for the count, so the cases built by the helper below differ in that one
    // value and share a valid struct.
    const std::string abc = "[S]\r\nTNum=%N\r\nT=" + KelProfile::EncodeStruct("abc", 3) + "\r\n";
    auto with = [&](const std::string& num) {
        std::string s = abc;
        s.replace(s.find("%N"), 2, num);
        return s;
    };
    struct Case {
        const char* what;
        std::string file;
        const char* expected;
    };
    // The bytes of abc add up to 0x126, so a valid checksum is 26 and the 00 in the bad checksum
    // case is wrong. A count that differs from the struct's size in either direction gives an
    // empty string. A zero byte inside a valid struct isn't an error; it just ends the text.
    const Case cases[] = {
        {"well formed", with("3"), "abc"},
        {"count missing", "[S]\r\nT=" + KelProfile::EncodeStruct("abc", 3) + "\r\n", ""},
        {"count not a number", with("abc"), ""},
        {"count with trailing junk", with("3x"), ""},
        {"negative count", with("-3"), ""},
        {"count too short", with("2"), ""},
        {"count too long", with("4"), ""},
        {"huge count", with("2147483647"), ""},
        {"count past 32 bits", with("99999999999999999999"), ""},
        {"bad checksum", "[S]\r\nTNum=3\r\nT=61626300\r\n", ""},
        {"bad hex", "[S]\r\nTNum=3\r\nT=6162XY26\r\n", ""},
        {"odd length", "[S]\r\nTNum=3\r\nT=616263260\r\n", ""},
        {"truncated file", "[S]\r\nTNum=3\r\nT=6162", ""},
        {"struct missing", "[S]\r\nTNum=3\r\n", ""},
        {"text stops at a zero byte", "[S]\r\nTNum=3\r\nT=" + KelProfile::EncodeStruct("a\0c", 3) + "\r\n",
         "a"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the whole file, so nothing from the previous case is left behind.
        Store(c.file);
        EXPECT_EQ(m_settings.ReadIniCountedStruct("S", "T"), c.expected);
    }
}

TEST_F(AppSettings, LastFolderFallsBackToTheDesktop)
{
    const std::string kept = m_home / "projects";
    fs::create_directories(kept);
    const std::string removed = m_home / "removed";
    fs::create_directories(removed);
    KelTempDir::WriteBytes(m_home / "file.kel", "x");
    struct Case {
        const char* what;
        std::string stored;
        std::string expected;
    };
    // A path counts as usable if it exists at all, so a stored file is returned like a folder. The
    // fallback applies to the removed folder and to the empty value.
    const Case cases[] = {
        {"existing folder", kept, kept},
        {"existing file", m_home / "file.kel", m_home / "file.kel"},
        {"removed folder", removed, m_home.Desktop()},
        {"empty", "", m_home.Desktop()},
    };
    fs::remove(removed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_settings.SetLastFolder(c.stored);
        m_settings.SetQuorFolder(c.stored);
        EXPECT_EQ(m_settings.GetLastFolder(), c.expected);
        EXPECT_EQ(m_settings.GetQuorFolder(), c.expected);
    }
    // The last case stored an empty value, and it is still empty: the desktop is worked out on
    // reading and isn't written back. The ? default tells an empty value from a missing key.
    EXPECT_EQ(KelProfile::GetString(Ini(), "Setting", "file path", "?"), "");
    m_settings.SetLastFolder(kept);
    m_settings.SetQuorFolder(m_home.Desktop());
    EXPECT_EQ(m_settings.GetLastFolder(), kept); // the two keys are apart
}

TEST(FileExistsTest, FindsFilesAndFoldersAlike)
{
    KelTempDir dir;
    // The file is empty on purpose: existence must not depend on its size.
    KelTempDir::WriteBytes(dir / "f", "");
    EXPECT_TRUE(FileExists(dir.Path()));
    EXPECT_TRUE(FileExists(dir / "f"));
    EXPECT_FALSE(FileExists(dir / "g"));
    EXPECT_FALSE(FileExists(""));
}
