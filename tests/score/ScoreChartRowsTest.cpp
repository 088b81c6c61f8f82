// The score track's chart rows: what the bar and piano-roll rows build from the sequence and the events,
// how the bars merge by pixel column, the play range's ends, and how the items are drawn.
#include "ScoreTestSupport.h"

#include "content/info/KelContentsInfoPart.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreChartRows.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/KelXvScript.h"
#include "tests/sound/ChartFakes.h"
#include "tests/sound/XvScriptHostStandIn.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Spans = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Sequence bytes of format types 1 to 3: a delta in duration ticks, then the event.
Bytes SeqNote(int delta, int channel, int note, int gate)
{
    return {static_cast<std::uint8_t>(delta), static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note),
            static_cast<std::uint8_t>(gate)};
}

Bytes SeqXv(int delta, int channel, int slot)
{
    return {static_cast<std::uint8_t>(delta), static_cast<std::uint8_t>(0xD0 | channel), static_cast<std::uint8_t>(slot)};
}

Spans SpansOf(const KelScoreBarRow& row)
{
    Spans out;
    for (const KelScoreChartItem& item : row.GetItems()) {
        out.emplace_back(item.GetStart(), item.GetLength());
    }
    return out;
}

Spans NotesOf(const KelScoreChartRow* row)
{
    Spans out;
    for (const KelPianoRollNoteItem& note : static_cast<const KelScorePianoRollRow*>(row)->GetNotes()) {
        out.emplace_back(note.GetStart(), note.GetLength());
    }
    return out;
}

// A track in milliseconds at the given chart mode; 4 ms a duration and a gate tick.
KelScoreTrack* AddTrack(ScoreTestRoot& root, int number, const Bytes& sequence, int chartMode, int format = 2)
{
    KelScoreTrack* track = AddScoreTrack(root, number, ScoreBody(format, {SubChunk("Mtsq", sequence)}));
    EXPECT_EQ(track->GetDurationTimeBase(), 4);
    EXPECT_EQ(track->GetGateTimeBase(), 4);
    EXPECT_EQ(track->SetChartMode(chartMode), 0);
    track->SetRowsTimeMode(KelTimeScale::kMsMode);
    return track;
}

