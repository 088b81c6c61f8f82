// The graphics track view's command rules over states the pane gathers from a document, and the pane's
// clipboard, deletion, naming, new-event, export and layout commands.
#include "BlockEditSinks.h"
#include "GfxTestObjects.h"
#include "PaneFixture.h"

#include "app/commands/KelCommandIds.h"
#include "core/KelModelClipboard.h"
#include "graphics/KelEventFactory.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelTestRegistry.h"
#include "views/graphics/pane/KelGraphicsCommandRules.h"
#include "views/graphics/pane/KelGraphicsViewServices.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Fixture = BasicPaneFixture<KelGraphicsTrackPane>;

// The state the view's update handlers read at the time, with every window registered.
KelGraphicsCommandState StateAt(Fixture& f, std::int64_t time = 0)
{
    // The state is a snapshot taken at the given time. It does not follow the document, so a test
    // that changes the selection or a busy count has to gather it again.
    KelGraphicsCommandState s;
    f.pane.GatherCommandState(s, time);
    // All bits are set so that a command that comes out grey is grey because of the document, the
    // selection or the clipboard, and not for want of a window. The test of unregistered windows
    // clears both masks to try that rule by itself.
    s.sinkWindows = ~0u;
    s.dialogs = ~0u;
    return s;
}

bool Enabled(int id, const KelGraphicsCommandState& s)
{
    return KelGraphicsCommandEnabled(id, s);
}

// The time is rounded down to its 10 ms unit before it is compared. With no offset 2094159 becomes
// 2094150, and 3000 more just reach 2097150; 2094160 gives 2097160 and fails. Paste asks for no
// length, so it holds up to 2097159. The offset of 1000 ms is added first: 2093159 gives 2093150 +
// 1000 + 3000 = 2097150, while 2096160 + 1000 is too late even for paste.
TEST(GraphicsCommandRules, CreateBlockAndPasteStopAtTheTimeLimitWithTheContentsOffset)
{
    const struct {
        std::uint32_t offsetUnits;
        std::int64_t time;
        bool createBlock, paste;
    } cases[] = {
        // 10 ms units: the limit is 2097150; a block needs 3000 more.
        {0, 2094159, true, true},
        {0, 2094160, false, true},
        {0, 2097159, false, true},
        {0, 2097160, false, false},
        // 100 units of offset are 1000 ms.
        {100, 2093159, true, true},
        {100, 2093160, false, true},
        {100, 2096160, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offsetUnits << " " << c.time);
        Fixture f;
        f.doc.track->m_timebase = 16;
        if (c.offsetUnits)
            SetContentsOffset(f.doc, c.offsetUnits);
        f.doc.track->SetSelected(true);
        f.Layout();
        CountingClipboard clipboard;
        // One byte is enough, as the clipboard reports a format by whether its buffer holds
        // anything, and the rules here are given the format bits and not the bytes.
        clipboard.blocks = {1};
        KelRegistryOverlay registry;
        registry->SetClipboard(&clipboard);
        KelGraphicsCommandState s = StateAt(f, c.time);
        s.formats = clipboard.GetAvailableFormats();
        EXPECT_EQ(Enabled(kCmdCreateBlock, s), c.createBlock);
        EXPECT_EQ(Enabled(kCmdEditPaste, s), c.paste);
        EXPECT_EQ(Enabled(kCmdBackdropAdd, s), c.paste);
        // Not without the track's selection.
        f.doc.track->SetSelected(false);
        // Time 0 is far below the limit, so the missing selection is what greys the command.
        EXPECT_FALSE(Enabled(kCmdCreateBlock, StateAt(f, 0)));
    }
}

