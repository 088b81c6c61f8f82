/*
 * Drives the AAC track through its data and its single chart row, using a test document and
 * recording fakes for the drawing side. The track takes its data from slot 0 of the document's AAC
 * list, and a change there shows up after OnDataChanged is called. Play length, header text and
 * the drawn range bar are then compared with that data.
 */
#include "sound/KelAacDataList.h"
#include "sound/KelAacTrack.h"
#include "sound/KelAacTrackRow.h"
#include "sound/KelSoundParts.h"
#include "tests/sound/ChartFakes.h"
#include "tests/sound/SoundTestDoc.h"
#include "tests/support/AdtsFrames.h"

#include <gtest/gtest.h>

namespace {

// A cell count other than one comes back as a text in brackets, so a failed comparison shows how
// many cells were drawn.
std::string HeaderOf(KelAacTrack& track)
{
    KelRecordingDc dc;
    KelRecordingPane pane;
    KelFakeChartView view;
    track.DrawChannelHeader(dc, pane, view, 0);
    return pane.cells.size() == 1 ? pane.cells[0].text : "(" + std::to_string(pane.cells.size()) + " cells)";
}

TEST(AacTrack, WithoutDataOneEmptyRow)
{
    SoundTestRoot root;
    KelAacTrack track(&root);
    EXPECT_EQ(track.GetTypeCode(), 0x100000u);
    EXPECT_EQ(track.RebuildItems(), 0);
    ASSERT_EQ(track.GetRowCount(), 1);
    const KelTrackChartLane* row = track.GetRowByIndex(0);
    EXPECT_EQ(row->GetKind(), 5);
    EXPECT_EQ(row->GetHeight(), 24);
    EXPECT_EQ(row->GetOrigin().x, 25);
    EXPECT_EQ(track.GetPlayLength(), 0u);
    EXPECT_EQ(HeaderOf(track), " Master Audio Track: ");
    EXPECT_EQ(track.GetRowsHeight(), 24);
}

TEST(AacTrack, ShowsTheDataInTheListsSlot)
{
    SoundTestRoot root;
    auto data = std::make_unique<KelAacData>();
    ASSERT_TRUE(data->SetData(MakeAdtsFrames(100, 3, 2)));
    data->SetName("theme.aac");
    KelAacDataListOf(root).SetAt(0, std::move(data));
    KelAacTrack track(&root);
    track.OnDataChanged();
    EXPECT_EQ(track.GetPlayLength(), 2134u);
    EXPECT_EQ(HeaderOf(track), " Master Audio Track: theme.aac");

    KelRecordingDc dc;
    KelFakeChartView view;
    track.DrawRows(dc, &view, 0, 0);
    // The range bar ends at the play length, 2134, and is drawn exactly once.
    EXPECT_EQ(dc.rangeEnds, std::vector<std::int64_t>{2134});
    EXPECT_EQ(dc.gridLines, 1);

    // Rebuilding keeps exactly one row.
    track.OnDataChanged();
    EXPECT_EQ(track.GetRowCount(), 1);
    // Emptying the list and announcing the change must bring the length back to 0.
    KelAacDataListOf(root).Reset();
    track.OnDataChanged();
    EXPECT_EQ(track.GetPlayLength(), 0u);
}

TEST(AacTrack, RowOperationsOnTheOneRow)
{
    SoundTestRoot root;
    KelAacTrack track(&root);
    track.RebuildItems();
    // The number is ignored: this track stays at 0.
    track.SetTrackNumber(3);
    EXPECT_EQ(track.GetTrackNumber(), 0);
    // The row is 24 high and its lower edge still counts as a hit; 25 misses and clears the
    // selection.
    track.SelectRowsAt(24);
    ASSERT_NE(track.GetSelectedRow(), nullptr);
    track.SelectRowsAt(25);
    EXPECT_EQ(track.GetSelectedRow(), nullptr);
    EXPECT_EQ(track.GetRowPosition(1), (KelChartPoint{0, 0}));
    EXPECT_EQ(track.GetRowByIndex(1), nullptr);

    auto* row = static_cast<KelAacTrackRow*>(track.GetRowByIndex(0));
    // A span is put in so that the empty list after the change of time mode proves the row dropped
    // it.
    row->AddItem(new KelColorSpanItem(0, 100, 0));
    track.SetRowsTimeMode(1);
    EXPECT_EQ(row->GetItems().GetCount(), 0);

    // The copy keeps the type code but starts without rows, although its source has one.
    std::unique_ptr<KelTrack> copy = track.Clone();
    auto* aac = dynamic_cast<KelAacTrack*>(copy.get());
    ASSERT_NE(aac, nullptr);
    EXPECT_EQ(aac->GetRowCount(), 0);
    EXPECT_EQ(aac->GetTypeCode(), 0x100000u);
}

} // namespace
