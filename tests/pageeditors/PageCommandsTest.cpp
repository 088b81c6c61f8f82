// The commands and keys of the page at the current time: the insert commands through the event sheet,
// Delete, Tab, the nudges, Backspace joins, the clipboard, the busy rule, the planes and Select All.
#include "PageTestSupport.h"

#include "editors/page/model/KelPageRules.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelImageEvent.h"
#include "resources/strings/KelMessages.h"

#include <wx/defs.h>

namespace {

// Runs page commands by number and keys by code, then reads the outcome from the blocks, the
// view's current event and the undo count. Two blocks cover the same time, so a test can tell a
// change in the target block from one in its neighbour. The tests set fields of the fixture's
// sink, host and clipboard to play the sheet's answer, the track view's time cursor and data from
// another program. A busy count on a shown event stands for an open sheet and must be released
// again by the test that added it.
class PageCommandsTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        first = AddBlock(0, 5000);
        second = AddBlock(0, 5000);
    }
    // Selects an event as a user would, by a press and a release at its middle. Another event
    // lying over that point could be picked instead.
    void Press(const KelEvent& event)
    {
        view->PressLeft(0, Middle(event));
        view->ReleaseLeft(Middle(event));
    }
    // Gives the type codes in the block's own order. Callers search the result, since a new event
    // need not be the last.
    std::vector<std::uint32_t> TypesOf(const KelBlock& block) const
    {
        std::vector<std::uint32_t> types;
        for (const KelEvent* event : block.GetEvents()) {
            types.push_back(event->GetTypeCode());
        }
        return types;
    }

    KelGraphicsBlock* first = nullptr;
    KelGraphicsBlock* second = nullptr;
};

TEST_F(PageCommandsTest, EachInsertCommandAddsItsKindToTheTargetBlock)
{
    Open(100);
    sink.onSheet = [](KelEvent& event) {
        // The sheet's own choice of a picture for the events that show one.
        if (auto* bitmap = dynamic_cast<KelBitmapEvent*>(&event)) {
            bitmap->SetBitmapNumber(5, false);
        } else if (auto* image = dynamic_cast<KelImageEvent*>(&event)) {
            image->SetImageNumber(7, false);
        }
    };
    EXPECT_FALSE(view->IsCommandEnabled(32819)) << "no target block yet";
    view->SetTargetBlock(first);
    // Each command is paired with the type code it must add. The codes all differ, so finding one
    // in the block proves that this command added it and not an earlier one.
    const struct {
        int command;
        std::uint32_t type;
    } inserts[] = {{32819, 0x40002}, {40008, 0x40020}, {40397, 0x40400}, {32857, 0x40008},
                   {32871, 0x40040}, {32870, 0x40004}, {32892, 0x40080}, {32865, 0x40010}};
    for (const auto& insert : inserts) {
        SCOPED_TRACE(insert.command);
        ASSERT_TRUE(view->IsCommandEnabled(insert.command));
        // The count is taken in each round because the events pile up in the same block; one
        // command must add exactly one.
        const std::size_t before = first->GetEvents().size();
        view->RunCommand(insert.command);
        ASSERT_EQ(first->GetEvents().size(), before + 1);
        const std::vector<std::uint32_t> types = TypesOf(*first);
        EXPECT_NE(std::find(types.begin(), types.end(), insert.type), types.end());
        EXPECT_EQ(sink.busyWhileOpen, 1) << "the block is busy while its sheet is open";
    }
    EXPECT_EQ(first->GetBusyCount(), 0);
    // The sheet now answers Cancel, so the block must keep the eight events from the loop.
    sink.answer = false;
    view->RunCommand(32819);
    EXPECT_EQ(first->GetEvents().size(), std::size(inserts)) << "Cancel adds nothing";
}

