/*
 * Checks what a score track makes of its chunk bytes: channel status, names, play ranges and voice
 * languages, then the chart rows that show the channels and the drags made on them. A test builds
 * a body with ScoreBody and SubChunk, adds it to a fresh ScoreTestRoot through AddScoreTrack and
 * questions the track it gets back. Tests that need row geometry or chart items call SetChartMode
 * first, and those working with items set the play range on the root before adding the track.
 */
#include "ScoreTestSupport.h"

#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreChartRows.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "tests/sound/ChartFakes.h"

#include <gtest/gtest.h>

namespace {

// A single end event at duration 0, for tests that need a sequence but no notes. Format 0 bodies
// use four zero bytes instead.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// The status 0x34 has three bits set, and three of the four getters asked answer 1 while green
// answers 0. Asking for channel 31 shows that the last of the 32 channels has its status as well.
TEST(ScoreChannels, StatusBitsOfFormatThree)
{
    ScoreTestRoot root;
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(3, {SubChunk("Mtsq", kEnd)}, 2, 2, 0x34));
    EXPECT_EQ(track->GetVibrationChannels().at(0), 1u);
    EXPECT_EQ(track->GetLedBlueChannels().at(0), 1u);
    EXPECT_EQ(track->GetLedGreenChannels().at(0), 0u);
    EXPECT_EQ(track->GetLedRedChannels().at(31), 1u);
    EXPECT_EQ(track->GetVibrationChannels().size(), 32u);
}

// Each channel starts with 0x10 set. The value 0 clears the bit, 1 sets it, and 2 leaves it as it
// was, so channel 0 keeps 0x10 and channel 1 drops to 0x00. A list that does not fit the channels,
// here one of two values, throws.
TEST(ScoreChannels, LedSetterSetsClearsOrLeavesTheBit)
{
    ScoreTestRoot root;
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kEnd)}, 2, 2, 0x10));
    std::vector<unsigned> values = track->GetLedChannels();
    values[0] = 2;
    values[1] = 0;
    values[2] = 1;
    track->SetLedChannels(values);
    EXPECT_EQ(track->GetChannelStatus()[0], 0x10);
    EXPECT_EQ(track->GetChannelStatus()[1], 0x00);
    EXPECT_EQ(track->GetChannelStatus()[2], 0x10);
    EXPECT_THROW(track->SetLedChannels({1, 0}), std::invalid_argument);
}

// Track 2 puts its own number into the name and track 6 does not. The first row counts as 1 in
// format 1 but as 0 in format 0.
TEST(ScoreChannels, ChannelNamesByTrackNumberAndFormat)
{
    struct Case {
        int number;
        int format;
        const char* name;
    };
    for (const Case& c : {Case{2, 1, "Track 2:1"}, Case{6, 1, "Channel: 1"}, Case{2, 0, "Track 2:0"}}) {
        SCOPED_TRACE(c.name);
        ScoreTestRoot root;
        const Bytes seq = c.format == 0 ? Bytes{0, 0, 0, 0} : Compress(kEnd);
        KelScoreTrack* track = AddScoreTrack(root, c.number, ScoreBody(c.format, {SubChunk("Mtsq", seq)}));
        // Makes sure that there are rows before row 0 is dereferenced.
        ASSERT_EQ(track->GetRowCount(), KelScoreTrack::RowCount(c.format));
        EXPECT_EQ(track->GetChannelName(*track->GetRowByIndex(0)), c.name);
    }
}