// The first block gets one event and the second two, which is what tells split apart: a single
// event leaves nothing to split off.
TEST(GraphicsCommandRules, BlockCommandsFollowTheBlocksSelected)
{
    Fixture f;
    KelBlock* second = f.AddBlock(5000, 3000);
    KelBlock* third = f.AddBlock(9000, 3000);
    f.AddEventTo(f.doc.block, 100, 500);
    f.AddEventTo(second, 100, 500);
    f.AddEventTo(second, 900, 500);
    f.Layout();

    f.doc.block->SetSelected(true);
    KelGraphicsCommandState s = StateAt(f);
    EXPECT_TRUE(Enabled(kCmdMergeBlocks, s));
    EXPECT_FALSE(Enabled(kCmdSplitBlock, s)); // one event
    EXPECT_TRUE(Enabled(kCmdDeleteBlock, s));
    EXPECT_TRUE(Enabled(kCmdChangeBlockName, s));

    f.doc.block->SetSelected(false);
    second->SetSelected(true);
    EXPECT_TRUE(Enabled(kCmdSplitBlock, StateAt(f)));

    // Two whole blocks: neither merge nor split.
    third->SetSelected(true);
    s = StateAt(f);
    EXPECT_FALSE(Enabled(kCmdMergeBlocks, s));
    EXPECT_FALSE(Enabled(kCmdSplitBlock, s));
    EXPECT_TRUE(Enabled(kCmdDeleteBlock, s));

    // An editor holding one of them greys what changes blocks.
    second->AddBusy();
    s = StateAt(f);
    EXPECT_FALSE(Enabled(kCmdDeleteBlock, s));
    EXPECT_FALSE(Enabled(kCmdChangeBlockName, s));
    EXPECT_TRUE(Enabled(kCmdEditBlock, s));
    second->ReleaseBusy();
}

// Add and delete need plane 0 to be shown, and delete needs an entry at or before the time as
// well. Modify has two meanings: with an entry it changes that entry and so needs the plane, and
// without one it works with the plane hidden too.
TEST(GraphicsCommandRules, BackdropCommandsFollowPlaneZeroAndTheEntryBeforeTheTime)
{
    const struct {
        const char* name;
        bool entry, planeShown;
        bool add, modify, remove;
    } cases[] = {
        {"entry, plane shown", true, true, true, true, true},
        {"entry, plane hidden", true, false, false, false, false},
        // Modify then edits the track's default colour.
        {"no entry, plane hidden", false, false, false, true, false},
        {"no entry, plane shown", false, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.doc.track->m_timebase = 16;
        f.doc.track->SetSelected(true);
        if (c.entry)
            f.AddBackdrop(1000, 0x00FF00);
        const std::uint32_t mask = f.doc.root.GetPlaneMask();
        f.doc.root.SetPlaneMask(c.planeShown ? mask | 1u : mask & ~1u);
        f.Layout();
        // 1009 ms rounds down to the entry's 1000.
        const KelGraphicsCommandState s = StateAt(f, 1009);
        EXPECT_EQ(Enabled(kCmdBackdropAdd, s), c.add);
        EXPECT_EQ(Enabled(kCmdBackdropModify, s), c.modify);
        EXPECT_EQ(Enabled(kCmdBackdropDelete, s), c.remove);
    }
}

TEST(GraphicsCommandRules, PasteTextAndSynchronizeWithDrag)
{
    Fixture f;
    StandInEvent* text = f.AddEventTo(f.doc.block, 100, 500);
    // The bitmap text stays unselected through the whole test. Its kind is one that greys dragging
    // along when selected, so its mere presence in the block must not count.
    auto* tile = new StandInEvent(&f.doc.root, f.doc.block, 0x40400); // bitmap text
    tile->SetDisplayTime(900, false, nullptr);
    f.doc.block->InsertEventSorted(tile, false, true);
    f.Layout();
    CountingClipboard clipboard;
    clipboard.held.clear();
    clipboard.text = "Lyrics";

    // Gathers anew on each call, so the checks below see the selection, the busy count and the
    // clipboard as they are at that moment. dragMode is set by hand and is what the check mark
    // reports.
    const auto state = [&] {
        KelGraphicsCommandState s = StateAt(f);
        s.formats = clipboard.GetAvailableFormats();
        s.dragMode = true;
        return s;
    };
    f.doc.block->SetSelected(true);
    EXPECT_TRUE(Enabled(kCmdPasteText, state()));
    // An editor holding any object of the pane greys it, whatever the clipboard holds.
    text->AddBusy();
    EXPECT_FALSE(Enabled(kCmdPasteText, state()));
    EXPECT_FALSE(Enabled(kCmdSyncWithDrag, state()));
    EXPECT_TRUE(KelGraphicsCommandChecked(kCmdSyncWithDrag, state())); // busy shows the flag
    text->ReleaseBusy();
    clipboard.text.clear();
    EXPECT_FALSE(Enabled(kCmdPasteText, state()));

    f.doc.block->SetSelected(false);
    text->SetSelected(true);
    EXPECT_TRUE(Enabled(kCmdSyncWithDrag, state()));
    EXPECT_TRUE(KelGraphicsCommandChecked(kCmdSyncWithDrag, state()));
    // The text is still selected here, so one event of such a kind among the selected ones is
    // enough to grey the command and to take its check mark away, although dragMode is on.
    for (std::uint32_t type : {0x40040u, 0x40080u, 0x40400u}) {
        SCOPED_TRACE(type);
        auto* event = new StandInEvent(&f.doc.root, f.doc.block, type);
        event->SetDisplayTime(1500, false, nullptr);
        f.doc.block->InsertEventSorted(event, false, true);
        event->SetSelected(true);
        f.Layout();
        EXPECT_FALSE(Enabled(kCmdSyncWithDrag, state()));
        EXPECT_FALSE(KelGraphicsCommandChecked(kCmdSyncWithDrag, state()));
        // The event is taken out and the pane laid out again before the next kind, so that each
        // pass has one such event selected beside the text.
        f.doc.block->DeleteEvent(event, false);
        f.Layout();
    }
}

TEST(GraphicsCommandRules, ACommandWhoseWindowIsNotRegisteredIsGrey)
{
    Fixture f;
    StandInEvent* event = f.AddEventTo(f.doc.block, 100, 500);
    f.Layout();
    event->SetSelected(true);
    KelGraphicsCommandState s = StateAt(f);
    const int needsWindows[] = {kCmdNewText,     kCmdEventAttribute,  kCmdEditBlock,    kCmdSaveEvtFile,
                                kCmdSaveCsvFile, kCmdChangeBlockName, kCmdPasteSpecial, kCmdAutoLayout};
    // The rest of the state is filled with what these commands ask for, among it event data whose
    // header says kind 2, flags 0 and one event. Without this a command could be grey for another
    // reason than its window.
    s.formats = KelModelClipboard::kEvent;
    s.eventHeader = std::array<std::uint32_t, 3>{2, 0, 1};
    s.trackSelected = s.limit0 = true;
    // This first pass is the control: each command is enabled while the windows are there, so the
    // grey in the second pass comes from the two cleared masks.
    for (int id : needsWindows) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Enabled(id, s));
    }
    s.sinkWindows = 0;
    s.dialogs = 0;
    for (int id : needsWindows) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id, s));
    }
    // What the view does itself stays.
    EXPECT_TRUE(Enabled(kCmdEditCopy, s));
    EXPECT_TRUE(Enabled(kCmdAlignLeft, s));
}

