/*
 * Feeds hand-built chunk bodies to the audio track and checks what it parses, the four rows it
 * creates and how those rows merge, select, reorder and draw their bars. A body is six header
 * bytes followed by sub-chunks, of which the sequence supplies the events and the length. Rows
 * hold the bars of one channel each and build them for a zoom, so a new zoom needs a rebuild,
 * which Draw does by itself.
 */
#include "sound/KelAudioTrack.h"

#include "ChartFakes.h"
#include "sound/KelAudioTrackRow.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Bars = std::vector<std::pair<std::int32_t, std::int64_t>>;

// Returns the bars as start and end pairs in list order, and checks on the way that each item
// carries the channel of its row.
Bars BarsOf(const KelAudioTrackRow& row)
{
    Bars bars;
    KelTypedPtrListIterator<KelAudioSpanItem> it(row.GetItems());
    for (KelAudioSpanItem* item = nullptr; it.Next(item);) {
        bars.emplace_back(item->GetStart(), item->GetEnd());
        EXPECT_EQ(item->GetThirdValue(), row.GetChannel());
    }
    return bars;
}

KelAudioTrackRow& Row(KelAudioTrack& track, int index)
{
    // The reference cast throws if the row has another type; the index must name an existing row,
    // since the pointer is used unchecked.
    return dynamic_cast<KelAudioTrackRow&>(*track.GetRowByIndex(index));
}

TEST(AudioTrack, ReadsHeaderLengthAndFourRows)
{
    // Durations 10 and 20, the last gate 5, at 4 ms a tick.
    const Bytes seq = {0x0A, 0x01, 0x03, 0x14, 0x02, 0x05};
    KelAudioTrack track(nullptr);
    ASSERT_EQ(track.SetTrackData(KelBodyBuilder({0x00, 0x00, 0x80, 0x40, 0x02, 0x02}).Sub("Atsq", seq).bytes),
              0);
    EXPECT_EQ(track.GetDurationTimeBase(), 4);
    EXPECT_EQ(track.GetGateTimeBase(), 4);
    EXPECT_EQ(track.GetWaveTypeFields()[0], 1);
    EXPECT_EQ(track.GetWaveTypeFields()[1], 0);
    EXPECT_EQ(track.GetWaveTypeFields()[2], 0);
    EXPECT_EQ(track.GetWaveTypeFields()[3], 4);
    // The last event starts after both durations and its gate still counts: (10 + 20 + 5) * 4 =
    // 140. The first gate of 3 ends long before that.
    EXPECT_EQ(track.GetLength(), 140u);
    ASSERT_EQ(track.GetRowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(track.GetRowByIndex(i)->GetTop(), 24 * i);
        EXPECT_EQ(track.GetRowByIndex(i)->GetChannel(), i);
        EXPECT_EQ(track.GetRowByIndex(i)->GetKind(), 3);
    }
    EXPECT_EQ(track.GetRowsHeight(), 96);
    EXPECT_EQ(track.GetChunkId(), kKelChunkIdAudio);
}

