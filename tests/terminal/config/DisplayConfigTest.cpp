/*
 * Checks how a terminal configuration travels between its item values and its record bytes:
 * writing, reading with the corrections that reading applies, refusal of damaged input,
 * comparison, copying, and the font table derived from it. WriteRecord and ReadRecord carry a
 * configuration to bytes and back, while MakeRecord builds records by hand to feed the reader
 * values and sizes that a normal write would not give. Part of the reading rules depends on the
 * installed edition, so a test whose expected values hang on it holds a KelEditionScope while it
 * reads. Default terminals get their edition as an argument instead.
 */
#include "terminal/config/KelDefaultTerminal.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigFonts.h"

#include "core/KelArchive.h"
#include "core/KelEdition.h"
#include "resources/strings/KelMessages.h"

#include "tests/support/KelEditionScope.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each call starts with a new archive, so the result is one whole record from its first byte and
// two results can be compared byte for byte.
Bytes WriteRecord(const KelDisplayConfig& config)
{
    KelArchive out;
    config.Write(out);
    return out.GetBytes();
}

// Besides reading, this checks for its callers that the reader consumed the record to its last
// byte, including items it skips. It uses EXPECT because the fatal ASSERT macros need a function
// returning void.
KelDisplayConfig ReadRecord(const Bytes& bytes)
{
    KelArchive in(bytes);
    KelDisplayConfig config;
    EXPECT_TRUE(config.Read(in, true));
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    return config;
}

// A hand-made record: the tag, a count and the items given as id, size, 32-bit values.
struct RawItem {
    std::uint32_t id;
    std::vector<std::int32_t> values;
    // An explicit size replaces the computed one without changing the bytes that follow: {19,
    // {640}, 2} announces 2 bytes but still writes the 4 of 640.
    std::uint32_t size = 0xFFFFFFFF; // default: 4 bytes per value
};

// The layout is tag, item count, then the items. The name goes first as the item with id 0, so the
// count sits at offset 4, the name's size at offset 12 and its characters start at 16. The damage
// test patches bytes at these offsets, so a change of layout here must be carried over there.
Bytes MakeRecord(const std::string& name, const std::vector<RawItem>& items)
{
    KelArchive out;
    out.WriteTag("CDCF");
    // The name counts as an item too, hence the 1 added: a record with no further items has count
    // 1.
    out.WriteU32(static_cast<std::uint32_t>(items.size() + 1));
    out.WriteU32(0);
    out.WriteU32(static_cast<std::uint32_t>(name.size()));
    out.Write(name.data(), name.size());
    for (const RawItem& item : items) {
        out.WriteU32(item.id);
        out.WriteU32(item.size != 0xFFFFFFFF ? item.size : static_cast<std::uint32_t>(4 * item.values.size()));
        for (std::int32_t v : item.values) {
            out.WriteI32(v);
        }
    }
    return out.GetBytes();
}

// A first read is not an exact inverse of the write, because it normalises the rectangle. What has
// been read once must then survive further writing and reading unchanged, down to the bytes.
TEST(DisplayConfig, DefaultTerminalFileRoundTripsAndThenStaysStable)
{
    for (std::int32_t edition : {16, 33, 34, 35, 48, 64}) {
        SCOPED_TRACE(edition);
        // The profile takes the edition as an argument, but reading takes it from the installed
        // scope, so both have to name the same one.
        KelEditionScope scope(edition);
        KelDisplayConfig original;
        SetDefaultTerminalProfile(original, edition);
        const Bytes first = WriteRecord(original);
        // The record holds the name at its own length, so this size also depends on the 22
        // characters of the default name.
        EXPECT_EQ(first.size(), 674u);
        EXPECT_EQ(original.GetArchiveSize(), 674u);

        KelDisplayConfig read = ReadRecord(first);
        // The read rules change the rectangle part only: item 21 becomes 10, the rectangle comes from
        // the effective area's size.
        KelDisplayConfig expected = original;
        // The original is changed in the one plain item that reading replaces, so the loop below
        // can demand equality for the others.
        expected.SetItem(21, 10);
        EXPECT_TRUE(read.IsDifferent(original));
        const KelRectSubObject r = read.GetRectSubObject();
        EXPECT_EQ(r.flags, 10);
        EXPECT_EQ(r.left, 63);
        EXPECT_EQ(r.top, 63);
        // The rectangle starts at 63, 63 and is as large as the effective area. An area 120 wide
        // and 130 high ends at 183 and 193.
        EXPECT_EQ(r.right, 63 + 120);
        EXPECT_EQ(r.bottom, 63 + original.GetDisplayAreaSize().height);
        for (int id = 1; id < KelDisplayConfig::kItemCount; ++id) {
            // Item 22 is the rectangle, which has four values and was compared field by field
            // above.
            if (id != 22) {
                EXPECT_EQ(read.GetItem(id), expected.GetItem(id)) << "item " << id;
            }
        }
        EXPECT_EQ(read.GetName(), "Unknown Cellular Phone");

        const Bytes second = WriteRecord(read);
        const KelDisplayConfig again = ReadRecord(second);
        EXPECT_FALSE(again.IsDifferent(read));
        EXPECT_EQ(WriteRecord(again), second);
    }
}

