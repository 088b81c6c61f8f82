// Loading a document: readers only report, the caller that started the load shows the report and
// writes the settings a load changes.

#include "DocumentTestSupport.h"

#include "core/KelArchive.h"
#include "core/document/KelDocumentFile.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAacData.h"
#include "sound/KelAacDataList.h"
#include "sound/KelSoundParts.h"
#include "tests/support/AdtsFrames.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

namespace {

// The settings a load writes; clearing the old contents writes the new-document defaults beside them.
std::map<std::string, int> GuideLineSettings(const MemoryEnvironment& environment)
{
    // Absent keys stay out of the result, so an empty map means the load wrote neither of the two
    // settings.
    std::map<std::string, int> found;
    for (const char* key : {"Main Window/DrawOdGuideline", "Block Edit Window/DrawOdGuideline"}) {
        if (auto it = environment.ints.find(key); it != environment.ints.end()) {
            found.insert(*it);
        }
    }
    return found;
}

const std::map<std::string, int> kGuideLinesOn = {{"Block Edit Window/DrawOdGuideline", 1},
                                                  {"Main Window/DrawOdGuideline", 1}};

} // namespace

TEST(LoadReport, ADamagedFileIsReportedAndShownOnlyByTheCaller)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    MakeNewDocument(root);
    const std::vector<std::uint8_t> good = Save(root);
    const auto damaged = [&good](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    // The offsets follow the file head: the record count at 4, then the first record with its id
    // at 8, its size at 12 and its value, the file version, at 16. The newer version is 10, one
    // above the 9 that a full save writes.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t id;
    } cases[] = {
        {"wrong magic", damaged([](auto& b) { b[0] = 'X'; }), 25010},
        {"cut in the middle", damaged([](auto& b) { b.resize(b.size() / 2); }), 25010},
        {"record larger than the file", damaged([](auto& b) { PutU32At(b, 12, 0x7FFFFFFF); }), 25010},
        {"newer file version", damaged([](auto& b) { PutU32At(b, 16, 10); }), 25015},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelMessageRecorder messages;
        MemoryEnvironment environment;
        KelDataRoot copy(&environment);
        KelLoadReport report = KelReadDocumentBytes(copy, c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(report.Succeeded());
        EXPECT_EQ(report.GetMessageIds(), std::vector<std::uint32_t>{c.id});
        // The recorder is still empty, which shows that reading put the message into the report
        // and displayed nothing.
        EXPECT_TRUE(messages.Ids().empty());
        EXPECT_EQ(copy.GetTrackCount(), 0);

        KelShowLoadReport(report);
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{c.id});

        // The program's own load shows the same and, failing, changes no setting.
        messages.Clear();
        EXPECT_FALSE(KelLoadDocumentBytes(copy, c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{c.id});
        EXPECT_TRUE(GuideLineSettings(environment).empty());
    }
}

TEST(LoadReport, ALoadThatReadsOnKeepsItsNoticesInOrderAndTheCallerWritesTheSettings)
{
    KelEditionScope edition(kKelEditionGeneric);
    StandInTracks standIns;
    KelDataRoot root;
    MakeNewDocument(root);
    AddScoreTracksNumbered(root, 3, 6);
    // No play information record, and two tracks whose number the first one took.
    const std::vector<std::uint8_t> bytes = WithoutRecord(Save(root), 9);

    KelMessageRecorder messages;
    MemoryEnvironment environment;
    KelDataRoot copy(&environment);
    KelLoadReport report = KelReadDocumentBytes(copy, bytes.data(), bytes.size());
    EXPECT_TRUE(report.Succeeded());
    // Three score tracks carry number 6; one keeps it and two are dropped, which gives the second
    // notice its argument 2. The lists are compared whole, so the order of the notices counts too.
    EXPECT_EQ(report.GetNotices(), (std::vector<KelLoadNotice>{{25053, KelMsgIcon::Information, {}},
                                                               {25201, KelMsgIcon::Warning, {2}}}));
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_TRUE(GuideLineSettings(environment).empty());

    // A second root on the same environment: the read above left both settings unwritten, so the
    // values found below come from this load.
    KelDataRoot loaded(&environment);
    EXPECT_TRUE(KelLoadDocumentBytes(loaded, bytes.data(), bytes.size()));
    EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25053, 25201}));
    EXPECT_EQ(GuideLineSettings(environment), kGuideLinesOn);
}

TEST(LoadReport, ASecondAacRecordIsReportedAndTheFirstKeepsTheTrack)
{
    KelEditionScope edition(kKelEditionGeneric);
    // The reader takes an AAC record with play mode 1 and device type 23. Without them both
    // records would be passed over and the message would not come.
    MemoryEnvironment board;
    board.playMode = 1;
    board.deviceType = 23;
    KelDataRoot root(&board);
    MakeNewDocument(root);
    auto aac = std::make_unique<KelAacData>();
    ASSERT_TRUE(aac->SetData(MakeAdtsFrames(3, 4, 2)));
    KelAacDataListOf(root).SetAt(0, std::move(aac));
    std::vector<std::uint8_t> bytes = Save(root);
    const std::vector<FileRecord> records = WalkRecords(bytes);
    const FileRecord* record = FindRecord(records, 16);
    ASSERT_NE(record, nullptr);
    // A record's offset points at its body. The eight bytes before it hold id and size, so the
    // copy starts at offset - 8 and is 8 + size bytes long.
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(record->offset - 8);
    // The copy needs a vector of its own: a vector must not be given a range of itself to insert,
    // since growing it invalidates the iterators.
    const std::vector<std::uint8_t> again(begin, begin + 8 + record->size);
    bytes.insert(bytes.end(), again.begin(), again.end());
    // The record count stands at offset 4 and has to include the appended copy, or it would claim
    // one record fewer than the file holds.
    PutU32At(bytes, 4, U32At(bytes, 4) + 1);

    KelMessageRecorder messages;
    KelDataRoot copy(&board);
    KelLoadReport report = KelReadDocumentBytes(copy, bytes.data(), bytes.size());
    EXPECT_TRUE(messages.Ids().empty());
    ASSERT_TRUE(report.Succeeded());
    ASSERT_EQ(report.GetMessageIds(), std::vector<std::uint32_t>{25032});
    // The AAC type has the single number 0. The first record took it, so the second finds none
    // free and is reported.
    EXPECT_TRUE(copy.IsTrackNumberUsed(0x100000, 0));
    KelShowLoadReport(report);
    ASSERT_EQ(messages.Ids(), std::vector<std::uint32_t>{25032});
    EXPECT_EQ(messages.Messages()[0].text, "No more AAC tracks can be created. ");
}
