/*
 * Saves documents with sound data to bytes, loads them into new roots and compares what comes
 * back, with settings that describe a board and with default ones. The fixture fills AAC slot 0 of
 * its root before each of its tests, which then load that save under one kind of settings or the
 * other. The settings reach a root by address, so each environment is declared before the root
 * that uses it.
 */
#include "DocumentTestSupport.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentFile.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAacTrack.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "tests/support/AdtsFrames.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

namespace {

// The settings of board mode with a board that takes AAC data.
MemoryEnvironment BoardEnvironment()
{
    MemoryEnvironment board;
    board.playMode = 1;
    board.deviceType = 23;
    return board;
}

// Fills slot 0 of the AAC list. When SetData refuses the frames it returns false before the list
// is touched, so the caller can assert on the result.
bool AddMasterAudio(KelDataRoot& root)
{
    auto aac = std::make_unique<KelAacData>();
    if (!aac->SetData(MakeAdtsFrames(50, 3, 2))) {
        return false;
    }
    aac->SetName("master.aac");
    // Ownership goes to the list here, so the name is set while the pointer is still held.
    KelAacDataListOf(root).SetAt(0, std::move(aac));
    return true;
}

// Builds a root for each row with score tracks of the given numbers. In mode 0 a track 7 extends
// the range, even beside a track 6. In mode 1 the range is extended unless track 6 is there, so no
// track and track 5 both give true. Mode 2 with track 5 stays unextended.
TEST(SoundDataFile, AudioRangeFollowsTheScoreTrackNumbers)
{
    KelEditionScope edition(kKelEditionGeneric);
    MemoryEnvironment settings;
    {
        // Without a score track maker: never extended, in board mode neither.
        KelModelRegistry withoutScore(KelCurrentModelRegistry());
        // Only this copy loses its maker for 0x10000, the type the table below creates its tracks
        // with.
        withoutScore.SetTrackMaker(0x10000, nullptr);
        KelModelRegistryScope installed(withoutScore);
        settings.playMode = 1;
        KelDataRoot root(&settings);
        EXPECT_FALSE(KelDataAccessor(root).IsAudioRangeExtended());
    }
    StandInTracks standIns;
    const struct {
        int playMode;
        std::vector<int> numbers;
        bool extended;
    } cases[] = {
        {0, {}, false}, {0, {6}, false}, {0, {7}, true}, {0, {6, 7}, true},
        {1, {}, true},  {1, {6}, false}, {1, {5}, true}, {2, {5}, false},
    };
    for (const auto& c : cases) {
        // The play mode counts in hundreds and the tracks in units: mode 0 with tracks 6 and 7
        // traces as 2, mode 2 with one track as 201.
        SCOPED_TRACE(c.playMode * 100 + static_cast<int>(c.numbers.size()));
        settings.playMode = c.playMode;
        // A new root for each row keeps one row's tracks out of the next.
        KelDataRoot root(&settings);
        for (int number : c.numbers) {
            KelTrack* score = root.CreateTrack(0x10000, false);
            score->SetTrackNumber(number);
            root.AddTrackTail(score, false);
        }
        EXPECT_EQ(KelDataAccessor(root).IsAudioRangeExtended(), c.extended);
    }
}

// Puts one wave in slot 4 and one script in slot 40. Both must come back in the same slots, so a
// save that closed the gaps between entries would fail here.
TEST(SoundDataFile, RegisteredAudioAndScriptsSaveAndLoadWithTheDocument)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    auto wave = std::make_unique<KelAudioWave>();
    const std::uint8_t bytes[] = {0x20, 0x1F, 0x40, 0x12, 0x34, 0x56};
    wave->SetData(bytes, sizeof bytes);
    wave->SetName("voice.wav");
    wave->SetPanMode(1);
    wave->SetPanValue(30);
    KelAudioWaveTableOf(root).SetAt(4, std::move(wave));
    auto script = std::make_unique<KelXvScript>();
    script->SetBytes("XV#Jkana");
    script->SetName("hello");
    KelXvEventTableOf(root).SetAt(40, std::move(script));

    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, Save(root)));
    const KelXvScript* readScript = KelXvEventTableOf(copy).GetAt(40);
    ASSERT_NE(readScript, nullptr);
    EXPECT_EQ(readScript->GetScript(), "XV#Jkana");
    EXPECT_EQ(readScript->GetName(), "hello");
    // The empty slots below 40 do not count as entries.
    EXPECT_EQ(KelXvEventTableOf(copy).GetCount(), 1);
    EXPECT_TRUE(messages.Ids().empty());
    const KelAudioWave* read = KelAudioWaveTableOf(copy).GetAt(4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetData(), std::vector<std::uint8_t>(bytes, bytes + sizeof bytes));
    EXPECT_EQ(read->GetName(), "voice.wav");
    EXPECT_EQ(read->GetPanMode(), 1);
    EXPECT_EQ(read->GetPanValue(), 30);
    EXPECT_EQ(KelAudioWaveTableOf(copy).GetCount(), 1);
}

