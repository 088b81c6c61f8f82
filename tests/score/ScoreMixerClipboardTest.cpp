/*
 * Exercises KelScoreTrackProcessor on small sequences written out as bytes: mixer settings read
 * from and stored to time-zero events, the sheets that edit a sound event, and the copying,
 * pasting, moving and fitting of such events. Row heights and the master row's drawing are checked
 * beside them. A test loads a track into a root, calls the processor, then reads the track's
 * items, the recorded messages or the fake view host. The host and the fixture's clipboard are
 * reached through registry overlays, so both must be alive while the processor runs. Times are in
 * milliseconds, 4 to a sequence tick.
 */
#include "ScoreTestSupport.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "graphics/KelGraphicsTrack.h"
#include "sound/KelMasterTrack.h"
#include "sound/score/KelScoreViewHost.h"
#include "tests/sound/ChartFakes.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "tests/support/KelMemoryClipboard.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

namespace {

// The sound views as a test sees them: the sheets answer as told and record what they were offered.
class TestViewHost : public KelScoreViewHost {
public:
    TestViewHost() { m_registry->SetScoreViewHost(this); }

    // The choice is handed out even when ok is false, so a test can see what the caller still acts
    // on after a cancelled sheet.
    bool ShowXvSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& out) override
    {
        offered = context.channels;
        out = choice;
        return ok;
    }
    bool ShowWaveSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& out) override
    {
        // Both sheets share one answer and one record: offered holds the channels of whichever was
        // shown last.
        return ShowXvSheet(context, out);
    }
    int GetChartMode() const override { return 2; }
    int GetChartTimeMode() const override { return 0; }
    std::uint32_t GetCursorTime() const override { return cursor; }
    void RestartNewEventTimer() override { ++restarts; }
    void UpdateMixerWindow() override { ++mixerUpdates; }
    void RepaintLowerPanes() override {}

    bool ok = true;
    KelScoreSheetChoice choice;
    std::vector<int> offered;
    std::uint32_t cursor = 0;
    int restarts = 0;
    int mixerUpdates = 0;

private:
    // Declared last, so it is built after the fields above and destroyed before them.
    KelRegistryOverlay m_registry;
};

// Gives control number and value in list order, so callers check the order of the events as well
// as their values.
std::vector<std::pair<int, int>> ControlsAtZero(const KelScoreTrack& track, int channel)
{
    std::vector<std::pair<int, int>> out;
    for (const KelTrackItem* item : track.GetItems()) {
        const auto* e = dynamic_cast<const KelScoreEvent*>(item);
        if (e != nullptr && e->GetTime() == 0 && e->GetChannel() == channel &&
            e->GetType() == KelScoreEvent::kControlChange) {
            out.emplace_back(e->GetControlNumber(), e->GetControlValue());
        }
    }
    return out;
}

TEST(ScoreMixer, TimeZeroControlsRoundTripThroughTheRecord)
{
    ScoreTestRoot root;
    // Format 3: channel 2 has pan 32, volume 90 and a note; channel 20 volume 80 and a note; channel 4 a
    // pan but no note.
    const Bytes seq = {0x00, 0x32, 10, 32, 0x00, 0x32, 7, 90, 0x00, 0xB4, 7, 80, 0x00, 0x34, 10, 20,
                       0x00, 0x02, 0x40, 0x10, 0x00, 0x84, 0x40, 0x10, 0x00, 0xFF, 0x2F, 0x00};
    // In format 3 the top status bit adds 16 to the channel: 0xB4 is 0x34 with that bit set, so
    // channel 4 becomes 20.
    KelScoreTrack* track = AddScoreTrack(root, 7, ScoreBody(3, {SubChunk("Mtsq", seq)}));
    KelScoreTrackProcessor processor(*track);
    processor.LoadMixerSettings();
    // A reference, so the checks after StoreMixerSettings see what that call left in the settings.
    const KelMixerSettings& mixer = track->GetMixerSettings();
    EXPECT_EQ(mixer.channels[2].pan, 32);
    EXPECT_EQ(mixer.channels[2].volume, 90);
    EXPECT_EQ(mixer.channels[20].volume, 80);
    // The sequence had pan before volume; after loading, volume stands first.
    EXPECT_EQ(ControlsAtZero(*track, 2), (std::vector<std::pair<int, int>>{{7, 90}, {10, 32}}));
    // Channel 20's volume of 80 is in the settings but no longer an event at time zero, and a pan
    // of 64 stands there though the sequence had none.
    EXPECT_EQ(ControlsAtZero(*track, 20), (std::vector<std::pair<int, int>>{{10, 64}}));

    // Channel 4 has no note, so storing drops its pan of 20 from the events, and its settings then
    // hold the defaults checked below.
    processor.StoreMixerSettings();
    EXPECT_TRUE(ControlsAtZero(*track, 4).empty());
    const KelMixerChannel& unused = mixer.channels[4];
    EXPECT_EQ(unused.pan, 64);
    EXPECT_EQ(unused.send90, 127);
    EXPECT_EQ(unused.send91, 40);
    EXPECT_EQ(unused.send93, 0);
    EXPECT_EQ(unused.volume, 100);
    EXPECT_EQ(unused.channel, 4);
}