TEST_F(PageCommandsTest, DeleteAndDRemoveTheSelectedShownEventsButABusyOne)
{
    KelRectangleEvent* a = AddRectangle(first, 0, 0, 10, 10);
    KelRectangleEvent* b = AddRectangle(first, 20, 0, 10, 10);
    KelRectangleEvent* c = AddRectangle(second, 40, 0, 10, 10);
    Open(100);
    view->SelectAll();
    // The busy event lies in the second block: one held event among those shown is enough to grey
    // the command for the whole selection.
    c->AddBusy();
    EXPECT_FALSE(view->IsCommandEnabled(32854)) << "a sheet holds a shown event";
    c->ReleaseBusy();
    ASSERT_TRUE(view->IsCommandEnabled(32854));
    // Delete skips what an editor holds: the busy event stays when the deletion itself runs.
    c->AddBusy();
    view->DeleteSelection();
    c->ReleaseBusy();
    // Both free events are gone from the first block, and the busy one remains although it was
    // selected too.
    EXPECT_EQ(Shown(), (std::vector<KelEvent*>{c}));
    EXPECT_GT(sink.limitChecks, 0);
    (void)a;
    (void)b;

    KelRectangleEvent* d = AddRectangle(first, 60, 0, 10, 10);
    // The rectangle went straight into the block, so the time is set again to make the page list
    // it before the press.
    view->SetCurrentTime(100);
    Press(*d);
    EXPECT_TRUE(view->PressKey('D', 1, 0));
    EXPECT_EQ(Shown(), (std::vector<KelEvent*>{c}));
    Press(*c);
    EXPECT_TRUE(view->PressKey(WXK_DELETE, 1, 0));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(view->GetCurrentEvent(), nullptr);
}

TEST_F(PageCommandsTest, TabGoesToTheNextVisibleEventAndWrapsToTheFirst)
{
    KelRectangleEvent* a = AddRectangle(first, 0, 0, 10, 10);
    KelRectangleEvent* hidden = AddRectangle(first, 20, 0, 10, 10);
    // Hides the event from Tab while it stays in the block between the other two.
    hidden->SetSecondFlag(false);
    KelRectangleEvent* c = AddRectangle(second, 40, 0, 10, 10);
    Open(100);
    std::vector<KelEvent*> visited;
    // With nothing current, the first Tab picks a; the second skips the hidden event and crosses
    // into the second block; the third wraps back to a.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(view->PressKey(WXK_TAB, 1, 0));
        visited.push_back(view->GetCurrentEvent());
    }
    EXPECT_EQ(visited, (std::vector<KelEvent*>{a, c, a}));
    // The target block follows the current event, so wrapping to a brings the first block back.
    EXPECT_EQ(view->GetTargetBlock(), first);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(c->IsSelected());
}

TEST_F(PageCommandsTest, PageDownMovesBothSystemsDownOnThePageInOneStep)
{
    KelRectangleEvent* standard = AddRectangle(first, 10, 10, 10, 10);
    KelRectangleEvent* symmetrical = AddRectangle(first, 40, 10, 10, 10);
    // In this system y grows upwards, so the same move down the page lowers its y where the
    // standard one rises.
    symmetrical->SetCoordinateFlags(kKelCoordSymmetrical);
    Open(100);
    const int symmetricalTop = symmetrical->GetDisplayRect().top;
    view->SelectAll();
    // Counted before the key, to show that moving two events adds a single undo step.
    const std::size_t steps = root.GetGroupCount(kKelUndoStack);
    // A count of 3 moves 30 units, 10 for each. The standard y goes from 10 to 40 and the
    // symmetrical y from 10 to -20, yet both go down by 30 on the page.
    EXPECT_TRUE(view->PressKey(WXK_PAGEDOWN, 3, 0));
    EXPECT_EQ(standard->GetCoordinates(), (KelPoint{10, 40}));
    EXPECT_EQ(symmetrical->GetCoordinates(), (KelPoint{40, -20}));
    EXPECT_EQ(symmetrical->GetDisplayRect().top, symmetricalTop + 30);
    EXPECT_EQ(root.GetGroupCount(kKelUndoStack), steps + 1);
    EXPECT_TRUE(view->PressKey(WXK_LEFT, 1, 0));
    EXPECT_EQ(standard->GetCoordinates(), (KelPoint{9, 40}));
}

TEST_F(PageCommandsTest, BackspaceJoinsTextsOfOneBlockOnly)
{
    // The start times 0, 10 and 20 set the order in which Backspace finds a neighbour; the third
    // text follows the second but belongs to another block.
    KelTextEvent* a = AddText(first, "One", 0, 0, 0);
    KelTextEvent* b = AddText(first, "Two", 0, 20, 10);
    KelTextEvent* other = AddText(second, "Three", 0, 40, 20);
    Open(100);
    ASSERT_EQ(Shown(), (std::vector<KelEvent*>{a, b, other}));
    Press(*a);
    EXPECT_TRUE(view->PressKey(WXK_BACK, 1, 0));
    EXPECT_EQ(first->GetEventCount(), 2) << "nothing before the first text";
    Press(*b);
    // The second text is appended to the one before it and leaves the block, and the surviving
    // text becomes current.
    EXPECT_TRUE(view->PressKey(WXK_BACK, 1, 0));
    ASSERT_EQ(first->GetEventCount(), 1);
    EXPECT_EQ(a->GetTextString(), "OneTwo");
    EXPECT_EQ(view->GetCurrentEvent(), a);
    // With Shift the join looks forward, to the text after the current one.
    EXPECT_TRUE(view->PressKey(WXK_BACK, 1, KelPageEditView::kKeyShift));
    EXPECT_EQ(second->GetEventCount(), 1) << "the next text lies in another block";
    EXPECT_EQ(a->GetTextString(), "OneTwo");
}