TEST(ScoreChartRows, NotesWhosePixelColumnsTouchMergeAndAZoomChangeBuildsTheBarsAgain)
{
    ScoreTestRoot root;
    // 0-64 ms, 72-136 ms (column 7 of zoom 10, one after the first bar's end column 6), 200-264 ms.
    const Bytes seq = Join({SeqNote(0, 0, 60, 16), SeqNote(18, 0, 60, 16), SeqNote(32, 0, 60, 16), kEnd});
    KelScoreTrack* track = AddTrack(root, 1, seq, 0);
    KelScoreBarRow* row = BarRow(*track, 0);
    ASSERT_NE(row, nullptr);
    KelRecordingDc dc;
    KelFakeChartView view;
    const struct {
        int zoom;
        Spans bars;
    } cases[] = {
        {10, {{0, 136}, {200, 64}}},
        {100, {{0, 264}}}, // fewer pixels a millisecond: the third joins
        {1, {{0, 64}, {72, 64}, {200, 64}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        view.zoom = c.zoom;
        row->Draw(dc, &view);
        EXPECT_EQ(SpansOf(*row), c.bars);
        // A merged bar stands for no event and is nothing the user picks.
        EXPECT_EQ(row->ItemAtTime(10), nullptr);
    }
}

TEST(ScoreChartRows, FormatZeroShowsNoteCodesOneToTwelveAtTheirOctave)
{
    ScoreTestRoot root;
    // Compact data: channel 0, octave 1, code 5, gate 16; code 13 is no note; the same on channel 1.
    const Bytes seq = {0x00, 0x15, 0x10, 0x05, 0x0D, 0x10, 0x05, 0x45, 0x10, 0x00, 0x00, 0x00, 0x00};
    KelScoreTrack* track = AddTrack(root, 1, seq, 0, 0);
    ASSERT_EQ(track->GetRowCount(), 4);
    EXPECT_EQ(SpansOf(*BarRow(*track, 0)), (Spans{{0, 64}}));
    EXPECT_EQ(SpansOf(*BarRow(*track, 1)), (Spans{{40, 64}}));
    ASSERT_EQ(track->SetChartMode(2), 0);
    const auto* piano = static_cast<const KelScorePianoRollRow*>(track->FindRowByChannel(0));
    ASSERT_EQ(piano->GetNotes().GetCount(), 1);
    EXPECT_EQ(piano->GetNotes().begin()->GetNote(), 5 + 12 + 36);
}

TEST(ScoreChartRows, ThePlayRangeEndIsOutOfABarRowAndInAPianoRollRow)
{
    // Range 20 to 100 duration ticks: 80 to 400 ms; notes at 40, 80, 200 and 400 ms.
    const Bytes seq = Join({SeqNote(10, 0, 60, 16), SeqNote(10, 0, 60, 16), SeqNote(30, 0, 60, 16), SeqNote(50, 0, 60, 16), kEnd});
    const struct {
        int number; // 6: one item an event; 1: bars merged from the sequence
        std::uint32_t end;
        Spans bars;
        Spans notes;
    } cases[] = {
        {6, 100, {{0, 64}, {120, 64}}, {{0, 64}, {120, 64}, {320, 64}}},
        {1, 100, {{0, 64}, {120, 64}}, {{0, 64}, {120, 64}, {320, 64}}},
        // A range that ends where it starts still holds its start.
        {6, 20, {{0, 64}}, {{0, 64}}},
        {1, 20, {{0, 64}}, {{0, 64}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " to " << c.end);
        ScoreTestRoot root;
        SetPlayRange(root, 20, c.end);
        KelScoreTrack* track = AddTrack(root, c.number, seq, 0);
        KelFakeChartView view;
        view.zoom = 1;
        KelRecordingDc dc;
        BarRow(*track, 0)->Draw(dc, &view);
        EXPECT_EQ(SpansOf(*BarRow(*track, 0)), c.bars);
        ASSERT_EQ(track->SetChartMode(2), 0);
        EXPECT_EQ(NotesOf(track->FindRowByChannel(0)), c.notes);
    }
}

TEST(ScoreChartRows, AnXvIndexWithoutAScriptGivesNoBarItemAndAPianoNoteOfNoLength)
{
    XvHostStandIn host(0);
    ScoreTestRoot root;
    SetPlayRange(root, 0, 1000);
    auto script = std::make_unique<KelXvScript>();
    script->SetBytes("XV#Jab");
    KelXvEventTableOf(root).SetAt(1, std::move(script));
    const std::int32_t playTime = KelXvEventTableOf(root).GetAt(1)->CountPlayTime();
    ASSERT_GT(playTime, 0);
    // Slot 5 is empty.
    const Bytes seq = Join({SeqXv(0, 3, 5), SeqXv(10, 3, 1), kEnd});
    KelScoreTrack* track = AddTrack(root, 6, seq, 0);
    EXPECT_EQ(SpansOf(*BarRow(*track, 3)), (Spans{{40, playTime}}));
    ASSERT_EQ(track->SetChartMode(2), 0);
    const auto* piano = static_cast<const KelScorePianoRollRow*>(track->FindRowByChannel(3));
    EXPECT_EQ(NotesOf(piano), (Spans{{0, 0}, {40, playTime}}));
    // The pitch of an XV note is its slot.
    EXPECT_EQ(piano->GetNotes().begin()->GetNote(), 5);
}

// Channel 2 plays audio, channel 9 is a marked audio channel; wave notes (note 5, 64 ms) at 0 on both,
// a normal note at 0 on channel 4.
class ScoreItemDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        KelContentsInfoOf(root).contentsType = 52;
        KelAudioWaveTable& waves = KelAudioWaveTableOf(root);
        waves.AddAudioChannel(2);
        waves.AddAudioChannel(9);
        waves.AddMarkedChannel(9);
        SetPlayRange(root, 0, 1000);
        const Bytes seq = Join({SeqNote(0, 2, 5, 16), SeqNote(0, 9, 5, 16), SeqNote(0, 4, 60, 16), kEnd});
        track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", seq)}));
        for (KelTrackItem* item : track->GetItems()) {
            if (auto* e = KelAsScoreEvent(item); e != nullptr && e->GetType() == KelScoreEvent::kNote && e->GetChannel() != 4) {
                e->SetWaveNote(true);
            }
        }
        ASSERT_EQ(track->SetChartMode(0), 0);
        track->SetRowsTimeMode(KelTimeScale::kMsMode);
    }

    KelRecordingDc Draw(int channel, int zoom)
    {
        KelRecordingDc dc;
        KelFakeChartView view;
        view.zoom = zoom;
        BarRow(*track, channel)->Draw(dc, &view);
        return dc;
    }

    static int BlackLinesAt(const KelRecordingDc& dc, int y)
    {
        int count = 0;
        for (const auto& line : dc.lines) {
            count += line.color == KelChartPaint::kBlack && line.rect.top == y && line.rect.bottom == y;
        }
        return count;
    }

    ScoreTestRoot root;
    KelScoreTrack* track = nullptr;
};

TEST_F(ScoreItemDrawing, AWaveNoteIsLabelledOnlyWhenWiderThanFourPixels)
{
    const struct {
        int zoom;
        int width;   // of the filled bar
        bool label;
        bool lines;  // two lines instead of a frame
    } cases[] = {
        {10, 6, true, false},
        {16, 4, false, false},
        {40, 1, false, true},
        {100, 2, false, false}, // of no pixel at all: drawn 2 px wide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        const KelRecordingDc dc = Draw(2, c.zoom);
        ASSERT_EQ(dc.gradients.size(), 1u);
        EXPECT_EQ(dc.gradients[0].color, KelChartColor::Rgb(192, 255, 64));
        EXPECT_EQ(dc.gradients[0].rect.right - dc.gradients[0].rect.left, c.width);
        ASSERT_EQ(dc.texts.size(), c.label ? 1u : 0u);
        if (c.label) {
            EXPECT_EQ(dc.texts[0].second, "5");
            EXPECT_EQ(dc.texts[0].first.left, dc.gradients[0].rect.left + 4);
        }
        EXPECT_EQ(BlackLinesAt(dc, 4) == 1 && BlackLinesAt(dc, 19) == 1, c.lines);
        EXPECT_EQ(dc.outlines.size(), c.lines ? 0u : 1u);
    }
}

TEST_F(ScoreItemDrawing, AWaveNoteOnAMarkedChannelNineAndANormalNoteArePlainSpans)
{
    for (int channel : {9, 4}) {
        SCOPED_TRACE(channel);
        const KelRecordingDc dc = Draw(channel, 10);
        EXPECT_EQ(dc.spans.size(), 1u);
        EXPECT_TRUE(dc.gradients.empty());
        EXPECT_TRUE(dc.texts.empty());
    }
}

TEST_F(ScoreItemDrawing, ASelectedItemIsOutlinedInGrey)
{
    KelScoreChartItem* item = BarRow(*track, 2)->ItemAtTime(10);
    ASSERT_NE(item, nullptr);
    item->SetSelected(true);
    const KelRecordingDc dc = Draw(2, 10);
    ASSERT_EQ(dc.outlines.size(), 1u);
    EXPECT_EQ(dc.outlines[0].color, KelChartColor::Rgb(192, 192, 192));
    EXPECT_EQ(item->GetRect(5, 24), (KelChartRect{5, 28, 5 + 6, 44}));
}

TEST_F(ScoreItemDrawing, DeletingTheSelectedAudioItemsRemovesOnlyWaveNotesAndXvEvents)
{
    KelScoreBarRow* audio = BarRow(*track, 2);
    KelScoreBarRow* plain = BarRow(*track, 4);
    EXPECT_FALSE(audio->ResetItemIterator() && audio->GetNextSelectedItem() != nullptr);
    audio->GetItems().begin()->SetSelected(true);
    plain->GetItems().begin()->SetSelected(true);
    ASSERT_TRUE(audio->ResetItemIterator());
    EXPECT_EQ(audio->GetNextSelectedItem(), &*audio->GetItems().begin());
    EXPECT_EQ(audio->GetNextSelectedItem(), nullptr);
    const int before = track->GetItemCount();
    EXPECT_FALSE(plain->DeleteSelectedAudioItems());
    EXPECT_TRUE(audio->DeleteSelectedAudioItems());
    EXPECT_EQ(track->GetItemCount(), before - 1);
    EXPECT_FALSE(audio->HasItems());
    EXPECT_FALSE(audio->DeleteSelectedAudioItems());
    EXPECT_EQ(plain->CountSelectedItems(), 1);
}

TEST(ScoreChartRows, RefreshedAudioItemsFollowTheRangeInStartOrder)
{
    ScoreTestRoot root;
    KelXvEventTableOf(root);
    KelAudioWaveTableOf(root);
    SetPlayRange(root, 0, 1000);
    // Notes at 0, 400 and 800 ms on channel 0, 64 ms each.
    const Bytes seq = Join({SeqNote(0, 0, 60, 16), SeqNote(100, 0, 60, 16), SeqNote(100, 0, 60, 16), kEnd});
    KelScoreTrack* track = AddTrack(root, 6, seq, 0);
    KelScoreBarRow* row = BarRow(*track, 0);
    ASSERT_EQ(SpansOf(*row), (Spans{{0, 64}, {400, 64}, {800, 64}}));
    KelChunkBuffer& range = *KelFindContentsChunk(root);
    // To 204 ticks (816 ms): the last note is cut at the range end.
    range.SetThirdWord(204);
    row->RefreshAudioItems();
    EXPECT_EQ(SpansOf(*row), (Spans{{0, 64}, {400, 64}, {800, 16}}));
    // To 150 ticks: the last note leaves the range and its item goes.
    range.SetThirdWord(150);
    row->RefreshAudioItems();
    EXPECT_EQ(SpansOf(*row), (Spans{{0, 64}, {400, 64}}));
    // A note moved back into the range gets its item again, in its place by start.
    KelScoreEvent* last = nullptr;
    for (KelTrackItem* item : track->GetItems()) {
        if (auto* e = KelAsScoreEvent(item); e != nullptr && e->GetTime() == 800) {
            last = e;
        }
    }
    ASSERT_NE(last, nullptr);
    last->MoveTo(200, false);
    row->RefreshAudioItems();
    EXPECT_EQ(SpansOf(*row), (Spans{{0, 64}, {200, 64}, {400, 64}}));
    // Without the second flag nothing is refreshed.
    track->SetSecondFlag(false);
    range.SetThirdWord(30);
    row->RefreshAudioItems();
    EXPECT_EQ(row->GetItems().GetCount(), 3);
}

TEST(ScoreChartRows, PianoRollNotesTakeTheRowsZoomAndOneRectangleIsDrawnOnce)
{
    ScoreTestRoot root;
    // Two notes of one pitch 4 ms apart and one of another pitch.
    const Bytes seq = Join({SeqNote(0, 0, 60, 16), SeqNote(1, 0, 60, 16), SeqNote(0, 0, 61, 16), kEnd});
    KelScoreTrack* track = AddTrack(root, 1, seq, 2);
    auto* row = static_cast<KelScorePianoRollRow*>(track->FindRowByChannel(0));
    ASSERT_EQ(row->GetNotes().GetCount(), 3);
    const struct {
        int zoom;
        std::size_t drawn;
    } cases[] = {{50, 2}, {1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        KelFakeChartView view;
        view.zoom = c.zoom;
        view.height = 128 * 14;
        KelRecordingDc dc;
        row->Draw(dc, &view);
        EXPECT_EQ(row->GetNotes().begin()->GetZoom(), c.zoom);
        EXPECT_EQ(dc.gradients.size(), c.drawn);
    }
    row->SetTimeMode(KelTimeScale::kTickMode);
    EXPECT_EQ(row->GetNotes().begin()->GetTimeMode(), KelTimeScale::kTickMode);
    // Notes outside the rows shown are not drawn.
    KelFakeChartView view;
    view.height = 10;
    KelRecordingDc dc;
    row->SetTimeMode(KelTimeScale::kMsMode);
    row->Draw(dc, &view);
    EXPECT_TRUE(dc.gradients.empty());
}

TEST(ScoreChartRows, PianoRollNotesAreBuiltWhenFirstAskedForWithTheRowsScaleOfThen)
{
    ScoreTestRoot root;
    const Bytes seq = Join({SeqNote(0, 0, 60, 16), SeqNote(4, 1, 62, 8), SeqNote(4, 0, 64, 4), kEnd});
    KelScoreTrack* track = AddTrack(root, 1, seq, 2);
    // Rows of one rebuild wait together; which is asked first does not matter, nor is any built twice.
    for (const int channel : {1, 0}) {
        auto* row = static_cast<KelScorePianoRollRow*>(track->FindRowByChannel(channel));
        row->SetZoom(7);
        row->SetTimeMode(KelTimeScale::kTickMode);
    }
    const struct {
        int channel;
        Spans notes;
        std::vector<int> pitches;
    } cases[] = {{1, {{16, 32}}, {62}}, {0, {{0, 64}, {32, 16}}, {60, 64}}, {2, {}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        auto* row = static_cast<KelScorePianoRollRow*>(track->FindRowByChannel(c.channel));
        EXPECT_EQ(row->HasItems(), !c.notes.empty());
        EXPECT_EQ(NotesOf(row), c.notes);
        std::vector<int> pitches;
        for (const KelPianoRollNoteItem& note : row->GetNotes()) {
            pitches.push_back(note.GetNote());
            EXPECT_EQ(note.GetZoom(), 7);
            EXPECT_EQ(note.GetTimeMode(), KelTimeScale::kTickMode);
        }
        EXPECT_EQ(pitches, c.pitches);
    }
    // Rows deleted while they wait (another chart mode, then this one again) leave the others to build.
    ASSERT_EQ(track->SetChartMode(0), 0);
    ASSERT_EQ(track->SetChartMode(2), 0);
    ASSERT_EQ(track->SetChartMode(0), 0);
    ASSERT_EQ(track->SetChartMode(2), 0);
    track->SetRowsTimeMode(KelTimeScale::kMsMode);
    EXPECT_EQ(NotesOf(track->FindRowByChannel(0)), (Spans{{0, 64}, {32, 16}}));
    track->RefreshRowItems();
    EXPECT_EQ(NotesOf(track->FindRowByChannel(1)), (Spans{{16, 32}}));
}

} // namespace
