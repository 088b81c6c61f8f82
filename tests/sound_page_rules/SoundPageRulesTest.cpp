// The start-time limits, channel offers, changed slots, names, button states and audio row texts of the
// XV and audio pages and their registration dialogs.
#include "sound/KelAudioWaveTable.h"
#include "sound/KelXvEventTable.h"
#include "sound/pagerules/KelSoundPageRules.h"

#include <gtest/gtest.h>

#include <map>

namespace Rules = KelSoundPageRules;

namespace {

// The script's name defaults to empty, since the slot comparison looks at bytes alone and just the
// naming test needs a name.
std::unique_ptr<KelXvScript> Script(const std::string& bytes, const std::string& name = "")
{
    auto script = std::make_unique<KelXvScript>();
    script->SetBytes(bytes);
    script->SetName(name);
    return script;
}

std::unique_ptr<KelAudioWave> Wave(std::vector<std::uint8_t> bytes)
{
    auto wave = std::make_unique<KelAudioWave>();
    wave->SetData(bytes.data(), bytes.size());
    return wave;
}

} // namespace

TEST(SoundPageRules, StartRoundingAndMaximum)
{
    struct Case {
        const char* title;
        std::int64_t base, start, play, offset, rounded, maximum;
    };
    // With base 4 the limit 0x1FFFFF is cut down to the grid: 2097151 / 4 = 524287, times 4 =
    // 2097148 = 0x1FFFFC. Play time 1000 and offset 40 are taken off before that division, so
    // (2097151 - 1040) / 4 = 524027 gives 2096108. A start of 6, halfway between 4 and 8, goes up.
    const Case cases[] = {
        {"base 4 rounds 6 up to 8", 4, 6, 0, 0, 8, 0x1FFFFC},
        {"base 4 rounds 5 down to 4", 4, 5, 0, 0, 4, 0x1FFFFC},
        {"play time and offset lower the maximum", 4, 0, 1000, 40, 0, 4 * ((0x1FFFFF - 1040) / 4)},
        {"play time past the limit gives 0, not below", 4, 0, 0x1FFFFF, 10, 0, 0},
        {"offset alone past the limit", 10, 0, 0, 0x200000, 0, 0},
        {"time base 0 counts as 1", 0, 7, 3, 0, 7, 0x1FFFFF - 3},
        {"a negative time base counts as 1", -5, 7, 0, 0, 7, 0x1FFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(Rules::RoundToBase(c.start, c.base), c.rounded);
        const std::int64_t maximum = Rules::MaxStart(c.base, c.play, c.offset);
        EXPECT_EQ(maximum, c.maximum);
        // The maximum has to be a grid time itself, or limiting a start to it would leave the
        // grid. Taking the remainder by the effective base also keeps the rows with base 0 from
        // dividing by zero.
        EXPECT_EQ(maximum % Rules::EffectiveBase(c.base), 0);
    }
    // Zero still needs one digit, and 0x1FFFFC is 2097148, which has seven.
    EXPECT_EQ(Rules::DigitCount(0), 1);
    EXPECT_EQ(Rules::DigitCount(0x1FFFFC), 7);
}

TEST(SoundPageRules, SpinStepsLandOnTheGrid)
{
    struct Case {
        std::int64_t value;
        int delta;
        std::int64_t expected;
    };
    // Base 4, maximum 100.
    const Case cases[] = {{6, 1, 8},  {6, -1, 4},   {8, 1, 12},   {8, -1, 4},
                          {0, -1, 0}, {99, 1, 100}, {100, 1, 100}};
    // A value off the grid moves to the neighbouring grid time and not a full base further: 6 goes
    // up to 8 or down to 4. Results stay within 0 and the maximum, so 0 by -1 stays 0 and 100 by 1
    // stays 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.delta);
        EXPECT_EQ(Rules::SpinStep(c.value, 4, c.delta, 100), c.expected);
    }
    // Before a step up, 6 has to snap down to 4, so that adding 4 gives 8. Plain rounding would
    // give 8 first and the step would end at 12. With a delta of 0 the value is just rounded, to
    // 8.
    EXPECT_EQ(Rules::SnapBeforeStep(6, 4, 1), 4);
    EXPECT_EQ(Rules::SnapBeforeStep(6, 4, 0), 8);
}

TEST(SoundPageRules, OfferedChannelsAndTheComboChoice)
{
    std::vector<int> xv;
    std::vector<int> audio;
    // The channels come unsorted and with 2 twice, so both the ordered insert and the last
    // argument are exercised: false keeps the second 2, true drops it.
    for (int channel : {5, 2, 9, 2}) {
        Rules::InsertChannel(xv, channel, false);
        Rules::InsertChannel(audio, channel, true);
    }
    EXPECT_EQ(xv, (std::vector<int>{2, 2, 5, 9}));
    EXPECT_EQ(audio, (std::vector<int>{2, 5, 9}));
    // The result is an index into the list, not a channel: 5 sits at index 1. A channel that is
    // not offered, such as 7 or -1, falls back to the last entry, and an empty list gives -1 for
    // no selection.
    EXPECT_EQ(Rules::ChannelSelection(audio, 5), 1);
    EXPECT_EQ(Rules::ChannelSelection(audio, 7), 2);
    EXPECT_EQ(Rules::ChannelSelection(audio, -1), 2);
    EXPECT_EQ(Rules::ChannelSelection({}, 0), -1);
}

