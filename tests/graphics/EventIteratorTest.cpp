/*
 * Checks the iterators that pick out events of one block, events across the blocks of a track and
 * entries of a track, and the filter that turns a plane mask into an entry's second flag. The
 * iterator tests fill a GfxDocumentFixture with known type codes and compare the returned pointers
 * with those put in. The helpers hand ownership to the track or block and return a raw pointer for
 * that comparison, so it is good only while the fixture lives.
 */
#include "GfxTestObjects.h"

#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelControlEvent.h"
#include "graphics/KelEventIterators.h"

#include <gtest/gtest.h>

namespace {

// A graphics entry of a control kind other than the backdrop colour.
class OtherEntry : public KelControlEventObject {
public:
    explicit OtherEntry(std::uint32_t kind) : KelControlEventObject(kind) {}
    std::unique_ptr<KelTrackItem> Clone() const override { return std::make_unique<OtherEntry>(*this); }
    // The leading 1, 1 let the unfiltered KelEntryIterator below return this entry, while
    // ScoreLikeEntry with 4, 2 is passed over.
    KelFlagWords GetFlagWords() const override { return {1, 1, GetControlKind()}; }
};

// A score-track-like entry reporting category 4, group 2 and its event type.
class ScoreLikeEntry : public KelEventObject {
public:
    explicit ScoreLikeEntry(std::uint32_t type) : KelEventObject(4), m_type(type) {}
    std::unique_ptr<KelTrackItem> Clone() const override { return std::make_unique<ScoreLikeEntry>(*this); }
    KelFlagWords GetFlagWords() const override { return {4, 2, m_type}; }

private:
    std::uint32_t m_type;
};

KelGraphicsBlock* AddIteratedBlock(GfxDocumentFixture& doc, std::uint32_t start)
{
    auto block = std::make_unique<KelGraphicsBlock>(&doc.root, doc.track, start, 3000);
    KelGraphicsBlock* raw = block.get();
    doc.track->AddEntryTail(block.release(), false);
    return raw;
}

StandInEvent* AddEventTo(GfxDocumentFixture& doc, KelBlock* block, std::uint32_t typeCode)
{
    auto event = std::make_unique<StandInEvent>(&doc.root, block, typeCode);
    StandInEvent* raw = event.get();
    block->AddEventTail(event.release(), false);
    return raw;
}

TEST(EventFilterIterator, MatchesClassAndKindAndOptionallySelection)
{
    GfxDocumentFixture doc;
    StandInEvent* first = doc.AddEvent(0, 1000, 0x40002);
    StandInEvent* rectangle = doc.AddEvent(10, 1000, 0x40010);
    StandInEvent* second = doc.AddEvent(20, 1000, 0x40002);
    second->SetSelected(true);

    // Both 0x40002 events fit the type code, but only the second is selected, so First and Last
    // meet on it.
    KelEventFilterIterator selectedText(*doc.block, 0x40002, kKelFilterSelectedOnly);
    EXPECT_EQ(selectedText.Count(), 1);
    EXPECT_EQ(selectedText.First(), second);
    EXPECT_EQ(selectedText.Last(), second);

    KelEventFilterIterator text(*doc.block, 0x40002);
    EXPECT_EQ(text.Count(), 2);
    EXPECT_EQ(text.Next(), first);
    EXPECT_EQ(text.Next(), second);
    EXPECT_EQ(text.Next(), nullptr);
    text.Reset();
    EXPECT_EQ(text.Next(), first);

    // A kind bit without the class bit, or the reverse, matches nothing.
    EXPECT_EQ(KelEventFilterIterator(*doc.block, 0x00012).Count(), 0);
    EXPECT_EQ(KelEventFilterIterator(*doc.block, 0x10010).Count(), 0);
    // Each half of the code is a bit mask that must share a bit with the event: 0x50010 against
    // 0x40010 shares 0x40000 and 0x10, while 0x40000 alone has no kind bit to share.
    EXPECT_EQ(KelEventFilterIterator(*doc.block, 0x50010).First(), rectangle);
    EXPECT_EQ(KelEventFilterIterator(*doc.block, 0x40000).Last(), nullptr);
}

TEST(BlockEventIterator, WalksEveryBlockInOrderByKind)
{
    GfxDocumentFixture doc;
    doc.AddEvent(0, 1000, 0x40002);
    KelGraphicsBlock* second = AddIteratedBlock(doc, 4000);
    StandInEvent* r1 = AddEventTo(doc, second, 0x40010);
    // This block stays empty, so the iterator has to step over it to get from r1 to r2.
    AddIteratedBlock(doc, 8000);
    KelGraphicsBlock* fourth = AddIteratedBlock(doc, 12000);
    AddEventTo(doc, fourth, 0x40002);
    StandInEvent* r2 = AddEventTo(doc, fourth, 0x40010);

    // The kind is only the low half of the type code: 16 is 0x10, which fits 0x40010 but not
    // 0x40002.
    KelBlockEventIterator rectangles(*doc.track, 16);
    EXPECT_EQ(rectangles.Next(), r1);
    EXPECT_EQ(rectangles.GetBlock(), second);
    EXPECT_EQ(rectangles.Next(), r2);
    EXPECT_EQ(rectangles.GetBlock(), fourth);
    EXPECT_EQ(rectangles.Next(), nullptr);

    KelBlockEventIterator all(*doc.track);
    int count = 0;
    while (all.Next()) {
        ++count;
    }
    EXPECT_EQ(count, 4);
}

TEST(EntryIterator, FiltersByFlagWordsAndCountsEverything)
{
    GfxDocumentFixture doc;
    auto* a = new KelBackdropColorEvent(KelColor(0xFF0000));
    auto* nop = new OtherEntry(1);
    auto* b = new KelBackdropColorEvent(KelColor(0x00FF00));
    auto* xv = new ScoreLikeEntry(16);
    auto* note = new ScoreLikeEntry(1);
    for (KelEventObject* item : std::initializer_list<KelEventObject*>{a, nop, b, xv, note}) {
        doc.track->AddItemTail(item, false);
    }

    KelEntryIterator backdrops(*doc.track, 2);
    EXPECT_EQ(backdrops.Next(), a);
    EXPECT_EQ(backdrops.Next(), b);
    EXPECT_EQ(backdrops.Next(), nullptr);
    // Count ignores the filter: the track holds five items, though only two were returned.
    EXPECT_EQ(backdrops.Count(), 5);

    KelEntryIterator graphics(*doc.track);
    EXPECT_EQ(graphics.Next(), a);
    EXPECT_EQ(graphics.Next(), nop);
    EXPECT_EQ(graphics.Next(), b);
    EXPECT_EQ(graphics.Next(), nullptr);

    // The note entry has the same first two flag words as xv but type 1, so the third word
    // decides.
    KelTrackItemIterator xvEvents(*doc.track, 16);
    EXPECT_EQ(xvEvents.Next(), xv);
    EXPECT_EQ(xvEvents.Next(), nullptr);

    GfxDocumentFixture empty;
    EXPECT_EQ(KelTrackItemIterator(*empty.track, 0xFFFF).Next(), nullptr);
}

TEST(PlaneFilter, FollowsTheMaskBitOfThePlane)
{
    // Planes 0, 16 and 32 answer to mask bits 1, 2 and 4. Plane 16 with mask 5 (binary 101) finds
    // its bit clear, so the flag drops to false and Apply answers true; with mask 2 the bit is
    // set, the flag rises and the answer is false. Plane 8 has no bit, so its flag stays as it was
    // and the answer is true.
    const struct {
        std::uint32_t plane;
        std::uint32_t mask;
        bool before;
        bool after;
        bool answer;
    } cases[] = {
        {16, 5, true, false, true}, {16, 2, false, true, false}, {0, 1, false, true, false},
        {32, 3, true, false, true}, {8, 0, true, true, true},    {8, 7, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "plane " << c.plane << " mask " << c.mask);
        KelBackdropColorEvent entry;
        entry.SetPlane(c.plane);
        entry.SetSecondFlag(c.before);
        EXPECT_EQ(KelPlaneFilter(entry).Apply(c.mask), c.answer);
        EXPECT_EQ(entry.GetSecondFlag(), c.after);
    }
}

} // namespace