// Events go before blocks: once an event is selected, selected blocks are left alone, even one
// that loses its last event. The deletions in both blocks form one undo step, so one Undo restores
// the counts and leaves no step behind.
TEST(GraphicsPaneCommands, DeleteTakesEventsOfTwoBlocksInOneStepAndLeavesBlocksWhenEventsAreSelected)
{
    Fixture f;
    KelBlock* other = f.AddBlock(5000, 3000);
    StandInEvent* first = f.AddEventTo(f.doc.block, 100, 500);
    f.AddEventTo(f.doc.block, 900, 500);
    StandInEvent* second = f.AddEventTo(other, 100, 500);
    f.Layout();
    first->SetSelected(true);
    second->SetSelected(true);
    other->SetSelected(true); // a block selected as well: only the events go
    f.pane.DeleteSelection();
    EXPECT_EQ(f.doc.block->GetEventCount(), 1);
    EXPECT_EQ(other->GetEventCount(), 0);
    EXPECT_EQ(f.doc.track->GetEntries().size(), 2u);
    // The test does not lay the pane out itself here, so DeleteSelection has to bring the items up
    // to date.
    EXPECT_EQ(f.pane.GetEventItemCount(), 1);

    f.doc.root.Undo();
    EXPECT_EQ(f.doc.block->GetEventCount(), 2);
    EXPECT_EQ(other->GetEventCount(), 1);
    EXPECT_FALSE(f.doc.root.HasGroups(1));
}

