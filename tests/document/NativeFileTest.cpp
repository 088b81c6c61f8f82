/*
 * Checks the native file format byte by byte, then saving to disk and the program's version
 * number. The format tests make a new document, save it to memory, often change the bytes at
 * positions that WalkRecords and FindRecord give, and load the result into another root.
 * KelMessageRecorder collects what the program would show, so the tests can also demand silence.
 * The edition scope is set before the roots it is to affect, since defaults and reading depend on
 * it. The disk tests start from a file holding "previous" where a save must fail, and check that
 * it survives with no temporary file beside it.
 */
#include "DocumentTestSupport.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "content/info/KelContentsInfoRecord.h"
#include "core/KelArchive.h"
#include "core/KelTrack.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentFile.h"
#include "core/document/KelProgramVersion.h"
#include "graphics/KelEventCsvFile.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAacDataList.h"
#include "sound/KelSoundParts.h"
#include "tests/support/AdtsFrames.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelPrivateMount.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

// Reports where two files first differ, which a plain comparison of long vectors does not.
void ExpectSameBytes(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected)
{
    // A side that has run out prints -1 in place of a byte. With sizes 3 and 5 and equal starts,
    // the report names byte 3 and gives -1 for the actual value.
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    EXPECT_TRUE(mismatch.first == actual.end() && mismatch.second == expected.end())
        << "sizes " << actual.size() << " and " << expected.size() << ", first difference at byte "
        << (mismatch.first - actual.begin()) << ": "
        << (mismatch.first != actual.end() ? int(*mismatch.first) : -1) << " for "
        << (mismatch.second != expected.end() ? int(*mismatch.second) : -1);
}

TEST(NativeFile, NewDocumentStartsWithTheHeaderAndTheContentsInformation)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    const std::vector<std::uint8_t> bytes = Save(root);

    // Numbers are stored with the lowest byte first. After the four magic bytes come 0x11 = 17
    // records, then record 0 with size 4 and the file version 9 as its value; the closing 1 is
    // already the id of the next record.
    const std::vector<std::uint8_t> head = {0x56, 0x4F, 0x53, 0x4B, 0x11, 0, 0, 0, 0, 0, 0, 0,
                                            0x04, 0,    0,    0,    0x09, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_GE(bytes.size(), head.size() + 8);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 24), head);
    // The head ends with the id of record 1, so its size stands at 24 and its body starts at 28.
    const std::uint32_t ctsiSize = U32At(bytes, 24);
    EXPECT_EQ(ctsiSize, KelGetContentsInfoRecordSize(KelContentsInfoOf(root), false));
    EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 32), "CTSI");
    EXPECT_EQ(U32At(bytes, 32), 35u);
    // Walk the 35 items: ids 0 to 35 without 25.
    std::size_t at = 36;
    std::vector<std::uint32_t> ids;
    // An item is an id, a length and then that many bytes, so each step moves on by 8 plus the
    // length. Ending exactly at 28 + ctsiSize shows that the items fill the record with no gap and
    // no rest.
    for (int i = 0; i < 35; ++i) {
        ids.push_back(U32At(bytes, at));
        at += 8 + U32At(bytes, at + 4);
    }
    EXPECT_EQ(at, 28 + ctsiSize);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t id = 0; id <= 35; ++id) {
        if (id != 25) {
            expected.push_back(id);
        }
    }
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(bytes.size(), root.GetFileSize(false));
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(NativeFile, ReadingBackGivesAnEqualRootEndingWithTheGraphicsTrack)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    // Inserted out of order on purpose: the marks have to come back ascending.
    root.InsertUIntValue(3000);
    root.InsertUIntValue(1000);
    const std::vector<std::uint8_t> bytes = Save(root);

    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, bytes));
    ExpectSameBytes(Save(copy), bytes);
    ASSERT_EQ(copy.GetTrackCount(), 1);
    EXPECT_EQ(copy.GetTrack(0)->GetTypeCode(), 0x40000u);
    EXPECT_TRUE(copy.IsTrackNumberUsed(0x40000, 0));
    EXPECT_EQ(copy.GetTimeMarks(), (std::vector<std::uint32_t>{1000, 3000}));
    EXPECT_TRUE(messages.Ids().empty());
}

// What one edition has to give. The carrier is the first number of record 11; the character code
// is checked after a load, the class both before and after.
struct EditionCase {
    std::int32_t edition;
    std::uint32_t carrier;
    std::int32_t contentsClass;
    std::int32_t characterCode;
    std::int32_t originBottom;
};

