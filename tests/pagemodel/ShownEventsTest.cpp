// The events shown at a time, in real documents: the span with both ends, the order of events that
// start together, and the order the exchange sort leaves for equal keys.
#include "DocumentTestSupport.h"

#include "core/document/KelDocumentContent.h"
#include "editors/page/model/KelShownEvents.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelRectangleEvent.h"

#include <gtest/gtest.h>

namespace {

// Collects the events alive at a given time from a real document and checks which are listed and
// in what order. The fixture makes the document and finds its graphics track; tests add blocks and
// rectangles, then ask for the list at a time. Event times count from the start of the block, so
// the same moment can be reached from different blocks. The last test needs no document and sorts
// hand-made entries to fix the order of equal keys.
class ShownEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeNewDocument(root);
        track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
        ASSERT_NE(track, nullptr);
    }
    KelGraphicsBlock* AddBlock(std::uint32_t start, std::uint32_t length)
    {
        auto* block = new KelGraphicsBlock(&root, track, start, length);
        track->InsertEntrySorted(block, false);
        return block;
    }
    KelRectangleEvent* AddRect(KelGraphicsBlock* block, std::uint32_t time, std::uint32_t life,
                               std::uint32_t plane = 16)
    {
        auto* event = new KelRectangleEvent(&root, block);
        // The time is set before the insertion, because the sorted insert places the event by it.
        event->SetDisplayTime(time, false, nullptr);
        event->SetLifetime(life);
        event->SetDisplayPlane(plane);
        block->InsertEventSorted(event, false, false);
        return event;
    }
    std::vector<KelEvent*> Shown(std::int64_t time)
    {
        KelShownEventList list;
        // The list lives only for this call, so the event pointers are copied out and the entries
        // themselves are not returned.
        list.Collect(root, time);
        std::vector<KelEvent*> events;
        list.ForEach([&](KelShownEvent& entry) { events.push_back(entry.event); });
        return events;
    }

    KelTestRegistry registry{&KelRegisterDocumentContent};
    KelDataRoot root;
    KelGraphicsTrack* track = nullptr;
};

TEST_F(ShownEventsTest, BothEndsOfTheLifetimeAreShownAndNothingOutside)
{
    KelGraphicsBlock* block = AddBlock(1000, 5000);
    KelRectangleEvent* early = AddRect(block, 0, 500);
    // Starts at 1000 + 501 = 1501 and ends at 1501 + 500 = 2001, both included. The early one
    // covers 1000 to 1500, so the two never share a millisecond.
    KelRectangleEvent* later = AddRect(block, 501, 500);
    EXPECT_EQ(Shown(1500), (std::vector<KelEvent*>{early})) << "one that ends exactly now";
    EXPECT_EQ(Shown(1000), (std::vector<KelEvent*>{early}));
    EXPECT_EQ(Shown(1501), (std::vector<KelEvent*>{later})) << "one that starts 1 ms later";
    EXPECT_TRUE(Shown(999).empty());
    EXPECT_TRUE(KelIsEventAtTime(*later, 2001));
    EXPECT_FALSE(KelIsEventAtTime(*later, 2002));
}

TEST_F(ShownEventsTest, EventsStartingTogetherFollowTheirBlocksStartsThenTheBlockOrder)
{
    KelGraphicsBlock* first = AddBlock(1000, 5000);
    KelGraphicsBlock* second = AddBlock(0, 5000);
    KelRectangleEvent* a = AddRect(first, 0, 2000);     // starts at 1000
    KelRectangleEvent* b = AddRect(second, 1000, 2000); // starts at 1000 in the earlier block
    KelRectangleEvent* c = AddRect(second, 500, 2000);  // starts at 500
    KelRectangleEvent* hidden = AddRect(first, 100, 2000, 0);
    // The starts are 500 for c, 1000 for b and a, and 1100 for hidden. The tie is settled by the
    // blocks: b's begins at 0 and a's at 1000, although a's block was created first.
    EXPECT_EQ(Shown(1500), (std::vector<KelEvent*>{c, b, a, hidden}))
        << "plane 0 is listed; the list says nothing of drawing";
}

TEST(ShownEventOrder, TheExchangeSortDecidesTheOrderOfEqualKeys)
{
    // Two events with equal keys ahead of an earlier one: the exchange of the first with the third
    // puts the second in front of the first, where a stable sort would not.
    int first = 0;
    int second = 0;
    std::vector<KelShownEvent> entries(3);
    entries[0].start = 100;
    // The address of an int serves only to tell the entries apart; it must not be followed as an
    // event.
    entries[0].event = reinterpret_cast<KelEvent*>(&first);
    entries[1].start = 100;
    entries[1].event = reinterpret_cast<KelEvent*>(&second);
    entries[2].start = 50;
    KelTypedPtrList<KelShownEvent> list;
    // The list holds pointers into the vector, which therefore has its full size from the start
    // and must not grow while the list is used.
    for (KelShownEvent& e : entries) {
        list.Append(&e);
    }
    // The first and second are equal and stay. The first and third, 100 and 50, change places,
    // which gives 50, second, first. The last two are equal again and stay.
    KelPtrListSorter(list).Sort([](void* x, void* y) {
        return KelCompareShownEvents(*static_cast<KelShownEvent*>(x), *static_cast<KelShownEvent*>(y));
    });
    std::vector<std::uint32_t> starts;
    std::vector<KelEvent*> events;
    // Positions in this list start at 1, not 0.
    for (int i = 1; i <= 3; ++i) {
        KelShownEvent* at = nullptr;
        ASSERT_TRUE(list.GetAt(i, at));
        starts.push_back(at->start);
        events.push_back(at->event);
    }
    EXPECT_EQ(starts, (std::vector<std::uint32_t>{50, 100, 100}));
    EXPECT_EQ(events[1], reinterpret_cast<KelEvent*>(&second));
    EXPECT_EQ(events[2], reinterpret_cast<KelEvent*>(&first));
}

} // namespace
