/*
 * Checks how recorded changes are grouped, undone and redone on a document root, and how track
 * numbers are claimed and given back. The fixture tests build their starting objects unrecorded,
 * then make recorded changes inside a KelUndoScope whose closing brace ends the step. Undo and
 * Redo follow, and the outcome is read from the written state, the group counts, the hints the
 * document received and the messages shown. Removed objects stay reachable through the tests'
 * plain pointers, because the undo records keep them until the stacks are cleared.
 */
#include "DocTestObjects.h"

#include "core/KelUndoScope.h"
#include "resources/strings/KelMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

namespace {

class UndoFixture : public ::testing::Test {
protected:
    // The track is added unrecorded, so each test starts with empty stacks. The fixture deletes
    // nothing itself once the root has the track.
    UndoFixture()
    {
        root.SetDocument(&document);
        track = new TestTrack(&root, kKelTrackTypeGraphics);
        root.AddTrackTail(track, false);
    }

    TestEntry* AddEntry(std::uint32_t start, const std::string& name = "")
    {
        auto* entry = new TestEntry(&root, nullptr, start, 3000);
        // The name is written to the field before insertion, and the insertion is unrecorded, so
        // the helper leaves nothing to undo.
        entry->m_name = name;
        track->InsertEntrySorted(entry, false);
        return entry;
    }

    std::vector<std::uint8_t> State() const { return WriteTracks(root); }

    TestMakers makers;
    TestDocument document;
    // Declared after the makers and the document, and so destroyed before them.
    TestRoot root;
    TestTrack* track;
};

} // namespace

TEST_F(UndoFixture, StepThatChangesNothingLeavesNoGroup)
{
    {
        KelUndoScope step(root, 25028);
    }
    EXPECT_FALSE(root.HasGroups(kKelUndoStack));
    // Drops earlier hints, so that the check below sees only what Undo and Redo send.
    document.hints.clear();
    const auto before = State();
    root.Undo();
    root.Redo();
    EXPECT_TRUE(document.hints.empty()); // an empty stack is replayed without telling anyone
    EXPECT_EQ(State(), before);
}

TEST_F(UndoFixture, ThreeUndosAndOneRedoRestoreTheNewestUndoneStep)
{
    // states[n] is the state after n steps, with states[0] taken before the first.
    std::vector<std::vector<std::uint8_t>> states{State()};
    TestEntry* entry = nullptr;
    {
        KelUndoScope step(root, 25028);
        entry = new TestEntry(&root, nullptr, 100, 3000);
        track->InsertEntrySorted(entry, true);
    }
    states.push_back(State());
    {
        KelUndoScope step(root, 25028);
        entry->SetName("Opening");
    }
    states.push_back(State());
    {
        KelUndoScope step(root, 25028);
        track->InsertItemSorted(new TestItem(40, 7), true);
    }
    states.push_back(State());
    for (int undone = 1; undone <= 3; ++undone) {
        root.Undo();
        // The first Undo leads back to states[2], the third to states[0].
        EXPECT_EQ(State(), states[3 - undone]) << undone;
    }
    EXPECT_FALSE(root.HasGroups(kKelUndoStack));
    EXPECT_EQ(root.GetGroupCount(kKelRedoStack), 3u);

    // The newest undone step is the first one made, so this leads to states[1]. The other two
    // waiting groups are dropped, which takes the redo stack from 3 groups to 0 while the undo
    // stack gains 1.
    root.Redo();
    EXPECT_EQ(State(), states[1]);
    EXPECT_FALSE(root.HasGroups(kKelRedoStack));
    EXPECT_EQ(root.GetGroupCount(kKelUndoStack), 1u);
    document.hints.clear();
    root.Redo();
    EXPECT_EQ(State(), states[1]);
    EXPECT_TRUE(document.hints.empty());
    EXPECT_EQ(root.GetGroupCount(kKelUndoStack), 1u);
}