TEST(NativeFile, EditionDecidesCarrierClassCharacterCodeAndOrigin)
{
    const EditionCase cases[] = {
        {kKelEditionGeneric, 768, 32, 35, 193},  {kKelEditionArvo, 512, 2, 0, 183},
        {kKelEditionPellinor, 256, 1, 128, 193}, {kKelEditionZandrel, 1536, 5, 0, 193},
        {kKelEditionKorean, 1024, 16, 2, 193},   {kKelEditionChinese, 768, 32, 35, 193},
    };
    for (const EditionCase& c : cases) {
        SCOPED_TRACE(c.edition);
        KelEditionScope edition(c.edition);
        KelMessageRecorder messages;
        KelDataRoot root;
        MakeNewDocument(root);
        EXPECT_EQ(KelContentsInfoOf(root).contentsClass, c.contentsClass);
        EXPECT_EQ(KelContentsInfoOf(root).originDesignation.bottom, c.originBottom);
        const std::vector<std::uint8_t> bytes = Save(root);
        const auto records = WalkRecords(bytes);
        ASSERT_EQ(records.size(), 17u);
        EXPECT_EQ(U32At(bytes, FindRecord(records, 11)->offset), c.carrier);
        EXPECT_EQ(U32At(bytes, FindRecord(records, 10)->offset),
                  static_cast<std::uint32_t>(KelProgramVersionNumber(KelProgramVersionText())));

        // Whatever the file says, the reader gives the edition's class and character code.
        KelDataRoot copy;
        // The values 77 and 7 occur in no row of the table, so a reader that took them from the
        // file would fail for each edition. The information is copied out, changed and set back as
        // a whole.
        KelContentsInfo info;
        KelGetContentsInfo(root, info);
        info.contentsClass = 77;
        info.codeType = 7;
        KelSetContentsInfo(root, info);
        ASSERT_TRUE(Load(copy, Save(root)));
        EXPECT_EQ(KelContentsInfoOf(copy).contentsClass, c.contentsClass);
        EXPECT_EQ(KelContentsInfoOf(copy).codeType, c.characterCode);
        EXPECT_TRUE(messages.Ids().empty());
    }
}

TEST(NativeFile, Ver2VariantWritesTwelveRecordsAndOnlyTheGraphicsTrack)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    StandInTracks standIns;
    KelDataRoot root;
    MakeNewDocument(root);
    // This track and the imported file name below are what the version 2 form must leave out; the
    // full save further down still has both tracks.
    root.AddTrackTail(root.CreateTrack(0x10000, true), false);
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.importedFileName = "song.mmf";
    KelSetContentsInfo(root, info);

    const std::vector<std::uint8_t> bytes = Save(root, true);
    EXPECT_EQ(bytes.size(), root.GetFileSize(true));
    const auto records = WalkRecords(bytes);
    ASSERT_EQ(U32At(bytes, 4), 12u);
    ASSERT_EQ(records.size(), 12u);
    EXPECT_EQ(records.back().id, 11u);
    EXPECT_EQ(U32At(bytes, FindRecord(records, 0)->offset), 4u);
    // The record of the tracks begins with their count, followed by the type code of the first
    // one.
    const FileRecord* tracks = FindRecord(records, 4);
    EXPECT_EQ(U32At(bytes, tracks->offset), 1u);
    EXPECT_EQ(U32At(bytes, tracks->offset + 4), 0x40000u);
    // Item 35 of the contents information, the last one, is empty.
    const FileRecord* ctsi = FindRecord(records, 1);
    // An empty last item is eight bytes, its id and a length of 0, so the id stands at size - 8
    // and the length at size - 4. If the item had content, these places would hold other bytes.
    EXPECT_EQ(U32At(bytes, ctsi->offset + ctsi->size - 8), 35u);
    EXPECT_EQ(U32At(bytes, ctsi->offset + ctsi->size - 4), 0u);

    // The full variant of the same document keeps both tracks and the name.
    const std::vector<std::uint8_t> full = Save(root);
    EXPECT_EQ(full.size(), root.GetFileSize(false));
    const auto fullRecords = WalkRecords(full);
    EXPECT_EQ(U32At(full, FindRecord(fullRecords, 4)->offset), 2u);

    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, bytes));
    EXPECT_EQ(copy.GetFileVersion(), 4u);
    EXPECT_EQ(copy.GetTrackCount(), 1);
    EXPECT_TRUE(KelContentsInfoOf(copy).importedFileName.empty());
}

TEST(NativeFile, ArchiveSizeCountsExactlyWhatIsWritten)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    StandInTracks standIns;
    // Play mode 1 with device type 35 is needed for the load at the end: without it the AAC record
    // would not be read and the second save would differ.
    MemoryEnvironment board;
    board.playMode = 1;
    board.deviceType = 35;
    KelDataRoot root(&board);
    MakeNewDocument(root);
    root.AddTrackTail(root.CreateTrack(0x10000, true), false);
    for (std::uint32_t mark : {5u, 9u, 700u}) {
        root.InsertUIntValue(mark);
    }
    auto aac = std::make_unique<KelAacData>();
    ASSERT_TRUE(aac->SetData(MakeAdtsFrames(4, 4, 2)));
    aac->SetName("music.aac");
    KelAacDataListOf(root).SetAt(0, std::move(aac));
    KelContentsInfo info;
    // Strings, both kinds of tag field and a data item are filled in, so that the size calculation
    // meets parts of variable length and not just the fixed ones.
    KelGetContentsInfo(root, info);
    info.songTitle = "Title";
    info.tagFields.push_back(std::make_unique<KelTagField>(KelMakeTag("L2"), "ab", 2));
    info.extraTagFields.push_back(std::make_unique<KelTagField>(KelMakeTag("XX"), "c", 1));
    info.dataItems.push_back(std::make_unique<KelChunkBuffer>());
    info.dataItems.back()->SetType(3);
    info.dataItems.back()->GetBytes().Assign("data", 4);
    KelSetContentsInfo(root, info);

    for (bool ver2 : {false, true}) {
        SCOPED_TRACE(ver2);
        const std::vector<std::uint8_t> bytes = Save(root, ver2);
        EXPECT_EQ(bytes.size(), root.GetFileSize(ver2));
    }
    const std::vector<std::uint8_t> bytes = Save(root);
    EXPECT_EQ(root.GetArchiveSize(), bytes.size());
    const auto records = WalkRecords(bytes);
    // The count and three marks, four bytes each: 4 + 3 * 4 = 16.
    EXPECT_EQ(FindRecord(records, 15)->size, 16u);
    KelDataRoot copy(&board);
    ASSERT_TRUE(Load(copy, bytes));
    ExpectSameBytes(Save(copy), bytes);
}