TEST(ScoreMixer, ReverbSwitchAddsAndRemovesItsMessageButKeepsAnImportedOne)
{
    ScoreTestRoot root;
    KelScoreTrack* track = AddScoreTrack(root, 7, ScoreBody(2, {SubChunk("Mtsq", kEnd)}));
    KelScoreTrackProcessor processor(*track);
    track->GetMixerSettings().reverbRequested = 1;
    processor.StoreMixerSettings();
    ASSERT_NE(track->FindChunk("Mtsu"), nullptr);
    EXPECT_EQ(track->FindChunk("Mtsu")->GetBodySize(), 40);
    EXPECT_EQ(processor.FindEffectParameterMessages(), 1);

    track->GetMixerSettings().reverbRequested = 0;
    processor.StoreMixerSettings();
    // The chunk stays in the track with an empty body, so FindChunk still finds it.
    EXPECT_EQ(track->FindChunk("Mtsu")->GetBodySize(), 0);

    track->GetMixerSettings().reverbRequested = 1;
    processor.StoreMixerSettings();
    // The mark must come after the store, since the message just stored is the one it marks as
    // imported. From then on, clearing the request leaves the message in place, unlike the removal
    // above.
    processor.MarkImportedEffectParameters();
    EXPECT_EQ(track->GetMixerSettings().reverbPresent, 1);
    track->GetMixerSettings().reverbRequested = 0;
    processor.StoreMixerSettings();
    EXPECT_EQ(processor.FindEffectParameterMessages(), 1) << "an imported message stays";
}

TEST(ScoreSheets, NoFreeChannelShowsItsMessage)
{
    ScoreTestRoot root;
    Bytes seq;
    // One note on each channel from 0 to 15 leaves a format 2 track no channel to offer an XV
    // event.
    for (int c = 0; c < 16; ++c) {
        seq.insert(seq.end(), {0x00, static_cast<std::uint8_t>(0x80 | c), 50, 0x10});
    }
    seq.insert(seq.end(), kEnd.begin(), kEnd.end());
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", seq)}));
    KelMessageRecorder messages;
    // A stack object works here only because the edit is refused and the track does not take the
    // event over.
    KelScoreEvent xv(2, KelScoreEvent::kXvEvent);
    EXPECT_FALSE(KelScoreTrackProcessor(*track).EditXvEvent(&xv, 0, 0, 0));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{17});
    EXPECT_EQ(track->GetBusyCount(), 0);
}

