// The Move tabs over real documents: the buttons a selection enables, steps added through the Move
// dialog, rows moved, copied and pasted between events, OK in one undo step and Cancel leaving the
// sequence as it was; the multi-event tab's three states.
#include "tests/pages/MotionPagesSupport.h"

#include "app/controls/KelListCtrls.h"
#include "graphics/KelMoveSeqData.h"
#include "pages/KelMixPageMove.h"
#include "pages/KelMovePage.h"
#include "pages/KelPageIds.h"
#include "pages/dialogs/KelMoveDlg.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace {

namespace MoveTabIds = KelMovePageIds;

// Builds move sequences from numbered steps, lets the Move tab rearrange them through its buttons,
// dialog and clipboard, and reads the stored sequence back. Step(n) derives its fields from n, so
// Step(2) is {0, 2, 4, 200} and a row can be recognised wherever it ends up. GiveSteps and StepsOf
// write and read the event's record directly, outside the sheet. Sheets are opened through the
// motion fixture, which records message boxes by their string id instead of showing them.
KelMoveEntry Step(int n)
{
    return {0, n, n * 2, static_cast<std::uint32_t>(100 * n)};
}

// Replaces the whole move record with Step(1) to Step(count), so earlier steps are gone and the
// move step is set as well, to 0 unless given.
void GiveSteps(KelDisplayObject& object, int count, std::uint32_t moveStep = 0)
{
    KelMoveRecord record;
    record.step = moveStep;
    for (int i = 1; i <= count; ++i) {
        record.entries.push_back(Step(i));
    }
    object.SetMoveRecord(record);
}

// Returns the entries alone; tests that also check the move step read the full record themselves.
std::vector<KelMoveEntry> StepsOf(const KelDisplayObject& object)
{
    KelMoveRecord record;
    object.GetMoveRecord(record);
    return record.entries;
}

class MovePagesTest : public MotionPagesTest {
protected:
    // Finds the step list on either sheet: the single-event page is tried first, then the
    // multi-event one. The sheet must hold one of the two, as the second result is used without a
    // check.
    static KelMoveStepList& ListOf(KelPropertySheetOnTop& sheet)
    {
        if (auto* single = KelPageOf<KelMovePage>(sheet)) {
            return single->GetStepList();
        }
        return KelPageOf<KelMixPageMove>(sheet)->GetStepList();
    }
    // "Add" answered in the Move dialog with its start values, or the ones `fill` types.
    static void AddStep(KelPropertyPage& page, const std::function<void(wxDialog&)>& fill = {})
    {
        // Queued before the press, because "Add" opens the dialog from within its click handling.
        KelWhenModalShows("Move", [fill](wxDialog& dialog) {
            if (fill) {
                // Typing comes before the OK click, so the new row is made from the typed values.
                fill(dialog);
            }
            auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(ok);
            // The click goes through the dialog's own event handling, as a user's would, instead
            // of ending the dialog directly.
            ok->GetEventHandler()->ProcessEvent(click);
        });
        KelPress(page, MoveTabIds::kAdd);
    }
};

TEST_F(MovePagesTest, AnEventWithoutStepsOffersOnlyAddUntilTwentyRows)
{
    KelTextEvent* text = AddText(0, 5000);
    OnSheet(text, "Text Event", kKelPageMove, [](KelPropertySheetOnTop& sheet) {
        KelPropertyPage& page = *sheet.GetActivePage();
        ASSERT_EQ(page.GetTabLabel(), "Move");
        // Time base 10: the move step runs to 255 ticks.
        EXPECT_EQ(dynamic_cast<KelNumEdit*>(page.FindControl(MoveTabIds::kStep))->GetMaximum(), 2550);
        EXPECT_EQ(ListOf(sheet).GetList()->GetItemCount(), 0);
        EXPECT_TRUE(KelIsEnabled(page, MoveTabIds::kAdd));
        // These four act on existing rows, so an empty list leaves them disabled.
        for (const int id : {MoveTabIds::kChange, MoveTabIds::kDelete, MoveTabIds::kUpper, MoveTabIds::kLower}) {
            EXPECT_FALSE(KelIsEnabled(page, id)) << id;
        }
        // The first "Add" shows the dialog's start values.
        KelWhenModalShows("Move", [](wxDialog& dialog) {
            EXPECT_EQ(dynamic_cast<KelNumEdit*>(dialog.FindWindow(KelMoveDlgIds::kX))->GetValue(), "0");
            EXPECT_EQ(dynamic_cast<KelNumEdit*>(dialog.FindWindow(KelMoveDlgIds::kY))->GetValue(), "0");
            EXPECT_EQ(dynamic_cast<KelNumEdit*>(dialog.FindWindow(KelMoveDlgIds::kTime))->GetValue(), "1000");
            for (const int id : {KelMoveDlgIds::kXSystem, KelMoveDlgIds::kYSystem}) {
                EXPECT_EQ(dynamic_cast<wxChoice*>(dialog.FindWindow(id))->GetStringSelection(),
                          "Standard coordinate system");
            }
            // Ends with the start values untouched, which become the first row checked at the end:
            // {0, 0, 0, 1000}.
            dialog.EndModal(wxID_OK);
        });
        KelPress(page, MoveTabIds::kAdd);
        // Counts from 1 because the first row is already in; nineteen more fill the list to its
        // limit of twenty.
        for (int i = 1; i < 20; ++i) {
            AddStep(page);
        }
        EXPECT_EQ(ListOf(sheet).GetList()->GetItemCount(), 20);
        EXPECT_FALSE(KelIsEnabled(page, MoveTabIds::kAdd));
        EXPECT_FALSE(ListOf(sheet).CanPaste());
    });
    EXPECT_EQ(StepsOf(*ObjectAt(0)).size(), 20u);
    EXPECT_EQ(StepsOf(*ObjectAt(0)).front(), (KelMoveEntry{0, 0, 0, 1000}));
}