TEST(GraphicsPaneCommands, CutDeletesOnlyWhatWentOnTheClipboard)
{
    // The clipboard is declared before the overlay that holds its address, so it is destroyed
    // after it. The other tests that register one keep the same order.
    CountingClipboard clipboard;
    KelRegistryOverlay registry;
    registry->SetClipboard(&clipboard);
    Fixture f;
    StandInEvent* event = f.AddEventTo(f.doc.block, 100, 500);
    f.Layout();

    // Nothing selected: nothing copied, nothing deleted.
    EXPECT_FALSE(f.pane.Cut());
    // Refused writes are counted too, so 0 means that Cut did not even try.
    EXPECT_EQ(clipboard.writes, 0);

    // The clipboard refuses: the event stays.
    event->SetSelected(true);
    clipboard.refuse = true;
    EXPECT_FALSE(f.pane.Cut());
    EXPECT_EQ(f.doc.block->GetEventCount(), 1);
    EXPECT_FALSE(f.doc.root.HasGroups(1));

    clipboard.refuse = false;
    EXPECT_TRUE(f.pane.Cut());
    EXPECT_EQ(f.doc.block->GetEventCount(), 0);
    // The event data opens with three 32-bit numbers, kind, flags and count, so the count stands
    // at byte 8.
    EXPECT_EQ(ReadU32At(clipboard.held, 8), 1u); // one event copied
}

TEST(GraphicsPaneCommands, PasteTakesBlocksOverEventsAndEventsNeedASelectedBlock)
{
    CountingClipboard clipboard;
    KelRegistryOverlay registry;
    registry->SetClipboard(&clipboard);
    KelMessageRecorder messages;
    Fixture f;
    f.AddEventTo(f.doc.block, 100, 500);
    f.Layout();
    f.doc.block->SetSelected(true);
    ASSERT_TRUE(f.pane.CopySelection());
    ASSERT_FALSE(clipboard.blocks.empty());
    f.doc.block->SetSelected(false);
    f.doc.block->GetEventAt(0)->SetSelected(true);
    // Writing event data clears this clipboard's block data, so the block bytes are kept aside and
    // put back after the second copy.
    const std::vector<std::uint8_t> blocks = clipboard.blocks;
    ASSERT_TRUE(f.pane.CopySelection());
    clipboard.blocks = blocks; // both formats on the clipboard
    f.doc.block->GetEventAt(0)->SetSelected(false);

    // Nothing selected: the block format wins, and a block goes in at the current time.
    f.host.currentTime = 8000;
    f.pane.Paste();
    ASSERT_EQ(f.doc.track->GetEntries().size(), 2u);
    EXPECT_EQ(f.doc.block->GetEventCount(), 1);

    // Events only, with no block selected: nothing, and nothing said.
    f.doc.root.Undo();
    f.Layout();
    clipboard.blocks.clear();
    f.pane.Paste();
    EXPECT_EQ(f.doc.track->GetEntries().size(), 1u);
    EXPECT_EQ(f.doc.block->GetEventCount(), 1);
    EXPECT_TRUE(messages.Ids().empty());

    // With the block selected the event goes into it.
    f.doc.block->SetSelected(true);
    f.pane.Paste();
    EXPECT_EQ(f.doc.block->GetEventCount(), 2);
    EXPECT_TRUE(messages.Ids().empty());

    // An event whose banner had to be corrected on the way in says so.
    auto* event = dynamic_cast<StandInEvent*>(f.doc.block->GetEventAt(0));
    KelBannerRecord banner;
    event->GetBannerRecord(banner);
    // A banner time of 40 is a value that the paste corrects, and message 25049 reports it. The
    // bytes are made by the operator directly, so neither the pane's selection nor its copy
    // command has a part in it.
    banner.time = 40;
    event->SetBannerRecord(banner);
    clipboard.held = KelGraphicsEventOperator(*f.doc.track, nullptr).CopyEventsToGlobal({event});
    f.pane.Paste();
    EXPECT_EQ(f.doc.block->GetEventCount(), 3);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25049});
}

