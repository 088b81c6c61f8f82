// Audio, XV-Script and text files dropped on the document.
#include "ScoreAccessorSupport.h"

#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "graphics/KelTextEvent.h"
#include "resources/strings/KelMessages.h"
#include "tests/graphics/BlockEditSinks.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreTrackService.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/score/KelScoreViewHost.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Counts both kinds of note event. Items that are not score events give a null cast and add
// nothing, so other track items may be present.
int CountNotes(const KelTrack& track)
{
    int notes = 0;
    for (const KelTrackItem* item : track.GetItems()) {
        const auto* event = dynamic_cast<const KelScoreEvent*>(item);
        notes += event && (event->GetType() == KelScoreEvent::kNote ||
                           event->GetType() == KelScoreEvent::kVelocityNote);
    }
    return notes;
}

// An 8-bit mono PCM file of 100 ms at 8000 Hz.
std::string WriteWavFile(const KelTempDir& dir, const char* name)
{
    std::string bytes = "RIFF";
    // Appends the lowest byte first, as RIFF wants its numbers: 836 in four bytes becomes 44 03 00
    // 00 in hex.
    const auto le = [&bytes](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data header and then the 800 samples.
    le(36 + 800, 4);
    bytes += "WAVEfmt ";
    le(16, 4);
    // From here the format fields follow in their fixed order: PCM, one channel, the sample rate,
    // the bytes per second, the bytes per frame and the bits per sample. With one byte per frame
    // the two rates are equal.
    le(1, 2);
    le(1, 2);
    le(8000, 4);
    le(8000, 4);
    le(1, 2);
    le(8, 2);
    bytes += "data";
    le(800, 4);
    // Unsigned 8-bit samples have their middle at 0x80, so this is silence; 800 of them at 8000
    // per second last 100 ms.
    bytes.append(800, '\x80');
    const std::string path = dir / name;
    KelTempDir::WriteBytes(path, bytes);
    return path;
}

// The registered service with the audio page answered: OK makes the note the page would.
class AudioPageStandIn : public KelScoreTrackService {
public:
    // The reference to the service in use is taken before this object is registered in its place.
    // Taken afterwards it would point back here, and each forwarded call would call itself without
    // end. A service must already be registered, since the pointer is dereferenced at once.
    AudioPageStandIn() : m_inner(*KelCurrentModelRegistry().GetScoreTrackService())
    {
        m_registry->SetScoreTrackService(this);
    }

    // The channel and note queries go to the real service, so the drop picks its channel by the
    // real rules and just the page is replaced.
    bool CanUseAudioEvents(const KelTrack& t) const override { return m_inner.CanUseAudioEvents(t); }
    int FindFreeChannel(const KelTrack& t, int first, int last) const override
    {
        return m_inner.FindFreeChannel(t, first, last);
    }
    bool HasNormalNotes(const KelTrack& t, int c, bool i) const override
    {
        return m_inner.HasNormalNotes(t, c, i);
    }
    bool HasWaveNotes(const KelTrack& t, int c) const override { return m_inner.HasWaveNotes(t, c); }
    bool HasXvEvents(const KelTrack& t, int c) const override { return m_inner.HasXvEvents(t, c); }
    int SetTrackData(KelTrack& t, std::span<const std::uint8_t> chunk) const override
    {
        return m_inner.SetTrackData(t, chunk);
    }
    void SetChartSetting(KelTrack& t, int s) const override { m_inner.SetChartSetting(t, s); }
    void KeepContentsItem(KelTrack& t, const KelChunkBuffer& item) const override
    {
        m_inner.KeepContentsItem(t, item);
    }
    void RescaleByGain(KelTrack& t) const override { m_inner.RescaleByGain(t); }
    void StoreMixerSettings(KelTrack& t) const override { m_inner.StoreMixerSettings(t); }
    void ReloadVoicePart(KelTrack& t, KelXvEventTable& x) const override { m_inner.ReloadVoicePart(t, x); }
    void UpdateVoiceContents(KelTrack& t, bool xv) const override { m_inner.UpdateVoiceContents(t, xv); }
    void ReloadWaveData(KelTrack& t, KelAudioWaveTable& w) const override { m_inner.ReloadWaveData(t, w); }
    void RebuildAudioPart(KelTrack& t) const override { m_inner.RebuildAudioPart(t); }
    bool EditXvEvent(KelTrack&, KelScoreEvent&, std::uint32_t, int, int, void*) const override
    {
        return false;
    }
    bool EditWaveEvent(KelTrack& track, KelScoreEvent& event, std::uint32_t time, int channel, int slot,
                       void*) const override
    {
        // The page is recorded before the answer is looked at, so a cancelled page is still
        // counted, and with the channel as it was passed in, before the 9 below stands in for a
        // negative one.
        pages.push_back({time, channel, slot});
        const KelScoreTrackQuery* query = KelFindScoreTrackQuery(&track);
        // When ok is false the event is left untouched and the caller sees a cancelled page.
        // Otherwise the note is built with the gate time base of the track it is meant for.
        return ok && event.SetAudioNote(time, 100, channel < 0 ? 9 : channel, slot, query->GetGateTimeBase(),
                                        -1, false);
    }

    struct Page {
        std::uint32_t time;
        int channel;
        int slot;
        // Lets a test compare time, channel and slot in one expectation.
        bool operator==(const Page&) const = default;
    };
    bool ok = true;
    // Mutable because the service's edit methods are const and still have to note their calls.
    mutable std::vector<Page> pages;

private:
    // Must stay declared before the overlay, as members are set up in this order and the real
    // service has to be found first.
    const KelScoreTrackService& m_inner;
    KelRegistryOverlay m_registry;
};

class ScoreDropFixture : public testing::Test {
protected:
    ScoreDropFixture() { MakeNewDocument(root); }

    ProgramStandIn program;
    AudioPageStandIn pages;
    RecordingEditSink sheets; // the new graphics events' property sheets, answered OK
    KelMessageRecorder messages;
    KelTempDir dir;
    KelDataRoot root;
};

TEST_F(ScoreDropFixture, AnAudioFileOnTheMainWindowBecomesAWaveNoteOfANewScoreTrack)
{
    const std::string path = WriteWavFile(dir, "tone.WAV");
    KelDataAccessor accessor(root);
    // Any window other than the main one is refused with false, here the address of an unrelated
    // object.
    EXPECT_FALSE(accessor.DropFile(path, 1001, nullptr, 2, &messages)) << "not the main window";
    ASSERT_TRUE(accessor.DropFile(path, 1001, nullptr, 2, program.mainWindow));

    auto* score = dynamic_cast<KelScoreTrack*>(root.FindTrackOfType(kKelTrackTypeScore));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetTrackNumber(), 6);
    const int base = score->GetDurationTimeBase();
    // With a base of 1 the rounding checked below could not be seen.
    ASSERT_GT(base, 1);
    ASSERT_EQ(pages.pages.size(), 1u);
    // The time is rounded down to a whole number of base units; with a base of 5, 1001 would
    // become 1000. Channel 2 is free and is kept, and the wave takes the first slot of the empty
    // table.
    EXPECT_EQ(pages.pages[0],
              (AudioPageStandIn::Page{static_cast<std::uint32_t>(base * (1001 / base)), 2, 0}));
    ASSERT_NE(KelAudioWaveTableOf(root).GetAt(0), nullptr);
    EXPECT_EQ(KelAudioWaveTableOf(root).GetAt(0)->GetPanMode(), 0);
    ASSERT_EQ(CountNotes(*score), 1);
    EXPECT_TRUE(messages.Ids().empty());

    root.Undo();
    EXPECT_EQ(CountNotes(*score), 0) << "the note is one undo step";
}