TEST(ScoreClipboard, BlobHeaderCountsAndFlags)
{
    ScoreTestRoot root;
    KelAudioWaveTable& waves = KelAudioWaveTableOf(root);
    std::vector<std::uint8_t> wave = {0x01, 0x1F, 0x40, 1, 2, 3};
    auto item = std::make_unique<KelAudioWave>();
    item->SetData(wave.data(), wave.size());
    waves.SetAt(0, std::move(item));
    const Bytes seq = {0x00, 0xB2, 0x00, 125, 0x00, 0xC2, 0x00, 0x00, 0x82, 0x00, 0x10,
                       0x00, 0x82, 0x00, 0x10, 0x00, 0xD3, 0x01, 0x00, 0xFF, 0x2F, 0x00};
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", seq)}));
    std::vector<KelScoreEvent*> events;
    for (KelTrackItem* i : track->GetItems()) {
        auto* e = dynamic_cast<KelScoreEvent*>(i);
        // Bank and program events are passed over, which leaves two notes and one XV event.
        if (e != nullptr && (e->GetType() == KelScoreEvent::kXvEvent || e->GetType() == KelScoreEvent::kNote)) {
            events.push_back(e);
        }
    }
    ASSERT_EQ(events.size(), 3u);
    KelScoreTrackProcessor processor(*track);
    const std::vector<std::uint8_t> blob = processor.CopyEventsToClipboard(events);
    ASSERT_GE(blob.size(), 12u);
    // The value is read low byte first: 0x00 then 0x03 gives 0x300.
    EXPECT_EQ(blob[0] | (blob[1] << 8), 0x300);
    EXPECT_EQ(blob[8], 3);
    EXPECT_TRUE(processor.CopyEventsToClipboard({}).empty());

    // Every cut of the blob ends the paste without a read past it; one Undo removes what went in.
    for (std::size_t cut = 0; cut <= blob.size(); cut += 7) {
        const int before = track->GetItemCount();
        // The result is not checked, since a cut blob may paste some events or none. The cuts grow
        // in steps of seven from an empty blob, and after the Undo the count must be back where it
        // was each time.
        processor.PasteEventsAt(std::span(blob.data(), cut), 1000);
        root.Undo();
        EXPECT_EQ(track->GetItemCount(), before);
    }
}

TEST(ScoreSlots, EveryTrackAnswersTheChartsRowQuestions)
{
    ScoreTestRoot root;
    KelScoreTrack* score = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kEnd)}));
    score->SetViewMode(0, 0);
    // Asked through the base class, as a caller that knows only KelTrack would. Mode 0 gives 16
    // rows of 24, mode 2 no height at all.
    const KelTrack& asTrack = *score;
    EXPECT_EQ(asTrack.GetRowsHeight(), 16 * 24);
    score->SetViewMode(2, 0);
    EXPECT_EQ(asTrack.GetRowsHeight(), 0);
    KelGraphicsTrack graphics(&root);
    EXPECT_EQ(static_cast<const KelTrack&>(graphics).GetRowsHeight(), 24);
}

} // namespace

namespace {

// Both ends are included: Range(0, 15) gives 16 channels.
std::vector<int> Range(int first, int last)
{
    std::vector<int> out;
    for (int c = first; c <= last; ++c) {
        out.push_back(c);
    }
    return out;
}

TEST(ScoreSheets, ChannelOffersAndOkInOneStep)
{
    // One host serves both blocks, so what the first sets or records carries over into the second
    // unless it is reset.
    TestViewHost host;
    {
        SCOPED_TRACE("audio sheet on a format-3 track without audio channels");
        ScoreTestRoot root;
        KelScoreTrack* track = AddScoreTrack(root, 7, ScoreBody(3, {SubChunk("Mtsq", kEnd)}));
        host.ok = false;
        // The sheet is cancelled, yet the new-event timer must still be restarted once.
        host.choice.openedFromChart = true;
        KelScoreEvent note(3, KelScoreEvent::kNote);
        EXPECT_FALSE(KelScoreTrackProcessor(*track).EditWaveEvent(&note, 0, 0, 0, 0));
        EXPECT_EQ(host.offered, Range(16, 31));
        EXPECT_EQ(host.restarts, 1);
    }
    {
        SCOPED_TRACE("XV sheet: OK sets a new event, one Undo takes it out");
        ScoreTestRoot root;
        KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kEnd)}));
        host.ok = true;
        // Clears openedFromChart, which the first block left set.
        host.choice = {};
        host.choice.time = 400;
        host.choice.channel = 5;
        host.choice.index = 2;
        auto xv = std::make_unique<KelScoreEvent>(2, KelScoreEvent::kXvEvent);
        const int before = track->GetItemCount();
        ASSERT_TRUE(KelScoreTrackProcessor(*track).EditXvEvent(xv.get(), 0, 0, 0));
        // The unique_ptr keeps the event until the edit has succeeded, so a failed assertion still
        // frees it. After success the track holds the event, and without the release it would be
        // deleted a second time.
        KelScoreEvent* placed = xv.release();
        EXPECT_EQ(host.offered, Range(0, 15));
        EXPECT_EQ(track->GetItemCount(), before + 1);
        EXPECT_EQ(placed->GetTime(), 400u);
        EXPECT_EQ(placed->GetChannel(), 5);
        EXPECT_EQ(placed->GetXvIndex(), 2);
        EXPECT_EQ(track->GetBusyCount(), 0);
        // The Undo takes the event out of the track, so placed is not read after it.
        root.Undo();
        EXPECT_EQ(track->GetItemCount(), before);
    }
}