TEST_F(PageCommandsTest, WhileASheetHoldsAShownEventNothingChangesButCopyStays)
{
    KelRectangleEvent* a = AddRectangle(first, 10, 10, 10, 10);
    KelTextEvent* text = AddText(first, "Held", 40, 40);
    Open(100);
    Press(*a);
    // Held only after the press, so the rectangle is already selected and only the busy text can
    // stop what follows.
    text->AddBusy();
    const KelPoint before = a->GetCoordinates();
    Drag(Middle(*a), Middle(*a) + wxPoint(30, 30));
    EXPECT_FALSE(view->PressKey(WXK_DOWN, 1, 0));
    EXPECT_FALSE(view->PressKey('D', 1, 0));
    for (int command : {32854, 32853, 32841, 57637, 40290, 57643, 57642, 32819, 32994}) {
        EXPECT_FALSE(view->IsCommandEnabled(command)) << command;
        // Run even though it is disabled, so the command itself has to refuse and not just its
        // menu item.
        view->RunCommand(command);
    }
    // Copy and Cut do not ask whether the view is busy; Cut then does nothing.
    EXPECT_TRUE(view->IsCommandEnabled(57634));
    EXPECT_TRUE(view->IsCommandEnabled(57635));
    view->RunCommand(57635);
    EXPECT_EQ(a->GetCoordinates(), before);
    EXPECT_EQ(first->GetEventCount(), 2);
    text->ReleaseBusy();
}

TEST_F(PageCommandsTest, CopyPutsTheEventDataOnTheClipboardAndPasteInsertsIntoTheTarget)
{
    KelRectangleEvent* a = AddRectangle(first, 10, 10, 10, 10);
    Open(100);
    Press(*a);
    ASSERT_TRUE(view->IsCommandEnabled(57634));
    view->RunCommand(57634);
    EXPECT_EQ(clipboard.GetAvailableFormats(), KelModelClipboard::kEvent);
    // The target differs from the block copied from, so the counts show where the paste went.
    view->SetTargetBlock(second);
    ASSERT_TRUE(view->IsCommandEnabled(57637));
    view->RunCommand(57637);
    EXPECT_EQ(second->GetEventCount(), 1);
    EXPECT_EQ(first->GetEventCount(), 1);

    // The graphics track view's time cursor past the time limit: nothing may be pasted there.
    host.viewTime = 0x1FFFFF + KelGraphicsTimeUnit(track);
    EXPECT_FALSE(view->IsCommandEnabled(57637));
    EXPECT_FALSE(view->IsCommandEnabled(40290));

    // Data another program left damaged greys Paste instead of escaping the update.
    host.viewTime = 0;
    // The header's twelve bytes are whole, with the words 4, 0 and 1, and a single byte follows.
    // Checking only the header's length would let this through.
    clipboard.eventData = {4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF};
    EXPECT_FALSE(view->IsCommandEnabled(57637));
}

TEST_F(PageCommandsTest, PasteTextOfAnotherProgramAddsATextEventPerLine)
{
    Open(100);
    view->SetTargetBlock(first);
    // The carriage return and line feed form one break, giving two events and no empty one between
    // them.
    clipboard.text = "A\r\nB";
    clipboard.hasText = true;
    ASSERT_TRUE(view->IsCommandEnabled(32995));
    view->RunCommand(32995);
    ASSERT_EQ(first->GetEventCount(), 2);
    // The cast to a reference throws if the event is of another type, which fails the test as
    // well.
    EXPECT_EQ(dynamic_cast<KelTextEvent&>(*first->GetEvents().front()).GetTextString(), "A");
    EXPECT_EQ(dynamic_cast<KelTextEvent&>(*first->GetEvents().back()).GetTextString(), "B");
}