TEST_F(ScoreDropFixture, ACancelledAudioPageGivesTheTableSlotBack)
{
    pages.ok = false;
    const std::string path = WriteWavFile(dir, "tone.wav");
    // True means that the drop was dealt with, not that a note was placed; a cancelled page gives
    // the same answer.
    ASSERT_TRUE(KelDataAccessor(root).DropFile(path, 0, nullptr, -1, program.mainWindow));
    EXPECT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(KelAudioWaveTableOf(root).GetCount(), 0);
    // Cancelling takes back the wave and the note but not the score track made for the drop, which
    // stays in the document, empty.
    const KelTrack* score = root.FindTrackOfType(kKelTrackTypeScore);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(CountNotes(*score), 0);
}

TEST_F(ScoreDropFixture, AScoreDropThatCannotTakeAnEventSaysWhy)
{
    struct Case {
        const char* name;
        bool audioTrack;
        bool fullChannels;
        std::uint32_t message;
    };
    const Case cases[] = {
        {"an audio track", true, false, 18},
        {"no free channel", false, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelDataRoot document;
        MakeNewDocument(document);
        // A track of this number and type could take an audio event, so each refusal comes from
        // the one condition its row adds.
        KelScoreTrack* score = AddRealScoreTrack(document, 6, 68);
        if (c.audioTrack) {
            AddAudioTrack(document);
        }
        if (c.fullChannels) {
            for (int channel = 0; channel < 16; ++channel) {
                AddNote(*score, channel, 60);
            }
        }
        // A recorder for each row, so that the list holds the message of this drop alone.
        KelMessageRecorder recorder;
        EXPECT_TRUE(KelDataAccessor(document).DropFile(WriteWavFile(dir, "a.wav"), 0, nullptr, -1,
                                                       program.mainWindow));
        EXPECT_EQ(recorder.Ids(), std::vector<std::uint32_t>{c.message});
        // A refused drop must not leave its wave behind in the table.
        EXPECT_EQ(KelAudioWaveTableOf(document).GetCount(), 0);
    }
}

TEST_F(ScoreDropFixture, ATextFileBecomesTheEventsTheDialogChooses)
{
    const std::string path = dir / "notes.TXT";
    // Four lines, the third of them empty. The choices that work per line skip the empty one and
    // place three events, while the single block keeps it and turns each CRLF into a newline,
    // without one at the end.
    KelTempDir::WriteBytes(path, "one\r\ntwo\r\n\r\nthree\r\n");
    struct Case {
        const char* name;
        int choice;
        std::vector<std::string> texts; // of the events placed, in order
        const char* cancelledSheet = ""; // the line whose property sheet is cancelled
    };
    const Case cases[] = {
        {"text per line", 0, {"one", "two", "three"}},
        {"one text block", 1, {"one\ntwo\n\nthree"}},
        {"bitmap text per line", 2, {"one", "two", "three"}},
        {"a line's sheet cancelled", 0, {"one", "three"}, "two"},
        {"cancel", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelDataRoot document;
        MakeNewDocument(document);
        program.choice = c.choice;
        // Runs as each sheet is shown and sets the answer for that event, so one line can be
        // cancelled while its neighbours are accepted. It is assigned again for each row because
        // it compares with that row's line.
        sheets.onSheet = [&](KelEvent& event) {
            const auto* text = dynamic_cast<const KelTextEvent*>(&event);
            sheets.sheetAnswer = !(text && text->GetTextString() == c.cancelledSheet);
        };
        ASSERT_TRUE(KelDataAccessor(document).DropFile(path, 2000, nullptr, -1, program.mainWindow));
        // Holds for the cancelled dialog too, so the check stands before the rows part.
        EXPECT_EQ(program.selectModes.back(), 1);
        KelGraphicsTrack* track = GraphicsTrackOf(document);
        if (c.texts.empty()) {
            EXPECT_EQ(track->GetEntryCount(), 0) << "the new block went again";
            continue;
        }
        ASSERT_EQ(track->GetEntryCount(), 1);
        auto* block = dynamic_cast<KelGraphicsBlock*>(track->GetEntryAt(0));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetStartTime(), 2000u);
        std::vector<std::string> texts;
        // Texts are collected in the order of the block's events, which must be the order of the
        // file's lines. The text block of choice 1 is read as a KelTextEvent like the plain lines.
        for (int i = 0; i < block->GetEventCount(); ++i) {
            const KelEvent* event = block->GetEventAt(i);
            if (const auto* bitmapText = dynamic_cast<const KelBitmapTextEvent*>(event)) {
                texts.push_back(bitmapText->GetTextString());
            } else if (const auto* text = dynamic_cast<const KelTextEvent*>(event)) {
                texts.push_back(text->GetTextString());
            }
        }
        EXPECT_EQ(texts, c.texts);
        document.Undo();
        // The track pointer is still good here because the undo takes away the block, not the
        // graphics track.
        EXPECT_EQ(track->GetEntryCount(), 0) << "the block and its events are one undo step";
    }
}

} // namespace

