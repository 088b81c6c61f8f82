#include "core/KelArchive.h"
#include "core/KelEdition.h"
#include "core/KelTaggedRecord.h"
#include "platform/KelCodePage.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelXvScript.h"
#include "tests/sound/XvScriptHostStandIn.h"
#include "tests/support/KelReadShowingReport.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using Origin = KelXvScript::Origin;

TEST(XvScript, LanguageRulesOfTheEditions)
{
    // In these rows a language set beforehand never changes, while from -1 the Korean rows stay at
    // -1 and the others settle one from the script. Origin matters as much as the tag: in the
    // generic edition XV#Groma from a file goes through operation 2 and is stored as XV#Jroma, but
    // the same bytes with origin Stored leave a bare XV#J and no library call.
    const struct Case {
        std::int32_t edition;
        std::int32_t languageBefore;
        const char* bytes;
        Origin origin;
        const char* stored;
        std::int32_t languageAfter;
        std::vector<std::int32_t> operations;
    } cases[] = {
        {kKelEditionKorean, -1, "XV#Khello", Origin::Stored, "XV#J", -1, {}},
        {kKelEditionKorean, -1, "XV#Jhello", Origin::File, "XV#J", -1, {}},
        {kKelEditionGeneric, -1, "XV#Jkana", Origin::Stored, "XV#Jkana", 2, {}},
        {kKelEditionGeneric, -1, "XV#Groma", Origin::File, "XV#Jroma", 2, {2}},
        {kKelEditionGeneric, -1, "XV#Jkana", Origin::File, "XV#J", 2, {}},
        {kKelEditionGeneric, -1, "XV#Groma", Origin::Stored, "XV#J", 2, {}},
        {kKelEditionGeneric, 8, "", Origin::Stored, "XV#J", 8, {}},
        {kKelEditionChinese, 8, "XV#Cni", Origin::Stored, "XV#Cni", 8, {}},
        {kKelEditionChinese, 8, "XV#Jkana", Origin::Stored, "XV#C", 8, {}},
        {kKelEditionChinese, 1, "XV#Jkana", Origin::Stored, "XV#Jkana", 1, {}},
        {kKelEditionChinese, 2, "XV#Groma", Origin::File, "XV#Jroma", 2, {2}},
        {kKelEditionChinese, 2, "XV#Cni", Origin::Stored, "XV#J", 2, {}},
        {kKelEditionChinese, -1, "XV#Cni", Origin::File, "XV#Cni", 8, {}},
        {kKelEditionChinese, -1, "XV#Jkana", Origin::Stored, "XV#Jkana", 2, {}},
        {kKelEditionChinese, -1, "XV#Groma", Origin::File, "XV#Jroma", 1, {2}},
        {kKelEditionChinese, -1, "XV#Kko", Origin::Stored, "XV#C", 8, {}},
        {kKelEditionArvo, -1, "XV#Jkana", Origin::File, "XV#Jkana", 2, {}},
        {kKelEditionZandrel, 4, "XV#Groma", Origin::File, "XV#J", 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.edition) + " " + c.bytes);
        // A fresh host for each row, so the language and the recorded operations of one row can't
        // reach the next.
        XvHostStandIn host(c.edition);
        host.SetXvLanguage(c.languageBefore);
        KelXvScript entry;
        // SetScript answers true even in the rows where the text is dropped and just a tag is
        // stored.
        EXPECT_TRUE(entry.SetScript(c.bytes, c.origin));
        EXPECT_EQ(entry.GetScript(), c.stored);
        EXPECT_EQ(host.GetXvLanguage(), c.languageAfter);
        EXPECT_EQ(host.operations, c.operations);
    }
}

TEST(XvScript, KoreanEditionKeepsOnlyTheEmptyKanaScript)
{
    XvHostStandIn host(kKelEditionKorean);
    KelXvScript source;
    {
        // This inner host takes over for the length of the block and its registration ends with
        // it. The entry is filled under the Arvo edition, and the write and read below run under
        // the Korean one.
        XvHostStandIn arvo(kKelEditionArvo);
        source.SetBytes("XV#Jabc");
        source.SetName("n");
    }
    KelArchive out;
    source.Write(out);
    KelArchive in(out.GetBytes());
    KelXvScript read;
    read.Read(in);
    // The text abc is gone after the round trip but the name survives, so the edition's rule
    // touches the script alone.
    EXPECT_EQ(read.GetScript(), "XV#J");
    EXPECT_EQ(read.GetName(), "n");
    // Clear leaves the bare tag here, not an empty string.
    EXPECT_TRUE(read.Clear());
    EXPECT_EQ(read.GetScript(), "XV#J");
}

