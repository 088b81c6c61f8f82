// The parameter set files and the parameter clipboard blob of the Graphics Track Information dialog:
// what a save and a load carry, what a load does with files that lie about their counts and sizes, and
// what a paste keeps of the row it lands in.
#include "core/KelArchive.h"
#include "core/font/KelFont.h"
#include "views/graphics/params/KelParamSetFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// Every row differs from the defaults and from the others; colours are already in their 5-bit form.
KelParamSets VariedRows(KelFont* font)
{
    KelParamSets rows;
    // The reset gives the rows their kinds and whatever else the loop below leaves alone, such as
    // the use count.
    KelResetParamSets(rows, font);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        KelParamType& set = rows[i];
        // Row 5, for example, becomes "Set 5" with font size 15, direction 1, attribute 1 << 1 = 2
        // and coordinate flags 2 << 2 | 2 = 10.
        const auto n = static_cast<std::int32_t>(i);
        set.name = "Set " + std::to_string(i);
        set.fontSize = 10 + n;
        set.direction = n % 2;
        set.attribute = 1 << (n % 4);
        set.textColor = KelColor(0x0000F8u + static_cast<std::uint32_t>(n) * 8u);
        set.textChangedColor = KelColor(0x00F800);
        set.backgroundColor = KelColor(0xF80000);
        set.backgroundChangedColor = KelColor(0x080808);
        set.edgeColor = KelColor(0x101010);
        set.edgeChangedColor = KelColor(0x181818);
        set.coordinateFlags = (n % 3) << 2 | (n % 3);
        set.backdropColor = KelColor(0x202020u + static_cast<std::uint32_t>(n) * 8u);
        set.transparentColor = KelColor(0x282828);
        set.transparent = n % 2 == 0;
    }
    return rows;
}

// One item of a record. FileOf takes the size it writes from the vector's length, so a false size
// has to be patched into the finished bytes.
struct Item {
    std::uint32_t id;
    std::vector<std::uint8_t> bytes;
};

// Lowest byte first: 1000 becomes E8 03 00 00.
std::vector<std::uint8_t> U32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// A file of hand-made records: the count announced, then each record's items as given.
std::vector<std::uint8_t> FileOf(std::uint32_t announced, const std::vector<std::vector<Item>>& records)
{
    // The announced count is written as given and not checked against the records, which lets a
    // test promise more than it delivers. With no records the file is 8 bytes long, the tag and
    // the count; one record with a single empty item makes it 20.
    KelArchive archive;
    archive.WriteTag("PRMS");
    archive.WriteU32(announced);
    for (const auto& items : records) {
        archive.WriteU32(static_cast<std::uint32_t>(items.size()));
        for (const Item& item : items) {
            archive.WriteU32(item.id);
            archive.WriteU32(static_cast<std::uint32_t>(item.bytes.size()));
            archive.Write(item.bytes.data(), item.bytes.size());
        }
    }
    return archive.GetBytes();
}

TEST(ParamSetFile, SaveThenLoadReproducesEveryRowOnTheDocumentsFont)
{
    KelFont written;
    // Two separate fonts, so that a row still pointing at the writer's font would fail the
    // comparison.
    KelFont documentFont;
    const KelParamSets rows = VariedRows(&written);
    const std::vector<std::uint8_t> file = KelWriteParamSetFile(rows);
    ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "PRMS");

    KelParamSets loaded;
    KelResetParamSets(loaded, nullptr);
    const KelParamFileLoad load = KelReadParamSetFile(file, loaded, &documentFont);
    EXPECT_EQ(load.status, KelParamFileLoad::Status::kRead);
    EXPECT_EQ(load.rowsRead, 65u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // The font is the one field expected to differ from the source: it comes from the font
        // handed to the load, not from the saved row.
        KelParamType expected = rows[i];
        expected.font = &documentFont;
        EXPECT_EQ(loaded[i], expected);
    }
}