TEST(NativeFile, TrackNumbersRunOutWithTheTypeName)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    StandInTracks standIns;
    KelDataRoot root;
    // Score tracks have 255 numbers. The loop uses them up without a message, and the request
    // after it is the first to fail.
    for (int i = 0; i < 255; ++i) {
        root.AddTrackTail(root.CreateTrack(0x10000, true), false);
    }
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_THROW(root.CreateTrack(0x10000, true), KelUserException);
    ASSERT_EQ(messages.Ids(), std::vector<std::uint32_t>{25032});
    EXPECT_EQ(messages.Messages()[0].text, "No more Score tracks can be created. ");

    messages.Clear();
    // The AAC type has one number, 0. AllocateTrackNumber signals that none is left by returning
    // -1, where CreateTrack throws; both show message 25032 with the name of the type in its text.
    EXPECT_EQ(root.AllocateTrackNumber(0x100000), 0);
    EXPECT_EQ(root.AllocateTrackNumber(0x100000), -1);
    ASSERT_EQ(messages.Ids(), std::vector<std::uint32_t>{25032});
    EXPECT_EQ(messages.Messages()[0].text, "No more AAC tracks can be created. ");

    messages.Clear();
    KelTrack* graphics = root.CreateTrack(0x40000, true);
    EXPECT_EQ(graphics->GetTrackNumber(), 0);
    // The track now belongs to the document, and its number 0 stays taken, so a second graphics
    // track is refused.
    root.AddTrackTail(graphics, false);
    EXPECT_THROW(root.CreateTrack(0x40000, true), KelUserException);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25032});
    EXPECT_THROW(root.CreateTrack(0x30000, false), KelUserException);
}

TEST(NativeFile, DuplicateTrackNumberIsDroppedWithOneMessage)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    StandInTracks standIns;
    KelDataRoot root;
    MakeNewDocument(root);
    AddScoreTracksNumbered(root, 3, 6);
    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, Save(root)));
    // One of the three score tracks numbered 6 stays, beside the graphics track. The two dropped
    // ones share a single message, whose text has to contain their count, 2.
    EXPECT_EQ(copy.GetTrackCount(), 2);
    EXPECT_TRUE(copy.IsTrackNumberUsed(0x10000, 6));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25201});
    EXPECT_NE(messages.Messages()[0].text.find('2'), std::string::npos);
}

TEST(NativeFile, WrongMagicAndNewerVersionEndTheLoad)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    std::vector<std::uint8_t> bytes = Save(root);

    std::vector<std::uint8_t> wrongMagic = bytes;
    wrongMagic[0] = 'X';
    KelDataRoot copy;
    EXPECT_FALSE(Load(copy, wrongMagic));
    ASSERT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    EXPECT_EQ(messages.Messages()[0].text, "Can not open event text file.\n - Illegal file format.");
    EXPECT_EQ(copy.GetTrackCount(), 0);

    messages.Clear();
    std::vector<std::uint8_t> newer = bytes;
    PutU32At(newer, 16, 10);
    // The root whose load has just failed is used again, so a failed load must leave it fit for
    // another.
    EXPECT_FALSE(Load(copy, newer));
    ASSERT_EQ(messages.Ids(), std::vector<std::uint32_t>{25015});
    EXPECT_EQ(messages.Messages()[0].text,
              "This version of the KEL file is unreadable with this application.");
    EXPECT_EQ(messages.Messages()[0].icon, KelMsgIcon::Error);
}