TEST(ScoreChannels, PlayRangesFromTheInfoChunk)
{
    // Three events of durations 0, 10 and 20 ticks at offsets 0, 4 and 8; the body is 12 bytes.
    const Bytes seq = {0x00, 0xB0, 0x07, 0x64, 0x0A, 0xB0, 0x07, 0x64, 0x14, 0xFF, 0x2F, 0x00};
    struct Case {
        const char* name;
        Bytes info;
        // Expected both from adding the track and from parsing the ranges again in mode 0.
        int result;
        bool firstDuration;
        bool toEnd;
        std::uint32_t begin;
        std::uint32_t end;
    };
    // Each point is a two-letter key, a colon, four bytes and a comma. Start point 8 becomes begin
    // 4, where the second event starts, and clears firstDuration; stop point 8 becomes end 8,
    // where the third starts. Without a stop point toEnd is set and end is the body length, 12.
    // Stop point 13 lies beyond that and fails, while a value cut off after two bytes is passed
    // over without an error.
    const Case cases[] = {
        {"no stop point", {'s', 't', ':', 0, 0, 0, 0, ','}, 0, true, true, 0, 12},
        {"start at the second event", {'s', 't', ':', 0, 0, 0, 8, ','}, 0, false, true, 4, 12},
        {"stop at the third event",
         {'s', 't', ':', 0, 0, 0, 0, ',', 's', 'p', ':', 0, 0, 0, 8, ','},
         0,
         true,
         false,
         0,
         8},
        {"stop past the body", {'s', 'p', ':', 0, 0, 0, 13, ','}, -1, true, true, 0, 0},
        {"other keys are skipped",
         {'S', 'L', ':', 1, 2, ',', 'P', 'x', ':', 0, 0, 0, 0, ','},
         0,
         true,
         true,
         0,
         12},
        {"value cut off", {'s', 'p', ':', 0, 0}, 0, true, true, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreTestRoot root;
        int result = 0;
        KelScoreTrack* track =
            AddScoreTrack(root, 3, ScoreBody(2, {SubChunk("MspI", c.info), SubChunk("Mtsq", seq)}), &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(track->ParsePlayRanges(0), c.result);
        if (c.result != 0) {
            EXPECT_EQ(track->ParsePlayRanges(1), 0); // mode 1 takes the stop point as it is
            continue;
        }
        // The ranges were parsed again just above, and there must still be a single one.
        ASSERT_EQ(track->GetPlayRanges().ranges.size(), 1u);
        const KelPlayRange& range = track->GetPlayRanges().ranges[0];
        EXPECT_EQ(range.firstDuration, c.firstDuration);
        EXPECT_EQ(range.toEnd, c.toEnd);
        EXPECT_EQ(range.begin, c.begin);
        EXPECT_EQ(range.end, c.end);
    }
}

// The scripts sit two levels down, in Mxsc inside Mtxv. The ones with J and K after the '#'
// together give 6; the third body ends after two bytes, before any such letter, and must not make
// the track fail.
TEST(ScoreChannels, VoicePartLanguages)
{
    const Bytes scripts = [] {
        Bytes out = SubChunk("Msc0", {'X', 'V', '#', 'J', 'a'});
        const Bytes k = SubChunk("Msc1", {'X', 'V', '#', 'K'});
        const Bytes shortOne = SubChunk("Msc2", {'X', 'V'});
        out.insert(out.end(), k.begin(), k.end());
        out.insert(out.end(), shortOne.begin(), shortOne.end());
        return out;
    }();
    Bytes voice = SubChunk("Mxvs", {1, 2});
    const Bytes mxsc = SubChunk("Mxsc", scripts);
    voice.insert(voice.end(), mxsc.begin(), mxsc.end());
    ScoreTestRoot root;
    KelScoreTrack* track =
        AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtxv", voice), SubChunk("Mtsq", kEnd)}));
    EXPECT_EQ(track->GetXvLanguages(), 6);

    Bytes broken = voice;
    broken.push_back('M'); // a header that does not fit
    int result = 0;
    AddScoreTrack(root, 5, ScoreBody(2, {SubChunk("Mtxv", broken), SubChunk("Mtsq", kEnd)}), &result);
    EXPECT_EQ(result, -1);
}

// In mode 0 each row is 24 high and starts where the one above it ends, so row 3 has its top at 72
// and the four rows of format 0 are 96 high together.
TEST(ScoreRows, RowsAreStackedByTheirHeights)
{
    for (const auto& [format, rows] : {std::pair{0, 4}, {1, 16}, {2, 16}, {3, 32}}) {
        SCOPED_TRACE(format);
        ScoreTestRoot root;
        const Bytes seq = format == 0 ? Bytes{0, 0, 0, 0} : kEnd;
        KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(format, {SubChunk("Mtsq", seq)}));
        ASSERT_EQ(track->SetChartMode(0), 0);
        ASSERT_EQ(track->GetRowCount(), rows);
        for (int i = 0; i < rows; ++i) {
            EXPECT_EQ(track->GetRowByIndex(i)->GetTop(), 24 * i);
            EXPECT_EQ(track->GetRowByIndex(i)->GetKind(), 0);
        }
        EXPECT_EQ(track->GetRowsHeight(), 24 * rows);
    }
}

TEST(ScoreRows, ChartModeChangeKeepsTheDraggedOrder)
{
    ScoreTestRoot root;
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kEnd)}));
    ASSERT_EQ(track->SetChartMode(1), 0);
    KelFakeChartView view;
    view.trackTop = 0;
    // A y of 123 lies three pixels into the sixth row of a stack of 24-pixel rows.
    ASSERT_TRUE(track->BeginRowDrag(0, 5 * 24 + 3, view));
    track->EndRowDrag(2, view);
    // This call makes the change that is checked below: index 5 still holds channel 5 once the
    // drag has ended, and it now goes ahead of channel 0. The new mode gives the rows another kind
    // and must keep that order.
    track->MoveRowBefore(track->GetRowByIndex(5), track->GetRowByIndex(0));
    track->StackRows();
    ASSERT_EQ(track->SetChartMode(2), 0);
    EXPECT_EQ(track->GetRowByIndex(0)->GetChannel(), 5);
    EXPECT_EQ(track->GetRowByIndex(1)->GetChannel(), 0);
    EXPECT_EQ(track->GetRowByIndex(0)->GetKind(), 2);
    EXPECT_EQ(track->GetRowByIndex(0)->GetHeight(), 0);
}