TEST_F(MovePagesTest, AShiftClickNeverReachesAControlOfTheTab)
{
    KelTextEvent* text = AddText(0, 5000);
    OnSheet(text, "Text Event", kKelPageMove, [](KelPropertySheetOnTop& sheet) {
        wxWindow* list = sheet.GetActivePage()->FindControl(MoveTabIds::kList);
        int presses = 0;
        // The counter sits on the list itself, so a press that the tab holds back earlier is not
        // counted.
        list->Bind(wxEVT_LEFT_DOWN, [&presses](wxMouseEvent&) { ++presses; });
        for (const bool shift : {true, false}) {
            wxMouseEvent press(wxEVT_LEFT_DOWN);
            press.SetShiftDown(shift);
            press.SetEventObject(list);
            list->ProcessWindowEvent(press);
        }
        // A count of 2 would mean the shift press got through, and 0 that plain presses are held
        // back too.
        EXPECT_EQ(presses, 1);
    });
}

TEST_F(MovePagesTest, SelectedRowsMoveUpTogetherAndStaySelected)
{
    KelTextEvent* text = AddText(0, 5000);
    GiveSteps(*text, 5);
    OnSheet(text, "Text Event", kKelPageMove, [](KelPropertySheetOnTop& sheet) {
        KelMoveStepList& list = ListOf(sheet);
        list.Select({1, 3});
        // Brings the buttons in line with the selection just made in code, before "Upper" is
        // pressed.
        list.UpdateButtons();
        KelPress(*sheet.GetActivePage(), MoveTabIds::kUpper);
        // Each selected row moves up by one and takes its selection along: rows 1 and 3 become 0
        // and 2.
        EXPECT_EQ(list.GetSelection(), (std::vector<std::size_t>{0, 2}));
        // Column 1 shows X, which equals the step's number, so "2" in row 0 is Step(2).
        EXPECT_EQ(list.GetList()->GetItemText(0, 1), "2");
        EXPECT_EQ(list.GetList()->GetItemText(2, 1), "4");
    });
    // From 1 2 3 4 5, steps 2 and 4 each change places with the row above, which gives 2 1 4 3 5.
    EXPECT_EQ(StepsOf(*ObjectAt(0)),
              (std::vector<KelMoveEntry>{Step(2), Step(1), Step(4), Step(3), Step(5)}));
}