TEST(NativeFile, PlayInformationVersionDecidesWhetherSoundDataStays)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    StandInTracks standIns;
    KelDataRoot root;
    MakeNewDocument(root);
    root.AddTrackTail(root.CreateTrack(0x10000, true), false);
    const std::vector<std::uint8_t> bytes = Save(root);

    std::vector<std::uint8_t> five = bytes;
    // The record's first number is the version; 5 still keeps the sound data. FindRecord points
    // into the temporary list of records, which lives to the end of this statement, so the pointer
    // must not be kept.
    PutU32At(five, FindRecord(WalkRecords(bytes), 9)->offset, 5);
    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, five));
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_EQ(copy.GetTrackCount(), 2);

    // Loads over the two tracks just read. Without the play information record the score track is
    // dropped with a notice, yet the load succeeds and the graphics track stays.
    ASSERT_TRUE(Load(copy, WithoutRecord(bytes, 9)));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25053});
    ASSERT_EQ(copy.GetTrackCount(), 1);
    EXPECT_EQ(copy.GetTrack(0)->GetTypeCode(), 0x40000u);
}

TEST(NativeFile, RecordsAreAppliedInFileOrder)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    // Without tracks too: track items of version 1 files cannot be read at all.
    std::vector<std::uint8_t> bytes = WithoutRecord(WithoutRecord(Save(root), 8), 4);
    // Offset 16 is the file version in record 0, the first record. With record 8 removed, the
    // timing flag follows from that version alone: 1 gives 0 and 2 gives 1.
    PutU32At(bytes, 16, 1);
    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, bytes)) << (messages.Ids().empty() ? 0 : messages.Ids()[0]);
    EXPECT_EQ(copy.GetFirstTimingFlag(), 0);
    PutU32At(bytes, 16, 2);
    ASSERT_TRUE(Load(copy, bytes));
    EXPECT_EQ(copy.GetFirstTimingFlag(), 1);
}

TEST(NativeFile, MarksAreSortedWithoutDuplicatesAndTheMeterComesFromTheSettings)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    MemoryEnvironment settings;
    settings.ints["Main Window/Quantize Meter"] = 3;
    KelDataRoot root(&settings);
    MakeNewDocument(root);
    std::vector<std::uint8_t> bytes = Save(root);
    const auto records = WalkRecords(bytes);
    // Replace the marks with 30, 10, 30, 20 and the stored meter with 9.
    const FileRecord* marks = FindRecord(records, 15);
    // Keeps what stands before record 15. Its header begins eight bytes ahead of its body, hence
    // offset - 8.
    std::vector<std::uint8_t> edited(bytes.begin(),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(marks->offset - 8));
    // The new record in seven numbers: id 15, size 20, count 4 and the four marks. The size covers
    // the count and the marks, 4 + 4 * 4 = 20.
    for (std::uint32_t v : {15u, 20u, 4u, 30u, 10u, 30u, 20u}) {
        edited.resize(edited.size() + 4);
        PutU32At(edited, edited.size() - 4, v);
    }
    edited.insert(edited.end(), bytes.begin() + static_cast<std::ptrdiff_t>(marks->offset + marks->size),
                  bytes.end());
    // The new record may differ in length from the old one, so offsets behind it have moved and
    // the records must be walked again before the next change.
    const auto editedRecords = WalkRecords(edited);
    const FileRecord* tempo = FindRecord(editedRecords, 7);
    // The stored meter is the last number of record 7. It is set to 9 so that the 3 expected below
    // can come from the settings alone.
    PutU32At(edited, tempo->offset + tempo->size - 4, 9);

    KelDataRoot copy(&settings);
    ASSERT_TRUE(Load(copy, edited));
    EXPECT_EQ(copy.GetTimeMarks(), (std::vector<std::uint32_t>{10, 20, 30}));
    EXPECT_EQ(copy.GetQuantizeMeter(), 3);
}

TEST(NativeFile, AacDataIsReadOnlyWithABoardOfType23Or35)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    MemoryEnvironment settings;
    KelDataRoot root(&settings);
    MakeNewDocument(root);
    auto aac = std::make_unique<KelAacData>();
    ASSERT_TRUE(aac->SetData(MakeAdtsFrames(3, 4, 2)));
    KelAacDataListOf(root).SetAt(0, std::move(aac));
    // Saved with the play mode and device type left as they were, so writing the AAC data does not
    // hang on the board; the table below varies the reading side.
    const std::vector<std::uint8_t> bytes = Save(root);

    struct Case {
        int playMode;
        int device;
        int count;
    };
    // Both conditions are needed: {1, 24} has the right mode with the wrong device and {2, 35} the
    // reverse, and neither reads the data. A skipped record does not make the load fail.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 23, 1}, Case{1, 35, 1}, Case{1, 24, 0}, Case{2, 35, 0}}) {
        SCOPED_TRACE(c.playMode * 100 + c.device);
        settings.playMode = c.playMode;
        settings.deviceType = c.device;
        // The settings are changed before this root exists, and a new root is made for each case,
        // so no AAC data is left over from the one before.
        KelDataRoot copy(&settings);
        ASSERT_TRUE(Load(copy, bytes));
        EXPECT_EQ(KelAacDataListOf(copy).GetCount(), c.count);
    }
}