TEST_F(UndoFixture, ChangingOneObjectTwiceRestoresTheStateBeforeTheFirstChange)
{
    TestEntry* a = AddEntry(100, "A");
    TestEntry* b = AddEntry(200, "B");
    auto* item = new TestItem(10, 1);
    track->InsertItemSorted(item, false);
    track->InsertItemSorted(new TestItem(20, 2), false);
    const auto before = State();
    {
        KelUndoScope step(root, 25028);
        a->SetName("first");
        a->SetName("second");
        // The start goes from 100 to 300, past b at 200, and then to 150, in front of b again. The
        // undo must bring back 100, not the 300 in between.
        a->SetStartTime(300); // moves behind b
        a->SetStartTime(150);
        b->SetEvents({1});
        b->SetEvents({1, 2});
        item->SetValue(5);
        item->SetTime(30);
        item->SetValue(6);
        item->SetTime(5);
    }
    // Ten calls leave five records: a's name, a's start time, b's events, the item's value and the
    // item's time. A second call of the same kind adds no record, so the old value kept is the one
    // before the step.
    EXPECT_EQ(root.GetNewestGroup(kKelUndoStack)->size(), 5u); // one record per object and kind
    const auto after = State();
    root.Undo();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(a->m_name, "A");
    EXPECT_EQ(track->GetEntryAt(0), a);
    root.Redo();
    EXPECT_EQ(State(), after);
}

TEST_F(UndoFixture, ReplayEndsWithTheReplayAndRefreshHintsInContextNone)
{
    TestEntry* entry = AddEntry(0);
    {
        KelUndoScope step(root, 25028);
        entry->SetName("x");
    }
    KelOwnerLink context;
    // A context other than none is made current, so that the checks show both that the refresh
    // goes out in context none and that the replay puts 7 back.
    context.SetCurrentContext(7);
    document.hints.clear();
    root.Undo();
    // Must stop the test on failure, since the lines below index the last two hints.
    ASSERT_GE(document.hints.size(), 2u);
    const RecordedHint& done = document.hints[document.hints.size() - 2];
    const RecordedHint& refresh = document.hints.back();
    EXPECT_EQ(done.code, kKelHintReplayDone);
    EXPECT_EQ(done.root, &root);
    EXPECT_EQ(refresh.code, kKelHintRefreshAll);
    EXPECT_EQ(refresh.root, &root);
    EXPECT_EQ(refresh.context, kKelContextNone);
    EXPECT_EQ(context.GetCurrentContext(), 7u);
    // Put back by hand, so that 7 is not left behind for a later test.
    context.SetCurrentContext(kKelContextNone);
}

TEST_F(UndoFixture, ReplayHoldsTheLockThroughout)
{
    TestEntry* entry = AddEntry(0);
    {
        KelUndoScope step(root, 25028);
        entry->SetName("x");
    }
    bool lockedElsewhere = true;
    // Runs in the middle of the replay, when the entry is restored.
    entry->m_onRestore = [&] {
        // The probe needs a thread of its own. The replaying thread already holds the lock, so its
        // own try_lock would say nothing about whether others are kept out.
        std::thread probe([&] {
            lockedElsewhere = !root.GetLock().try_lock();
            // If the probe did get the lock, it must release it on the same thread before it ends.
            if (!lockedElsewhere) {
                root.GetLock().unlock();
            }
        });
        // Joining here makes the result final before the replay goes on, and keeps the captured
        // locals alive for the thread.
        probe.join();
    };
    root.Undo();
    EXPECT_TRUE(lockedElsewhere);
    EXPECT_TRUE(root.GetLock().try_lock()); // and gives it back
    root.GetLock().unlock();
}

TEST_F(UndoFixture, FailedReplayReportsKeepsTheRestAndRefreshesTheViews)
{
    TestEntry* a = AddEntry(0, "A");
    TestEntry* b = AddEntry(10, "B");
    TestEntry* c = AddEntry(20, "C");
    const auto before = State();
    {
        KelUndoScope step(root, 25028);
        a->SetEvents({1});
        b->SetEvents({2});
        c->SetEvents({3});
    }
    // Records are replayed newest first, so c is restored, b fails and a is not reached.
    b->m_failRestore = true;
    KelMessageRecorder messages;
    document.hints.clear();
    root.Undo();
    // The message carries the id that the scope was opened with.
    ASSERT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25028}));
    EXPECT_EQ(messages.Messages()[0].icon, KelMsgIcon::Error);
    EXPECT_TRUE(c->m_events.empty()); // replayed before the failure
    EXPECT_EQ(b->m_events, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(a->m_events, (std::vector<std::uint32_t>{1}));
    ASSERT_EQ(root.GetGroupCount(kKelUndoStack), 1u);
    // Only c's record is used up. Those of b and a stay in the group, so a later Undo can take up
    // where this one stopped.
    EXPECT_EQ(root.GetNewestGroup(kKelUndoStack)->size(), 2u);
    ASSERT_FALSE(document.hints.empty());
    EXPECT_EQ(document.hints.back().code, kKelHintRefreshAll);
    const std::vector<std::uint32_t> codes = document.Codes();
    // A failed replay still refreshes the views but does not announce itself as done.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kKelHintReplayDone), 0);
    EXPECT_TRUE(root.GetLock().try_lock());
    root.GetLock().unlock();

    b->m_failRestore = false;
    // Replays the two remaining records. Together with c, restored by the first attempt, this
    // gives the full state before the step.
    root.Undo();
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(root.HasGroups(kKelUndoStack));
}