TEST(ParamSetFile, LoadsWhatFitsAndNothingFromAnotherTag)
{
    KelFont font;
    const KelParamSets source = VariedRows(&font);
    const std::vector<std::uint8_t> whole = KelWriteParamSetFile(source);
    // Announces one number of records and writes another. The second must not exceed the 65 source
    // rows, since it indexes them.
    const auto firstRecords = [&](std::uint32_t count, std::size_t records) {
        KelArchive archive;
        archive.WriteTag("PRMS");
        archive.WriteU32(count);
        for (std::size_t i = 0; i < records; ++i)
            KelWriteParamRecord(archive, source[i]);
        return archive.GetBytes();
    };
    std::vector<std::uint8_t> wrongTag = whole;
    // The rest of the file stays valid, so only the tag can be the reason for refusing it.
    wrongTag[3] = 'X';
    std::vector<std::uint8_t> cutShort = firstRecords(3, 3);
    // Ten bytes off the end leave the third record incomplete, while the first two can still be
    // read.
    cutShort.resize(cutShort.size() - 10);
    std::vector<std::uint8_t> surplus = firstRecords(70, 65);
    // The source has only 65 rows, so the five records that make the announced 70 true are copies
    // of row 1. The load must stop at its own 65 rows and still report success.
    for (int i = 65; i < 70; ++i) {
        KelArchive extra;
        KelWriteParamRecord(extra, source[1]);
        surplus.insert(surplus.end(), extra.GetBytes().begin(), extra.GetBytes().end());
    }
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        KelParamFileLoad::Status status;
        std::size_t rowsRead;
    } cases[] = {
        {"another tag changes no row", wrongTag, KelParamFileLoad::Status::kWrongTag, 0},
        {"fewer records change the first rows", firstRecords(2, 2), KelParamFileLoad::Status::kRead, 2},
        {"a file cut short keeps the rows read before", cutShort, KelParamFileLoad::Status::kCutShort, 2},
        {"a count beyond the bytes stops where they end", firstRecords(40, 1),
         KelParamFileLoad::Status::kCutShort, 1},
        {"surplus records are left", surplus, KelParamFileLoad::Status::kRead, 65},
        {"the tag alone", {'P', 'R', 'M', 'S'}, KelParamFileLoad::Status::kCutShort, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelParamSets rows;
        KelResetParamSets(rows, nullptr);
        // Kept for comparing the rows past rowsRead in full, which shows that an incomplete record
        // leaves no half-filled row behind.
        const KelParamSets before = rows;
        const KelParamFileLoad load = KelReadParamSetFile(c.bytes, rows, &font);
        EXPECT_EQ(load.status, c.status);
        EXPECT_EQ(load.rowsRead, c.rowsRead);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            // For the rows that were read the name is enough to tell which record landed where,
            // since the source names are all different.
            if (i < c.rowsRead)
                EXPECT_EQ(rows[i].name, source[i].name);
            else
                EXPECT_EQ(rows[i], before[i]);
        }
    }
}

