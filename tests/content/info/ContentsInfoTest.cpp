/*
 * Covers three areas: cutting an option text into fields at its commas, editing and copying the
 * lists a KelContentsInfo holds, and mapping values to row indices and back in the option tables.
 * Literal strings go in through Buffer or Field and come back through Text or Tags, so the
 * comparisons run on plain strings. Checks that depend on the code page or the edition set it on a
 * KelRegistryOverlay before the call under test.
 */
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsOptionTables.h"

#include "core/KelEdition.h"
#include "resources/strings/KelStrings.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The length is passed explicitly, so a zero byte inside the string would count as data and not
// end it.
KelByteBuffer Buffer(const std::string& s)
{
    KelByteBuffer b;
    b.Assign(s.data(), static_cast<int>(s.size()));
    return b;
}

// Built from pointer and size, not up to a terminator. The option flags in CopiesAreDeep begin
// with a zero byte and would otherwise read back as an empty string.
std::string Text(const KelByteBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.GetData()), static_cast<std::size_t>(b.GetSize()));
}

// The two lead byte ranges of Shift-JIS. 0x95 from the cases lies in the first one, so the
// backslash after it is the second half of a character. Passing this function keeps those cases
// independent of the system code page.
bool IsShiftJisLead(std::uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

TEST(SplitOptionText, Cases)
{
    // The expected fields hold the raw bytes: splitting leaves an escape as backslash plus comma
    // and does not resolve it. When adding a row, mind that a hex escape such as \x95 swallows
    // every hex digit that follows it, so a letter from a to f directly behind it would change the
    // byte.
    struct Case {
        const char* name;
        std::string text;
        std::int32_t codeType;
        std::vector<std::string> fields;
    } cases[] = {
        {"trailing comma adds no empty field", "VN:x,CN:y,", 0, {"VN:x", "CN:y"}},
        {"two commas give an empty field", "VN:x,,CN:y", 0, {"VN:x", "", "CN:y"}},
        {"escaped comma stays inside", "ST:a\\,b", 0, {"ST:a\\,b"}},
        {"single-byte code types split after the backslash", "ST:a\\,b", 0x23, {"ST:a\\", "b"}},
        {"option field keeps an escaped comma with any code type", "A1:Vu!%\\,x,ST:t", 0x23, {"A1:Vu!%\\,x", "ST:t"}},
        {"Shift-JIS trail byte backslash starts no escape", "ST:\x95\\,CN:c", 0, {"ST:\x95\\", "CN:c"}},
        {"lead byte at the very end", "ST:\x95", 0, {"ST:\x95"}},
        {"backslash at the very end", "ST:a\\", 0, {"ST:a\\"}},
        {"option field at the end", "A0:abc", 0, {"A0:abc"}},
        {"only a comma", ",", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelByteBuffer text = Buffer(c.text);
        // A new vector for each case, so fields of an earlier row cannot slip into the comparison.
        std::vector<KelByteBuffer> tokens;
        EXPECT_TRUE(SplitOptionText(&text, tokens, c.codeType, IsShiftJisLead));
        std::vector<std::string> got;
        for (const KelByteBuffer& t : tokens) {
            got.push_back(Text(t));
        }
        EXPECT_EQ(got, c.fields);
    }
    {
        SCOPED_TRACE("lead bytes of the system code page by default");
        KelRegistryOverlay registry;
        registry->SetCodePageOverride(932);
        // No lead byte test is passed, so the override of 932 has to supply it. Were the backslash
        // read as an escape, the comma would stay inside and one field would come out instead of
        // two.
        KelByteBuffer text = Buffer("ST:\x95\\,CN:c");
        std::vector<KelByteBuffer> fields;
        EXPECT_TRUE(SplitOptionText(&text, fields, 0));
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_EQ(Text(fields[0]), "ST:\x95\\");
    }
    // Shared by both refused calls, so the last check shows that neither an empty buffer nor a
    // null pointer added a field.
    std::vector<KelByteBuffer> tokens;
    KelByteBuffer empty;
    EXPECT_FALSE(SplitOptionText(&empty, tokens, 0, nullptr));
    EXPECT_FALSE(SplitOptionText(nullptr, tokens, 0, nullptr));
    EXPECT_TRUE(tokens.empty());
}

// The array of three takes two characters and the terminator, so a tag literal of any other length
// does not compile.
std::unique_ptr<KelTagField> Field(const char (&tag)[3], const std::string& value)
{
    return std::make_unique<KelTagField>(KelMakeTag(tag), value.data(), static_cast<int>(value.size()));
}

// The first character sits in the low byte of the tag and the second above it: "L2" is 0x324C,
// giving 0x4C 'L' and then 0x32 '2'.
std::vector<std::string> Tags(const KelTagFieldList& list)
{
    std::vector<std::string> out;
    for (const auto& f : list) {
        out.push_back({static_cast<char>(f->tag & 0xFF), static_cast<char>(f->tag >> 8)});
    }
    return out;
}

TEST(ContentsInfo, ListOperations)
{
    KelContentsInfo info;
    info.tagFields.push_back(Field("L2", "1"));
    info.tagFields.push_back(Field("AS", "2"));
    info.tagFields.push_back(Field("L2", "3"));
    info.tagFields.push_back(Field("XV", "4"));
    info.RemoveTagFields(KelMakeTag("AS"));
    EXPECT_EQ(Tags(info.tagFields), (std::vector<std::string>{"L2", "L2", "XV"}));
    info.KeepOnlyL2TagFields();
    EXPECT_EQ(Tags(info.tagFields), (std::vector<std::string>{"L2", "L2"}));
    // The value tells the two equal tags apart: "3" belongs to the L2 pushed last, so both
    // removals kept the order and the duplicates.
    EXPECT_EQ(Text(info.tagFields[1]->value), "3");

    info.extraTagFields.push_back(Field("ES", "x"));
    info.extraTagFields.push_back(Field("ZZ", "keep"));
    info.extraTagFields.push_back(Field("A1", "x"));
    info.RemoveReservedExtraTagFields();
    EXPECT_EQ(Tags(info.extraTagFields), (std::vector<std::string>{"ZZ"}));

    EXPECT_EQ(info.FindFirstDataItem(), nullptr);
    // The two items of type 0 are passed over, and the 5 at index 2 is found before the 6. With no
    // items at all the answer was null.
    for (std::uint32_t kind : {0u, 0u, 5u, 6u}) {
        auto item = std::make_unique<KelChunkBuffer>();
        item->SetType(kind);
        info.dataItems.push_back(std::move(item));
    }
    ASSERT_NE(info.FindFirstDataItem(), nullptr);
    EXPECT_EQ(info.FindFirstDataItem(), info.dataItems[2].get());
}

TEST(ContentsInfo, CopiesAreDeep)
{
    KelContentsInfo info;
    info.contentsType = 0x45;
    info.songTitle = "title";
    info.optionTexts[1] = "A1 text";
    // The length is given because the literal contains zero bytes, at which a count by terminator
    // would stop.
    info.optionFlags.Assign("\x00\x01\x00", 3);
    info.tagFields.push_back(Field("L2", "abc"));
    info.extraTagFields.push_back(Field("ZZ", "z"));
    auto item = std::make_unique<KelChunkBuffer>();
    item->SetType(5);
    item->GetBytes().Assign("0123456789AB", 12);
    info.dataItems.push_back(std::move(item));
    info.originDesignation = {4, 1, 2, 3, 4, 1};
    info.importedFileName = "song.mmf";

    KelContentsInfo copy(info);
    // The source is changed only after the copy was made. If the two shared a field, an item or
    // the flags, the checks below would see "x", "y" or nothing.
    info.tagFields[0]->value.Assign("x", 1);
    info.dataItems[0]->GetBytes().Assign("y", 1);
    info.optionFlags.Clear();

    EXPECT_EQ(copy.contentsType, 0x45);
    EXPECT_EQ(copy.songTitle, "title");
    EXPECT_EQ(copy.optionTexts[1], "A1 text");
    EXPECT_EQ(Text(copy.optionFlags), std::string("\x00\x01\x00", 3));
    EXPECT_EQ(Text(copy.tagFields[0]->value), "abc");
    EXPECT_EQ(Tags(copy.extraTagFields), (std::vector<std::string>{"ZZ"}));
    ASSERT_EQ(copy.dataItems.size(), 1u);
    EXPECT_EQ(copy.dataItems[0]->GetType(), 5u);
    EXPECT_EQ(Text(copy.dataItems[0]->GetBytes()), "0123456789AB");
    EXPECT_EQ(copy.originDesignation, (KelRectSubObject{4, 1, 2, 3, 4, 1}));
    EXPECT_EQ(copy.importedFileName, "song.mmf");

    // Filled beforehand to show that assignment replaces the list: the old QQ must be gone, not
    // followed by L2.
    KelContentsInfo assigned;
    assigned.tagFields.push_back(Field("QQ", "old"));
    assigned = copy;
    EXPECT_EQ(Tags(assigned.tagFields), (std::vector<std::string>{"L2"}));
}

TEST(ContentsOptionTables, LookupsAnswerMinusOneOutsideTheTable)
{
    EXPECT_EQ(ContentsClassIndex(0x05), 3);
    EXPECT_EQ(ContentsClassValue(5), 0x20);
    EXPECT_EQ(ContentsClassIndex(0x03), -1);
    EXPECT_EQ(ContentsClassValue(6), -1);
    EXPECT_EQ(DataTypeIndex(7), 5);
    EXPECT_EQ(DataTypeValue(0), 2);
    EXPECT_EQ(DataTypeIndex(1), -1);

    // The code type lookups follow the current edition, so it has to be set before each group of
    // calls: 0x23 is row 1 in the first edition and row 8 in the second.
    KelRegistryOverlay registry;
    registry->SetEdition(kKelEditionPellinor);
    EXPECT_EQ(CodeTypeIndex(0x23), 1);
    EXPECT_EQ(CodeTypeIndex(0x00), -1);
    EXPECT_EQ(CodeTypeValue(2), -1);
    registry->SetEdition(kKelEditionGeneric);
    EXPECT_EQ(CodeTypeIndex(0x23), 8);
    EXPECT_EQ(CodeTypeValue(7), 0x80);

    // Every row has its text; the class texts keep their trailing blanks.
    EXPECT_STREQ(KelLoadString(KelContentsClassTable()[0].textId, KelLanguage::English), "General-use contents ");
    // The code type table is fetched for two arguments, and the streamed id names the row whose
    // string is absent.
    for (auto table : {KelContentsClassTable(), KelCodeTypeTable(16), KelCodeTypeTable(34), KelDataTypeTable(),
                       KelCoordinateSystemTable()}) {
        for (const KelOptionRow& row : table) {
            EXPECT_TRUE(KelHasString(row.textId)) << row.textId;
        }
    }
}

} // namespace