TEST_F(MovePagesTest, OkWritesTheRowsInOneUndoStepAndCancelKeepsTheSequence)
{
    KelTextEvent* text = AddText(0, 5000);
    GiveSteps(*text, 2, 40);
    // A baseline, so the checks below count just the steps that the two sheets add.
    const std::size_t before = UndoSteps();
    // Cancel after a row added and another deleted.
    OnSheet(
        text, "Text Event", kKelPageMove,
        [](KelPropertySheetOnTop& sheet) {
            KelPropertyPage& page = *sheet.GetActivePage();
            AddStep(page);
            ListOf(sheet).Select({0});
            KelPress(page, MoveTabIds::kDelete);
            // Two rows plus one added minus one deleted is two again, so after Cancel the contents
            // are compared and not just the number.
            EXPECT_EQ(ListOf(sheet).GetRowCount(), 2u);
        },
        false);
    EXPECT_EQ(StepsOf(*ObjectAt(0)), (std::vector<KelMoveEntry>{Step(1), Step(2)}));
    EXPECT_EQ(UndoSteps(), before);

    OnSheet(text, "Text Event", kKelPageMove, [](KelPropertySheetOnTop& sheet) {
        KelPropertyPage& page = *sheet.GetActivePage();
        EXPECT_EQ(KelFieldText(page, MoveTabIds::kStep), "40");
        // 70 is a whole number of ticks below the maximum of 2550, so it is stored as typed.
        KelType(page, MoveTabIds::kStep, "70");
        AddStep(page, [](wxDialog& dialog) {
            // Only X is typed, and it is negative; Y and the time keep the dialog's start values,
            // giving {0, -5, 0, 1000}.
            dynamic_cast<KelNumEdit*>(dialog.FindWindow(KelMoveDlgIds::kX))->SetValue("-5");
        });
    });
    KelMoveRecord written;
    ObjectAt(0)->GetMoveRecord(written);
    EXPECT_EQ(written.step, 70u);
    EXPECT_EQ(written.entries, (std::vector<KelMoveEntry>{Step(1), Step(2), {0, -5, 0, 1000}}));
    // The changed move step and the added row together make one undo step, so the single Undo
    // below must restore both.
    EXPECT_EQ(UndoSteps(), before + 1);
    root.Undo();
    ObjectAt(0)->GetMoveRecord(written);
    EXPECT_EQ(written.step, 40u);
    EXPECT_EQ(written.entries, (std::vector<KelMoveEntry>{Step(1), Step(2)}));
}

TEST_F(MovePagesTest, StepsCopiedFromOneEventArePastedIntoAnother)
{
    KelTextEvent* from = AddText(0, 5000);
    // Display times 0, 100 and 200 fix the order in the block, which is why the results are read
    // at positions 1 and 2.
    KelTextEvent* to = AddText(100, 5000);
    KelTextEvent* nearlyFull = AddText(200, 5000);
    GiveSteps(*from, 3);
    GiveSteps(*to, 1);
    GiveSteps(*nearlyFull, 19);
    OnSheet(from, "Text Event", kKelPageMove, [](KelPropertySheetOnTop& sheet) {
        KelMoveStepList& list = ListOf(sheet);
        list.Select({0, 2});
        EXPECT_TRUE(list.CanCopy());
        list.Copy();
    });
    // On the clipboard: the tag, a big-endian count, per step a big-endian size and the fields.
    KelWxMoveSeqClipboard clipboard;
    // The clipboard is opened separately from the tab's own use of it, to check the raw bytes and
    // not just a round trip.
    ASSERT_TRUE(clipboard.Register());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(clipboard.ReadMoveSeq(bytes));
    // Five bytes of tag and four of count make 9; each of the two steps takes 4 bytes of size and
    // 16 of fields.
    ASSERT_EQ(bytes.size(), 9u + 2 * 20);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "MPMOS");
    // Bytes 5 to 8 hold the count of 2, and bytes 9 to 12 the first step's size of 16.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 5, bytes.begin() + 13)),
              (std::vector<std::uint8_t>{0, 0, 0, 2, 0, 0, 0, 16}));
    // The first step's fields begin at byte 13, and X is the second 4-byte field.
    EXPECT_EQ(bytes[13 + 4], 1); // X of step 1, little-endian

    OnSheet(to, "Text Event", kKelPageMove, [](KelPropertySheetOnTop& sheet) {
        EXPECT_TRUE(ListOf(sheet).CanPaste());
        ListOf(sheet).Paste();
    });
    // Pasted rows are appended: the event's own Step(1) stays first, followed by the copied steps
    // 1 and 3.
    EXPECT_EQ(StepsOf(*ObjectAt(1)), (std::vector<KelMoveEntry>{Step(1), Step(1), Step(3)}));

    OnSheet(nearlyFull, "Text Event", kKelPageMove, [](KelPropertySheetOnTop& sheet) { ListOf(sheet).Paste(); });
    EXPECT_EQ(StepsOf(*ObjectAt(2)).size(), 20u);
    EXPECT_EQ(StepsOf(*ObjectAt(2)).back(), Step(1));
    // Nineteen rows leave room for one, so Step(1) is taken and Step(3) is not. The single message
    // belongs to this paste; the one before it, which fitted, added none.
    EXPECT_EQ(messages, std::vector<std::uint32_t>{25029});
}