// A new document of a board-driving program with AAC data in slot 0.
class AacDocument : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on slot 0
    // being filled.
    void SetUp() override
    {
        MakeNewDocument(root);
        ASSERT_TRUE(AddMasterAudio(root));
    }

    KelEditionScope edition{kKelEditionGeneric};
    KelMessageRecorder messages;
    // Must stay above root: members are built in this order, and root is given this object's
    // address.
    MemoryEnvironment board = BoardEnvironment();
    KelDataRoot root{&board};
};

// A root without the board shows no AAC entry, yet has to write the same bytes it read. Loading
// those bytes with the board brings the named entry back.
TEST_F(AacDocument, AacDataOutsideBoardModeSurvivesASave)
{
    const std::vector<std::uint8_t> saved = Save(root);

    MemoryEnvironment emulator;
    KelDataRoot outside(&emulator);
    ASSERT_TRUE(Load(outside, saved));
    EXPECT_EQ(KelAacDataListOf(outside).GetCount(), 0);
    const std::vector<std::uint8_t> again = Save(outside);
    EXPECT_EQ(again, saved);

    KelDataRoot back(&board);
    ASSERT_TRUE(Load(back, again));
    ASSERT_EQ(KelAacDataListOf(back).GetCount(), 1);
    EXPECT_EQ(KelAacDataListOf(back).GetAt(0)->GetName(), "master.aac");
    EXPECT_TRUE(messages.Ids().empty());

    // A reset of the sound data drops the kept record too.
    KelAacDataListOf(outside).Reset();
    // The count was 0 before the reset as well, so only the archive size can show that the record
    // went.
    EXPECT_EQ(KelAacDataListOf(outside).GetArchiveSize(), 20u);
}

// Saves once with the AAC track present and once after removing it. The tracks record, id 4, must
// have the same size and the same first word both times.
TEST_F(AacDocument, AacTrackIsMadeFromTheDataInBoardModeAndNeverWritten)
{

    KelDataRoot loaded(&board);
    ASSERT_TRUE(Load(loaded, Save(root)));
    auto* track = dynamic_cast<KelAacTrack*>(loaded.FindTrackOfType(kKelTrackTypeAac));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetTrackNumber(), 0);
    EXPECT_EQ(track->GetRowCount(), 1);
    // The track's length comes from the data in slot 0.
    EXPECT_EQ(track->GetPlayLength(), KelAacDataListOf(loaded).GetAt(0)->GetPlayLength());

    // Saved again, the track record holds only what it holds once the AAC track is gone.
    const std::vector<std::uint8_t> again = Save(loaded);
    loaded.RemoveTrack(track, false);
    const std::vector<std::uint8_t> withoutAac = Save(loaded);
    // The record lists stay in named variables for as long as the pointers found in them are used.
    const std::vector<FileRecord> againRecords = WalkRecords(again);
    const std::vector<FileRecord> beforeRecords = WalkRecords(withoutAac);
    const FileRecord* tracks = FindRecord(againRecords, 4);
    const FileRecord* before = FindRecord(beforeRecords, 4);
    ASSERT_NE(tracks, nullptr);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(tracks->size, before->size);
    EXPECT_EQ(U32At(again, tracks->offset), U32At(withoutAac, before->offset));

    MemoryEnvironment emulator;
    KelDataRoot outside(&emulator);
    ASSERT_TRUE(Load(outside, again));
    EXPECT_EQ(outside.FindTrackOfType(kKelTrackTypeAac), nullptr);
}

// The saved file has AAC data but no score track, as the load without a board shows at the end.
// With the board, the open has to supply both tracks.
TEST_F(AacDocument, AnAacTrackWithoutItsScoreTrackGetsAnEmptyOneWhenOpened)
{
    const std::vector<std::uint8_t> saved = Save(root);

    KelDataRoot loaded(&board);
    ASSERT_TRUE(Load(loaded, saved));
    ASSERT_NE(loaded.FindTrackOfType(kKelTrackTypeAac), nullptr);
    const KelTrack* score = loaded.FindTrackOfType(kKelTrackTypeScore);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetTrackNumber(), 6);
    EXPECT_TRUE(score->IsProgramMade());
    KelContentsInfo info;
    KelGetContentsInfo(loaded, info);
    EXPECT_EQ(info.contentsType, 68);
    EXPECT_FALSE(loaded.HasGroups(1)) << "nothing to undo after an open";

    // Without a board the AAC record stays unread: no AAC track, so no score track either.
    MemoryEnvironment emulator;
    KelDataRoot outside(&emulator);
    ASSERT_TRUE(Load(outside, saved));
    EXPECT_EQ(outside.FindTrackOfType(kKelTrackTypeAac), nullptr);
    EXPECT_EQ(outside.FindTrackOfType(kKelTrackTypeScore), nullptr);
    EXPECT_TRUE(messages.Ids().empty());
}

} // namespace