TEST(NativeFile, KoreanEditionSkipsTheXvRecordAndItsOverrunAfterVersion604)
{
    KelEditionScope edition(kKelEditionKorean);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    std::vector<std::uint8_t> bytes = Save(root);
    auto records = WalkRecords(bytes);
    PutU32At(bytes, FindRecord(records, 10)->offset, 604);
    // Located before the 48 bytes go in. A walk by sizes afterwards would take them for a record
    // with the size 0xEEEEEEEE, and so would a reader that did not skip them; the load would then
    // end with an error.
    const FileRecord* xv = FindRecord(records, 12);
    // 48 bytes that the size does not count, as version 604 wrote them.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(xv->offset + xv->size), 48, 0xEE);
    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, bytes));
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_EQ(copy.GetTrackCount(), 1);
}

TEST(NativeFile, UnknownRecordsAreSkippedBySize)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    std::vector<std::uint8_t> bytes = Save(root);
    // Record 99 with size 3 and three bytes of content. It goes in at offset 8, right behind magic
    // and count, so the reader meets it before the file version. The count rises from 17 to 18 to
    // match.
    const std::uint8_t extra[] = {99, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3};
    bytes.insert(bytes.begin() + 8, std::begin(extra), std::end(extra));
    PutU32At(bytes, 4, 18);
    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, bytes));
    EXPECT_TRUE(messages.Ids().empty());

    // An unknown record that claims more than the file holds is a format error.
    PutU32At(bytes, 12, 0x7FFFFFFF);
    EXPECT_FALSE(Load(copy, bytes));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
}

TEST(NativeFile, CutAtEveryLengthLoadsOrFailsWithAMessageAndLeavesNothingHalfRead)
{
    KelEditionScope edition(kKelEditionGeneric);
    StandInTracks standIns;
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    root.AddTrackTail(root.CreateTrack(0x10000, true), false);
    root.InsertUIntValue(40);
    const std::vector<std::uint8_t> bytes = Save(root);

    // One root serves for all lengths. When a cut load succeeds and the next fails, the tracks and
    // marks of the first must be gone as well, which the checks on the count and the marks show.
    KelDataRoot copy;
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        messages.Clear();
        const bool loaded = KelLoadDocumentBytes(copy, bytes.data(), length);
        // Some shortened lengths may still load, so success is accepted here; a failure has to
        // come with a message.
        if (!loaded) {
            SCOPED_TRACE(length);
            ASSERT_FALSE(messages.Ids().empty());
            EXPECT_EQ(copy.GetTrackCount(), 0);
            EXPECT_TRUE(copy.GetTimeMarks().empty());
        }
    }
}

TEST(NativeFile, NewDocumentDefaultsComeFromTheLastDocument)
{
    KelEditionScope edition(kKelEditionPellinor);
    KelMessageRecorder messages;
    MemoryEnvironment settings;
    {
        KelDataRoot root(&settings);
        EXPECT_EQ(KelContentsInfoOf(root).codeType, -1);
        EXPECT_EQ(KelContentsInfoOf(root).copyStatus, 253);
        EXPECT_EQ(KelContentsInfoOf(root).dataType, 2);
        KelContentsInfo info;
        KelGetContentsInfo(root, info);
        info.carrier = "Carrier\x01";
        info.vendor = "Vendor";
        info.codeType = 128;
        info.copyStatus = 0xF9;
        info.dataType = 5;
        info.originDesignation.right = 150;
        info.songTitle = "not kept";
        KelSetContentsInfo(root, info);
        // Clearing is what writes the defaults for the next document to the settings, so the
        // changes above have to be made before it. The song title is set to show that it is not
        // among them.
        root.ClearContents();
    }
    KelDataRoot next(&settings);
    EXPECT_EQ(KelContentsInfoOf(next).carrier, "Carrier\x01");
    EXPECT_EQ(KelContentsInfoOf(next).vendor, "Vendor");
    EXPECT_EQ(KelContentsInfoOf(next).codeType, 128);
    EXPECT_EQ(KelContentsInfoOf(next).copyStatus, 0xF9);
    EXPECT_EQ(KelContentsInfoOf(next).dataType, 5);
    EXPECT_EQ(KelContentsInfoOf(next).originDesignation.right, 150);
    EXPECT_TRUE(KelContentsInfoOf(next).songTitle.empty());
}

TEST(NativeFile, AvValueAndArvoStatusBitsAreNormalised)
{
    struct Case {
        int av;
        int expected;
    };
    // Values from 2 to 7 are kept, shown with 2, 3, 6 and 7; 0 is raised to 2 and 40 is lowered to
    // 7.
    for (const Case& c : {Case{0, 2}, Case{2, 2}, Case{3, 3}, Case{6, 6}, Case{7, 7}, Case{40, 7}}) {
        SCOPED_TRACE(c.av);
        MemoryEnvironment settings;
        settings.ints["Contents Info/AV"] = c.av;
        KelDataRoot root(&settings);
        EXPECT_EQ(KelContentsInfoOf(root).dataType, c.expected);
    }
    // Set after the loop above and before the root below, because the status bits are adjusted
    // while a root is built in this edition.
    KelEditionScope edition(kKelEditionArvo);
    MemoryEnvironment settings;
    settings.ints["Contents Info/Copy Status"] = 2;
    settings.ints["Contents Info/Edit Status"] = 0xFF;
    KelDataRoot root(&settings);
    // The stored 0x02 becomes 0xFB, with bit 2 as the one bit clear. The stored 0xFF becomes 0xFD,
    // which clears bit 1 alone.
    EXPECT_EQ(KelContentsInfoOf(root).copyStatus, 0xFB);
    EXPECT_EQ(KelContentsInfoOf(root).editStatus, 0xFD);
}