namespace {

TEST(ScoreRegistration, AFullXvTableRefusesTheScriptAndStaysAsItWas)
{
    // The edition is set before the document is made and holds until the end of the test.
    KelEditionScope edition(kKelEditionArvo);
    KelTempDir dir;
    const std::string path = dir / "voice.xvs";
    KelTempDir::WriteBytes(path, "XV#Jkana");
    KelDataRoot root;
    MakeNewDocument(root);
    KelXvEventTable& table = KelXvEventTableOf(root);
    KelDataAccessor accessor(root);
    {
        KelMessageRecorder messages;
        // The same file registers without a message first and takes slot 0. This shows that the
        // file itself is acceptable and that the later refusal is due to the full table.
        EXPECT_EQ(accessor.RegisterXvScriptFile(path, table, nullptr), 0);
        EXPECT_TRUE(messages.Ids().empty());
    }
    // Starts at 1 because slot 0 already holds the script registered above; afterwards no slot is
    // free.
    for (int slot = 1; slot < KelXvEventTable::kSlotCount; ++slot) {
        table.SetAt(slot, std::make_unique<KelXvScript>());
    }
    // A copy by value, so changes to the table after this point would show in the comparison at
    // the end.
    const KelXvEventTable before = table;
    KelMessageRecorder messages;
    EXPECT_EQ(accessor.RegisterXvScriptFile(path, table, nullptr), -1);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25058});
    EXPECT_TRUE(table == before);
}

} // namespace

