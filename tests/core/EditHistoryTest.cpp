/*
 * Drives the edit history with small records and checks what stays on the undo and redo stacks
 * once a group closes. KelUndoScope is tested on top of it: its constructor opens the group and
 * its end closes it, so the inner blocks decide when the results can be checked. The access guard
 * and the busy count follow with the same kind of lifetime check, where leaving a block or
 * resetting a pointer is the step under test.
 */
#include "DocTestObjects.h"

#include "core/KelAccessGuard.h"
#include "core/KelBusyNotice.h"
#include "core/KelUndoScope.h"
#include "tests/support/KelTestRegistry.h"
#include "resources/strings/KelMessages.h"

#include <gtest/gtest.h>

TEST(EditHistory, GroupsAreKeptOnlyWhenTheyHoldRecords)
{
    TestRoot history;
    TestItem item(0, 0);
    // With no group open there is nowhere to put a record, so AddRecord refuses it.
    EXPECT_FALSE(history.AddRecord(kKelChangeItemInserted, &item, nullptr, nullptr, &item));
    EXPECT_TRUE(history.BeginGroup(kKelUndoStack));
    EXPECT_TRUE(history.IsGroupOpen());
    history.EndGroup();
    EXPECT_FALSE(history.HasGroups(kKelUndoStack));
    EXPECT_EQ(history.GetCurrentStack(), 0);

    EXPECT_TRUE(history.BeginGroup(kKelUndoStack));
    EXPECT_TRUE(history.AddRecord(kKelChangeItemInserted, &item, nullptr, nullptr, &item));
    // IsRecorded matches both the kind and the item, and looks in the open group: the same
    // question fails below once a new group has begun.
    EXPECT_TRUE(history.IsRecorded(kKelChangeItemInserted, &item));
    EXPECT_FALSE(history.IsRecorded(kKelChangeItemAttributes, &item));
    // A second BeginGroup closes the open one, which is kept because it holds a record.
    EXPECT_TRUE(history.BeginGroup(kKelUndoStack));
    EXPECT_FALSE(history.IsRecorded(kKelChangeItemInserted, &item));
    history.EndGroup();
    EXPECT_EQ(history.GetGroupCount(kKelUndoStack), 1u);

    // A number that is neither stack opens no group but still becomes the current stack, so
    // EndGroup must cope with having nothing to close.
    EXPECT_FALSE(history.BeginGroup(3));
    EXPECT_EQ(history.GetCurrentStack(), 3);
    EXPECT_FALSE(history.IsGroupOpen());
    history.EndGroup();

    history.DropLastGroup(kKelUndoStack);
    EXPECT_FALSE(history.HasGroups(kKelUndoStack));
    // Dropping from an empty stack must be harmless.
    history.DropLastGroup(kKelUndoStack);
}

TEST(EditHistory, ClearingFreesTheObjectsRecordsOwnAndOnlyThose)
{
    // The sanitizer build turns a double free or a leak here into a failure.
    TestRoot history;
    TestItem live(0, 0);
    for (int stack : {kKelUndoStack, kKelRedoStack}) {
        history.BeginGroup(stack);
        history.AddRecord(kKelChangeItemInserted, &live, nullptr, nullptr, &live);
        // This record and the next get heap items that nothing else deletes, so the history must
        // free them. The inserted record points at the local item, which it must leave alone.
        history.AddRecord(kKelChangeItemRemoved, &live, nullptr, nullptr, new TestItem(1, 1));
        history.AddRecord(kKelChangeItemAttributes, &live, nullptr, nullptr, new TestItem(2, 2));
        history.AddColorRecord(0x123, nullptr);
        history.EndGroup();
    }
    history.Clear(kKelRedoStack);
    EXPECT_TRUE(history.HasGroups(kKelUndoStack));
    EXPECT_FALSE(history.HasGroups(kKelRedoStack));
    // With 0 the undo stack goes too, which the call for the redo stack had left in place.
    history.Clear(0);
    EXPECT_FALSE(history.HasGroups(kKelUndoStack));
}

TEST(EditHistory, UndoScopeDropsAnEmptyStepAndEmptiesTheRedoStack)
{
    TestRoot root;
    TestItem live(0, 0);
    root.BeginGroup(kKelRedoStack);
    root.AddRecord(kKelChangeItemInserted, &live, nullptr, nullptr, &live);
    root.EndGroup();
    {
        // Opening a new step makes the old redo steps invalid, so the redo stack is emptied at
        // once, before any record is added.
        KelUndoScope step(root, 25028);
        EXPECT_TRUE(root.IsGroupOpen());
        EXPECT_FALSE(root.HasGroups(kKelRedoStack));
    }
    EXPECT_FALSE(root.HasGroups(kKelUndoStack));
    EXPECT_FALSE(root.IsGroupOpen());
}