TEST(NativeFile, ContentsInformationReadNormalisesTagFieldsAndStatus)
{
    KelEditionScope edition(kKelEditionArvo);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.contentsType = 0x53;
    // Six fields with the same three bytes go into the file; after the load two of them, "AS" and
    // "L2", remain as fields.
    for (const char* tag : {"LC", "AI", "RF", "XV", "AS", "L2"}) {
        const char value[] = {'\x10', '\x02', '\x03'};
        info.tagFields.push_back(std::make_unique<KelTagField>(KelMakeTag({tag[0], tag[1], 0}), value, 3));
    }
    KelSetContentsInfo(root, info);
    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, Save(root)));
    const KelContentsInfo& read = KelContentsInfoOf(copy);
    // The reader takes 0x53 as 0x43; the contents-type step after the load then gives a document
    // without play tracks 0x42 in this edition.
    EXPECT_EQ(read.contentsType, 0x42);
    ASSERT_EQ(read.tagFields.size(), 2u);
    EXPECT_EQ(read.tagFields[0]->tag, KelMakeTag("AS"));
    EXPECT_EQ(read.tagFields[1]->tag, KelMakeTag("L2"));
    // "RF" and "XV" are not kept as fields; items 33 and 34, which follow, give the two buffers.
    ASSERT_EQ(read.optionFlags.GetSize(), 3);
    // The "RF" field carried 0x02 in this place. Finding 0x01 shows that the later item replaced
    // the field's value.
    EXPECT_EQ(read.optionFlags.GetData()[1], 0x01);
    EXPECT_EQ(read.xvTag.GetSize(), 0);
}

TEST(NativeFile, TheIndexPermutationOfAnAsFieldTravelsInTheReportAndTheLoaderAppliesIt)
{
    // The first byte of the field is passed over; the second and third are the two values, and a
    // missing one becomes -1. So 00 05 07 gives {5, 7}, 09 05 gives {5, -1}, and a field of one
    // byte gives the same as no field.
    const struct {
        std::vector<char> as; // empty: no "AS" field
        std::array<int, 2> expected;
    } cases[] = {
        {{'\x00', '\x05', '\x07'}, {5, 7}},
        {{'\x09', '\x05'}, {5, -1}},
        {{'\x09'}, {-1, -1}},
        {{}, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.as.size());
        KelMessageRecorder messages;
        KelDataRoot root;
        MakeNewDocument(root);
        KelContentsInfo info;
        KelGetContentsInfo(root, info);
        if (!c.as.empty()) {
            info.tagFields.push_back(
                std::make_unique<KelTagField>(KelMakeTag("AS"), c.as.data(), static_cast<int>(c.as.size())));
        }
        KelSetContentsInfo(root, info);
        const std::vector<std::uint8_t> bytes = Save(root);

        KelRegistryOverlay registry;
        // The pair {3, 4} is expected by none of the cases, so it tells values left alone from
        // values that were applied.
        registry->SetIndexPermutation({3, 4});
        KelDataRoot read;
        const KelLoadReport report = KelReadDocumentBytes(read, bytes.data(), bytes.size());
        ASSERT_TRUE(report.GetIndexPermutation().has_value());
        EXPECT_EQ(*report.GetIndexPermutation(), c.expected);
        // Reading alone leaves the program's values be; the loader applies them.
        EXPECT_EQ(registry->GetIndexPermutation(), (std::array<int, 2>{3, 4}));
        ASSERT_TRUE(Load(read, bytes));
        EXPECT_EQ(registry->GetIndexPermutation(), c.expected);
    }
}

TEST(NativeFile, ALoadThatEndsBeforeTheContentsInformationKeepsTheProgramsIndexPermutation)
{
    KelMessageRecorder messages;
    KelRegistryOverlay registry;
    registry->SetIndexPermutation({3, 4});
    // The magic is already wrong, so the load ends before the record that carries the permutation.
    // That differs from a document read without an "AS" field, which sets both values to -1: here
    // {3, 4} must stay.
    const std::vector<std::uint8_t> bytes = {'K', 'E', 'L', 'x'};
    KelDataRoot read;
    EXPECT_FALSE(Load(read, bytes));
    EXPECT_EQ(registry->GetIndexPermutation(), (std::array<int, 2>{3, 4}));
}