// A format-2 track numbered 6 with a registered audio item in slot 0 (400 ms) and a script in slot 1.
struct PasteFixture {
    PasteFixture()
    {
        // The 3200 bytes behind the three header bytes last 400 ms, so 8 bytes make a millisecond.
        std::vector<std::uint8_t> wave(3 + 3200, 0x80);
        wave[0] = 0x01;
        wave[1] = 0x1F;
        wave[2] = 0x40;
        auto item = std::make_unique<KelAudioWave>();
        item->SetData(wave.data(), wave.size());
        KelAudioWaveTableOf(root).SetAt(0, std::move(item));
        auto script = std::make_unique<KelXvScript>();
        script->SetBytes("XV#Jab");
        KelXvEventTableOf(root).SetAt(1, std::move(script));
        registry->SetClipboard(&clipboard);
    }
    // Adds the end event itself, so callers pass only what comes before it. Two calls give two
    // tracks on the same root, which is how the tests paste from one track into another.
    KelScoreTrack* Track(const Bytes& events)
    {
        KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", Join({events, kEnd}))}));
        for (KelTrackItem* i : track->GetItems()) {
            if (auto* e = dynamic_cast<KelScoreEvent*>(i); e != nullptr && e->GetType() == KelScoreEvent::kNote) {
                e->SetWaveNote(true);
            }
        }
        return track;
    }
    // The pointers are in list order and belong to the track. Collect them again after a paste or
    // an Undo, as an earlier list does not follow the change.
    static std::vector<KelScoreEvent*> Sounds(const KelScoreTrack& track)
    {
        std::vector<KelScoreEvent*> out;
        for (KelTrackItem* i : track.GetItems()) {
            auto* e = dynamic_cast<KelScoreEvent*>(i);
            if (e != nullptr && (e->GetType() == KelScoreEvent::kNote || e->GetType() == KelScoreEvent::kXvEvent)) {
                out.push_back(e);
            }
        }
        return out;
    }

    // Members are destroyed in reverse order, so the root and its tracks go first, while the
    // clipboard and the registry still exist. Keep the root last, because tracks can touch the
    // clipboard.
    KelRegistryOverlay registry;
    KelMemoryClipboard clipboard;
    ScoreTestRoot root;
};

// Bank 125 and program 0 at time zero put channel 2 into wave mode.
const Bytes kBank2 = {0x00, 0xB2, 0x00, 125, 0x00, 0xC2, 0x00};