TEST(XvScript, WithoutTheLibraryNothingConverts)
{
    XvHostStandIn host(kKelEditionGeneric);
    // Every check below depends on this flag. The conversions hand back their input, the play time
    // is 0 and the editor answers false, and the two empty records at the end prove that the host
    // was not asked at all.
    host.ready = false;
    KelXvScript entry;
    entry.SetScript("XV#Groma", Origin::File);
    // Stored unconverted where the rules say convert.
    EXPECT_EQ(entry.GetScript(), "XV#Groma");
    EXPECT_EQ(KelXvScript::ConvertToG("XV#Jkana"), "XV#Jkana");
    EXPECT_EQ(entry.CountPlayTime(), 0);
    EXPECT_FALSE(entry.OpenEditor());
    EXPECT_TRUE(host.operations.empty());
    EXPECT_TRUE(host.edits.empty());
}

TEST(XvScript, ConversionsTakeOnlyTheirOwnTag)
{
    XvHostStandIn host(kKelEditionArvo);
    EXPECT_EQ(KelXvScript::ConvertToG("XV#Jkana"), "XV#Gkana");
    EXPECT_EQ(KelXvScript::ConvertToG("XV#Croma"), "XV#Croma");
    EXPECT_EQ(KelXvScript::ConvertToJ("XV#Groma"), "XV#Jroma");
    EXPECT_EQ(KelXvScript::ConvertToJ("XV#Jkana"), "XV#Jkana");
    // Shorter than a tag: handed to the library as it is.
    EXPECT_EQ(KelXvScript::ConvertToJ("XV"), "XV");
    // Three of the five calls reach the library: XV#Jkana with operation 3, then XV#Groma and the
    // two-character XV with operation 2. XV#Croma and the script that is already J are returned
    // without a call.
    EXPECT_EQ(host.operations, (std::vector<std::int32_t>{3, 2, 2}));
}

// An entry holding exactly `script`, as the edit dialog may leave one.
KelXvScript EditedEntry(XvHostStandIn& host, const std::string& script)
{
    // Going through the dialog lets a test hold texts such as ABCD or ones with line breaks, taken
    // over as they are. The entry starts with a J script so that there is something to edit.
    KelXvScript entry;
    entry.SetBytes("XV#Jx");
    host.editAnswer = kXvsDialogOk;
    host.editedText = script;
    host.editedName = "edited";
    // A code page that shows kana: nothing is converted on the way.
    host.UseCodePage(932);
    EXPECT_TRUE(entry.OpenEditor());
    host.UseCodePage(0);
    // Opening the editor has left a record of its own. Clearing it lets callers count just the
    // requests they cause themselves.
    host.edits.clear();
    host.operations.clear();
    return entry;
}