TEST_F(UndoFixture, RemovedTrackComesBackAfterItsPredecessorWithItsNumberOrTheFirstFree)
{
    auto addScore = [&](bool head) {
        auto* score = new TestTrack(&root, kKelTrackTypeScore);
        score->SetTrackNumber(root.AllocateTrackNumber(kKelTrackTypeScore));
        head ? root.AddTrackHead(score, false) : root.AddTrackTail(score, false);
        return score;
    };
    TestTrack* first = addScore(true);   // number 0, at the head
    TestTrack* second = addScore(false); // number 1, after the graphics track
    {
        KelUndoScope step(root, 25028);
        // The order is first, graphics track, second, so the record for `second` names the
        // graphics track as predecessor. `first` was at the head and has none.
        root.RemoveTrack(second, true);
        root.RemoveTrack(first, true);
    }
    EXPECT_EQ(root.GetTrackCount(), 1);
    EXPECT_FALSE(root.IsTrackNumberUsed(kKelTrackTypeScore, 0));
    // Number 0 is taken meanwhile, and the graphics track that stood before `second` is gone.
    ASSERT_EQ(root.ClaimTrackNumber(kKelTrackTypeScore, 0), 0);
    // Removed without a record, so Undo cannot bring it back and the count ends at 2.
    root.RemoveTrack(track, false);
    root.Undo();
    ASSERT_EQ(root.GetTrackCount(), 2);
    EXPECT_EQ(root.GetTrack(0), first);
    // With its predecessor gone, `second` still comes back, behind `first`.
    EXPECT_EQ(root.GetTrack(1), second);
    // Newest first: `first` finds its 0 taken and gets 1, which leaves `second` the next free one.
    EXPECT_EQ(first->GetTrackNumber(), 1);
    EXPECT_EQ(second->GetTrackNumber(), 2);
    EXPECT_TRUE(root.IsTrackNumberUsed(kKelTrackTypeScore, 2));
}

TEST_F(UndoFixture, RemovedTrackKeepsItsNumberWhenNoneIsFree)
{
    auto* score = new TestTrack(&root, kKelTrackTypeScore);
    score->SetTrackNumber(root.AllocateTrackNumber(kKelTrackTypeScore));
    root.AddTrackTail(score, false);
    {
        KelUndoScope step(root, 25028);
        root.RemoveTrack(score, true);
    }
    // Takes all 255 numbers, including the 0 that the removal has just freed.
    for (int number = 0; number < 255; ++number) {
        ASSERT_EQ(root.ClaimTrackNumber(kKelTrackTypeScore, number), number);
    }
    KelMessageRecorder messages;
    root.Undo();
    ASSERT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25032}));
    EXPECT_EQ(messages.Messages()[0].text, "No more Score tracks can be created. ");
    EXPECT_EQ(messages.Messages()[0].icon, KelMsgIcon::Error);
    // Running out of numbers does not stop the replay. The track returns behind the graphics track
    // with its old 0, although that number is claimed elsewhere.
    EXPECT_EQ(root.GetTrack(1), score);
    EXPECT_EQ(score->GetTrackNumber(), 0);
}