TEST(NativeFile, GraphicsTrackSizesAreClampedAndVer2LeavesOutTheStartDelay)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    auto* track = static_cast<KelGraphicsTrack*>(root.GetTrack(0));
    KelGraphicsTrackInfo info = track->GetTrackInfo();
    const KelGraphicsTrackInfo defaults = info;
    info.displayWidth = 0;
    info.displayHeight = 600;
    info.areaWidth = 1000;
    info.areaHeight = -5;
    track->SetTrackInfo(info);
    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, Save(root)));
    const KelGraphicsTrackInfo read = static_cast<KelGraphicsTrack*>(copy.GetTrack(0))->GetTrackInfo();
    // Each of the four sizes was set outside its range: 0 and -5 are raised to 120, 600 is lowered
    // to 480 and 1000 to 800. The parameter sets are compared with the copy taken before the
    // change and must be untouched.
    EXPECT_EQ(read.displayWidth, 120);
    EXPECT_EQ(read.displayHeight, 480);
    EXPECT_EQ(read.areaWidth, 800);
    EXPECT_EQ(read.areaHeight, 120);
    EXPECT_EQ(read.paramSets, defaults.paramSets);

    const std::vector<std::uint8_t> ver2 = Save(root, true);
    const auto ver2Records = WalkRecords(ver2);
    const FileRecord* tracks = FindRecord(ver2Records, 4);
    // A string is used for its search. Built from iterators, it keeps zero bytes, so the search
    // does not end at the first one.
    const std::string body(ver2.begin() + static_cast<std::ptrdiff_t>(tracks->offset),
                           ver2.begin() + static_cast<std::ptrdiff_t>(tracks->offset + tracks->size));
    const std::size_t gtrk = body.find("GTRK");
    ASSERT_NE(gtrk, std::string::npos);
    // The item count follows the four letters, lowest byte first, so this byte holds the count, 8.
    EXPECT_EQ(static_cast<std::uint8_t>(body[gtrk + 4]), 8);
}

} // namespace

namespace {

TEST(DocumentFile, FailedSaveKeepsThePreviousFile)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelTempDir dir;
    const std::string folder = dir / "locked";
    const std::string path = folder + "/song.kel";
    // Run in one of two surroundings that both refuse new files in the folder. Counting one
    // directory entry afterwards shows that the failed save left no temporary file beside the
    // document.
    const auto saveIntoLockedFolder = [&] {
        KelMessageRecorder messages;
        KelDataRoot root;
        MakeNewDocument(root);
        EXPECT_FALSE(KelSaveDocumentFile(root, path, false));
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25202});
        EXPECT_EQ(KelTempDir::ReadBytes(path), "previous");
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1);
    };
    KelTempDir::WriteBytes(path, "previous");
    // Read and enter, but not write: existing files can be opened, yet none can be created,
    // renamed or removed in the folder.
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // For an ordinary user the folder is now closed and the test ends here. Root passes the access
    // check whatever the mode bits say, so it needs the other way below.
    if (::access(folder.c_str(), W_OK) != 0) {
        saveIntoLockedFolder();
        return;
    }
    // Root writes through the folder's bits; a read-only mount stops it.
    std::filesystem::remove(path);
    KelPrivateMount::Run(folder, 1 << 20, [&] {
        // Written inside the new mount, whose file system starts without it, and before the
        // remount, after which writing is no longer possible.
        KelTempDir::WriteBytes(path, "previous");
        ASSERT_TRUE(KelPrivateMount::RemountReadOnly(folder));
        saveIntoLockedFolder();
    });
}

TEST(DocumentFile, SaveThatCannotMakeItsTemporaryFileKeepsThePreviousFile)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelTempDir dir;
    // The longest name a folder holds: the temporary name beside it cannot be made, for any user.
    const std::string path = dir / std::string(250, 'k');
    // Common Linux file systems allow 255 bytes in a name. The 250 here leave five, while an
    // ending like ".~31337-0" takes nine.
    KelTempDir::WriteBytes(path, "previous");
    KelDataRoot root;
    MakeNewDocument(root);
    EXPECT_FALSE(KelSaveDocumentFile(root, path, false));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25202});
    EXPECT_EQ(KelTempDir::ReadBytes(path), "previous");
}

TEST(DocumentFile, ReadOnlyDocumentIsLeftUntouched)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelTempDir dir;
    const std::string path = dir / "song.kel";
    KelTempDir::WriteBytes(path, "previous");
    // Renaming over a file needs write permission for the folder, not for the file, so a save by
    // rename would get past mode 0444. The refusal must come from a look at the file itself, and
    // it has its own message, 25048, in place of 25202.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    KelDataRoot root;
    MakeNewDocument(root);
    EXPECT_FALSE(KelSaveDocumentFile(root, path, false));
    ASSERT_EQ(messages.Ids(), std::vector<std::uint32_t>{25048});
    EXPECT_EQ(messages.Messages()[0].text, "Can not save file.");
    EXPECT_EQ(messages.Messages()[0].icon, KelMsgIcon::Error);
    EXPECT_EQ(KelTempDir::ReadBytes(path), "previous");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read);
    EXPECT_EQ(KelTempDir::Names(dir.Path()), std::vector<std::string>{"song.kel"});
}

