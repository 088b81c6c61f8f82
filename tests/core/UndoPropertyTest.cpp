// Random steps of every kind of change, then the steps undone one by one: each Undo must give back the
// state before its step exactly, a Redo right after it the state after the step, and the bottom of the
// stack the starting state. States are compared by the written records and the track-number flags.

#include "DocTestObjects.h"

#include "core/KelUndoScope.h"
#include "resources/strings/KelMessages.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Turns a seed into a repeatable run of edits on its own root. The test alternates RandomStep()
// and State(), and reads the stacks through Root(). A seed repeats only with the same standard
// library, since uniform_int_distribution may map the generator's output differently elsewhere.
class RandomEditor {
public:
    explicit RandomEditor(unsigned seed) : m_random(seed)
    {
        m_root.SetDocument(&m_document);
        for (int i = 0; i < 2; ++i) {
            // Added unrecorded, so the undo stack starts empty and two tracks are the state at its
            // bottom.
            m_root.AddTrackTail(NewTrack(), false);
        }
    }

    std::vector<std::uint8_t> State() const
    {
        std::vector<std::uint8_t> state = WriteTracks(m_root);
        // One flag for each number from 0 to 254, so a number left claimed after an undo, or lost
        // by a redo, shows as a difference. Graphics is enough because NewTrack() makes no other
        // type.
        for (int number = 0; number < 255; ++number) {
            state.push_back(m_root.IsTrackNumberUsed(kKelTrackTypeGraphics, number) ? 1 : 0);
        }
        return state;
    }

    void RandomStep()
    {
        KelUndoScope step(m_root, 25028);
        // Gives 0 to 4 changes. A step may therefore record nothing, and the test has to expect
        // that no group appears.
        const int changes = Pick(5);
        for (int i = 0; i < changes; ++i) {
            RandomChange();
            m_document.hints.clear();
        }
    }

    TestRoot& Root() { return m_root; }

private:
    // The bounds are inclusive, so Pick(5) gives 0 to 4. The count must be at least 1, as an upper
    // bound below 0 is not a valid range.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    // Few distinct times, so equal start times and equal item times are common.
    std::uint32_t Time() { return static_cast<std::uint32_t>(Pick(4) * 50); }

    TestTrack* NewTrack()
    {
        auto* track = new TestTrack(&m_root, kKelTrackTypeGraphics);
        // Claimed numbers count up and are not asked for twice. Two initial tracks and 8 steps of
        // at most 4 changes ask for 34 at most, well below the limit of 255.
        track->SetTrackNumber(m_root.ClaimTrackNumber(kKelTrackTypeGraphics, m_nextNumber++));
        return track;
    }

    TestTrack* AnyTrack()
    {
        if (m_root.GetTrackCount() == 0) {
            return nullptr;
        }
        return static_cast<TestTrack*>(m_root.GetTrack(Pick(m_root.GetTrackCount())));
    }

