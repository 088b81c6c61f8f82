#include "core/KelArchive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

TEST(Archive, ValuesRoundTripLittleEndian)
{
    KelArchive out;
    out.WriteU16(0x0102);
    out.WriteU32(0x03040506);
    out.WriteI32(-2);
    out.WriteTag("TRCK");
    out.WriteDouble(1.5);
    const std::vector<std::uint8_t> head(out.GetBytes().begin(), out.GetBytes().begin() + 6);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0x02, 0x01, 0x06, 0x05, 0x04, 0x03}));

    KelArchive in(out.GetBytes());
    EXPECT_EQ(in.ReadU16(), 0x0102);
    EXPECT_EQ(in.ReadU32(), 0x03040506u);
    EXPECT_EQ(in.ReadI32(), -2);
    EXPECT_TRUE(in.ReadTagIs("TRCK"));
    EXPECT_EQ(in.ReadDouble(), 1.5);
    EXPECT_EQ(in.GetBytesLeft(), 0u);
}

// A storing archive keeps room beyond its bytes; neither GetBytes, GetLength nor a saved file may show it,
// whether the bytes are asked for between writes, after a reserve or after the room grew.
TEST(Archive, StoredBytesAreExactlyTheWrittenOnes)
{
    const auto path = (std::filesystem::temp_directory_path() / "vosk_archive_room_test.bin").string();
    for (const std::size_t reserve : {std::size_t{0}, std::size_t{10}, std::size_t{100000}}) {
        KelArchive out;
        out.Reserve(reserve);
        std::vector<std::uint8_t> expected;
        for (std::uint32_t i = 0; i < 3000; ++i) {
            out.WriteU32((i & 0xFFu) * 0x01010101u);
            for (int b = 0; b < 4; ++b) {
                expected.push_back(static_cast<std::uint8_t>(i));
            }
            if (i % 7 == 0) {
                out.WriteU8(0xEE);
                expected.push_back(0xEE);
            }
            if (i % 500 == 0) {
                ASSERT_EQ(out.GetBytes(), expected) << "reserve " << reserve << " write " << i;
            }
            ASSERT_EQ(out.GetLength(), expected.size());
        }
        out.SaveFile(path);
        EXPECT_EQ(std::filesystem::file_size(path), expected.size()) << "reserve " << reserve;
        EXPECT_EQ(KelArchive::LoadFile(path).GetBytes(), expected) << "reserve " << reserve;
        EXPECT_EQ(out.GetBytes(), expected) << "reserve " << reserve;
    }
    std::remove(path.c_str());
}

TEST(Archive, ShortReadsAndSkipsThrowWithoutMoving)
{
    KelArchive in(std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_THROW(in.ReadU32(), KelArchiveException);
    EXPECT_EQ(in.GetPosition(), 0u);
    EXPECT_THROW(in.Skip(4), KelArchiveException);
    EXPECT_THROW(in.Seek(4), KelArchiveException);
    std::uint8_t buf[8];
    EXPECT_EQ(in.ReadSome(buf, 8), 3u);
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_THROW(in.WriteU8(0), KelArchiveException);
}

TEST(Archive, FileRoundTripAndMissingFile)
{
    const auto path = (std::filesystem::temp_directory_path() / "vosk_archive_test.bin").string();
    KelArchive out;
    out.WriteU32(42);
    out.SaveFile(path);
    KelArchive in = KelArchive::LoadFile(path);
    EXPECT_EQ(in.ReadU32(), 42u);
    EXPECT_EQ(in.GetFileName(), path);
    std::remove(path.c_str());
    EXPECT_THROW(KelArchive::LoadFile(path), KelArchiveException);
}

TEST(Archive, LoadFileReadsEveryByteOrFailsAsAFileError)
{
    const auto folder = std::filesystem::temp_directory_path() / "vosk_archive_load_test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "big.bin").string();
    // Larger than any one buffer a reader might use, and not a round size.
    KelArchive out;
    for (std::uint32_t i = 0; i < 300001; ++i) {
        out.WriteU8(static_cast<std::uint8_t>(i * 13));
    }
    out.SaveFile(path);
    KelArchive in = KelArchive::LoadFile(path);
    EXPECT_EQ(in.GetBytes(), out.GetBytes());
    // A folder opens but cannot be read: a file error like any other, not an escape of the stream's own.
    try {
        KelArchive::LoadFile(folder.string());
        ADD_FAILURE() << "a folder was read as a file";
    } catch (const KelArchiveException& error) {
        EXPECT_EQ(error.GetCause(), KelArchiveException::Cause::FileError);
    }
    std::filesystem::remove_all(folder);
}

// An archive over the caller's bytes reads them where they are; what it has not read yet is there to look
// at without consuming it, and its bytes come back whole.
TEST(Archive, BorrowingReadsTheCallersBytesInPlace)
{
    const std::vector<std::uint8_t> bytes{1, 0, 0, 0, 7, 8, 9};
    KelArchive in = KelArchive::Borrowing(bytes);
    EXPECT_EQ(in.ReadU32(), 1u);
    const std::span<const std::uint8_t> rest = in.PeekRest();
    EXPECT_EQ(rest.data(), bytes.data() + 4);
    EXPECT_EQ(rest.size(), 3u);
    EXPECT_EQ(in.GetPosition(), 4u);
    EXPECT_EQ(in.Take(2), bytes.data() + 4);
    EXPECT_THROW(in.Take(2), KelArchiveException);
    EXPECT_EQ(in.GetBytesLeft(), 1u);
    EXPECT_EQ(in.GetBytes(), bytes);

    // A copy reads bytes of its own, from where the original stood.
    KelArchive copy = in;
    EXPECT_NE(copy.PeekRest().data(), in.PeekRest().data());
    EXPECT_EQ(copy.ReadU8(), 9);
    KelArchive moved = std::move(in);
    EXPECT_EQ(moved.ReadU8(), 9);
    KelArchive stored;
    stored.WriteU32(5);
    KelArchive storedCopy = stored;
    stored.WriteU8(1);
    EXPECT_EQ(storedCopy.GetBytes(), (std::vector<std::uint8_t>{5, 0, 0, 0}));
    EXPECT_THROW(KelArchive().PeekRest(), KelArchiveException);
}

TEST(Archive, EmptyFileLoadsAsNoBytes)
{
    const auto path = (std::filesystem::temp_directory_path() / "vosk_archive_empty_test.bin").string();
    KelArchive().SaveFile(path);
    KelArchive in = KelArchive::LoadFile(path);
    EXPECT_EQ(in.GetLength(), 0u);
    EXPECT_TRUE(in.GetBytes().empty());
    EXPECT_THROW(in.ReadU8(), KelArchiveException);
    std::remove(path.c_str());
}
