// A track filled in time order through AppendItemsInOrder (the load's path) against the same items put
// in one by one with InsertItemSorted: events of generated sequences, whose zero durations give equal
// times and whose long ones wrap the times around (an item earlier than the last), on empty and already
// filled tracks, in runs of 1 to 17 items, without a data root, with one whose document records every
// hint and with one whose hints are held. Order, owner links, track links, busy and selection state, the
// hints with what a view could read while each arrives, and the modified mark must agree both ways.

#include "ScoreGeneratedSequence.h"
#include "ScoreTestSupport.h"

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentHost.h"
#include "core/KelViewHint.h"
#include "sound/KelMidiSeqIterator.h"
#include "sound/KelScoreEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace {

// What a view could read when a hint arrives, items named by the order they were made in.
struct SeenHint {
    std::uint32_t code;
    int item;
    int index;
    KelLinkValue link;
    std::uint32_t context;
    int count;
    bool attached;
    bool operator==(const SeenHint&) const = default;
};

class RecordingDocument : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint& hint) override
    {
        const KelTrackItem* item = hint.GetItem();
        const KelTrack* track = item != nullptr ? item->GetTrack() : nullptr;
        const auto ordinal = item != nullptr ? ordinals.find(item) : ordinals.end();
        seen.push_back({hint.GetCode(), ordinal != ordinals.end() ? ordinal->second : -1, hint.GetValue(),
                        item != nullptr ? item->GetOwnerLink() : 0,
                        item != nullptr ? item->GetCurrentContext() : 0,
                        track != nullptr ? track->GetItemCount() : -1, track != nullptr});
    }
    void SetModifiedFlag(bool modified) override { marks.push_back(modified); }

    std::map<const KelTrackItem*, int> ordinals;
    std::vector<SeenHint> seen;
    std::vector<bool> marks;
};

class RecordingRoot : public KelDataRoot {
public:
    RecordingRoot() { SetDocument(&document); }
    RecordingDocument document;
};

// The sequence's events with the times a track gives them (4 ms a tick; every ninth 40 ms early), each with
// an owner link of its own, every seventh selected.
std::vector<std::unique_ptr<KelScoreEvent>> MakeEvents(const Bytes& sequence)
{
    std::vector<std::unique_ptr<KelScoreEvent>> out;
    KelMidiSeqIterator it(sequence.data(), static_cast<std::int32_t>(sequence.size()), 2);
    std::uint32_t time = 0;
    while (!it.AtEnd()) {
        time += static_cast<std::uint32_t>(it.GetDuration()) * 4;
        // Now and then one earlier than the last, as an unsorted stored run would give.
        const std::uint32_t given = out.size() % 9 == 5 && time >= 40 ? time - 40 : time;
        auto event = std::make_unique<KelScoreEvent>(given, it);
        event->ExchangeLink(0x1000 + out.size());
        event->SetSelected(out.size() % 7 == 3);
        out.push_back(std::move(event));
        if (!it.Next()) {
            break;
        }
    }
    return out;
}

struct Filled {
    std::vector<int> order;
    std::vector<KelLinkValue> links;
    std::vector<bool> selected;
    std::vector<std::int32_t> busy;
    bool attached = true;
    std::vector<SeenHint> seen;
    std::vector<bool> marks;
};

enum class Watch { kNoRoot, kAnnouncing, kHeld };

// A run of 0 puts every item in with InsertItemSorted.
Filled Fill(const Bytes& sequence, int prefilled, Watch watch, int run)
{
    RecordingRoot root;
    KelViewHintHold hold(watch == Watch::kHeld ? &root : nullptr);
    KelScoreTrack track(watch == Watch::kNoRoot ? nullptr : &root);
    track.SetTrackNumber(6);
    track.ExchangeLink(0x77);
    std::vector<std::unique_ptr<KelScoreEvent>> events = MakeEvents(sequence);
    for (std::size_t i = 0; i < events.size(); ++i) {
        root.document.ordinals[events[i].get()] = static_cast<int>(i);
    }
    // Appended in runs of `run` items.
    std::vector<KelTrackItem*> items;
    for (std::size_t i = 0; i < events.size(); ++i) {
        KelScoreEvent* event = events[i].release();
        if (static_cast<int>(i) < prefilled || run == 0) {
            track.InsertItemSorted(event, false);
        } else {
            items.push_back(event);
        }
    }
    for (std::size_t at = 0; at < items.size(); at += static_cast<std::size_t>(run)) {
        const std::size_t n = std::min(items.size() - at, static_cast<std::size_t>(run));
        track.AppendItemsInOrder(std::span<KelTrackItem* const>(items.data() + at, n));
    }
    Filled out;
    for (const KelTrackItem* item : track.GetItems()) {
        out.order.push_back(root.document.ordinals.at(item));
        out.links.push_back(item->GetOwnerLink());
        out.selected.push_back(item->IsSelected());
        out.busy.push_back(item->GetBusyCount());
        out.attached = out.attached && item->GetTrack() == &track;
    }
    out.seen = root.document.seen;
    out.marks = root.document.marks;
    return out;
}

