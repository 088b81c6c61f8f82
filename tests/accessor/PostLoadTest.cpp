#include "ScoreAccessorSupport.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/accessor/KelDataAccessor.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelMasterTrack.h"
#include "sound/KelSoundParts.h"
#include "sound/KelTempoMap.h"
#include "sound/KelXvEventTable.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

namespace {

// A master track whose sequence holds a tempo at 0 and a 3/4 time signature at 100 ticks; the document's
// tempo map is left at its start, as a file written by another program may have it.
void AddMasterTrack(KelDataRoot& root)
{
    const std::vector<std::uint8_t> sequence = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x64, 0xFF, 0x58,
                                                0x04, 0x03, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<std::uint8_t> body = {
        0x00, 0x01, 0x02, 0x00, 'M', 's', 's', 'q', 0, 0, 0, static_cast<std::uint8_t>(sequence.size())};
    body.insert(body.end(), sequence.begin(), sequence.end());
    auto* master = new KelMasterTrack(&root);
    ASSERT_EQ(master->SetTrackData(body), 0);
    master->SetTrackNumber(0);
    ASSERT_GE(root.ClaimTrackNumber(kKelTrackTypeMaster, 0), 0);
    root.AddTrackTail(master, false);
}

TEST(PostLoad, AnOpenedDocumentGetsItsTempoMapContentsTypeAndLosesEventsOfMissingObjects)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    AddMasterTrack(root);
    AddBitmapBlock(root, 0, {4});
    AddBitmapBlock(root, 5000, {9}, false);
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.contentsType = 0x25;
    KelSetContentsInfo(root, info);
    ASSERT_EQ(KelTempoMapOf(root).GetTimeSignatures().GetCount(), 0);

    KelArchive archive;
    root.WriteFile(archive, false);
    KelDataRoot opened;
    ASSERT_TRUE(Load(opened, archive.GetBytes()));

    KelGraphicsTrack* track = GraphicsTrackOf(opened);
    ASSERT_EQ(track->GetEntryCount(), 1) << "the block of the unregistered bitmap went";
    EXPECT_EQ(track->GetEntryAt(0)->GetStartTime(), 0u);
    const auto* master = dynamic_cast<const KelMasterTrack*>(opened.FindTrackOfType(kKelTrackTypeMaster));
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(master->GetTimeSignatureEvents().GetCount(), 1);
    // The map took the master track's 3/4 signature; the map of a new document has only 4/4.
    bool found = false;
    KelTypedPtrListIterator<KelTimeSignatureRecord> it(KelTempoMapOf(opened).GetTimeSignatures());
    for (KelTimeSignatureRecord* record = nullptr; it.Next(record);) {
        found = found || record->GetNumerator() == 3;
    }
    EXPECT_TRUE(found);
    // No score or audio track: a type of the 2x family becomes 0x52.
    EXPECT_EQ(KelContentsInfoOf(opened).contentsType, 0x52);
    EXPECT_EQ(opened.GetLimitFlag(), 0);
}

} // namespace

namespace {

TEST(PostLoad, AnOpenedScoreTrackGivesTheXvTableItsChannelAndTheTypeItsXvKind)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    KelScoreTrack* score = AddRealScoreTrack(root, 6, 0x44);
    AddXvItem(*score, 5, 0);
    ASSERT_TRUE(score->Encode());
    ASSERT_EQ(KelXvEventTableOf(root).GetXvChannel(), -1);

    KelArchive archive;
    root.WriteFile(archive, false);
    KelDataRoot opened;
    ASSERT_TRUE(Load(opened, archive.GetBytes()));
    EXPECT_EQ(KelXvEventTableOf(opened).GetXvChannel(), 5);
    EXPECT_EQ(KelContentsInfoOf(opened).contentsType, 0x45);
}

} // namespace