TEST(ScoreClipboard, PastePlacement)
{
    TestViewHost host;
    {
        SCOPED_TRACE("before the start delay: the first goes to it, the distance stays");
        PasteFixture f;
        // Notes at 40 and 80 ms.
        KelScoreTrack* source = f.Track(Join({kBank2, {0x0A, 0x82, 0x00, 0x10, 0x0A, 0x82, 0x00, 0x10}}));
        KelScoreTrackProcessor from(*source);
        const auto blob = from.CopyEventsToClipboard(PasteFixture::Sounds(*source));
        KelScoreTrack* target = f.Track(kBank2);
        // The cursor at 0 lies before this delay, so the first note moves from 40 to 200 and the
        // second keeps its distance: 200 + (80 - 40) = 240.
        ASSERT_TRUE(target->SetStartDelay(200));
        target->GetRowByIndex(2)->SetSelected(true);
        host.cursor = 0;
        EXPECT_EQ(KelScoreTrackProcessor(*target).PasteEvents(blob), 0);
        const auto pasted = PasteFixture::Sounds(*target);
        ASSERT_EQ(pasted.size(), 2u);
        EXPECT_EQ(pasted[0]->GetTime(), 200u);
        EXPECT_EQ(pasted[1]->GetTime(), 240u);
        EXPECT_EQ(pasted[1]->GetChannel(), 2);
        EXPECT_TRUE(pasted[1]->GetSecondFlag());
        f.root.Undo();
        EXPECT_TRUE(PasteFixture::Sounds(*target).empty()) << "one Undo removes the paste";
    }
    {
        SCOPED_TRACE("a note that would end past the limit comes earlier");
        PasteFixture f;
        KelScoreTrack* source = f.Track(Join({kBank2, {0x00, 0x82, 0x00, 0x64}})); // 400 ms
        const auto blob = KelScoreTrackProcessor(*source).CopyEventsToClipboard(PasteFixture::Sounds(*source));
        KelScoreTrack* target = f.Track(kBank2);
        EXPECT_EQ(KelScoreTrackProcessor(*target).PasteEventsAt(blob, 0x1FFFFF - 100), 0);
        const auto pasted = PasteFixture::Sounds(*target);
        ASSERT_EQ(pasted.size(), 1u);
        // Starting at 2097051, the 400 ms note would end past the limit of 2097151. The latest
        // start is 2097151 - 400 = 2096751, rounded down to a whole tick: 2096748.
        EXPECT_EQ(pasted[0]->GetTime(), (0x1FFFFFu - 400) / 4 * 4);
    }
    {
        SCOPED_TRACE("an XV event onto another channel than the XV channel stops the paste");
        PasteFixture f;
        KelMessageRecorder messages;
        KelScoreTrack* source = f.Track({0x00, 0xD3, 0x01});
        KelScoreTrack* target = f.Track({});
        // A new track empties a clipboard of score events: the copy comes after it.
        f.clipboard.WriteEventData(KelScoreTrackProcessor(*source).CopyEventsToClipboard(PasteFixture::Sounds(*source)));
        ASSERT_TRUE(KelXvEventTableOf(f.root).SetXvChannel(3));
        // The selected row makes channel 5 the target while the XV channel is 3, so the paste must
        // stop with a single message and add nothing.
        target->GetRowByIndex(5)->SetSelected(true);
        EXPECT_TRUE(KelScoreTrackProcessor::ClipboardHasXvEvents());
        EXPECT_FALSE(KelScoreTrackProcessor::ClipboardHasWaveEvents());
        EXPECT_FALSE(KelScoreTrackProcessor(*target).PasteFromClipboard());
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25028});
        EXPECT_TRUE(PasteFixture::Sounds(*target).empty());
    }
}