TEST(XvScript, PlayTimeAsksTheLibraryOnlyForText)
{
    const struct {
        const char* script;
        int calls;
        std::int32_t mode;
    } cases[] = {
        {"XV#K", 0, -1},          {"XV#J", 0, -1},           {"XV#C", 0, -1},
        {"XV#Kab", 1, 0x3000000}, {"XV#Gabc", 1, 0x4000000}, {"ABCD", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        XvHostStandIn host(kKelEditionArvo);
        KelXvScript entry = EditedEntry(host, c.script);
        ASSERT_EQ(entry.GetScript(), c.script);
        const std::int32_t time = entry.CountPlayTime();
        EXPECT_EQ(host.counts, c.calls);
        if (c.calls != 0) {
            // The stand-in answers the length it was given: the text and its zero byte.
            EXPECT_EQ(time, static_cast<std::int32_t>(std::strlen(c.script) + 1));
            EXPECT_EQ(host.countedMode, c.mode);
        } else {
            EXPECT_EQ(time, 0);
        }
    }
}

TEST(XvScript, EditorTakesTheEmulatorOfThePlayMode)
{
    // Play modes 0 and 1 share the emulator and differ in the flag; mode 2 changes both the
    // emulator path and the generation.
    const struct {
        std::int32_t playMode;
        const char* path;
        std::int32_t flag;
        std::int32_t generation;
    } cases[] = {
        {0, "/lib/T7_EmuRmw7.so", 129, 7},
        {1, "/lib/T7_EmuRmw7.so", 2, 7},
        {2, "/lib/T5_EmuRmw5.so", 129, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playMode);
        XvHostStandIn host(kKelEditionArvo, c.playMode);
        // With this code page the J script reaches the dialog unconverted, which the text and
        // language code checked below rely on.
        host.UseCodePage(932);
        KelXvScript entry;
        entry.SetBytes("XV#Jkana");
        // Twenty characters, of which the first sixteen are kept: "a name of twenty" is exactly 16
        // long, so " chr" falls away.
        entry.SetName("a name of twenty chr");
        EXPECT_FALSE(entry.OpenEditor()); // Cancel
        host.UseCodePage(0);
        ASSERT_EQ(host.edits.size(), 1u);
        const XvHostStandIn::Edit& edit = host.edits[0];
        EXPECT_EQ(edit.path, c.path);
        EXPECT_EQ(edit.flag, c.flag);
        EXPECT_EQ(edit.generation, c.generation);
        EXPECT_EQ(edit.languageCode, 0x2000000);
        EXPECT_EQ(edit.text, "XV#Jkana");
        EXPECT_EQ(edit.name, "a name of twenty");
        // The emulator is released even though the dialog was cancelled.
        EXPECT_EQ(host.releases, 1);
        // Cancel keeps the script; the cut name stays cut.
        EXPECT_EQ(entry.GetScript(), "XV#Jkana");
        EXPECT_EQ(entry.GetName(), "a name of twenty");
    }
}

TEST(XvScript, EditorWorksInRomajiWhereKanaCannotBeShown)
{
    // Generic edition: the kana script goes to the dialog as romaji and comes back as kana.
    XvHostStandIn host(kKelEditionGeneric);
    KelXvScript entry;
    // No code page is set here, so the edition's own applies. The script's path is XV#Jkana,
    // operation 3, XV#Gkana in the dialog, XV#Gedited back, operation 2, XV#Jedited stored.
    entry.SetBytes("XV#Jkana");
    host.editAnswer = kXvsDialogOk;
    host.editedText = "XV#Gedited";
    host.editedName = "new name";
    ASSERT_TRUE(entry.OpenEditor());
    ASSERT_EQ(host.edits.size(), 1u);
    EXPECT_EQ(host.edits[0].languageCode, 0x4000000);
    EXPECT_EQ(host.edits[0].text, "XV#Gkana");
    EXPECT_EQ(entry.GetScript(), "XV#Jedited");
    EXPECT_EQ(entry.GetName(), "new name");
    EXPECT_EQ(host.operations, (std::vector<std::int32_t>{3, 2}));
}

TEST(XvScript, RecordRoundTripsWithItsExactSize)
{
    XvHostStandIn host(kKelEditionArvo);
    KelXvScript entry;
    entry.SetBytes("XV#Jkana");
    entry.SetName("name");
    KelArchive out;
    entry.Write(out);
    // The 8 and the 4 are the lengths of XV#Jkana and name; the other 28 bytes do not depend on
    // the texts chosen here.
    EXPECT_EQ(out.GetLength(), 28u + 8 + 4);
    EXPECT_EQ(entry.GetArchiveSize(), out.GetLength());
    KelArchive in(out.GetBytes());
    KelXvScript read;
    read.Read(in);
    EXPECT_TRUE(read == entry);
    EXPECT_EQ(in.GetBytesLeft(), 0u);

    std::vector<std::uint8_t> bytes = out.GetBytes();
    // Spoils the first byte of the record. The same entry is read into again on purpose: it still
    // holds the good record, and a refused read must leave it empty, not with the old texts.
    bytes[0] = 'Y';
    KelMessageRecorder messages;
    KelArchive wrong(bytes);
    EXPECT_THROW(KelReadShowingReport(wrong, [&] { read.Read(wrong); }), KelUserException);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    EXPECT_TRUE(read.GetScript().empty());
    EXPECT_TRUE(read.GetName().empty());
}

TEST(XvScript, LoadFileRefusesWhatIsNoScript)
{
    KelTempDir dir;
    // A missing file has a message of its own. The others exist but are too short for a tag or
    // start with other characters, and share one message. In each case the entry keeps the script
    // it had.
    const struct {
        const char* name;
        const char* bytes; // null: no file
        std::uint32_t message;
    } cases[] = {
        {"missing.xvs", nullptr, 25012},
        {"tag.xvs", "XV#", 25010},
        {"other.xvs", "XY#Jkana", 25010},
        {"empty.xvs", "", 25010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XvHostStandIn host(kKelEditionArvo);
        if (c.bytes) {
            KelTempDir::WriteBytes(dir / c.name, c.bytes);
        }
        KelXvScript entry;
        entry.SetBytes("XV#Jold");
        KelMessageRecorder messages;
        EXPECT_FALSE(entry.LoadFile(dir / c.name));
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{c.message});
        EXPECT_EQ(entry.GetScript(), "XV#Jold");
    }
    // The successful load runs in the generic edition, which also shows that a loaded script
    // counts as coming from a file: its G tag is converted to J.
    XvHostStandIn host(kKelEditionGeneric);
    KelTempDir::WriteBytes(dir / "voice.part.xvs", "XV#Groma");
    KelXvScript entry;
    ASSERT_TRUE(entry.LoadFile(dir / "voice.part.xvs"));
    EXPECT_EQ(entry.GetScript(), "XV#Jroma");
    // Only the last extension is cut from the file name to make the entry's name.
    EXPECT_EQ(entry.GetName(), "voice.part");
}

TEST(XvScript, SaveFileWritesRomajiInTheGenericEditionAndKeepsTheOldFileOnFailure)
{
    KelTempDir dir;
    XvHostStandIn host(kKelEditionGeneric);
    KelXvScript entry;
    entry.SetBytes("XV#Jkana");
    const std::string path = dir / "out.xvs";
    // The target exists already, so the save below has to replace a file and not just create one.
    KelTempDir::WriteBytes(path, "XV#Jprevious");
    ASSERT_TRUE(entry.SaveFile(path));
    EXPECT_EQ(KelTempDir::ReadBytes(path), "XV#Gkana");
    // The folder holds the target and nothing else, so a successful save leaves no helper file
    // behind.
    EXPECT_EQ(KelTempDir::Names(dir.Path()), std::vector<std::string>{"out.xvs"});

    // From here on the same entry is written as kana, because the host now reports another
    // edition. The last check of the test reads XV#Jkana where the first save gave XV#Gkana.
    host.edition = kKelEditionArvo;
    KelMessageRecorder messages;
    EXPECT_FALSE(entry.SaveFile(dir / "no folder/out.xvs"));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25048});
    // A target that cannot be replaced stays as it was.
    std::filesystem::create_directory(dir / "taken.xvs");
    EXPECT_FALSE(entry.SaveFile(dir / "taken.xvs"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.xvs"));
    ASSERT_TRUE(entry.SaveFile(path));
    EXPECT_EQ(KelTempDir::ReadBytes(path), "XV#Jkana");
}

TEST(XvScript, DisplayTextBlanksLineBreaksOutsideDoubleByteCharacters)
{
    XvHostStandIn host(kKelEditionArvo);
    // 0 as argument returns the text untouched and 2 blanks the line breaks. Code page 932 has to
    // be in force for the second call, because it is what makes 0x82 a lead byte that takes the
    // following line feed with it.
    KelXvScript entry = EditedEntry(host, "XV#Ja\r\nb\x82\n\r");
    host.UseCodePage(932);
    EXPECT_EQ(entry.GetDisplayText(0), "XV#Ja\r\nb\x82\n\r");
    // 0x82 0x0A is one character; the CR after it is a line break.
    EXPECT_EQ(entry.GetDisplayText(2), "XV#Ja  b\x82\n ");
    host.UseCodePage(0);
    host.edition = kKelEditionGeneric;
    // Without the override the generic edition shows the script as romaji, so the tag letter turns
    // to G. Six characters cover the tag, the first letter and the first blanked break.
    EXPECT_EQ(entry.GetDisplayText(2).substr(0, 6), "XV#Ga ");
}

} // namespace
