#include "views/sound/KelChartEditRules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Channels by what they hold: 'n' normal notes (counted with and without the bank rule), 'b' normal
// notes only when banks other than 125 count, 'x' XV events, 'w' wave notes.
class TableContents : public KelChannelContents {
public:
    // freeLow and freeHigh are fixed answers to the search and are not worked out from the map. A
    // channel missing from the map holds nothing.
    explicit TableContents(std::map<int, char> holds, int freeLow = 15, int freeHigh = 31)
        : m_holds(std::move(holds)), m_freeLow(freeLow), m_freeHigh(freeHigh)
    {
    }
    // With channel 5 as 'b', (5, true) gives false and (5, false) gives true; an 'n' channel gives
    // true either way.
    bool HasNormalNotes(int c, bool ignoreBanks) const override
    {
        return Is(c, 'n') || (!ignoreBanks && Is(c, 'b'));
    }
    bool HasXvEvents(int c) const override { return Is(c, 'x'); }
    bool HasWaveNotes(int c) const override { return Is(c, 'w'); }
    int FindFreeChannel(int first, int last) const override
    {
        ++calls;
        lastRange = {first, last};
        // The end of the range picks the answer: {0, 15} gives m_freeLow, {16, 31} gives
        // m_freeHigh.
        return last <= 15 ? m_freeLow : m_freeHigh;
    }

    // Mutable because FindFreeChannel is const in the interface, yet has to record that it was
    // asked.
    mutable int calls = 0;
    // No rule searches {-1, -1}, so finding it unchanged proves that no search took place.
    mutable std::pair<int, int> lastRange{-1, -1};

private:
    bool Is(int c, char what) const
    {
        const auto it = m_holds.find(c);
        return it != m_holds.end() && it->second == what;
    }
    std::map<int, char> m_holds;
    int m_freeLow;
    int m_freeHigh;
};

// The cases start from here and change a fact or two, so a failing row points to what was changed.
// An audio track or a selected event is there only once a case adds it.
KelChartEditState Ready()
{
    KelChartEditState s;
    s.hasScoreTrack = true;
    s.hasSelectedScoreTrack = true;
    s.canUseAudioEvents = true;
    return s;
}

TEST(ChartEditRules, CommandEnableRules)
{
    struct Case {
        const char* name;
        KelChartEditState state;
        bool cutCopy, del, newXv, newAudio;
    };
    // Left at its defaults, the state has no score track and New stays enabled; a track that
    // exists but is not selected, as in noSelection, disables it.
    KelChartEditState none;
    KelChartEditState korean = Ready();
    korean.edition = 48;
    KelChartEditState withAudioTrack = Ready();
    withAudioTrack.hasAudioTrack = true;
    KelChartEditState noSelection = Ready();
    noSelection.hasSelectedScoreTrack = false;
    KelChartEditState cannotTake = Ready();
    cannotTake.canUseAudioEvents = false;
    KelChartEditState oneChannel = Ready();
    oneChannel.hasSelectedEvent = true;
    oneChannel.selectionOnOneChannel = true;
    // selectionOnOneChannel keeps its default, the one difference from oneChannel: Delete needs
    // just a selected event, Cut and Copy also need the selection on one channel.
    KelChartEditState twoChannels = Ready();
    twoChannels.hasSelectedEvent = true;
    const Case cases[] = {
        {"no score track: New makes one", none, false, false, true, true},
        {"Korean edition: no new XV event", korean, false, false, false, true},
        {"an audio track: no new event", withAudioTrack, false, false, false, false},
        {"no selected score track", noSelection, false, false, false, false},
        {"a track that cannot take audio events", cannotTake, false, false, false, false},
        {"selection on one channel", oneChannel, true, true, true, true},
        {"selection on two channels", twoChannels, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KelCanCutOrCopyEvents(c.state), c.cutCopy);
        EXPECT_EQ(KelCanDeleteEvents(c.state), c.del);
        EXPECT_EQ(KelCanNewXvEvent(c.state), c.newXv);
        EXPECT_EQ(KelCanNewAudioEvent(c.state), c.newAudio);
    }
}