TEST(ScoreClipboard, MovesStayWhereTheChannelPlaysAudio)
{
    PasteFixture f;
    // Channel 2 leaves wave mode at 400 ms (bank 0 and a program change); the note is at 40 ms.
    KelScoreTrack* track = f.Track(Join({kBank2, {0x0A, 0x82, 0x00, 0x04, 0x5A, 0xB2, 0x00, 0x00, 0x00, 0xC2, 0x01}}));
    // 0x0A puts the note at tick 10 and 0x5A adds 90 more, so the bank changes at tick 100, which
    // is 400 ms.
    KelScoreTrackProcessor processor(*track);
    KelScoreEvent* note = PasteFixture::Sounds(*track).at(0);
    // A shift of 100 takes the note to 140, still in wave mode. A shift of 500 would take it to
    // 540, after the change, and gives 0: no move at all, not a shorter one.
    EXPECT_EQ(processor.ClampEventShift(*note, 100), 100);
    EXPECT_EQ(processor.ClampEventShift(*note, 500), 0);
    EXPECT_TRUE(processor.IsWaveBankAt(2, 100));
    EXPECT_FALSE(processor.IsWaveBankAt(2, 500));
    // The program change at 400 ms leaves wave mode: one D before it is the nearer wave time to 1000.
    EXPECT_EQ(processor.NearestWaveBankTime(2, 1000), 396);
    // For 40, already in wave mode, the expected answer is 0, the time of the bank set-up. A
    // channel without the bank gives -1, which cannot be mistaken for time zero.
    EXPECT_EQ(processor.NearestWaveBankTime(2, 40), 0);
    EXPECT_EQ(processor.NearestWaveBankTime(3, 40), -1);
}

TEST(ScoreClipboard, FittingPullsNotesOfAGrownItemInsideTheLimit)
{
    PasteFixture f;
    KelContentsInfo info;
    KelGetContentsInfo(f.root, info);
    auto loop = std::make_unique<KelChunkBuffer>();
    loop->SetType(5);
    // Three four-byte words, high byte first. The second is the loop start, here 1 tick or 4 ms.
    const std::uint8_t words[12] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    loop->GetBytes().Write(words, sizeof words);
    info.dataItems.push_back(std::move(loop));
    // The record was added to a local object, so it reaches the root only through this call.
    KelSetContentsInfo(f.root, info);
    KelScoreTrack* track = f.Track(Join({kBank2, {0x00, 0x82, 0x00, 0x10}}));
    KelScoreEvent* note = PasteFixture::Sounds(*track).at(0);
    // With the 400 ms item the note ends 100 ms inside the limit; at 1000 ms it would end 500 ms
    // past it.
    note->MoveTo(0x1FFFFF - 500, true);
    // The item grows to 1000 ms.
    std::vector<std::uint8_t> wave(3 + 8000, 0x80);
    wave[0] = 0x01;
    wave[1] = 0x1F;
    wave[2] = 0x40;
    KelAudioWaveTableOf(f.root).GetAt(0)->SetData(wave.data(), wave.size());
    const std::vector<int> indexes = {0};
    EXPECT_EQ(KelScoreTrackProcessor(*track).FitWaveEventLengths(&indexes), 0);
    const std::int64_t loopStart = 1 * 4;
    // The limit counts from the loop start: 4 - 1000 + 2097151 = 2096155, rounded down to a whole
    // tick: 2096152.
    EXPECT_EQ(note->GetTime(), static_cast<std::uint32_t>((loopStart - 1000 + 0x1FFFFF) / 4 * 4));
    EXPECT_EQ(note->GetReserved(), -1);
}

TEST(ScoreSlots, MasterRowStopsAfterItsRulerInAStreamOnlyDocument)
{
    for (const bool withNotes : {false, true}) {
        SCOPED_TRACE(withNotes);
        ScoreTestRoot root;
        // The two rounds differ only in this one note, so the range end recorded below must come
        // from it.
        AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", withNotes ? Join({{0x00, 0x83, 0x40, 0x10}, kEnd}) : kEnd)}));
        auto* master = new KelMasterTrack(&root);
        ASSERT_EQ(master->SetTrackData(KelBodyBuilder({0, 0, 0, 0}).Sub("Mssq", {0x00, 0xB9, 0x03}).bytes), 0);
        // The root takes the track over here, so the test does not free it.
        root.AddTrackTail(master, false);
        KelRecordingDc dc;
        KelFakeChartView view;
        master->GetRowByIndex(0)->Draw(dc, &view);
        EXPECT_EQ(dc.rulers.size(), 1u);
        EXPECT_EQ(dc.rangeEnds.size(), withNotes ? 1u : 0u);
    }
}

} // namespace