TEST(DocumentFile, SaveThroughALinkWritesItsTarget)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelTempDir dir;
    KelTempDir::WriteBytes(dir / "work/song.kel", "previous");
    // The link's target is relative and counts from the link's own folder. A rename onto the
    // link's path would replace the link with a plain file, so the save has to find the target
    // first.
    std::filesystem::create_symlink("work/song.kel", dir / "song.kel");
    KelDataRoot root;
    MakeNewDocument(root);
    root.InsertUIntValue(77);
    ASSERT_TRUE(KelSaveDocumentFile(root, dir / "song.kel", false));
    ASSERT_TRUE(std::filesystem::is_symlink(dir / "song.kel"));
    EXPECT_EQ(std::filesystem::read_symlink(dir / "song.kel"), "work/song.kel");
    KelDataRoot copy;
    ASSERT_TRUE(KelLoadDocumentFile(copy, dir / "work/song.kel"));
    // Mark 77 was in the new document alone, so finding it proves that the target was rewritten
    // through the link.
    EXPECT_EQ(copy.GetTimeMarks(), std::vector<std::uint32_t>{77});
    EXPECT_EQ(KelTempDir::Names(dir / "work"), std::vector<std::string>{"song.kel"});
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(DocumentFile, SaveRemovesWhatAKilledSaveLeftBehind)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelTempDir dir;
    const std::string path = dir / "song.kel";
    KelDataRoot root;
    MakeNewDocument(root);
    ASSERT_TRUE(KelSaveDocumentFile(root, path, false));
    // What a save killed before its rename leaves: the start of the new file under its temporary name.
    const std::string whole = KelTempDir::ReadBytes(path);
    // The name must have the form the program gives its temporary files, or the next save would
    // not know it as one of its own.
    KelTempDir::WriteBytes(path + ".~31337-0", whole.substr(0, whole.size() / 2));
    ASSERT_TRUE(KelSaveDocumentFile(root, path, false));
    EXPECT_EQ(KelTempDir::Names(dir.Path()), std::vector<std::string>{"song.kel"});
    // The document did not change between the two saves, so the bytes must be those of the first.
    EXPECT_EQ(KelTempDir::ReadBytes(path), whole);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(DocumentFile, SaveOnAFullFileSystemKeepsThePreviousFile)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelTempDir dir;
    const std::string folder = dir / "small";
    std::filesystem::create_directories(folder);
    KelPrivateMount::Run(folder, 64 * 1024, [&] {
        KelMessageRecorder messages;
        const std::string path = folder + "/song.kel";
        // The old document must be there before the file system is filled, as no room is left for
        // it afterwards.
        KelTempDir::WriteBytes(path, "previous");
        KelPrivateMount::Fill(folder);
        KelDataRoot root;
        MakeNewDocument(root);
        EXPECT_FALSE(KelSaveDocumentFile(root, path, false));
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25202});
        EXPECT_EQ(KelTempDir::ReadBytes(path), "previous");
        EXPECT_EQ(KelTempDir::Names(folder), (std::vector<std::string>{"filler", "song.kel"}));
    });
}

TEST(DocumentFile, SaveReplacesTheFileAndKeepsItsPermissions)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelTempDir dir;
    const std::string path = dir / "song.kel";
    KelTempDir::WriteBytes(path, "previous");
    const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read;
    std::filesystem::permissions(path, mode);
    KelDataRoot root;
    MakeNewDocument(root);
    ASSERT_TRUE(KelSaveDocumentFile(root, path, false));
    // A file written under another name and renamed has a mode of its own, so the save must carry
    // the old one over: read and write for the owner, read for the group.
    EXPECT_EQ((std::filesystem::status(path).permissions() & std::filesystem::perms::all), mode);
    const std::string saved = KelTempDir::ReadBytes(path);
    EXPECT_EQ(saved.substr(0, 4), "VOSK");
    KelDataRoot copy;
    ASSERT_TRUE(KelLoadDocumentFile(copy, path));
    EXPECT_EQ(Save(copy), std::vector<std::uint8_t>(saved.begin(), saved.end()));
    EXPECT_TRUE(messages.Ids().empty());
}

} // namespace

namespace {

// The four numbers are run together and divided by ten: "6, 0, 4, 0" is 6040 and gives 604, "1, 0,
// 0, 0" gives 100. The result is -1 for a leading zero, for more than four digits as in "12, 34,
// 56, 0", for a letter and for an empty text.
TEST(ProgramVersion, FourDigitsWithoutTheSeparatorsAreDividedByTen)
{
    const struct {
        const char* text;
        std::int32_t number;
    } cases[] = {
        {"6, 0, 4, 0", 604}, {"1, 0, 0, 0", 100}, {"0, 1, 0, 0", -1}, {"12, 34, 56, 0", -1}, {"", -1},
        {"x, 1, 2, 3", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KelProgramVersionNumber(c.text), c.number);
    }
    // Record 10 and the event CSV header read the program's one version alike, from the CSV rule's 691
    // on, so that our own CSV files keep their bitmap text count.
    EXPECT_EQ(KelProgramVersionNumber(KelProgramVersionText()),
              KelGraphicsEventOperator::GetProgramVersion());
    EXPECT_GE(KelProgramVersionNumber(KelProgramVersionText()), kKelCsvBitmapTextVersion);
}

} // namespace