TEST(GraphicsPaneCommands, PasteSpecialChoicesFollowTheHeaderAndTheSelection)
{
    CountingClipboard clipboard;
    KelRegistryOverlay registry;
    registry->SetClipboard(&clipboard);
    Fixture f;
    StandInEvent* text = f.AddEventTo(f.doc.block, 100, 500);
    KelBlock* other = f.AddBlock(5000, 3000);
    auto* rectangle = new StandInEvent(&f.doc.root, other, 0x40010);
    other->InsertEventSorted(rectangle, false, true);
    f.Layout();
    const std::vector<std::uint8_t> copied =
        KelGraphicsEventOperator(*f.doc.track, nullptr).CopyEventsToGlobal({text});
    // Each case writes its header over the first twelve bytes, so shorter data would be overrun.
    ASSERT_GE(copied.size(), 12u);

    enum Selection { kNone, kText, kRectangle, kTextBlock, kRectangleBlock };
    // Attributes are offered when the copied kind is a bit of the target's mask. 1215 is 1024 +
    // 128 + 32 + 16 + 8 + 4 + 2 + 1, so it holds the rectangle's 16 but not the image tile's 64.
    // With two events, or with a kind that does not fit, 9007 alone is left, and with nothing
    // selected the list is empty.
    const struct {
        const char* name;
        std::uint32_t kind, flags, count; // the header the clipboard's data is given
        Selection selection;
        std::vector<std::uint32_t> choices;
    } cases[] = {
        {"one text onto a text", 2, 0, 1, kText, {9005, 9007}},
        {"one text onto a block of texts", 2, 0, 1, kTextBlock, {9010, 9007}},
        // Mask 1215 holds rectangles (16); mask 63 of a rectangle holds texts.
        {"one text onto a rectangle", 2, 0, 1, kRectangle, {9005, 9007}},
        {"one rectangle onto a text", 16, 0, 1, kText, {9005, 9007}},
        // An image tile's attributes paste nowhere.
        {"one image tile", 64, 0, 1, kText, {9007}},
        {"two events", 2, 0, 2, kText, {9007}},
        {"nothing selected", 2, 0, 1, kNone, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes header;
        header.U32(c.kind).U32(c.flags).U32(c.count);
        // The data is taken fresh for each case. The header alone changes, and the event behind it
        // stays a text whatever kind the header names.
        clipboard.held = copied;
        std::copy(header.data.begin(), header.data.end(), clipboard.held.begin());
        // A click on an event selects its row as well.
        text->SetSelected(c.selection == kText);
        rectangle->SetSelected(c.selection == kRectangle);
        f.doc.block->SetSelected(c.selection == kText || c.selection == kTextBlock);
        other->SetSelected(c.selection == kRectangle || c.selection == kRectangleBlock);
        EXPECT_EQ(f.pane.GetPasteSpecialChoices(), c.choices);
    }

    // Block data: a block that refers to no object pastes only as it is.
    text->SetSelected(false);
    // The last case left nothing selected, and copying a block clears the event data, so the
    // choices come from the block format alone.
    f.doc.block->SetSelected(true);
    ASSERT_TRUE(f.pane.CopySelection());
    EXPECT_EQ(f.pane.GetPasteSpecialChoices(), std::vector<std::uint32_t>{9009});
}

// A text whose sheet is the sink's, so that the test answers it.
class SheetText : public StandInEvent {
public:
    SheetText(KelDataRoot* root, KelBlock* block) : StandInEvent(root, block, 0x40002) {}
    // A clone has to be a SheetText as well: one made as the base type would lose the Edit below.
    std::unique_ptr<KelEvent> Clone() const override { return std::make_unique<SheetText>(*this); }
    bool Edit(KelWindowRef parent, KelBlock* block, int firstPage) override
    {
        // The sink's answer is the result, and false means Cancel. With no sink registered the
        // edit is cancelled as well.
        KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
        return sink && sink->EditEvent(*this, parent, block, firstPage);
    }
};

// Has the signature the event registry calls, so that events of type 0x40002 are made as SheetText
// while the overlay lasts.
std::unique_ptr<KelEvent> MakeSheetText(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<SheetText>(root, block);
}

TEST(GraphicsPaneCommands, NewEventAtATimeInNoBlockLeavesNothingOnCancel)
{
    RecordingEditSink sink;
    Fixture f;
    KelRegistryOverlay texts;
    KelRegisterEventMaker(texts.Get(), 0x40002, &MakeSheetText);
    f.Layout();
    sink.sheetAnswer = false;
    KelMessageRecorder messages;
    // 20000 ms lies outside the fixture's block of 0 to 3000 ms, so the event needs a block of its
    // own, and Cancel must leave neither of them behind.
    f.pane.NewEventAt(0x40002, 20000);
    EXPECT_EQ(sink.sheets, 1);
    EXPECT_EQ(f.doc.track->GetEntries().size(), 1u);
    EXPECT_EQ(f.doc.block->GetEventCount(), 0);
    EXPECT_TRUE(f.host.removedMarks.empty());
    EXPECT_TRUE(messages.Ids().empty());
    // Undo brings back no empty block.
    while (f.doc.root.HasGroups(1))
        f.doc.root.Undo();
    EXPECT_EQ(f.doc.track->GetEntries().size(), 1u);

    // With OK the event is made in a new block and the time mark there goes.
    sink.sheetAnswer = true;
    f.pane.NewEventAt(0x40002, 20000);
    ASSERT_EQ(f.doc.track->GetEntries().size(), 2u);
    EXPECT_EQ(f.host.removedMarks, std::vector<std::uint32_t>{20000});
    auto* made = dynamic_cast<KelBlock*>(f.doc.track->GetEntries().back());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetEventCount(), 1);
    EXPECT_EQ(made->GetStartTime(), 20000u);
}

