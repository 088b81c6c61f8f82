/*
 * Exercises the editing commands of a graphics block through KelGraphicsEventEditor and
 * KelEventGroupAccessor: creating, deleting, joining, splitting, merging and pasting events. Most
 * tests build a TextFixture, put text events in its block, and script the user's part beforehand
 * through the recording sink or the in-memory clipboard. They then run a command and compare the
 * texts, the number of undo steps and the recorded message ids. A cancelled or empty command has
 * to leave block and history untouched.
 */
#include "BlockEditSinks.h"
#include "VisibleEventFixture.h"

#include "core/KelAnsiText.h"
#include "graphics/KelEventFactory.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelTextEvent.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelMemoryClipboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives the registry real text events for this type code; Texts() relies on the class when it
// casts.
std::unique_ptr<KelEvent> MakeText(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<KelTextEvent>(root, block);
}

// A document whose block makes real text events, with a recording sink, a message recorder and an
// in-memory clipboard.
struct TextFixture {
    TextFixture()
    {
        KelRegisterEventMaker(registry.Get(), kKelTextEventType, &MakeText);
        registry->SetClipboard(&clipboard);
    }
    // The event enters the block at its initial time and is moved to the requested one afterwards.
    // Events with equal times keep the order of the calls, which tests adding several at time 0
    // depend on.
    KelTextEvent* AddText(const std::string& text, std::uint32_t time = 0)
    {
        auto event = std::make_unique<KelTextEvent>(&f.doc.root, f.doc.block);
        event->SetText(text);
        KelTextEvent* raw = event.get();
        f.doc.block->InsertEventSorted(event.release(), false, false);
        raw->SetDisplayTime(time, true, nullptr);
        return raw;
    }
    // Casting to a reference makes an event that is not a text event throw std::bad_cast instead
    // of being skipped.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const KelEvent* event : f.doc.block->GetEvents()) {
            out.push_back(dynamic_cast<const KelTextEvent&>(*event).GetTextString());
        }
        return out;
    }
    // AddText leaves no undo step behind, so tests compare this with 0 or 1 directly.
    std::size_t Steps() const { return f.doc.root.GetGroupCount(1); }

    VisibleFixture f;
    RecordingEditSink sink;
    KelMemoryClipboard clipboard;
    KelMessageRecorder messages;
    // Declared last so that it is destroyed first, while the clipboard whose address it was given
    // still exists.
    KelRegistryOverlay registry;
};

// Position is where the event lies in the display; coordinates are what it stores. The flags hold
// two bits per axis, so 5 selects system 1 on both axes, 10 system 2 and 15 system 3.
TEST(GraphicsEventEditor, ConvertsCoordinatesByEachSystem)
{
    const KelGraphicsEventEditor editor;
    const KelRect area{10, 20, 130, 140}; // 120 by 120
    // For flags 5 the position is 130 - 40 - 5 = 85 across and 140 - 20 - 7 = 113 down. Layout
    // spreads 0 to 127 over the free space, here 120 - 40 = 80 across and 120 - 20 = 100 down, so
    // 127 gives 80 or 100. System 3 yields the origin whatever the coordinates are.
    const struct {
        std::uint32_t flags;
        KelRect event;
        KelPoint coordinates;
        KelPoint position;
    } cases[] = {
        {0, {0, 0, 40, 20}, {5, 7}, {15, 27}},         // standard: from the near edges
        {5, {0, 0, 40, 20}, {5, 7}, {85, 113}},        // symmetrical: far edge less the size
        {10, {0, 0, 40, 20}, {127, 0}, {80, 0}},       // layout ignores the area's edges
        {10, {0, 0, 40, 20}, {64, 127}, {40, 100}},    // 80 * 64 / 127 = 40.3
        {15, {0, 0, 40, 20}, {5, 7}, {0, 0}},          // system 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(editor.PositionFromCoordinates(c.flags, c.coordinates.x, c.coordinates.y, 120, 120, c.event, area),
                  c.position);
    }
    // Standard and symmetrical are exact inverses.
    for (std::uint32_t flags : {0u, 1u, 4u, 5u}) {
        // These systems only add and subtract, so no rounding is lost, and a negative coordinate
        // survives: standard turns -30 into -20 and back. Flags 1 and 4 use a different system on
        // each axis.
        const KelPoint p = editor.PositionFromCoordinates(flags, -30, 44, 120, 120, {0, 0, 40, 20}, area);
        EXPECT_EQ(editor.CoordinatesFromPosition(flags, p.x, p.y, 120, 120, {0, 0, 40, 20}, area), (KelPoint{-30, 44}));
    }
    // Layout: an event as wide as the area has no free width; a point past the right edge is clamped.
    EXPECT_EQ(editor.CoordinatesFromPosition(10, 50, 0, 120, 120, {0, 0, 120, 20}, area).x, 0);
    // The free width is 80, so 500 lies far past it and becomes 127; -50 becomes 0.
    EXPECT_EQ(editor.CoordinatesFromPosition(10, 500, -50, 120, 120, {0, 0, 40, 20}, area), (KelPoint{127, 0}));
}