TEST(SoundPageRules, TypedStartsAgainstTheStartDelayAndTheChannel)
{
    // The delay counts only when the second argument is true. The bound is inclusive: 499 is
    // refused and 500 passes.
    EXPECT_TRUE(Rules::XvStartAccepted(10, false, 500));
    EXPECT_FALSE(Rules::XvStartAccepted(499, true, 500));
    EXPECT_TRUE(Rules::XvStartAccepted(500, true, 500));
    // The audio form has a further condition in its last argument, and with the check on both must
    // hold: 600 fails without it, and 400 fails with it because it lies before 500.
    EXPECT_TRUE(Rules::WaveStartAccepted(10, false, 500, false));
    EXPECT_FALSE(Rules::WaveStartAccepted(600, true, 500, false));
    EXPECT_FALSE(Rules::WaveStartAccepted(400, true, 500, true));
    EXPECT_TRUE(Rules::WaveStartAccepted(600, true, 500, true));
}

TEST(SoundPageRules, AudioStartOnOkAsksTheTrackAtTheGridTime)
{
    std::vector<std::int64_t> asked;
    // Standing in for the track, this refuses times before 1000 and records each question, so the
    // test can see which time was asked about.
    const auto canTake = [&](int, std::int64_t t) {
        asked.push_back(t);
        return t >= 1000;
    };
    struct Case {
        const char* title;
        std::int64_t start;
        std::int64_t proposal;
        std::int64_t expected;
    };
    // Base 8, offset 100, the event's own time 3000.
    const Case cases[] = {
        {"a channel that takes audio keeps the start", 950, 0, 950},
        {"else the proposed time less the offset", 500, 2000, 1900},
        {"no proposal: the event's own time less the offset", 500, -1, 2900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        asked.clear();
        const auto propose = [&](int, std::int64_t) { return c.proposal; };
        EXPECT_EQ(Rules::WaveEventStart(c.start, 100, 8, 3, 3000, canTake, propose), c.expected);
        // The track is asked once, even when it refuses: the proposed time is used without a
        // second question. The assertion also guards the call to front() below.
        ASSERT_EQ(asked.size(), 1u);
        // The question goes down to the grid and does not round to the nearest time. The offset is
        // added before the division, because the track works with the shifted time.
        EXPECT_EQ(asked.front(), 8 * ((100 + c.start) / 8));
    }
}

TEST(SoundPageRules, ChangedSlotsAreThoseNotFoundFirstInTheirOwnSlot)
{
    KelXvEventTable document;
    for (const char* text : {"XV#Ga", "XV#Gb", "XV#Gc"}) {
        auto script = Script(text);
        document.Add(script);
    }
    // The edits below must reach the copy alone, otherwise both tables would hold the same bytes
    // and no slot would count as changed.
    KelXvEventTable working(document);
    working.GetAt(1)->SetBytes("XV#Gchanged");
    // Slot 2 now holds what slot 0 holds: found first at 0, so changed.
    working.GetAt(2)->SetBytes("XV#Ga");
    // A new slot has nothing in the document to fit.
    auto extra = Script("XV#Gnew");
    working.Add(extra);
    // A renamed script is the same content.
    working.GetAt(0)->SetName("renamed");
    // Slot 1 is found nowhere in the document, and slot 2 is found first in slot 0. Slot 0 differs
    // in name only and slot 3 is new, so neither is listed.
    EXPECT_EQ(Rules::ChangedXvSlots(document, working), (std::vector<int>{1, 2}));

    KelAudioWaveTable waves;
    auto a = Wave({0x03, 0x1F, 0x40, 1, 2});
    auto b = Wave({0x03, 0x1F, 0x40, 3, 4});
    waves.Add(a);
    waves.Add(b);
    KelAudioWaveTable workingWaves(waves);
    // The temporary vector lives until the end of this statement, so its pointer is valid for the
    // call. The 4 must match its length: three header bytes and one sample byte.
    workingWaves.GetAt(1)->SetData(std::vector<std::uint8_t>{0x03, 0x1F, 0x40, 9}.data(), 4);
    // Slot 0 gets another pan mode but keeps its bytes, and the expected list leaves it out: pan
    // does not count as a change of content.
    workingWaves.GetAt(0)->SetPanMode(2);
    EXPECT_EQ(Rules::ChangedWaveSlots(waves, workingWaves), (std::vector<int>{1}));
}

TEST(SoundPageRules, NewScriptNamesSkipTakenNamesWithoutCase)
{
    KelXvEventTable table;
    EXPECT_EQ(Rules::NewXvScriptName(table), "xv0001");
    for (const char* name : {"XV0001", "xv0002", "xv0004"}) {
        auto script = Script("XV#G", name);
        table.Add(script);
    }
    // The lowest free number wins, not the one after the highest: 1 and 2 are taken, the first of
    // them in capitals, and 3 is free although 4 is in use.
    EXPECT_EQ(Rules::NewXvScriptName(table), "xv0003");
}

TEST(SoundPageRules, RegistrationButtons)
{
    struct XvCase {
        const char* title;
        bool free, selection, required, used;
        Rules::XvButtons expected;
    };
    // The first two rows differ only in whether a choice is required, which alone switches OK. In
    // the last row the missing free slot switches off registration and the new script, while the
    // actions on the selected script stay on.
    const XvCase xvCases[] = {
        {"empty choice, not required",
         true,
         false,
         false,
         false,
         {true, true, false, false, false, false, true}},
        {"empty choice, required", true, false, true, false, {true, true, false, false, false, false, false}},
        {"a used script cannot go", true, true, true, true, {true, true, true, true, false, true, true}},
        {"a full table", false, true, false, false, {false, false, true, true, true, true, true}},
    };
    for (const XvCase& c : xvCases) {
        SCOPED_TRACE(c.title);
        const Rules::XvButtons b = Rules::XvRegistrationButtons(c.free, c.selection, c.required, c.used);
        // Comparing tied fields needs no equality operator on the button struct, but a new button
        // must be added to both ties in the same position or it goes untested.
        EXPECT_EQ(std::tie(b.registration, b.newScript, b.replace, b.exportFile, b.remove, b.edit, b.ok),
                  std::tie(c.expected.registration, c.expected.newScript, c.expected.replace,
                           c.expected.exportFile, c.expected.remove, c.expected.edit, c.expected.ok));
    }
    struct WaveCase {
        const char* title;
        bool free;
        int selected;
        bool required, used;
        Rules::WaveButtons expected;
    };
    // The second number is how many rows are selected. Replace and Edit need exactly one, while
    // Delete also works on two. In the last row Delete is off because the selected row is used.
    const WaveCase waveCases[] = {
        {"nothing selected, required", true, 0, true, false, {true, false, false, false, false}},
        {"one row", true, 1, true, false, {true, true, true, true, true}},
        {"two rows: no Replace or Edit", true, 2, false, false, {true, false, true, false, true}},
        {"first row used", false, 1, false, true, {false, true, false, true, true}},
    };
    for (const WaveCase& c : waveCases) {
        SCOPED_TRACE(c.title);
        const Rules::WaveButtons b = Rules::WaveRegistrationButtons(c.free, c.selected, c.required, c.used);
        EXPECT_EQ(std::tie(b.registration, b.replace, b.remove, b.edit, b.ok),
                  std::tie(c.expected.registration, c.expected.replace, c.expected.remove, c.expected.edit,
                           c.expected.ok));
    }
}

TEST(SoundPageRules, AudioRowTextsAndPan)
{
    // Only mode 0 shows the pan value. Modes 1 and 2 have fixed words that ignore it, and a mode
    // outside 0 to 2 reads as none.
    EXPECT_EQ(Rules::PanText(0, 64), "64");
    EXPECT_EQ(Rules::PanText(1, 64), "clear");
    EXPECT_EQ(Rules::PanText(2, 64), "off");
    EXPECT_EQ(Rules::PanText(-1, 64), "none");
    EXPECT_EQ(Rules::PanText(7, 64), "none");
    // 16-bit mono at 8 kHz, 16 samples.
    std::vector<std::uint8_t> bytes = {0x03, 0x1F, 0x40};
    // Sixteen samples of two bytes make 32, and with the three header bytes 35 in the text. At
    // 8000 samples a second they last 16 / 8000 s = 2 ms.
    bytes.resize(3 + 32, 0);
    auto wave = Wave(bytes);
    wave->SetPanMode(0);
    wave->SetPanValue(64);
    EXPECT_EQ(Rules::WaveInformationText(*wave),
              "Audio Format: 16bit PCM 8.000kHz mono\nLength: 2 [ms]\nSize: 35 [byte]\nPan: 64");
    // A mode past 2 loses its value as well: 3 with 10 becomes -1 with 255. Mode 2 is the last one
    // kept.
    const Rules::PanSetting off = Rules::NormalizePan(3, 10);
    EXPECT_EQ(off.mode, -1);
    EXPECT_EQ(off.value, 255);
    EXPECT_EQ(Rules::NormalizePan(2, 10).mode, 2);
}

TEST(SoundPageRules, LoadModeOfRegisteredAudio)
{
    struct Case {
        int playMode;
        bool format7, format6, expected;
    };
    // In play mode 0 the answer follows the first flag, whatever the second suggests. With both
    // flags set, mode 2 gives true and mode 1 gives false, so the flags alone do not decide.
    const Case cases[] = {{0, true, false, true},
                          {0, false, true, false},
                          {2, true, true, true},
                          {1, false, false, true},
                          {1, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "play mode " << c.playMode << " f7 " << c.format7 << " f6 " << c.format6);
        EXPECT_EQ(Rules::WaveLoadMode(c.playMode, c.format7, c.format6), c.expected);
    }
}