TEST_F(MovePagesTest, PastedDataThatIsNotWholeStepsEndsQuietly)
{
    KelMoveEntry steps[] = {Step(7), Step(8)};
    std::vector<std::uint8_t> badSize = KelWriteMoveSeq(steps);
    // Past the 9 header bytes and the first 20-byte record, index 3 is the low byte of the
    // big-endian size, so 16 turns into 12.
    badSize[9 + 20 + 3] = 12; // the second record's size
    std::vector<std::uint8_t> foreign = KelWriteMoveSeq(steps);
    foreign[0] = 'X';
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::size_t pasted;
    };
    // Records are taken one by one: the whole one before the bad size is still pasted, while a
    // foreign tag stops everything.
    const Case cases[] = {{"size other than 16", badSize, 1}, {"foreign tag", foreign, 0}};
    for (const Case& c : cases) {
        KelTextEvent* text = AddText(0, 5000);
        KelWxMoveSeqClipboard clipboard;
        ASSERT_TRUE(clipboard.Register());
        ASSERT_TRUE(clipboard.WriteMoveSeq(c.data));
        OnSheet(text, "Text Event", kKelPageMove, [](KelPropertySheetOnTop& sheet) { ListOf(sheet).Paste(); });
        // Read through the pointer, because each row adds another event at time 0 and a fixed
        // position would not name this one.
        EXPECT_EQ(StepsOf(*text).size(), c.pasted) << c.name;
        EXPECT_TRUE(messages.empty()) << c.name;
    }
}

TEST_F(MovePagesTest, MultiEventSequenceStates)
{
    struct Case {
        const char* name;
        int clicks; // on 3507, from undecided: 1 cleared, 2 set
        bool addStep;
        std::vector<KelMoveEntry> first, second;
    };
    const Case cases[] = {
        {"undecided", 0, false, {Step(1), Step(2)}, {}},
        {"cleared", 1, false, {}, {}},
        {"set with a step added", 2, true, {Step(1), Step(2), {0, 0, 0, 1000}}, {Step(1), Step(2), {0, 0, 0, 1000}}},
    };
    // Moves on by 100 for each event, so the events of all rows have different display times.
    std::uint32_t time = 0;
    for (const Case& c : cases) {
        KelTextEvent* withSteps = AddText(time += 100, 5000);
        KelTextEvent* without = AddText(time += 100, 5000);
        GiveSteps(*withSteps, 2);
        OnMultiTab({withSteps, without}, "Move", [&c](KelPropertySheetOnTop& sheet, KelPropertyPage& page) {
            auto* box = dynamic_cast<wxCheckBox*>(page.FindControl(MoveTabIds::kSequenceCheck));
            ASSERT_NE(box, nullptr);
            // One event has steps and the other none, so the box starts undecided and the list
            // stays locked.
            EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);
            EXPECT_FALSE(KelIsEnabled(page, MoveTabIds::kList));
            EXPECT_FALSE(KelIsEnabled(page, MoveTabIds::kAdd));
            // The first click clears the box and the second sets it, so no clicks leave it
            // undecided.
            for (int i = 0; i < c.clicks; ++i) {
                KelClickCheck(box);
            }
            if (c.addStep) {
                EXPECT_TRUE(KelIsEnabled(page, MoveTabIds::kList));
                AddStep(page);
            }
            (void)sheet;
        });
        // Undecided leaves both events as they were, cleared empties both, and set gives both the
        // same list: the two steps of the first event plus the added one.
        EXPECT_EQ(StepsOf(*withSteps), c.first) << c.name;
        EXPECT_EQ(StepsOf(*without), c.second) << c.name;
    }
}

TEST_F(MovePagesTest, MultiEventMoveStepsThatDifferStayEach)
{
    KelTextEvent* first = AddText(0, 5000);
    KelTextEvent* second = AddText(100, 5000);
    first->SetMoveStep(20);
    second->SetMoveStep(30);
    OnMultiTab({first, second}, "Move", [](KelPropertySheetOnTop&, KelPropertyPage& page) {
        // 20 and 30 have no common value to show, and the field left empty tells OK to keep each
        // event's own.
        EXPECT_EQ(KelFieldText(page, MoveTabIds::kStep), "");
    });
    EXPECT_EQ(ObjectAt(0)->GetMoveStep(), 20u);
    EXPECT_EQ(ObjectAt(1)->GetMoveStep(), 30u);
}

} // namespace