// The area is stored as edges, not as top and height: edition 33 starts at 20 and is 120 high, so
// its bottom edge is 140. No scope is needed since nothing is read from a record.
TEST(DisplayConfig, DefaultTerminalValuesFollowTheEdition)
{
    struct Case {
        std::int32_t edition;
        std::int32_t areaTop, areaHeight, fontHeight;
        std::uint32_t memory;
    } cases[] = {{16, 0, 130, 13, 86000}, {33, 20, 120, 12, 336000}, {34, 15, 130, 12, 348000},
                 {48, 0, 130, 13, 86000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        KelDisplayConfig config;
        SetDefaultTerminalProfile(config, c.edition);
        EXPECT_EQ(config.GetDisplayArea(), (KelDisplayConfig::Rect{0, c.areaTop, 120, c.areaTop + c.areaHeight}));
        EXPECT_EQ(config.GetDefaultFontSize().height, c.fontHeight);
        EXPECT_EQ(config.GetDefaultAreaSize2().height, c.areaHeight);
        EXPECT_EQ(config.GetMemorySize(), c.memory);
        EXPECT_EQ(config.GetItem(13), 19968);
        EXPECT_EQ(config.GetItem(17), 6000);
    }
}

// With no item but the name, the remaining values come from what the reader fills in for absent
// items.
TEST(DisplayConfig, NameOnlyFileReadsTheDefaultsOfReading)
{
    KelEditionScope scope(kKelEditionPellinor);
    const KelDisplayConfig c = ReadRecord(MakeRecord("X", {}));
    EXPECT_EQ(c.GetName(), "X");
    EXPECT_EQ(c.GetItem(14), 43000);
    EXPECT_EQ(c.GetItem(21), 10);
    // The record gives no display area, so right and bottom are 0 here and not 63 plus a size.
    EXPECT_EQ(c.GetRectSubObject(), (KelRectSubObject{10, 63, 63, 0, 0, 0}));
    EXPECT_EQ(c.GetItem(24), 1);
    for (int id = 25; id <= 28; ++id) {
        EXPECT_EQ(c.GetItem(id), 0) << id;
    }
    // Absent sizes are raised to the minimum of 8, and the limits end one below that, at 7.
    const std::int32_t clamped[] = {7, 7, 8, 8, 0, 0};
    for (auto group : {c.GetDefaultFontGroup(), c.GetSmallFontGroup(), c.GetMediumFontGroup(),
                       c.GetLargeFontGroup()}) {
        // std::equal takes its length from the group, so the expected array must hold at least as
        // many values as a group does.
        EXPECT_TRUE(std::equal(group.begin(), group.end(), clamped));
    }
    EXPECT_FALSE(c.IsSmallFontEnabled() || c.IsMediumFontEnabled() || c.IsLargeFontEnabled());
    EXPECT_EQ(c.GetMemoryMode(), 0);
    EXPECT_EQ(c.GetMemorySize(), 348000u);
}

// Each block reads a record holding just the items its rule concerns. Their order matters where
// one item decides about another or proves that the reader found the next one.
TEST(DisplayConfig, ReadRulesOnSingleItems)
{
    KelEditionScope scope(kKelEditionPellinor);
    {
        SCOPED_TRACE("item 18 is fixed");
        EXPECT_EQ(ReadRecord(MakeRecord("a", {{18, {5}}})).GetItem(18), 16);
    }
    {
        SCOPED_TRACE("a rectangle without width is ignored and so is the item 21 before it");
        // Left and right are both 10, so the width is 0 even though the height is 40. The 7 of
        // item 21 is dropped with the rectangle and the flags return to 10.
        const auto c = ReadRecord(MakeRecord("a", {{21, {7}}, {22, {10, 10, 10, 50}}}));
        EXPECT_EQ(c.GetRectSubObject(), (KelRectSubObject{10, 63, 63, 0, 0, 0}));
    }
    {
        SCOPED_TRACE("a usable rectangle brings the held item 21");
        // Item 21 comes first, so its value has to be held back until item 22 has proved usable.
        const auto c = ReadRecord(MakeRecord("a", {{21, {7}}, {22, {1, 2, 3, 4}}, {23, {5}}}));
        EXPECT_EQ(c.GetRectSubObject(), (KelRectSubObject{7, 1, 2, 3, 4, 0}));
    }
    {
        SCOPED_TRACE("unknown ids are skipped");
        // The reader must step over the 12 bytes that item 60 announces. Item 19 behind it comes
        // out right only if it does.
        const auto c = ReadRecord(MakeRecord("a", {{60, {1, 2, 3}}, {19, {640}}}));
        EXPECT_EQ(c.GetMaxImageSize().width, 640);
    }
    {
        SCOPED_TRACE("flags read as 0 or 1");
        // Item 23 does not follow the nonzero rule of the other two: 2 reads as 0 there, while 9
        // and -1 read as 1 in items 30 and 29.
        const auto c = ReadRecord(MakeRecord("a", {{23, {2}}, {30, {9}}, {29, {-1}}}));
        EXPECT_EQ(c.GetItem(23), 0);
        EXPECT_EQ(c.GetItem(30), 1);
        EXPECT_EQ(c.GetItem(29), 1);
    }
    {
        SCOPED_TRACE("a zero font limit comes from the font size");
        // Items 7 and 8 are the limits, 9 and 10 the sizes. A limit of 0 becomes the size less
        // one: 12 gives 11 and 13 gives 12.
        const auto c = ReadRecord(MakeRecord("a", {{7, {0}}, {8, {0}}, {9, {12}}, {10, {13}}}));
        const auto g = c.GetDefaultFontGroup();
        EXPECT_EQ(g[0], 11);
        EXPECT_EQ(g[1], 12);
    }
    {
        SCOPED_TRACE("font sizes are clamped");
        // Limits end within 7 to 63, so 100 becomes 63 and 3 becomes 7. The size 64 is accepted as
        // it stands and 2 rises to 8.
        const auto c = ReadRecord(MakeRecord("a", {{7, {100}}, {8, {3}}, {9, {64}}, {10, {2}}}));
        const auto g = c.GetDefaultFontGroup();
        EXPECT_EQ(g[0], 63);
        EXPECT_EQ(g[1], 7);
        EXPECT_EQ(g[2], 64);
        EXPECT_EQ(g[3], 8);
    }
    {
        SCOPED_TRACE("a present group keeps its values and its flag");
        const auto c = ReadRecord(MakeRecord("a", {{44, {1}}, {47, {20}}, {48, {30}}}));
        EXPECT_TRUE(c.IsLargeFontEnabled());
        EXPECT_EQ(c.GetLargeFontSize(), (KelDisplayConfig::Size{20, 30}));
        // The record has no limits for this group, so they too follow from the size: 20 less 1.
        EXPECT_EQ(c.GetLargeFontGroup()[0], 19);
    }
    {
        SCOPED_TRACE("a larger item reads its first value and skips the rest");
        // Item 19 announces 8 bytes. The reader takes 321, steps over 99 and finds item 20 in its
        // place.
        const auto c = ReadRecord(MakeRecord("a", {{19, {321, 99}}, {20, {123}}}));
        EXPECT_EQ(c.GetMaxImageSize(), (KelDisplayConfig::Size{321, 123}));
    }
}

TEST(DisplayConfig, PlainEditionsDropQvgaAndMemoryModeOne)
{
    for (std::int32_t edition : {16, 48, 64, 34}) {
        SCOPED_TRACE(edition);
        KelEditionScope scope(edition);
        const auto c = ReadRecord(MakeRecord("a", {{29, {1}}, {51, {1}}}));
        // Editions 16, 48 and 64 turn both items back to 0 while reading; 34 keeps the same bytes
        // as they are.
        const bool plain = edition != 34;
        EXPECT_EQ(c.IsQvgaContents(), !plain);
        EXPECT_EQ(c.GetMemoryMode(), plain ? 0 : 1);
    }
}

// There are two kinds of refusal. Content the reader recognises as wrong raises KelUserException
// and shows message 25010; a record that ends too early raises KelArchiveException from the
// archive and shows nothing.
TEST(DisplayConfig, DamagedFilesAreRefused)
{
    KelEditionScope scope(kKelEditionPellinor);
    struct Case {
        const char* name;
        Bytes bytes;
        bool userException; // else the archive's exception
    };
    Bytes wrongTag = MakeRecord("a", {});
    wrongTag[0] = 'X';
    Bytes cut = MakeRecord("a", {{19, {640}}});
    // The last item still announces 4 bytes, but only 2 of them are left.
    cut.resize(cut.size() - 2);
    Bytes nameTooLong = MakeRecord("abc", {});
    nameTooLong[12] = 0xFF; // name size far past the end
    const Case cases[] = {
        {"wrong tag", wrongTag, true},
        {"value item of size 2", MakeRecord("a", {{19, {640}, 2}}), true},
        {"rectangle of size 8", MakeRecord("a", {{22, {1, 2, 3, 4}, 8}}), true},
        {"cut inside an item", cut, false},
        {"name size past the end", nameTooLong, false},
        {"count larger than the items", MakeRecord("a", {}) /* count 1 */, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.bytes;
        if (std::string(c.name) == "count larger than the items") {
            // Offset 4 is the first byte of the count, so the record now claims more items than
            // the name it holds.
            bytes[4] = 5;
        }
        KelMessageRecorder recorder;
        KelArchive in(bytes);
        KelDisplayConfig config;
        if (c.userException) {
            EXPECT_THROW(KelReadShowingReport(in, [&] { config.Read(in, true); }), KelUserException);
            EXPECT_EQ(recorder.Ids(), std::vector<std::uint32_t>{25010});
        } else {
            EXPECT_THROW(config.Read(in, true), KelArchiveException);
            EXPECT_TRUE(recorder.Ids().empty());
        }
    }
    KelMessageRecorder quiet;
    KelArchive in(wrongTag);
    KelDisplayConfig config;
    // With false as the second argument the read is refused by the same exception, but no message
    // is shown.
    EXPECT_THROW(KelReadShowingReport(in, [&] { config.Read(in, false); }), KelUserException);
    EXPECT_TRUE(quiet.Ids().empty());
}

TEST(DisplayConfig, LongNamesAreCut)
{
    KelDisplayConfig c;
    c.SetName(std::string(300, 'n'));
    EXPECT_EQ(c.GetName(), std::string(255, 'n'));
    // The name is cut to 255 characters in memory only. The reader still has to pass all 300
    // bytes, or item 19 would not be found.
    const auto read = ReadRecord(MakeRecord(std::string(300, 'm'), {{19, {7}}}));
    EXPECT_EQ(read.GetName(), std::string(255, 'm'));
    EXPECT_EQ(read.GetMaxImageSize().width, 7);
}

// Changing one item at a time shows that the comparison leaves none of them out. The rectangle
// does not fit SetItem's single value, so it is changed at the end through a record.
TEST(DisplayConfig, IsDifferentSeesEveryItem)
{
    KelDisplayConfig base;
    SetDefaultTerminalProfile(base, kKelEditionArvo);
    KelDisplayConfig copy(base);
    EXPECT_FALSE(copy.IsDifferent(base));
    for (int id = 1; id < KelDisplayConfig::kItemCount; ++id) {
        if (id == 22) {
            continue;
        }
        KelDisplayConfig changed(base);
        changed.SetItem(id, changed.GetItem(id) + 1);
        EXPECT_TRUE(changed.IsDifferent(base)) << "item " << id;
    }
    KelDisplayConfig renamed(base);
    // Only the case of the first letter differs from the default name, so the comparison has to be
    // case-sensitive.
    renamed.SetName("unknown Cellular Phone");
    EXPECT_TRUE(renamed.IsDifferent(base));
    KelDisplayConfig rect(base);
    KelArchive in(MakeRecord(base.GetName(), {{22, {1, 1, 2, 2}}}));
    rect.Read(in, false);
    EXPECT_TRUE(rect.IsDifferent(base));
}

TEST(DisplayConfig, SetDataCopiesOrRefuses)
{
    KelDisplayConfig source;
    SetDefaultTerminalProfile(source, kKelEditionGeneric);
    KelDisplayConfig target;
    EXPECT_FALSE(target.SetData(nullptr));
    // A refused null must leave the target as it was, here equal to a newly constructed
    // configuration.
    EXPECT_FALSE(target.IsDifferent(KelDisplayConfig()));
    EXPECT_TRUE(target.SetData(&source));
    EXPECT_FALSE(target.IsDifferent(source));
}

TEST(DisplayConfig, LoadFromFileReadsACfgFile)
{
    KelDisplayConfig source;
    SetDefaultTerminalProfile(source, kKelEditionGeneric);
    KelArchive out;
    source.Write(out);
    const std::string path = ::testing::TempDir() + "terminal.cfg";
    out.SaveFile(path);
    KelEditionScope scope(kKelEditionGeneric);
    KelDisplayConfig loaded;
    EXPECT_TRUE(loaded.LoadFromFile(path, true));
    // Reading normalises the rectangle, so the name is compared here rather than the whole
    // configuration.
    EXPECT_EQ(loaded.GetName(), source.GetName());
    std::remove(path.c_str());
    // A file that is gone raises the archive's exception; the call does not answer false.
    EXPECT_THROW(loaded.LoadFromFile(path, true), KelArchiveException);
}

// The sized groups replace the default font only when the terminal has Q-VGA contents and the
// group is enabled. Entry 1 is the large group, 2 the medium and 3 the small one; a group that
// does not count gets the default entry.
TEST(DisplayConfigFonts, SizedGroupsCountOnlyOnQvgaTerminals)
{
    KelDisplayConfig c;
    SetDefaultTerminalProfile(c, kKelEditionPellinor);
    c.SetLargeFontSize({20, 21});
    c.SetSmallFontSize({8, 9});
    c.SetMediumFontEnabled(false);
    KelDisplayFontTable table;
    // An arbitrary mark: filling the table must leave the header alone, which is checked after the
    // second call.
    table.header = 77;
    KelDisplayConfigFonts fonts(c);
    fonts.GetFontTable(table);
    const KelDisplayFontEntry def{0, 11, 11, 0, 0, 12, 12};
    for (const auto& e : table.entries) {
        EXPECT_EQ(e, def);
    }
    c.SetQvgaContents(true);
    // The fonts object was built before the flag changed and must still see it, so it works on the
    // configuration itself and not on values taken at construction.
    fonts.GetFontTable(table);
    EXPECT_EQ(table.header, 77);
    EXPECT_EQ(table.entries[0], def);
    EXPECT_EQ(table.entries[1], (KelDisplayFontEntry{0, 11, 11, 0, 0, 20, 21}));
    EXPECT_EQ(table.entries[2], def);
    EXPECT_EQ(table.entries[3], (KelDisplayFontEntry{0, 11, 11, 0, 0, 8, 9}));
    KelDisplayFontEntry one;
    fonts.GetDefaultFont(one);
    EXPECT_EQ(one, def);
}

} // namespace