namespace {
// Runs the normal BeginGroup but answers false, so callers take their failure path even though
// memory is not short.
class RefusingRoot : public TestRoot {
public:
    bool BeginGroup(int stack) override
    {
        TestRoot::BeginGroup(stack);
        return false;
    }
};
} // namespace

TEST(EditHistory, UndoScopeThatCannotOpenItsGroupShowsTheCallersMessageAndThrows)
{
    RefusingRoot root;
    KelMessageRecorder messages;
    EXPECT_THROW(KelUndoScope(root, 25028), std::bad_alloc);
    ASSERT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25028}));
    EXPECT_EQ(messages.Messages()[0].icon, KelMsgIcon::Error);
    messages.Clear();
    // Id 0 means no message: the exception still leaves the constructor, but nothing is shown.
    EXPECT_THROW(KelUndoScope(root, 0), std::bad_alloc);
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_THROW(root.Undo(), std::bad_alloc);
    EXPECT_THROW(root.Redo(), std::bad_alloc);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(AccessGuard, LendsTheSourceLinkAndGivesBothValuesBack)
{
    KelOwnerLink target;
    KelOwnerLink source;
    // Different numbers on the two links show which value the target holds at each step.
    target.ExchangeLink(11);
    source.ExchangeLink(22);
    target.SetCurrentContext(5);
    {
        // Without a third argument the guard lends the link and leaves the context at 5.
        KelAccessGuard guard(&target, &source);
        EXPECT_EQ(target.GetOwnerLink(), 22u);
        EXPECT_EQ(target.GetCurrentContext(), 5u);
    }
    EXPECT_EQ(target.GetOwnerLink(), 11u);
    {
        KelAccessGuard guard(&target, &source, 4);
        EXPECT_EQ(target.GetOwnerLink(), 22u);
        EXPECT_EQ(target.GetCurrentContext(), 4u);
        // The setter answers with the previous context, here the 4 that the guard installed.
        EXPECT_EQ(guard.SetCurrentContext(0), 4u);
        EXPECT_EQ(target.GetCurrentContext(), 0u);
    }
    // The end gives back the context of before the guard, not the one set through it.
    EXPECT_EQ(target.GetCurrentContext(), 5u);
    EXPECT_EQ(target.GetOwnerLink(), 11u);
    {
        KelAccessGuard guard(&target, &source, 4);
        guard.Restore();
        EXPECT_EQ(target.GetOwnerLink(), 11u);
        EXPECT_EQ(target.GetCurrentContext(), 5u);
        target.ExchangeLink(33);
        // After Restore the guard no longer acts on the target: the setter answers 0 and the
        // context stays 5.
        EXPECT_EQ(guard.SetCurrentContext(9), 0u);
        EXPECT_EQ(target.GetCurrentContext(), 5u);
    }
    EXPECT_EQ(target.GetOwnerLink(), 33u); // a restored guard does nothing at its end
    {
        // A null on either side turns the guard off, so the context 7 never reaches the target.
        KelAccessGuard nullSource(&target, nullptr, 7);
        KelAccessGuard nullTarget(nullptr, &source, 7);
        EXPECT_EQ(target.GetCurrentContext(), 5u);
        EXPECT_EQ(nullTarget.SetCurrentContext(1), 0u);
    }
    target.SetCurrentContext(kKelContextNone);
}

namespace {
class CountingBusySink : public KelBusyNoticeSink {
public:
    void PostBusyChanged() override { ++posts; }
    int posts = 0;
};
} // namespace

TEST(DataObject, BusyCountTellsTheMainWindowOfEveryChange)
{
    CountingBusySink sink;
    // Held by pointer so that the registry can go while the item still has a busy count.
    auto registry = std::make_unique<KelRegistryOverlay>();
    (*registry)->SetBusyNoticeSink(&sink);
    TestItem item(0, 0);
    EXPECT_EQ(item.AddBusy(), 1);
    EXPECT_EQ(item.AddBusy(), 2);
    EXPECT_EQ(item.ReleaseBusy(), 1);
    EXPECT_EQ(item.GetBusyCount(), 1);
    // Two additions and one release make three posts; reading the count posts nothing.
    EXPECT_EQ(sink.posts, 3);
    registry.reset();
    // The count still falls to 0 without the sink, and the number of posts stays at 3.
    EXPECT_EQ(item.ReleaseBusy(), 0);
    EXPECT_EQ(sink.posts, 3);
    EXPECT_TRUE(item.GetSecondFlag());
    EXPECT_TRUE(item.SetSecondFlag(false));
    EXPECT_FALSE(item.GetSecondFlag());
    EXPECT_FALSE(item.IsSelected());
}