// Format 3 counts channels from 1 in the label, so channel 10 reads 11, while format 0 shows
// channel 2 as it is, padded to two places. Channel 20 of format 3 also gets the audio suffix.
TEST(ScoreRows, HeaderLabels)
{
    struct Case {
        int format;
        int channel;
        const char* label;
    };
    for (const Case& c : {Case{3, 10, " Score  Track    Channel: 11"},
                          Case{3, 20, " Score  Track    Channel: 21  Audio Channel"},
                          Case{0, 2, " Score  Track    Channel:  2"}}) {
        SCOPED_TRACE(c.label);
        ScoreTestRoot root;
        const Bytes seq = c.format == 0 ? Bytes{0, 0, 0, 0} : kEnd;
        KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(c.format, {SubChunk("Mtsq", seq)}));
        KelRecordingDc dc;
        KelRecordingPane pane;
        KelFakeChartView view;
        track->DrawChannelHeader(dc, pane, view, 0);
        ASSERT_GT(pane.cells.size(), static_cast<std::size_t>(c.channel));
        // The cells are drawn in channel order, so the channel number serves as the index.
        EXPECT_EQ(pane.cells[static_cast<std::size_t>(c.channel)].text, c.label);
    }
}

TEST(ScoreRows, DropIsRefusedOnAMarkedAudioChannel)
{
    ScoreTestRoot root;
    KelAudioWaveTable& waves = KelAudioWaveTableOf(root);
    waves.AddAudioChannel(4);
    waves.AddMarkedChannel(4);
    SetPlayRange(root, 0, 1000);
    // Two notes at time 0, one on channel 4 (0x84) and one on channel 3 (0x83), which give each of
    // the two rows a single item.
    const Bytes seq = {0x00, 0x84, 0x05, 0x10, 0x00, 0x83, 0x05, 0x10, 0x00, 0xFF, 0x2F, 0x00};
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", seq)}));
    ASSERT_EQ(track->SetChartMode(0), 0);
    KelScoreBarRow* marked = BarRow(*track, 4);
    KelScoreBarRow* plain = BarRow(*track, 3);
    ASSERT_EQ(marked->GetItems().GetCount(), 1);
    KelScoreChartItem* onPlain = nullptr;
    // Positions in an item list count from 1.
    ASSERT_TRUE(plain->GetItems().GetAt(1, onPlain));
    EXPECT_TRUE(track->CanDropSelection(onPlain, true));
    KelScoreChartItem* onMarked = nullptr;
    marked->GetItems().GetAt(1, onMarked);
    onMarked->SetSelected(true);
    // The target is the same plain item as before; only the selection has changed. So it is the
    // selected item on the marked channel that blocks the drop, and passing false as the second
    // argument lifts the refusal.
    EXPECT_FALSE(track->CanDropSelection(onPlain, true));
    EXPECT_TRUE(track->CanDropSelection(onPlain, false));
}

} // namespace