TEST(GraphicsEventEditor, CancelledNewEventLeavesBlockAndHistoryAlone)
{
    TextFixture t;
    // Scripts the user cancelling the property sheet. The sheet must have been opened once, and
    // NewEvent returns null.
    t.sink.sheetAnswer = false;
    KelGraphicsEventEditor editor(t.f.doc.block);
    EXPECT_EQ(editor.NewEvent(kKelTextEventType, nullptr), nullptr);
    EXPECT_EQ(t.f.doc.block->GetEventCount(), 0);
    EXPECT_EQ(t.Steps(), 0u);
    EXPECT_EQ(t.sink.sheets, 1);
}

TEST(GraphicsEventEditor, NewEventGoesInSelectedInOneStep)
{
    TextFixture t;
    KelGraphicsEventEditor editor(t.f.doc.block);
    KelEvent* event = editor.NewEvent(kKelTextEventType, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(t.f.doc.block->GetEventAt(0), event);
    EXPECT_TRUE(event->IsSelected());
    EXPECT_EQ(dynamic_cast<KelGraphicsEventBase*>(event)->GetTimeEditPos(), 36);
    // The sink hears a single "clear" for the whole command.
    EXPECT_EQ(t.sink.calls, std::vector<std::string>{"clear"});
    EXPECT_EQ(t.sink.limitChecks, 0); // no picture
    EXPECT_EQ(t.Steps(), 1u);
    // Undoing the one step must take the event out again.
    t.f.doc.root.Undo();
    EXPECT_EQ(t.f.doc.block->GetEventCount(), 0);
}

// An event is deleted only when it is selected and its second flag is set. "a" is selected but
// locked and "c" is unlocked but not selected, so "b" alone goes.
TEST(GraphicsEventEditor, DeleteSelectedLeavesEventsOnLockedPlanes)
{
    TextFixture t;
    KelTextEvent* locked = t.AddText("a");
    KelTextEvent* open = t.AddText("b");
    KelTextEvent* unselected = t.AddText("c");
    for (KelTextEvent* e : {locked, open}) {
        e->SetSelected(true);
    }
    locked->SetSecondFlag(false);
    ASSERT_TRUE(KelGraphicsEventEditor(t.f.doc.block).DeleteSelectedEvents());
    EXPECT_EQ(t.Texts(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(t.Steps(), 1u);
    (void)unselected;
}

TEST(GraphicsEventEditor, JoinsTextsUpTo128OutputBytes)
{
    // The limit applies to the sum of both texts: 64 + 64 = 128 still joins, 64 + 65 = 129 does
    // not. An empty first text is allowed.
    const struct {
        std::size_t first;
        std::size_t second;
        bool joined;
    } cases[] = {{64, 64, true}, {64, 65, false}, {0, 128, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        TextFixture t;
        KelTextEvent* a = t.AddText(std::string(c.first, 'a'));
        KelTextEvent* b = t.AddText(std::string(c.second, 'b'));
        EXPECT_EQ(KelGraphicsEventEditor(t.f.doc.block).JoinTexts(*a, *b), c.joined);
        if (c.joined) {
            EXPECT_EQ(t.Texts(), std::vector<std::string>{std::string(c.first, 'a') + std::string(c.second, 'b')});
            EXPECT_TRUE(t.messages.Ids().empty());
        } else {
            // A refused join keeps both events and reports one message.
            EXPECT_EQ(t.Texts().size(), 2u);
            EXPECT_EQ(t.messages.Ids(), std::vector<std::uint32_t>{20002});
            EXPECT_EQ(t.messages.Messages()[0].text,
                      "Text is too long.  It should be within 128 by half witdh (or 64 by full width) characters. ");
        }
    }
}

TEST(GraphicsEventEditor, JoinsWithNeighboursOnlyWhenThereAreSome)
{
    TextFixture t;
    KelTextEvent* first = t.AddText("one", 0);
    KelTextEvent* last = t.AddText("two", 10);
    KelGraphicsEventEditor editor(t.f.doc.block);
    // With no neighbour the two calls answer differently: JoinWithNext returns the event it was
    // given, JoinWithPrevious returns null. Neither leaves an undo step.
    EXPECT_EQ(editor.JoinWithNext(last), last);
    EXPECT_EQ(editor.JoinWithPrevious(first), nullptr);
    EXPECT_EQ(t.Texts(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(t.Steps(), 0u);
    // The event passed in survives and takes the text of the following one; one Undo brings both
    // texts back.
    EXPECT_EQ(editor.JoinWithNext(first), first);
    EXPECT_EQ(t.Texts(), std::vector<std::string>{"onetwo"});
    t.f.doc.root.Undo();
    EXPECT_EQ(t.Texts(), (std::vector<std::string>{"one", "two"}));
}

TEST(BlockTextEdits, PastedLinesGoLeftRightCentreDownTheDisplay)
{
    TextFixture t;
    t.clipboard.hasText = true;
    // The empty line between A and B yields no event and uses up no position.
    t.clipboard.text = "A\r\n\r\nB\r\nC\r\nD";
    ASSERT_TRUE(KelEventGroupAccessor(*t.f.doc.block).PasteText(nullptr));
    ASSERT_EQ(t.Texts(), (std::vector<std::string>{"A", "B", "C", "D"}));
    // Across, lines cycle through 0, 127 and 63, so the fourth starts at the left again. Down,
    // each is 20 below the one before, and the last ends at 127: 67 + 3 * 20. These are layout
    // coordinates, hence flags 10.
    const KelPoint expected[] = {{0, 67}, {127, 87}, {63, 107}, {0, 127}};
    for (int i = 0; i < 4; ++i) {
        const auto* event = dynamic_cast<KelTextEvent*>(t.f.doc.block->GetEventAt(i));
        EXPECT_EQ(event->GetCoordinates(), expected[i]);
        EXPECT_EQ(event->GetCoordinateFlags(), 10u);
        EXPECT_EQ(event->GetDisplayPlane(), 32u);
    }
}

TEST(BlockTextEdits, PastedLinesAreCutAtTheOutputLimit)
{
    // A long line is cut to 128 bytes and the remaining 72 are dropped, not carried into a second
    // event. Tabs are removed before a line is judged empty. The embedded zero needs the explicit
    // length 5, since a plain literal would already end there.
    const struct {
        std::string clipboard;
        std::vector<std::string> texts;
    } cases[] = {
        {std::string(200, 'x'), {std::string(128, 'x')}},
        {"\t\t\r\n\t", {}},                      // tabs alone add nothing
        {"a\tb", {"ab"}},
        {std::string("ab\0cd", 5), {"ab"}},         // the text ends at a zero
        {"\r\n\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard.size());
        TextFixture t;
        t.clipboard.hasText = true;
        t.clipboard.text = c.clipboard;
        // Pasting succeeds even when the text yields no event; only a missing text is a refusal.
        EXPECT_TRUE(KelEventGroupAccessor(*t.f.doc.block).PasteText(nullptr));
        EXPECT_EQ(t.Texts(), c.texts);
    }
}

TEST(BlockTextEdits, PastedTextOfOtherProgramsIsUtf8AndBecomesTheCodePagesBytes)
{
    TextFixture t;
    t.clipboard.hasText = true;
    // One two-byte and one three-byte UTF-8 sequence among plain letters.
    t.clipboard.text = "caf\xC3\xA9 \xE3\x81\x82";
    ASSERT_TRUE(KelEventGroupAccessor(*t.f.doc.block).PasteText(nullptr));
    ASSERT_EQ(t.Texts().size(), 1u);
    // The expected bytes come from the same conversion, so the test does not fix a particular code
    // page.
    EXPECT_EQ(t.Texts()[0], KelUtf8ToAnsi(t.clipboard.text));
    EXPECT_NE(t.Texts()[0], t.clipboard.text) << "stored as UTF-8";
}

TEST(BlockTextEdits, PasteTextWithoutTextOnTheClipboardRefuses)
{
    TextFixture t;
    // hasText was left unset, so the paste is refused. Adding a text of tabs alone is accepted yet
    // creates nothing.
    EXPECT_FALSE(KelEventGroupAccessor(*t.f.doc.block).PasteText(nullptr));
    EXPECT_TRUE(KelEventGroupAccessor(*t.f.doc.block).AddTextEvent(0, 0, "\t\t"));
    EXPECT_EQ(t.f.doc.block->GetEventCount(), 0);
}

// The second part must start wiping when it would have done before the split, so its first step
// also absorbs the time used by the first part. For "AB" and "CD" with steps of 100 that is 100 +
// 100 + 100 = 300, followed by the unchanged 100.
TEST(BlockTextEdits, SplitMovesTheWipeStepsOfTheFirstPartIntoTheSecond)
{
    const struct {
        std::string before;
        std::string after;
        std::vector<std::uint32_t> steps;
        std::vector<std::uint32_t> first;
        std::vector<std::uint32_t> second;
    } cases[] = {
        {"AB", "CD", {100, 100, 100, 100}, {100, 100}, {300, 100}},
        {"ABC", "D", {100, 100}, {100, 100}, {}}, // fewer steps than characters: nothing read past them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        TextFixture t;
        KelTextEvent* event = t.AddText(c.before + c.after);
        event->SetWipeSequenceList(c.steps);
        // Stands for the user's answer: the text before and after the caret.
        t.sink.split = {c.before, c.after};
        ASSERT_TRUE(KelEventGroupAccessor(*t.f.doc.block).SplitText(nullptr, *event));
        ASSERT_EQ(t.Texts(), (std::vector<std::string>{c.before, c.after}));
        const auto* second = dynamic_cast<KelTextEvent*>(t.f.doc.block->GetEventAt(1));
        EXPECT_EQ(event->GetWipeSequenceList(), c.first);
        EXPECT_EQ(second->GetWipeSequenceList(), c.second);
        // The busy count must be back at zero after the edit, or the block would still look
        // occupied.
        EXPECT_EQ(t.f.doc.block->GetBusyCount(), 0);
        EXPECT_EQ(t.Steps(), 1u);
    }
}

TEST(BlockTextEdits, SplitWithTheCaretAtAnEndOrCancelledChangesNothing)
{
    // An empty first part, an empty second part and a cancelled dialog. SplitText returns true for
    // these as well, so its result does not tell whether anything was split.
    const std::optional<std::pair<std::string, std::string>> answers[] = {
        std::pair<std::string, std::string>{"", "ABCD"}, std::pair<std::string, std::string>{"ABCD", ""},
        std::nullopt};
    for (const auto& answer : answers) {
        TextFixture t;
        KelTextEvent* event = t.AddText("ABCD");
        t.sink.split = answer;
        EXPECT_TRUE(KelEventGroupAccessor(*t.f.doc.block).SplitText(nullptr, *event));
        EXPECT_EQ(t.Texts(), std::vector<std::string>{"ABCD"});
        EXPECT_EQ(t.Steps(), 0u);
        EXPECT_EQ(t.f.doc.block->GetBusyCount(), 0);
    }
}

TEST(BlockTextEdits, MergeTextJoinsTheChosenEventInOneStep)
{
    TextFixture t;
    KelTextEvent* first = t.AddText("ab", 0);
    KelTextEvent* second = t.AddText("cd", 10);
    KelEventGroupAccessor group(*t.f.doc.block);
    // No choice has been scripted yet, which counts as cancelling: the result is true but both
    // events remain.
    EXPECT_TRUE(group.MergeText(nullptr, *first)); // cancelled
    EXPECT_EQ(t.Texts().size(), 2u);
    t.sink.mergeChoice = second;
    EXPECT_TRUE(group.MergeText(nullptr, *first));
    EXPECT_EQ(t.Texts(), std::vector<std::string>{"abcd"});
    EXPECT_EQ(t.Steps(), 1u);
    EXPECT_EQ(t.f.doc.block->GetBusyCount(), 0);
    // An event of another block is refused.
    KelGraphicsBlock other(&t.f.doc.root, t.f.doc.track, 0, 3000);
    // The group works on another block, so an event of the fixture's block must be turned away.
    EXPECT_FALSE(KelEventGroupAccessor(other).MergeTexts(*first, *first));
}

TEST(BlockTextEdits, PastesWarnAfterwardsOnlyWhenABannerTimeWasLifted)
{
    // Both source events are at time 0. Paste keeps that for the second one, while PasteAt gives
    // it the listed 500.
    const struct {
        const char* name;
        std::function<bool(KelEventGroupAccessor&)> paste;
        std::uint32_t secondTime;
    } pastes[] = {
        {"at their own times", [](KelEventGroupAccessor& g) { return g.Paste(nullptr); }, 0},
        {"at given times", [](KelEventGroupAccessor& g) { return g.PasteAt(nullptr, {0, 500}); }, 500},
    };
    for (const auto& p : pastes) {
        // Banner times below 100 are lifted: 50 is changed and triggers the warning, 400 passes as
        // it is.
        for (const std::uint32_t bannerTime : {50u, 400u}) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(bannerTime));
            GfxDocumentFixture source;
            StandInEvent* event = source.AddEvent(0, 1000, 0x40010);
            event->SetBannerTime(bannerTime);
            // The same event is written twice, so two lifted events must still produce a single
            // warning.
            const std::vector<std::uint8_t> data = EventClipboardData({event, event});

            TextFixture t;
            KelEventGroupAccessor group(*t.f.doc.block);
            // The clipboard holds no event data yet, so the command fails before the data is
            // supplied.
            EXPECT_FALSE(p.paste(group)) << "nothing on the clipboard";
            t.clipboard.WriteEventData(data);
            ASSERT_TRUE(p.paste(group));
            EXPECT_EQ(t.f.doc.block->GetEventCount(), 2);
            EXPECT_EQ(t.f.doc.block->GetEventAt(1)->GetDisplayTime(), p.secondTime);
            EXPECT_EQ(t.messages.Ids(),
                      bannerTime < 100 ? std::vector<std::uint32_t>{25049} : std::vector<std::uint32_t>{});
            // A later paste that lifts nothing says nothing, whatever the one before did.
            if (bannerTime < 100) {
                // The recorder keeps earlier ids, so a list still holding one entry proves the
                // second paste stayed silent.
                event->SetBannerTime(400);
                t.clipboard.WriteEventData(EventClipboardData({event}));
                ASSERT_TRUE(p.paste(group));
                EXPECT_EQ(t.messages.Ids(), std::vector<std::uint32_t>{25049});
            }
        }
    }
}

} // namespace
