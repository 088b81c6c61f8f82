#include "DocumentTestSupport.h"

#include "core/document/KelDocumentFile.h"
#include "resources/strings/KelMessages.h"
#include "core/accessor/KelDataAccessor.h"
#include "sound/KelScoreEvent.h"
#include "sound/score/KelScoreTrack.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The chunk's two notes, and the volume message the open's loudness normalisation puts at the head.
constexpr int kNotesAndVolume = 3;

KelScoreTrack* ScoreTrackOf(const KelDataRoot& root)
{
    return dynamic_cast<KelScoreTrack*>(root.FindTrackOfType(kKelTrackTypeScore));
}

TEST(ScoreTrackFile, DocumentWithAScoreTrackOpensAndSavesTheSameBytes)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    KelTrack* made = root.CreateTrack(kKelTrackTypeScore, false);
    made->SetTrackNumber(6);
    root.AddTrackTail(made, false);
    auto* track = dynamic_cast<KelScoreTrack*>(made);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->SetTrackData(TwoNoteScoreChunk()), 0);
    track->SetPeakGain(-6);
    const Bytes saved = Save(root);

    KelDataRoot loaded;
    ASSERT_TRUE(KelLoadDocumentBytes(loaded, saved.data(), saved.size()));
    EXPECT_TRUE(messages.Ids().empty());
    KelScoreTrack* back = ScoreTrackOf(loaded);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTrackNumber(), 6);
    // Opening normalises the loudness once: the two notes and a full volume put at the head, the peak
    // gain from it. The opened document then saves and opens again to the same bytes.
    EXPECT_EQ(back->GetItemCount(), kNotesAndVolume);
    EXPECT_EQ(back->GetPeakGain(), -4);
    const Bytes resaved = Save(loaded);
    KelDataRoot again;
    ASSERT_TRUE(KelLoadDocumentBytes(again, resaved.data(), resaved.size()));
    EXPECT_EQ(Save(again), resaved);
}

TEST(ScoreTrackFile, TracksRecordWithTheShortScoreTrackSizeStillReads)
{
    // Files whose score track was sized without its start delay, mixer flags and mixer channels (12 + 12 +
    // 16 bytes for a track without used channels) announce a shorter tracks record than they hold.
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    MakeNewDocument(root);
    KelTrack* made = root.CreateTrack(kKelTrackTypeScore, false);
    made->SetTrackNumber(6);
    root.AddTrackTail(made, false);
    ASSERT_EQ(dynamic_cast<KelScoreTrack&>(*made).SetTrackData(TwoNoteScoreChunk()), 0);
    Bytes saved = Save(root);
    const std::vector<FileRecord> records = WalkRecords(saved);
    const FileRecord* tracks = FindRecord(records, 4);
    ASSERT_NE(tracks, nullptr);
    PutU32At(saved, tracks->offset - 4, tracks->size - 40);

    KelDataRoot loaded;
    ASSERT_TRUE(KelLoadDocumentBytes(loaded, saved.data(), saved.size()));
    KelScoreTrack* back = ScoreTrackOf(loaded);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetItemCount(), kNotesAndVolume);
}

TEST(ScoreTrackFile, OlderDocumentsScoreTrackRecordIsParsed)
{
    KelEditionScope edition(kKelEditionGeneric);
    Bytes saved;
    {
        StandInTracks standIns;
        KelDataRoot root;
        MakeNewDocument(root);
        KelTrack* made = root.CreateTrack(kKelTrackTypeScore, false);
        made->SetTrackNumber(6);
        dynamic_cast<KelUnknownTrack&>(*made).SetChunkData(TwoNoteScoreChunk());
        root.AddTrackTail(made, false);
        saved = Save(root);
    }
    KelDataRoot loaded;
    ASSERT_TRUE(KelLoadDocumentBytes(loaded, saved.data(), saved.size()));
    KelScoreTrack* back = ScoreTrackOf(loaded);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFormatType(), 2);
    EXPECT_EQ(back->GetItemCount(), kNotesAndVolume);
    EXPECT_EQ(back->GetChannelStatus()[15], 0x20);
}

} // namespace

namespace {

std::vector<int> VolumeExclusives(const KelScoreTrack& track)
{
    std::vector<int> values;
    for (KelTrackItem* item : track.GetItems()) {
        auto* event = dynamic_cast<KelScoreEvent*>(item);
        if (event != nullptr && event->GetType() == KelScoreEvent::kExclusive && event->IsVolumeExclusive()) {
            values.push_back(event->GetVolumeExclusiveValue());
        }
    }
    return values;
}

} // namespace

// The stored volumes already carry the peak gain: opening must not apply it again, or every open makes
// the track quieter.
TEST(ScoreTrackFile, AProgramMadeScoreTrackKeepsItsLoudnessOverOpens)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    MakeNewDocument(root);
    ASSERT_EQ(KelDataAccessor(root).AddScoreTrackForXv(), 0);
    Bytes saved = Save(root);
    std::vector<int> gains;
    std::vector<std::vector<int>> volumes;
    std::vector<Bytes> saves;
    for (int open = 0; open < 3; ++open) {
        SCOPED_TRACE(open);
        KelDataRoot loaded;
        ASSERT_TRUE(KelLoadDocumentBytes(loaded, saved.data(), saved.size()));
        KelScoreTrack* back = ScoreTrackOf(loaded);
        ASSERT_NE(back, nullptr);
        gains.push_back(back->GetPeakGain());
        volumes.push_back(VolumeExclusives(*back));
        saved = Save(loaded);
        saves.push_back(saved);
    }
    EXPECT_EQ(gains[1], gains[0]);
    EXPECT_EQ(gains[2], gains[0]);
    EXPECT_EQ(volumes[1], volumes[0]);
    EXPECT_EQ(volumes[2], volumes[0]);
    EXPECT_EQ(saves[2], saves[1]);
}