namespace {

TEST(ScoreRows, ItemDragTakesTheItemUnderThePointAndTheOtherSelectedOnes)
{
    ScoreTestRoot root;
    // Channel 0: notes at 0 and 400 ms (64 ms long); channel 1: a note at 200 ms; channel 2 a note at 0
    // that plays no audio item. The others play audio items: only those are dragged.
    SetPlayRange(root, 0, 1000);
    // The duration 0x32 is 50 units for 200 ms, so a unit is 4 ms here, and the note length 0x10
    // gives 16 * 4 = 64 ms.
    const Bytes seq = {0x00, 0x80, 0x05, 0x10, 0x00, 0x82, 0x05, 0x10, 0x32, 0x81, 0x05, 0x10,
                       0x32, 0x80, 0x06, 0x10, 0x00, 0xFF, 0x2F, 0x00};
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", seq)}));
    for (KelTrackItem* item : track->GetItems()) {
        // Channel 2 is left out on purpose; its note serves the last check, where a hit must not
        // start a drag.
        if (auto* e = KelAsScoreEvent(item); e != nullptr && e->GetType() == KelScoreEvent::kNote && e->GetChannel() != 2) {
            e->SetWaveNote(true);
        }
    }
    ASSERT_EQ(track->SetChartMode(0), 0);
    KelFakeChartView view;
    view.trackTop = 0;
    KelScoreBarRow* first = BarRow(*track, 0);
    KelScoreBarRow* second = BarRow(*track, 1);
    ASSERT_EQ(first->GetItems().GetCount(), 2);
    KelScoreChartItem* late = nullptr;
    // The second item of channel 0 is the note at 400 ms.
    first->GetItems().GetAt(2, late);
    KelScoreChartItem* other = nullptr;
    second->GetItems().GetAt(1, other);
    other->SetSelected(true);
    late->SetSelected(true);

    std::vector<KelChartRect> rectangles;
    // At 20 ms on channel 0 without the control key: the selection goes, the early note is taken.
    KelScoreChartItem* taken = track->BeginItemDrag(0, 2, 5, view, rectangles);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetStart(), 0);
    EXPECT_EQ(rectangles.size(), 1u);
    EXPECT_FALSE(track->HasSelectedItems());

    // With the control key the others stay and come along; of the note hit at 400 ms and the selected
    // ones the earliest is the one at 200 ms.
    other->SetSelected(true);
    late->SetSelected(true);
    // Emptied so that the count below is that of this drag alone: the note taken and the two
    // selected ones.
    rectangles.clear();
    EXPECT_EQ(track->BeginItemDrag(8, 2, 5, view, rectangles), taken);
    EXPECT_EQ(rectangles.size(), 3u);
    EXPECT_FALSE(track->IsSelectionOnOneChannel());
    // A pixel is 10 ms, so x 41 is 410 ms and hits the note at 400. The note at 0 would be earlier
    // than the one returned, so the drag before this has not added it to the selection.
    EXPECT_EQ(track->GetEarliestSelectedItem(0, 41, 5, view), other);
    EXPECT_EQ(track->GetEarliestSelectedItem(0, 2, 5, view), taken);
    // Nothing under the point: no item, and the selection is cleared.
    EXPECT_EQ(track->BeginItemDrag(0, 30, 5, view, rectangles), nullptr);
    EXPECT_FALSE(track->HasSelectedItems());
    // A note that plays no audio item is no drag's item.
    EXPECT_EQ(track->BeginItemDrag(0, 2, 2 * 24 + 5, view, rectangles), nullptr);
}

} // namespace