// A body that has its header is accepted with four rows even when no sequence is found; then the
// length is 0 and there are no bars. The first case gives 10 + 3 = 13 at 1 ms a tick. The third
// claims 9 sequence bytes where only 3 follow.
TEST(AudioTrack, SubChunkScan)
{
    const Bytes seq = {0x0A, 0x01, 0x03};
    const Bytes header = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    struct Case {
        const char* name;
        Bytes body;
        bool sequence;
        std::uint32_t length;
    };
    const Case cases[] = {
        {"wave data between status and sequence",
         KelBodyBuilder(header)
             .Sub("AspI", {1})
             .Sub("Atsu", {2})
             .Sub("Awa\x07", {9, 9})
             .Sub("Atsq", seq)
             .bytes,
         true, 13},
        {"unknown id ends the scan", KelBodyBuilder(header).Sub("Xxxx", {}).Sub("Atsq", seq).bytes, false, 0},
        {"sequence past the end", KelBodyBuilder(header).SubWithLength("Atsq", 9, seq).bytes, false, 0},
        {"header only", header, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelAudioTrack track(nullptr);
        ASSERT_EQ(track.SetTrackData(c.body), 0);
        EXPECT_EQ(track.GetSequenceRef().present, c.sequence);
        EXPECT_EQ(track.GetLength(), c.length);
        EXPECT_EQ(track.GetRowCount(), 4);
        // True when exactly one side holds: bars with a sequence, none without.
        EXPECT_TRUE(BarsOf(Row(track, 0)).empty() != c.sequence);
    }
    KelAudioTrack scanned(nullptr);
    scanned.SetTrackData(cases[0].body);
    EXPECT_TRUE(scanned.GetSetupRef().present);
    EXPECT_TRUE(scanned.GetStatusRef().present);
}

TEST(AudioTrack, NoBytesNoRows)
{
    // Unlike a body with just a header, no bytes at all is an error and leaves the track without
    // rows.
    KelAudioTrack track(nullptr);
    EXPECT_EQ(track.ParseTrackData(), -1);
    EXPECT_EQ(track.SetTrackData({}), -1);
    EXPECT_EQ(track.GetRowCount(), 0);
    EXPECT_EQ(track.GetRowsHeight(), 0);
}

// At 1 ms a tick for both bases and zoom 10: channel 0 sounds at 0 (gate 15), 20 (gate 10), 40 and 60;
// a channel 1 event at 50 only moves the time.
Bytes MergeSequence()
{
    // Each three bytes are a duration, an event and a gate. The event's top bits give the channel,
    // so 0x41 belongs to channel 1. The durations 0, 20, 20, 10 and 10 add up to the start times.
    return {0x00, 0x01, 0x0F, 0x14, 0x01, 0x0A, 0x14, 0x01, 0x02, 0x0A, 0x41, 0x05, 0x0A, 0x01, 0x01};
}

TEST(AudioTrackRow, MergesBarsByPixelColumn)
{
    KelAudioTrack track(nullptr);
    track.SetTrackData(KelBodyBuilder({0, 0, 0, 0, 0, 0}).Sub("Atsq", MergeSequence()).bytes);
    KelAudioTrackRow& row = Row(track, 0);
    row.SetZoom(10);
    row.RebuildItems();
    // 20 ms is column 2, at most the first bar's end column 1 plus 1; 40 lies in column 4 <= 3 + 1; 60 is
    // beyond 4 + 1.
    EXPECT_EQ(BarsOf(row), (Bars{{0, 42}, {60, 61}}));
    Row(track, 1).SetZoom(10);
    Row(track, 1).RebuildItems();
    // Channel 1 gets its own bar at the time summed over the events of both channels, 50, with
    // gate 5.
    EXPECT_EQ(BarsOf(Row(track, 1)), (Bars{{50, 55}}));
    // At zoom 1 a column is one ms, so nothing joins: 20 is beyond 15 + 1, and 40 is beyond 30 +
    // 1.
    row.SetZoom(1);
    row.RebuildItems();
    EXPECT_EQ(BarsOf(row), (Bars{{0, 15}, {20, 30}, {40, 42}, {60, 61}}));
}

TEST(AudioTrackRow, DrawRebuildsForTheViewZoomAndDrawsVisibleBars)
{
    KelAudioTrack track(nullptr);
    track.SetTrackData(KelBodyBuilder({0, 0, 0, 0, 0, 0}).Sub("Atsq", MergeSequence()).bytes);
    KelAudioTrackRow& row = Row(track, 0);
    KelRecordingDc dc;
    // Without a view there is no visible range, and no ruler is drawn.
    row.Draw(dc, nullptr);
    EXPECT_TRUE(dc.rulers.empty());

    KelFakeChartView view;
    view.zoom = 1;
    view.scrollX = 18; // visible 18 .. 50 ms
    view.width = 32;
    row.Draw(dc, &view);
    EXPECT_EQ(row.GetZoom(), 1);
    EXPECT_EQ(dc.gridLines, 1);
    EXPECT_EQ(dc.rulers.back(), (std::pair<std::int64_t, std::int64_t>{18, 50}));
    // The range bar runs to the end of the track, 60 + 1, not to the edge of the view.
    EXPECT_EQ(dc.rangeEnds.back(), 61);
    // The bar from 0 to 15 ends before 18 and the one at 60 starts after 50, so two of the four
    // are drawn.
    ASSERT_EQ(dc.spans.size(), 2u);
    EXPECT_EQ(dc.spans[0].start, 20);
    EXPECT_EQ(dc.spans[1].start, 40);

    // The recorder only adds, so the old spans must go before the next count. The view now covers
    // 0 to 1000 ms and shows both merged bars.
    dc.spans.clear();
    view.zoom = 10;
    view.scrollX = 0;
    view.width = 100;
    row.Draw(dc, &view);
    EXPECT_EQ(BarsOf(row), (Bars{{0, 42}, {60, 61}}));
    EXPECT_EQ(dc.spans.size(), 2u);
}

TEST(ChartTrack, RowSelectionAndOrder)
{
    KelAudioTrack track(nullptr);
    track.SetTrackData(KelBodyBuilder({0, 0, 0, 0, 0, 0}).bytes);
    KelTrackChartLane* rows[4];
    for (int i = 0; i < 4; ++i) {
        rows[i] = track.GetRowByIndex(i);
    }
    // Position 24 is the lower edge of row 0 and the upper edge of row 1, and both are selected;
    // the first of them is reported.
    track.SelectRowsAt(24);
    EXPECT_TRUE(rows[0]->IsSelected());
    EXPECT_TRUE(rows[1]->IsSelected());
    EXPECT_FALSE(rows[2]->IsSelected());
    EXPECT_EQ(track.GetSelectedRow(), rows[0]);
    EXPECT_EQ(track.GetRowAt(30), rows[1]);
    EXPECT_EQ(track.GetRowAt(97), nullptr);
    track.ClearRowSelection();
    EXPECT_EQ(track.GetSelectedRow(), nullptr);

    // Moving a row before itself must change nothing.
    track.MoveRowBefore(rows[2], rows[2]);
    EXPECT_EQ(track.GetRowByIndex(2), rows[2]);
    // From 0, 1, 2, 3 the first move gives 3, 0, 1, 2 and the second 3, 1, 2, 0.
    track.MoveRowBefore(rows[3], rows[0]);
    track.MoveRowAfter(rows[0], rows[2]);
    const KelTrackChartLane* order[] = {rows[3], rows[1], rows[2], rows[0]};
    rows[1]->SetHeight(30);
    // Tops are computed again from the heights in the new order; the row of 30 pushes the next one
    // from 48 to 54.
    track.StackRows();
    const int tops[] = {0, 24, 54, 78};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(track.GetRowByIndex(i), order[i]);
        EXPECT_EQ(track.GetRowPosition(i), (KelChartPoint{0, tops[i]}));
    }
    track.SetRowsLeft(7);
    EXPECT_EQ(track.GetRowPosition(3), (KelChartPoint{7, 78}));
    // An index past the end gives 0, 0 rather than the left offset of 7.
    EXPECT_EQ(track.GetRowPosition(4), (KelChartPoint{0, 0}));
    EXPECT_EQ(track.GetRowByIndex(4), nullptr);
    EXPECT_EQ(track.GetRowByIndex(-1), nullptr);

    track.SetViewMode(2, KelTimeScale::kMsMode);
    EXPECT_EQ(rows[0]->GetTimeMode(), KelTimeScale::kMsMode);
}

TEST(ChartTrack, DrawRowsMovesTheOriginPerRow)
{
    KelAudioTrack track(nullptr);
    track.SetTrackData(KelBodyBuilder({0, 0, 0, 0, 0, 0}).bytes);
    KelRecordingDc dc;
    dc.SetViewportOrigin({3, 5});
    // Forgets the origin set for the test itself, leaving just those set by DrawRows.
    dc.origins.clear();
    KelFakeChartView view;
    track.DrawRows(dc, &view, 0, 100);
    // Each origin adds the starting one, an offset of 25 and the top: x is 3 + 25, y is 5 + 100 +
    // 24 * row. The last entry shows the starting origin being put back.
    EXPECT_EQ(dc.origins, (std::vector<KelChartPoint>{{28, 105}, {28, 129}, {28, 153}, {28, 177}, {3, 5}}));
    KelRecordingPane pane;
    track.DrawChannelHeader(dc, pane, view, 0);
    ASSERT_EQ(pane.cells.size(), 4u);
    EXPECT_EQ(pane.cells[3].text, " Pcm    Track    Channel:  3");
    EXPECT_TRUE(dc.frames.empty());
}

} // namespace
