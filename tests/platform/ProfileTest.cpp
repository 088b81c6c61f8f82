/*
 * Checks reading and writing of an ini file through calls that take the path each time. Each test
 * has one such file in its own temporary folder, puts raw bytes there or lets the profile write
 * them, and then compares values or the exact bytes. Reads of text and integers fall back on a
 * default given by the caller, while structs are stored as hex digits and report failure instead.
 */
#include "platform/KelProfile.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

class ProfileFile : public ::testing::Test {
protected:
    std::string Ini() const { return m_dir / "Vosk.ini"; }
    void Store(std::string_view bytes) const { KelTempDir::WriteBytes(Ini(), bytes); }
    KelTempDir m_dir;
};

} // namespace

TEST_F(ProfileFile, MissingFileGivesDefaultsAndWritesCreateIt)
{
    EXPECT_EQ(KelProfile::GetString(Ini(), "Setting", "file path", "def"), "def");
    EXPECT_EQ(KelProfile::GetInt(Ini(), "Setting", "PlayMode", -1), -1);
    // Deleting from a missing file counts as success, since the key is absent afterwards.
    EXPECT_TRUE(KelProfile::DeleteKey(Ini(), "Setting", "PlayMode"));
    EXPECT_FALSE(std::filesystem::exists(Ini())); // deleting nothing writes nothing

    ASSERT_TRUE(KelProfile::WriteInt(Ini(), "Setting", "PlayMode", -2));
    ASSERT_TRUE(KelProfile::WriteString(Ini(), "Setting", "file path", "/home/u/work"));
    EXPECT_EQ(KelTempDir::ReadBytes(Ini()), "[Setting]\r\nPlayMode=-2\r\nfile path=/home/u/work\r\n");
    // Section and key are found without regard to case, although the file keeps the spelling of
    // the first write.
    EXPECT_EQ(KelProfile::GetInt(Ini(), "setting", "playmode", 0), -2);
}

TEST_F(ProfileFile, IntegersAreReadFromTheLeadingDigits)
{
    struct Case {
        const char* stored;
        int expected;
    };
    // Two kinds of bad text differ: text without leading digits gives 0, but an empty value or one
    // outside the int range gives the default, 99. So 2147483648, one above the largest int, gives
    // 99. The smallest int is written as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    const Case cases[] = {
        {"12", 12},
        {"-3", -3},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"", 99},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 99},
        {"99999999999999999999", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store(std::string("[S]\r\nk=") + c.stored + "\r\n");
        EXPECT_EQ(KelProfile::GetInt(Ini(), "S", "k", 99), c.expected);
    }
}

TEST_F(ProfileFile, StructsAreHexWithAChecksumByte)
{
    const std::uint8_t bytes[] = {0x01, 0xFF, 0x00, 0x80};
    ASSERT_TRUE(KelProfile::WriteStruct(Ini(), "S", "k", bytes, sizeof bytes));
    // 0x01 + 0xFF + 0x00 + 0x80 = 0x180: the checksum is its low byte.
    EXPECT_EQ(KelTempDir::ReadBytes(Ini()), "[S]\r\nk=01FF008080\r\n");
    std::uint8_t back[4] = {};
    ASSERT_TRUE(KelProfile::GetStruct(Ini(), "S", "k", back, sizeof back));
    EXPECT_EQ(0, std::memcmp(back, bytes, sizeof bytes));
}

TEST_F(ProfileFile, StructReadSucceedsOnlyOnAnExactGoodValue)
{
    struct Case {
        const char* stored;
        std::size_t size;
        bool ok;
    };
    // A value has two digits for each byte and two more for the checksum, so the ten digits of
    // 01FF008080 fit a size of 4 and no other. The case ending in 81 fails because the bytes add
    // up to 0x180, whose low byte is 0x80.
    const Case cases[] = {
        {"01ff008080", 4, true},         // lower-case digits read as well
        {"01FF008080", 3, false},        // stored size larger than asked
        {"01FF008080", 5, false},        // stored size smaller than asked
        {"01FF008081", 4, false},        // bad checksum
        {"01FG008080", 4, false},        // bad hex digit
        {"01FF00808", 4, false},         // odd length
        {"", 0, false},                  // no checksum at all
        {"00", 0, true},                 // an empty struct still has its checksum
        {"01FF008080", SIZE_MAX, false}, // a huge size neither wraps nor allocates
        {"01FF008080", SIZE_MAX / 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " size " + std::to_string(c.size));
        Store(std::string("[S]\r\nk=") + c.stored + "\r\n");
        std::uint8_t buffer[8];
        // The fill makes a partial write by a failed read visible.
        std::memset(buffer, 0xAA, sizeof buffer);
        const std::size_t asked = c.size <= 8 ? c.size : 8;
        // The buffer holds 8 bytes, so the huge sizes go only to the overload that returns its own
        // storage.
        if (c.size <= 8) {
            EXPECT_EQ(KelProfile::GetStruct(Ini(), "S", "k", buffer, asked), c.ok);
        }
        EXPECT_EQ(KelProfile::GetStruct(Ini(), "S", "k", c.size).has_value(), c.ok);
        if (!c.ok) {
            for (std::uint8_t b : buffer) {
                ASSERT_EQ(b, 0xAA); // a failed read leaves the buffer alone
            }
        }
    }
    EXPECT_FALSE(KelProfile::GetStruct(Ini(), "S", "missing", 4).has_value());
}

TEST_F(ProfileFile, RewriteIsAtomicAndKeepsPermissions)
{
    Store("; mine\r\n[S]\r\nk=1\r\n");
    // The mode is set by hand so that a rewrite which lost it would show in the stat below.
    ASSERT_EQ(::chmod(Ini().c_str(), 0640), 0);
    ASSERT_TRUE(KelProfile::WriteString(Ini(), "S", "k", "2"));
    EXPECT_EQ(KelTempDir::ReadBytes(Ini()), "; mine\r\n[S]\r\nk=2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(Ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_dir.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u); // no temporary file left behind

    // A missing parent folder is not created by the write: it fails, as it does for an empty path.
    const std::string nowhere = m_dir / "missing/folder/Vosk.ini";
    EXPECT_FALSE(KelProfile::WriteString(nowhere, "S", "k", "1"));
    EXPECT_FALSE(KelProfile::WriteString("", "S", "k", "1"));
}

TEST_F(ProfileFile, TruncatedFileReadsWhatIsThere)
{
    // The file stops inside st, whose six digits are too few for four bytes and a checksum. The
    // later write ends that line with CR LF before adding n, and leaves the cut value as it was.
    Store("[S]\r\nk=12\r\nst=01FF00");
    EXPECT_EQ(KelProfile::GetInt(Ini(), "S", "k", 0), 12);
    EXPECT_FALSE(KelProfile::GetStruct(Ini(), "S", "st", 4).has_value());
    ASSERT_TRUE(KelProfile::WriteInt(Ini(), "S", "n", 5));
    EXPECT_EQ(KelTempDir::ReadBytes(Ini()), "[S]\r\nk=12\r\nst=01FF00\r\nn=5\r\n");
}