    void RandomChange()
    {
        TestTrack* track = AnyTrack();
        const int kind = Pick(13);
        // An earlier change may have removed the last track, and then whatever kind was drawn
        // becomes an added track.
        if (!track || kind == 0) {
            TestTrack* added = NewTrack();
            switch (Pick(3)) {
            case 0:
                m_root.AddTrackHead(added, true);
                break;
            case 1:
                m_root.AddTrackTail(added, true);
                break;
            default:
                // Inserting after an index needs a track to stand after, and Pick() needs a count
                // above 0, so an empty root gets a plain tail add.
                m_root.GetTrackCount() > 0
                    ? m_root.InsertTrackAfterIndex(Pick(m_root.GetTrackCount()), added, true)
                    : m_root.AddTrackTail(added, true);
            }
            return;
        }
        // An empty track still gives Pick() a valid count of 1 and asks for index 0. The cases
        // below check for the null this may yield.
        auto* entry = static_cast<TestEntry*>(track->GetEntryAt(Pick(std::max(1, track->GetEntryCount()))));
        auto* item = static_cast<TestItem*>(track->GetItemAt(Pick(std::max(1, track->GetItemCount()))));
        switch (kind) {
        case 1:
            // Only one draw in four removes the track, so tracks last long enough to gather
            // entries and items.
            if (Pick(4) == 0) {
                m_root.RemoveTrack(track, true);
            }
            break;
        case 2: {
            auto* added = new TestEntry(&m_root, nullptr, Time(), 3000);
            added->m_name = "E" + std::to_string(m_nextName++);
            if (Pick(2) == 0 || !entry) {
                track->InsertEntrySorted(added, true);
            } else if (Pick(2) == 0) {
                track->AddEntryHead(added, true);
            } else {
                track->InsertEntryAfterEntry(entry, added, true);
            }
            break;
        }
        case 3:
            if (entry) {
                track->DeleteEntryByPointer(entry, true);
            }
            break;
        case 4:
            if (entry) {
                Pick(2) == 0 ? entry->SetName("N" + std::to_string(m_nextName++))
                             : entry->SetLength(1000 + static_cast<std::uint32_t>(Pick(5)));
            }
            break;
        case 5:
            if (entry) {
                // A new start time can also move the entry among its neighbours, so undo has to
                // restore its place as well as its time.
                entry->SetStartTime(Time());
            }
            break;
        case 6:
            if (entry) {
                // Edits a copy, because writing to m_events directly would bypass SetEvents() and
                // leave no record.
                std::vector<std::uint32_t> events = entry->m_events;
                events.push_back(static_cast<std::uint32_t>(m_nextName++));
                entry->SetEvents(events);
            }
            break;
        case 7: {
            auto* added = new TestItem(Time(), static_cast<std::uint32_t>(m_nextName++));
            Pick(2) == 0 ? track->InsertItemSorted(added, true) : track->AddItemTail(added, true);
            break;
        }
        case 8:
            if (item) {
                track->RemoveItem(item, true);
            }
            break;
        case 9:
            if (item) {
                item->SetValue(static_cast<std::uint32_t>(m_nextName++));
            }
            break;
        case 10:
        case 11:
            if (item) {
                item->SetTime(Time());
            }
            break;
        default:
            track->SetColorSetting(static_cast<std::uint32_t>(m_nextName++), true);
        }
    }

    std::mt19937 m_random;
    // Makers and document are declared before the root, so they are destroyed after it.
    TestMakers m_makers;
    TestDocument m_document;
    TestRoot m_root;
    int m_nextNumber = 0;
    // Shared by names, events, item values and colours, so that a wrongly restored value is not
    // mistaken for an earlier one.
    int m_nextName = 0;
};

} // namespace

TEST(UndoProperty, RandomStepsUndoAndRedoExactly)
{
    KelMessageRecorder messages;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        RandomEditor editor(seed);
        TestRoot& root = editor.Root();
        // states[n] is the state with n groups on the undo stack.
        std::vector<std::vector<std::uint8_t>> states{editor.State()};
        for (int step = 0; step < 8; ++step) {
            const std::size_t groups = root.GetGroupCount(kKelUndoStack);
            editor.RandomStep();
            // A new group means that the step recorded something. Without one, the state must
            // equal the last one kept.
            if (root.GetGroupCount(kKelUndoStack) != groups) {
                states.push_back(editor.State());
            } else {
                ASSERT_EQ(editor.State(), states.back()) << "a change went unrecorded";
            }
        }
        ASSERT_EQ(root.GetGroupCount(kKelUndoStack), states.size() - 1);
        for (std::size_t level = states.size() - 1; level > 0; --level) {
            SCOPED_TRACE(level);
            root.Undo();
            ASSERT_EQ(editor.State(), states[level - 1]);
            root.Redo();
            ASSERT_EQ(editor.State(), states[level]);
            root.Undo();
            ASSERT_EQ(editor.State(), states[level - 1]);
        }
        ASSERT_FALSE(root.HasGroups(kKelUndoStack));
        // If all eight steps were empty, there is nothing to redo and no states[1].
        if (states.size() > 1) {
            root.Redo();
            ASSERT_EQ(editor.State(), states[1]);
            // One Redo replays the newest undone group and discards the older ones waiting behind
            // it.
            ASSERT_FALSE(root.HasGroups(kKelRedoStack));
        }
    }
    EXPECT_TRUE(messages.Ids().empty());
}