TEST_F(PageCommandsTest, PlaneSwitchesFollowTheMaskAndDropTheCurrentEventOfAHiddenPlane)
{
    KelRectangleEvent* a = AddRectangle(first, 10, 10, 10, 10, 16);
    Open(100);
    Press(*a);
    ASSERT_EQ(view->GetCurrentEvent(), a);
    bool checked = false;
    for (int command : {40329, 40331, 40332}) {
        // The second argument receives the menu's check mark, which here tells whether the plane
        // is shown.
        view->IsCommandEnabled(command, &checked);
        EXPECT_TRUE(checked) << command;
    }
    view->RunCommand(40331);
    view->IsCommandEnabled(40331, &checked);
    EXPECT_FALSE(checked);
    // The command clears the bit of value 2 in the document's mask, and the event's own flag and
    // the view's current event must follow.
    EXPECT_EQ(root.GetPlaneMask() & 2u, 0u);
    EXPECT_FALSE(a->GetSecondFlag()) << "plane 1 holds the plane-16 events";
    EXPECT_EQ(view->GetCurrentEvent(), nullptr);
    view->RunCommand(40331);
    EXPECT_TRUE(a->GetSecondFlag());
}

TEST_F(PageCommandsTest, SelectAllMakesTheEarliestCurrent)
{
    // The later event lies in the target block and the earlier one in the other, so only the time
    // can explain which becomes current.
    AddRectangle(first, 10, 10, 10, 10)->SetDisplayTime(50, true, nullptr);
    KelRectangleEvent* early = AddRectangle(second, 30, 10, 10, 10);
    Open(100);
    view->SetTargetBlock(first);
    ASSERT_TRUE(view->IsCommandEnabled(57642));
    view->RunCommand(57642);
    EXPECT_EQ(view->GetCurrentEvent(), early);
    EXPECT_TRUE(view->HasSeveralSelected());
    EXPECT_FALSE(view->IsCommandEnabled(32841)) << "alignment is for one event";
}

} // namespace

TEST_F(PageCommandsTest, PasteSpecialOffersWhatTheClipboardAllowsAndDoesTheChosenForm)
{
    KelRectangleEvent* a = AddRectangle(first, 10, 10, 10, 10);
    KelRectangleEvent* b = AddRectangle(first, 40, 10, 10, 10);
    a->SetColor(KelColor(0xFF0000));
    b->SetColor(KelColor(0x0000FF));
    Open(100);
    Press(*a);
    view->RunCommand(57634);
    Press(*b);
    std::vector<std::uint32_t> offered;
    int answer = -1;
    // Takes the place of the dialog: it records the forms offered and returns answer. Both are
    // captured by reference, so assigning answer later changes what the next command gets; -1
    // plays Cancel.
    view->SetPasteFormChooser([&](wxWindow*, const std::vector<std::uint32_t>& forms) {
        offered = forms;
        return answer;
    });
    ASSERT_TRUE(view->IsCommandEnabled(40290)) << "one copied rectangle over a selected rectangle";
    view->RunCommand(40290);
    EXPECT_EQ(offered, (std::vector<std::uint32_t>{9005, 9007})) << "no picture, no form with objects";
    EXPECT_EQ(first->GetEventCount(), 2) << "Cancel pastes nothing";
    EXPECT_EQ(b->GetColor(), KelColor(0x0000FF));

    // This form gives the copied look to the selected rectangle: its colour changes from 0x0000FF
    // to 0xFF0000 and no event is added.
    answer = 9005;
    view->RunCommand(40290);
    EXPECT_EQ(b->GetColor(), KelColor(0xFF0000));
    EXPECT_EQ(first->GetEventCount(), 2);

    // This form inserts the copied event, and it goes into the target block, here the second.
    answer = 9007;
    view->SetTargetBlock(second);
    view->RunCommand(40290);
    EXPECT_EQ(second->GetEventCount(), 1);
}

TEST_F(PageCommandsTest, TheImportsWaitForTheObjectRegistration)
{
    Open(100);
    // A target block is set first, so the registration is the only thing that differs between the
    // two rounds.
    view->SetTargetBlock(first);
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running);
        track->SetRegistrationRunning(running);
        for (int command : {32994, 40389, 40390}) {
            EXPECT_EQ(view->IsCommandEnabled(command), !running) << command;
        }
    }
    track->SetRegistrationRunning(false);
}