namespace {

// The score's length (the contents item's second word, in the score track's ticks) counts against the
// latest end of a graphics drop.
TEST_F(ScoreDropFixture, AGraphicsDropMustEndWithinTheLatestTimeAfterTheScore)
{
    const std::string path = dir / "line.txt";
    KelTempDir::WriteBytes(path, "line\n");
    program.choice = 0;
    KelDataAccessor accessor(root);
    // Has to come first: adding the track also creates the contents item whose length word is
    // rewritten below.
    ASSERT_EQ(accessor.AddScoreTrackForXv(), 0);
    const int base =
        dynamic_cast<KelScoreTrack*>(root.FindTrackOfType(kKelTrackTypeScore))->GetDurationTimeBase();
    ASSERT_GT(base, 0);
    // 2097151 - 3000 - 10000 leaves 2084151 for the score.
    const std::int64_t room = 0x1FFFFF - 3000 - 10000; // what is left for the score after a drop at 10 s
    // The first count is the longest score that still fits, the second is one tick more. With a
    // base of 5 these would be 416830 ticks, or 2084150, and 416831 ticks, or 2084155, which is
    // past the limit.
    for (const std::int64_t ticks : {room / base, room / base + 1}) {
        SCOPED_TRACE(ticks);
        KelContentsInfo info;
        KelGetContentsInfo(root, info);
        ASSERT_EQ(info.dataItems.size(), 1u);
        // Skips the first word and overwrites the second, so the item goes from 0, 0, 1 to 0,
        // ticks, 1. The bytes must be big-endian like the rest of the item.
        info.dataItems[0]->GetBytes().Seek(0, 4);
        info.dataItems[0]->GetBytes().WriteU32BE(static_cast<std::uint32_t>(ticks));
        KelSetContentsInfo(root, info);
        // Both rounds use the same document and the block of the first stays in it, so the
        // difference is compared and not the total.
        const int before = GraphicsTrackOf(root)->GetEntryCount();
        ASSERT_TRUE(accessor.DropFile(path, 10000, nullptr, -1, program.mainWindow));
        EXPECT_EQ(GraphicsTrackOf(root)->GetEntryCount() - before, ticks * base <= room ? 1 : 0);
    }
}

} // namespace

namespace {

// The XV page of the sound views, answered as a user would: OK takes the time, the highest channel
// offered and the script the drop registered.
class XvSheetStandIn : public KelScoreViewHost {
public:
    XvSheetStandIn() { m_registry->SetScoreViewHost(this); }

    bool ShowXvSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& choice) override
    {
        // Recorded even when the page is about to be cancelled, so a test can check what was
        // offered.
        shown.push_back(context);
        choice.time = context.time;
        // The offered channels are taken from the end of the list; with nothing offered, the
        // channel of the context is used, which keeps back() from being called on an empty list.
        choice.channel = context.channels.empty() ? context.channel : context.channels.back();
        choice.index = context.index;
        // The choice is filled in either way, and this result alone tells the caller whether to
        // use it.
        return ok;
    }
    // Wave pages count as cancelled and the remaining members give fixed answers, since the tests
    // here drop scripts only.
    bool ShowWaveSheet(const KelScoreSheetContext&, KelScoreSheetChoice&) override { return false; }
    int GetChartMode() const override { return 0; }
    int GetChartTimeMode() const override { return 0; }
    std::uint32_t GetCursorTime() const override { return 0; }
    void RestartNewEventTimer() override {}
    void UpdateMixerWindow() override {}
    void RepaintLowerPanes() override {}