TEST(GraphicsPaneCommands, ChangeBlockNameAsksEachBlockWithAStepForEachRename)
{
    ServicesScope services;
    std::vector<std::string> asked;
    // Answers by the number of calls: the first is cancelled, and the later ones get a name with
    // their number in it, so the names show which call served which block.
    services->askBlockName = [&](KelWindowRef, std::string& name) {
        asked.push_back(name);
        if (asked.size() == 1)
            return false; // Cancel on the first
        name = "Renamed " + std::to_string(asked.size());
        return true;
    };
    Fixture f;
    KelBlock* other = f.AddBlock(5000, 3000);
    other->SetName("B1");
    KelBlock* third = f.AddBlock(9000, 3000);
    third->SetName("B2");
    f.Layout();
    for (KelBlock* block : {static_cast<KelBlock*>(f.doc.block), other, third})
        block->SetSelected(true);
    f.pane.ChangeBlockName();
    EXPECT_EQ(asked, (std::vector<std::string>{"B0", "B1", "B2"}));
    EXPECT_EQ(f.doc.block->GetName(), "B0");
    EXPECT_EQ(other->GetName(), "Renamed 2");
    EXPECT_EQ(third->GetName(), "Renamed 3");
    // The steps come off one at a time, the last rename first. The cancelled block has no step of
    // its own.
    f.doc.root.Undo();
    EXPECT_EQ(third->GetName(), "B2");
    EXPECT_EQ(other->GetName(), "Renamed 2");
    f.doc.root.Undo();
    EXPECT_EQ(other->GetName(), "B1");
}

TEST(GraphicsPaneCommands, ExportOfUncheckedKindsSaysSoAndWritesNothing)
{
    RecordingEditSink sink;
    sink.csvSavePath = ::testing::TempDir() + "kinds.csv";
    KelMessageRecorder messages;
    Fixture f;
    f.AddEventTo(f.doc.block, 100, 500);
    f.Layout();
    // Each pair is a kind and whether it is checked. The first call has the text's kind 2
    // unchecked; the second has a checked kind of which the document holds no event. Both end in
    // message 25064 before the save dialog is opened.
    EXPECT_FALSE(f.pane.ExportCsvOfKinds({{2, 0}, {16, 0}}));
    EXPECT_FALSE(f.pane.ExportCsvOfKinds({{16, 1}}));
    EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25064, 25064}));
    EXPECT_EQ(sink.csvSaveDialogs, 0);
    EXPECT_TRUE(f.pane.ExportCsvOfKinds({{2, 1}}));
    // The successful export may report other things, so just the number of 25064 is compared.
    const std::vector<std::uint32_t> ids = messages.Ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 25064u), 2);
}