TEST(ChartEditRules, PasteRule)
{
    // Channels that the cases use but the map lacks, such as 0, 6 and 21, count as free.
    const TableContents contents({{1, 'n'}, {2, 'x'}, {4, 'w'}, {5, 'b'}, {20, 'n'}});
    struct Case {
        const char* name;
        bool xv, wave;
        int format, channel, xvChannel;
        KelAudioChannels audio;
        std::int64_t cursor;
        bool enabled;
    };
    const KelAudioChannels none;
    // The first list holds the listed channels, the second those of them that are marked. Being
    // marked wins: channel 9 of marked9 is refused although it is listed.
    const KelAudioChannels listed9{{9}, {}};
    const KelAudioChannels marked9{{9}, {9}};
    const KelAudioChannels two{{9, 10}, {}};
    // For an unlisted row, format 3 parts the channels: XV goes below 16, audio to 16-31. In
    // format 2 a free row takes audio with one channel listed, but not with two. In the case with
    // both kinds, row 1 fails for XV because the XV channel is 3, and for audio because it holds
    // normal notes.
    const Case cases[] = {
        {"step 2: cursor plus offset past the limit", true, false, 2, 0, -1, none, 0x1FFFFF - 99, false},
        {"step 2: at the limit", true, false, 2, 0, -1, none, 0x1FFFFF - 100, true},
        {"step 3: no selected row", true, false, 2, -1, -1, none, 0, false},
        {"XV onto the XV channel", true, false, 2, 3, 3, none, 0, true},
        {"XV onto another channel than the XV channel", true, false, 2, 0, 3, none, 0, false},
        {"XV onto a free channel", true, false, 2, 6, -1, none, 0, true},
        {"XV onto normal notes", true, false, 2, 1, -1, none, 0, false},
        {"XV onto XV events", true, false, 2, 2, -1, none, 0, false},
        {"XV onto wave notes", true, false, 2, 4, -1, none, 0, false},
        {"XV: a bank other than 125 does not count", true, false, 2, 5, -1, none, 0, true},
        {"XV, format 3: channel 16 is out", true, false, 3, 16, -1, none, 0, false},
        {"XV, format 3: channel 15 is in", true, false, 3, 15, -1, none, 0, true},
        {"audio, format 3: a listed channel", false, true, 3, 9, -1, listed9, 0, true},
        {"audio, format 3: a marked channel", false, true, 3, 9, -1, marked9, 0, false},
        {"audio, format 3: a free channel of 16-31", false, true, 3, 21, -1, none, 0, true},
        {"audio, format 3: notes on 20", false, true, 3, 20, -1, none, 0, false},
        {"audio, format 3: a free channel below 16", false, true, 3, 6, -1, none, 0, false},
        {"audio: one channel listed, a free one", false, true, 2, 6, -1, listed9, 0, true},
        {"audio: a bank other than 125 counts", false, true, 2, 5, -1, listed9, 0, false},
        {"audio: two channels listed, a free one", false, true, 2, 6, -1, two, 0, false},
        {"audio: two channels listed, one of them", false, true, 2, 10, -1, two, 0, true},
        {"audio: a marked drum channel is never a target", false, true, 2, 9, -1, marked9, 0, false},
        {"XV that does not fit goes on to audio", true, true, 2, 1, 3, listed9, 0, false},
        {"neither kind on the clipboard", false, false, 2, 6, -1, none, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelPasteFacts facts;
        facts.state = Ready();
        // The offset counts towards the limit: 0x1FFFFF - 99 + 100 is 0x200000, one too many,
        // while 0x1FFFFF - 100 + 100 is 0x1FFFFF and still fits.
        facts.offset = 100;
        facts.cursor = c.cursor;
        facts.selectedChannel = c.channel;
        facts.clipboardHasXv = c.xv;
        facts.clipboardHasWave = c.wave;
        facts.xvChannel = c.xvChannel;
        facts.formatType = c.format;
        facts.audio = c.audio;
        EXPECT_EQ(KelCanPasteEvents(facts, contents), c.enabled);
    }
    KelPasteFacts facts;
    facts.state = Ready();
    facts.selectedChannel = 6;
    facts.clipboardHasXv = true;
    facts.state.canUseAudioEvents = false;
    EXPECT_FALSE(KelCanPasteEvents(facts, contents)) << "a track that cannot take audio events";
    // Starting from Ready() again clears the false set above, so the second refusal comes from the
    // selected event alone.
    facts.state = Ready();
    facts.state.hasSelectedEvent = true;
    EXPECT_FALSE(KelCanPasteEvents(facts, contents)) << "a selected event";
}

TEST(ChartEditRules, XvChannelChoice)
{
    // No case has 14 as its XV or selected channel, so an expected 14 can only come from the
    // search.
    const TableContents contents({{1, 'n'}, {4, 'w'}, {5, 'b'}}, 14);
    struct Case {
        const char* name;
        int xvChannel, selected, expected;
    };
    // The XV table's channel wins even over the selected row: 7, although row 1 is selected. Next
    // comes the selected row if it has neither normal nor wave notes, and last the search.
    const Case cases[] = {
        {"the XV table's channel", 7, 1, 7},
        {"the selected row's free channel", -1, 6, 6},
        {"a bank other than 125 leaves it free", -1, 5, 5},
        {"normal notes: the highest free channel", -1, 1, 14},
        {"wave notes: the highest free channel", -1, 4, 14},
        {"no selected row", -1, -1, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KelChooseXvChannel(c.xvChannel, c.selected, contents), c.expected);
    }
}

TEST(ChartEditRules, AudioChannelChoice)
{
    const TableContents contents({{1, 'n'}, {2, 'x'}, {5, 'b'}, {20, 'n'}}, 14, 30);
    struct Case {
        const char* name;
        int format, selected;
        KelAudioChannels audio;
        int expected;
        // The range the rule must have passed to FindFreeChannel, or {-1, -1} if it must decide
        // without a search.
        std::pair<int, int> searched;
    };
    const KelAudioChannels none;
    const KelAudioChannels listed9{{9}, {}};
    const KelAudioChannels marked9{{9}, {9}};
    const KelAudioChannels two{{9, 10}, {}};
    // An expected -1 means that the rule names no channel. In format 3 a free row is taken even
    // below 16, as with row 6, while an occupied one leads to a search of 16-31 even if channel 9
    // is listed. In format 2 the free row 6 is taken with one channel listed, but gives -1 with
    // two.
    const Case cases[] = {
        {"format 3, no row, no list: 16-31", 3, -1, none, 30, {16, 31}},
        {"other format, no row, no list: 0-15", 2, -1, none, 14, {0, 15}},
        {"no row: the list's first", 2, -1, two, 9, {-1, -1}},
        {"a listed row", 2, 10, two, 10, {-1, -1}},
        {"format 3: a free row", 3, 6, none, 6, {-1, -1}},
        {"format 3: a row of normal notes", 3, 20, none, 30, {16, 31}},
        {"format 3: a row of XV events", 3, 2, listed9, 30, {16, 31}},
        {"format 3: banks other than 125 count", 3, 5, none, 30, {16, 31}},
        {"two listed, an unlisted row: the page chooses", 2, 6, two, -1, {-1, -1}},
        {"one listed, a row of notes: 0-15", 2, 1, listed9, 14, {0, 15}},
        {"one listed, a free row", 2, 6, listed9, 6, {-1, -1}},
        {"a marked channel: the page chooses", 2, 9, marked9, -1, {-1, -1}},
        {"no row, a marked first channel: the page chooses", 2, -1, marked9, -1, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A search leaves its range in the object. The shared contents is itself never searched,
        // so each copy starts at {-1, -1} and no case sees the range of the one before.
        const TableContents fresh = contents;
        EXPECT_EQ(KelChooseAudioChannel(c.format, c.audio, c.selected, fresh), c.expected);
        EXPECT_EQ(fresh.lastRange, c.searched);
    }
}

} // namespace