    bool ok = true;
    std::vector<KelScoreSheetContext> shown;

private:
    KelRegistryOverlay m_registry;
};

// The pointers belong to the track and are good only while its events stay, so collect them again
// after an undo.
std::vector<const KelScoreEvent*> XvEventsOf(const KelTrack& track)
{
    std::vector<const KelScoreEvent*> events;
    for (const KelTrackItem* item : track.GetItems()) {
        const auto* event = dynamic_cast<const KelScoreEvent*>(item);
        if (event && event->GetType() == KelScoreEvent::kXvEvent) {
            events.push_back(event);
        }
    }
    return events;
}

class XvDropFixture : public testing::Test {
protected:
    XvDropFixture() { MakeNewDocument(root); }

    std::string WriteScript(const char* name)
    {
        const std::string path = dir / name;
        KelTempDir::WriteBytes(path, "XV#J\r\nkonnichiwa");
        return path;
    }

    ProgramStandIn program;
    XvSheetStandIn sheet;
    KelMessageRecorder messages;
    KelTempDir dir;
    KelDataRoot root;
};

TEST_F(XvDropFixture, AScriptOnTheMainWindowBecomesAnXvEventOfANewScoreTrackInOneUndoStep)
{
    // The upper-case extension must be recognised as well, and it is left out of the name given to
    // the script.
    const std::string path = WriteScript("hello.XVS");
    KelDataAccessor accessor(root);
    EXPECT_FALSE(accessor.DropFile(path, 1234, nullptr, -1, &messages)) << "not the main window";
    ASSERT_TRUE(accessor.DropFile(path, 1234, nullptr, -1, program.mainWindow));

    auto* score = dynamic_cast<KelScoreTrack*>(root.FindTrackOfType(kKelTrackTypeScore));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetTrackNumber(), 6);
    const KelXvEventTable& table = KelXvEventTableOf(root);
    // One entry also shows that the refused drop above registered nothing.
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0)->GetName(), "hello");

    ASSERT_EQ(sheet.shown.size(), 1u);
    // The lower bound of 1 keeps the division below from dividing by zero if the track reports no
    // base.
    const int base = std::max(1, score->GetDurationTimeBase());
    EXPECT_EQ(sheet.shown[0].time, static_cast<std::uint32_t>(base * (1234 / base))) << "rounded down";
    EXPECT_EQ(sheet.shown[0].channel, 15) << "no channel given: the highest free one";
    EXPECT_EQ(sheet.shown[0].index, 0);

    const std::vector<const KelScoreEvent*> events = XvEventsOf(*score);
    ASSERT_EQ(events.size(), 1u);
    // The channel chosen on the page has to arrive in the event itself; 15 is the last one of a
    // 16-channel track.
    EXPECT_EQ(events[0]->GetChannel(), 15);
    EXPECT_TRUE(events[0]->GetSecondFlag()) << "shown";
    EXPECT_GT(program.relayouts, 0) << "the lower panes follow";
    EXPECT_TRUE(messages.Ids().empty());

    root.Undo();
    // Collected afresh, because the pointers gathered before the undo may no longer be used.
    EXPECT_TRUE(XvEventsOf(*score).empty()) << "the event is one undo step";
}

TEST_F(XvDropFixture, ACancelledXvPageRemovesTheScriptAgain)
{
    sheet.ok = false;
    // Returns true although the page is cancelled, just as a cancelled audio page does.
    ASSERT_TRUE(KelDataAccessor(root).DropFile(WriteScript("hello.xvs"), 0, nullptr, 3, program.mainWindow));
    ASSERT_EQ(sheet.shown.size(), 1u);
    EXPECT_EQ(sheet.shown[0].channel, 3) << "a free channel given is kept";
    EXPECT_EQ(KelXvEventTableOf(root).GetCount(), 0);
    // The new score track stays after the cancel, but without an XV event, and the script table is
    // empty again.
    const KelTrack* score = root.FindTrackOfType(kKelTrackTypeScore);
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(XvEventsOf(*score).empty());
}

} // namespace