TEST(TrackNumbers, ClaimReleaseAndAllocateByType)
{
    TestRoot root;
    KelMessageRecorder messages;
    EXPECT_EQ(root.ClaimTrackNumber(kKelTrackTypeScore, 254), 254);
    EXPECT_EQ(root.ClaimTrackNumber(kKelTrackTypeScore, 254), -1);
    EXPECT_TRUE(root.IsTrackNumberUsed(kKelTrackTypeScore, 254));
    // Valid numbers run from 0 to 254. Both neighbours of that range are refused with -1.
    EXPECT_EQ(root.ClaimTrackNumber(kKelTrackTypeScore, 255), -1);
    EXPECT_EQ(root.ClaimTrackNumber(kKelTrackTypeScore, -1), -1);
    // Master has a single number, so asking for 17 gives 0 and a second claim fails whatever
    // number it names.
    EXPECT_EQ(root.ClaimTrackNumber(kKelTrackTypeMaster, 17), 0);
    EXPECT_EQ(root.ClaimTrackNumber(kKelTrackTypeMaster, 3), -1);
    EXPECT_EQ(root.ClaimTrackNumber(0x12345, 0), -1);
    // An unknown type counts as used, which agrees with its claims being refused.
    EXPECT_TRUE(root.IsTrackNumberUsed(0x12345, 0));
    root.ReleaseTrackNumber(kKelTrackTypeScore, 254);
    // Releasing a number out of range has no effect.
    root.ReleaseTrackNumber(kKelTrackTypeScore, 999);
    EXPECT_FALSE(root.IsTrackNumberUsed(kKelTrackTypeScore, 254));

    EXPECT_EQ(root.AllocateTrackNumber(kKelTrackTypeGraphics), 0);
    // Allocation has one number to give for Graphics and one for AAC, while Audio goes on to 1.
    EXPECT_EQ(root.AllocateTrackNumber(kKelTrackTypeGraphics), -1);
    EXPECT_EQ(root.AllocateTrackNumber(kKelTrackTypeAac), 0);
    EXPECT_EQ(root.AllocateTrackNumber(kKelTrackTypeAac), -1);
    EXPECT_EQ(root.AllocateTrackNumber(kKelTrackTypeAudio), 0);
    EXPECT_EQ(root.AllocateTrackNumber(kKelTrackTypeAudio), 1);
    EXPECT_EQ(root.AllocateTrackNumber(0x12345), -1);
    // Only the two exhausted allocations report. Refused claims and the unknown type return -1
    // silently.
    EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25032, 25032}));
    EXPECT_EQ(messages.Messages()[0].text, "No more Graphics tracks can be created. ");
    EXPECT_EQ(messages.Messages()[1].text, "No more AAC tracks can be created. ");
}

TEST_F(UndoFixture, ReinsertedGraphicsObjectsFollowTheVisiblePlanesAndLoseOrphans)
{
    TestEntry* entry = AddEntry(0);
    auto* hidden = new TestItem(10, 1);
    hidden->m_plane = 16;
    auto* scoreItem = new TestItem(20, 2, 4);
    track->AddItemTail(hidden, false);
    track->AddItemTail(scoreItem, false);
    {
        KelUndoScope step(root, 25028);
        track->DeleteEntryByPointer(entry, true);
        track->RemoveItem(hidden, true);
        track->RemoveItem(scoreItem, true);
    }
    // The mask changes after the removal, so the hidden item must be filtered by the mask in force
    // when it is reinserted.
    root.SetPlaneMask(0b101); // plane 16 hidden
    root.Undo();
    EXPECT_EQ(entry->m_orphanChecks, 1);
    EXPECT_EQ(hidden->m_planeFilters, 1);
    EXPECT_FALSE(hidden->GetSecondFlag());
    // The item built with 4 is put back without being filtered by plane.
    EXPECT_EQ(scoreItem->m_planeFilters, 0);
    EXPECT_EQ(track->GetItemCount(), 2);
}

TEST_F(UndoFixture, ColourSettingIsRestoredOnlyOnGraphicsTracks)
{
    auto* score = new TestTrack(&root, kKelTrackTypeScore);
    root.AddTrackTail(score, false);
    // Set directly in the fields, so these are the old colours that the step records.
    track->m_color = 0x111111;
    score->m_color = 0x222222;
    {
        KelUndoScope step(root, 25028);
        track->SetColorSetting(0x333333, true);
        score->SetColorSetting(0x444444, true);
    }
    root.Undo();
    EXPECT_EQ(track->m_color, 0x111111u);
    // The score track's change is passed over by the replay and keeps its new colour.
    EXPECT_EQ(score->m_color, 0x444444u);
    root.Redo();
    EXPECT_EQ(track->m_color, 0x333333u);
}

TEST_F(UndoFixture, RemovedObjectsLiveInTheirRecordsUntilTheStacksAreCleared)
{
    AddEntry(0);
    track->AddItemTail(new TestItem(0, 0), false);
    {
        KelUndoScope step(root, 25028);
        track->DeleteEntryAt(0, true);
        track->RemoveItem(track->GetFirstItem(), true);
        // The entry and the item have already left the track, so each of the three removed objects
        // is held by its own record.
        root.RemoveTrack(track, true);
    }
    EXPECT_EQ(root.GetTrackCount(), 0);
    root.Clear(0); // the sanitizer build reports a leak or a double free here
    EXPECT_FALSE(root.HasGroups(kKelUndoStack));
}