// A layout style that records where it was laid.
class RecordingStyle : public KelAutoLayoutStyle {
public:
    // The log is held by reference and has to outlive the style.
    explicit RecordingStyle(std::vector<std::string>& log) : m_log(log) {}
    void Apply(KelBlock& block, bool selectedOnly, bool byParameterType, const KelParamTypeFlags&) override
    {
        m_log.push_back(block.GetName() + (selectedOnly ? " selected" : " whole") +
                        (byParameterType ? " typed" : ""));
        // The rename gives the layout something to undo, and the star shows later whether a block
        // was laid.
        block.SetName(block.GetName() + "*");
    }

private:
    std::vector<std::string>& m_log;
};

TEST(GraphicsPaneCommands, AutoLayoutReadsAndKeepsItsChoicesAndLaysTheStyleInOneStep)
{
    ServicesScope services;
    KelLayoutStyleChoice shown;
    int trackBusy = -1;
    Fixture f;
    services->chooseLayoutStyle = [&](KelWindowRef, KelLayoutStyleChoice& choice) {
        shown = choice;
        trackBusy = f.doc.track->GetBusyCount();
        choice.selectParameterType = 1;
        // One type is left on, at index 3, so that the second run can tell stored choices from the
        // default of all on.
        choice.parameterTypes.fill(0);
        choice.parameterTypes[3] = 1;
        choice.styleFile = "styles.lay";
        choice.styleName = "Karaoke";
        return true;
    };
    std::vector<std::string> laid;
    bool loads = true;
    services->loadLayoutStyle = [&](const KelLayoutStyleChoice&) -> std::unique_ptr<KelAutoLayoutStyle> {
        return loads ? std::make_unique<RecordingStyle>(laid) : nullptr;
    };
    KelBlock* other = f.AddBlock(5000, 3000);
    other->SetName("B1");
    f.Layout();
    f.doc.block->SetSelected(true);
    other->SetSelected(true);

    // Nothing stored: every parameter type is on.
    f.pane.AutoLayout();
    KelParamTypeFlags all;
    all.fill(1);
    EXPECT_EQ(shown.parameterTypes, all);
    EXPECT_EQ(shown.selectParameterType, 0);
    EXPECT_EQ(trackBusy, 1);
    EXPECT_EQ(f.doc.track->GetBusyCount(), 0);
    // Both selected blocks are laid whole, in the order of their starts, and typed because the
    // dialog's answer set selectParameterType.
    EXPECT_EQ(laid, (std::vector<std::string>{"B0 whole typed", "B1 whole typed"}));
    EXPECT_EQ(other->GetName(), "B1*");
    EXPECT_EQ(f.host.settings["Auto layout/Select Parameter Type"], "1");
    EXPECT_EQ(f.host.settings["Auto layout/Select Style file type"], "styles.lay");
    EXPECT_EQ(f.host.settings["Auto layout/Select Style name type"], "Karaoke");
    ASSERT_EQ(f.host.settings["Auto layout/Paramter Type"].size(), 65u);
    // One Undo takes the star off both names, so both blocks were laid in one step.
    f.doc.root.Undo();
    EXPECT_EQ(f.doc.block->GetName(), "B0");
    EXPECT_EQ(other->GetName(), "B1");
    EXPECT_FALSE(f.doc.root.HasGroups(1));

    // The next run starts from what was kept; a style that does not load says so and changes nothing.
    loads = false;
    KelMessageRecorder messages;
    // The dialog copies the choice into shown before it writes its answer, so shown holds what the
    // pane read back from the settings. The plain name at the end shows that the failed load laid
    // nothing.
    f.pane.AutoLayout();
    EXPECT_EQ(shown.selectParameterType, 1);
    EXPECT_EQ(shown.parameterTypes[3], 1);
    EXPECT_EQ(shown.parameterTypes[4], 0);
    EXPECT_EQ(shown.styleName, "Karaoke");
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    EXPECT_EQ(other->GetName(), "B1");
}

} // namespace