TEST(ScoreItemAppend, AppendingInOrderGivesWhatSortedInsertionGives)
{
    std::mt19937 rng(23);
    int wrapped = 0;
    for (int round = 0; round < 120; ++round) {
        const Bytes sequence = GeneratedSequence(rng, 1 + static_cast<int>(rng() % 80));
        const int prefilled = round % 3 == 0 ? 0 : static_cast<int>(rng() % 6);
        for (const Watch watch : {Watch::kNoRoot, Watch::kAnnouncing, Watch::kHeld}) {
            SCOPED_TRACE(testing::Message() << "round " << round << " watch " << static_cast<int>(watch));
            const Filled sorted = Fill(sequence, prefilled, watch, 0);
            const Filled appended = Fill(sequence, prefilled, watch, 1 + round % 17);
            EXPECT_EQ(appended.order, sorted.order);
            EXPECT_EQ(appended.links, sorted.links);
            EXPECT_EQ(appended.selected, sorted.selected);
            EXPECT_EQ(appended.busy, sorted.busy);
            EXPECT_TRUE(appended.attached);
            EXPECT_TRUE(sorted.attached);
            EXPECT_EQ(appended.seen, sorted.seen);
            EXPECT_EQ(sorted.seen.size(), watch == Watch::kAnnouncing ? sorted.order.size() : 0u);
            if (watch == Watch::kHeld) {
                // Held hints: one mark a run instead of one an item, and the document ends modified.
                EXPECT_EQ(appended.marks.empty(), sorted.marks.empty());
                EXPECT_EQ(std::count(appended.marks.begin(), appended.marks.end(), false), 0);
                EXPECT_LE(appended.marks.size(), sorted.marks.size());
            } else {
                EXPECT_EQ(appended.marks, sorted.marks);
            }
            for (std::size_t i = 1; i < sorted.order.size(); ++i) {
                wrapped += sorted.order[i] < sorted.order[i - 1] ? 1 : 0;
            }
        }
    }
    // The sequences did give items earlier than the last.
    EXPECT_GT(wrapped, 0);
}

// SetTrackData of one chunk on a track without a data root (appended) and on one with a recording root
// (one by one): the same events in the same order, each linked to its track.
TEST(ScoreItemAppend, LoadWithoutRootGivesTheEventsOfALoadWithOne)
{
    std::mt19937 rng(2323);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const int format = 2 + round % 2;
        const Bytes chunk = ScoreChunk(6, ScoreBody(format, {SubChunk("Mtsq", GeneratedSequence(rng, 60))}));
        KelScoreTrack loose(nullptr);
        loose.SetTrackNumber(6);
        RecordingRoot root;
        KelScoreTrack rooted(&root);
        rooted.SetTrackNumber(6);
        ASSERT_EQ(loose.SetTrackData(chunk), rooted.SetTrackData(chunk));
        ASSERT_EQ(loose.GetItemCount(), rooted.GetItemCount());
        EXPECT_EQ(root.document.seen.size(), static_cast<std::size_t>(rooted.GetItemCount()));
        auto other = rooted.GetItems().begin();
        for (const KelTrackItem* item : loose.GetItems()) {
            const auto* a = KelAsScoreEvent(item);
            const auto* b = KelAsScoreEvent(*other++);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(a->GetTime(), b->GetTime());
            EXPECT_EQ(a->GetType(), b->GetType());
            EXPECT_EQ(Bytes(a->GetBytes().begin(), a->GetBytes().end()),
                      Bytes(b->GetBytes().begin(), b->GetBytes().end()));
            EXPECT_EQ(a->GetOwnerLink(), b->GetOwnerLink());
            EXPECT_EQ(a->GetTrack(), &loose);
            EXPECT_EQ(b->GetTrack(), &rooted);
        }

        // Read back from its record under a document, the events come without a hint each.
        KelArchive out;
        ASSERT_TRUE(rooted.Write(out));
        RecordingRoot reading;
        KelScoreTrack back(&reading);
        KelArchive in(out.GetBytes());
        ASSERT_TRUE(back.Read(in));
        EXPECT_EQ(back.GetItemCount(), rooted.GetItemCount());
        EXPECT_TRUE(reading.document.seen.empty());
        auto read = back.GetItems().begin();
        for (const KelTrackItem* item : rooted.GetItems()) {
            EXPECT_EQ((*read)->GetTime(), item->GetTime());
            EXPECT_EQ((*read)->GetTrack(), &back);
            ++read;
        }
    }
}

} // namespace