TEST(ParamSetFile, ItemsOfOtherSizesStayInStepAndRowsKeepTheirKind)
{
    KelParamSets rows;
    KelResetParamSets(rows, nullptr);
    const std::vector<std::uint8_t> file =
        FileOf(2, {
                      // Row 0: a set of kind 0x45 whose direction item has one byte, whose font size has
                      // eight and which carries an id this program does not know.
                      {{0, {0x45}},
                       {3, {0x01}},
                       {99, {1, 2, 3}},
                       {16, {20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
                       {1, {'T', 'i', 't', 'l', 'e'}},
                       {5, U32(0x0000F8)}},
                      // Row 1: no font size item.
                      {{0, {0x50}}, {1, {'N', 'o', ' ', 's', 'i', 'z', 'e'}}},
                  });
    // Set to a value that is not the default, so the check below can tell a reset from an
    // untouched row: a record without a font size item leaves 12, not 30.
    rows[1].fontSize = 30;
    const KelParamFileLoad load = KelReadParamSetFile(file, rows, nullptr);
    EXPECT_EQ(load.status, KelParamFileLoad::Status::kRead);
    EXPECT_EQ(rows[0].number, 0); // the row's own kind, not the file's
    EXPECT_EQ(rows[0].direction, 1);
    // Only the first four of the eight bytes count, 14 00 00 00 in hex, which is 20. The FF bytes
    // are passed over, and the name item after them is still found.
    EXPECT_EQ(rows[0].fontSize, 20);
    EXPECT_EQ(rows[0].name, "Title");
    EXPECT_EQ(rows[0].textColor.GetValue(), KelColor(0x0000F8).GetValue());
    // The file says 0x50 for this record, yet the row stays 64.
    EXPECT_EQ(rows[1].number, 64);
    EXPECT_EQ(rows[1].name, "No size");
    EXPECT_EQ(rows[1].fontSize, 12);

    // An item that claims more bytes than are left, and an item count beyond them.
    for (const auto& bad : {FileOf(1, {{{1, {}}}}), FileOf(1, {})}) {
        std::vector<std::uint8_t> bytes = bad;
        // Eight bytes means the file without records: an item count of 1000 is added with nothing
        // behind it. The other file ends in the name item's size, 0, which becomes at least 255
        // with no bytes following.
        if (bytes.size() == 8) {
            const std::vector<std::uint8_t> count = U32(1000);
            bytes.insert(bytes.end(), count.begin(), count.end());
        } else {
            bytes[bytes.size() - 4] = 0xFF; // the name's size
        }
        KelParamSets untouched;
        KelResetParamSets(untouched, nullptr);
        EXPECT_EQ(KelReadParamSetFile(bytes, untouched, nullptr).status, KelParamFileLoad::Status::kCutShort);
        // The name is the field the first bad file tried to set, so it must still be the default
        // one.
        EXPECT_EQ(untouched[0].name, "Default");
    }
}

TEST(ParamSetFile, APasteKeepsTheRowsKindUseCountAndBackdrop)
{
    KelFont font;
    KelParamSets rows = VariedRows(&font);
    // The two use counts differ from each other, so a count carried over by the paste would show
    // as 4 where 9 is expected.
    rows[6].useCount = 4;  // kind 0x45
    rows[17].useCount = 9; // kind 0x50
    const std::vector<std::uint8_t> copied = KelWriteParamClip(rows[6]);
    ASSERT_EQ(std::string(copied.begin(), copied.begin() + 4), "GTPA");

    // The paste works on a copy, which keeps rows[17] as the reference for what must stay.
    KelParamType target = rows[17];
    ASSERT_EQ(target.number, 0x50);
    ASSERT_TRUE(KelReadParamClip(copied, target, &font));
    EXPECT_EQ(target.number, 0x50);
    EXPECT_EQ(target.useCount, 9);
    EXPECT_EQ(target.backdropColor, rows[17].backdropColor);
    EXPECT_EQ(target.name, rows[6].name);
    EXPECT_EQ(target.textColor, rows[6].textColor);
    EXPECT_EQ(target.fontSize, rows[6].fontSize);

    // The Default row into the Default row takes its backdrop colour too.
    KelParamType defaults = rows[0];
    // Differs from the 0x202020 that VariedRows gives row 0, so the check sees a real change.
    defaults.backdropColor = KelColor(0xF8F8F8);
    KelParamType intoDefault = rows[0];
    ASSERT_TRUE(KelReadParamClip(KelWriteParamClip(defaults), intoDefault, &font));
    EXPECT_EQ(intoDefault.backdropColor, KelColor(0xF8F8F8));

    // Another tag, or a record cut short, changes nothing.
    std::vector<std::uint8_t> wrong = copied;
    wrong[0] = 'X';
    // The tag is still right and only the end of the record is missing, so the reader has to find
    // the shortage before it touches the target.
    std::vector<std::uint8_t> shortened(copied.begin(), copied.end() - 6);
    for (const auto& bytes : {wrong, shortened}) {
        KelParamType kept = rows[17];
        EXPECT_FALSE(KelReadParamClip(bytes, kept, &font));
        EXPECT_EQ(kept, rows[17]);
    }
}

TEST(ParamSetFile, AFailedSaveKeepsTheOldFile)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("vosk_par_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "sets.par";
    KelParamSets rows;
    KelResetParamSets(rows, nullptr);
    std::string error;
    ASSERT_TRUE(KelSaveParamSetFile(path.string(), rows, error)) << error;
    // Opens the file afresh on each call, so the comparison sees what is on disk and not what the
    // writer holds.
    const auto read = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<std::uint8_t> saved = read();
    EXPECT_EQ(saved, KelWriteParamSetFile(rows));

    // The file cannot be replaced (it is read-only): the old file stays whole and the reason is told.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without a changed row a save that went through would write the same bytes, and the
    // comparison below could not tell it from a refused one.
    rows[3].name = "Changed";
    EXPECT_FALSE(KelSaveParamSetFile(path.string(), rows, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read(), saved);
    fs::remove_all(dir);
}

} // namespace
