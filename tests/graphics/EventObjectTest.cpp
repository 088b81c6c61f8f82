/*
 * Checks control entries and control events: their stored bytes, how entries move within a track,
 * what is recorded for undo, which hints reach the document, and the names and icons looked up by
 * kind. Record tests build the expected bytes by hand and compare them with what an object writes,
 * or feed altered bytes to Read and expect a single format message. Editing tests work on
 * TrackWithItems, change an entry inside a KelUndoScope, and call Undo once the scope has closed.
 */
#include "GfxTestObjects.h"

#include "core/KelUndoScope.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelControlEntryAccessor.h"
#include "graphics/KelControlEvent.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"
#include "tests/support/KelTestRegistry.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

namespace {

// Builds the three records that stand before an entry's own one. A record is a tag and an item
// count, 8 bytes, and each Item32 adds 12 for index, size and value. That gives 32, 20 and 8
// bytes, so the following record starts at offset 60, and the 20 bytes of CEBC bring the whole
// entry to 80.
std::vector<std::uint8_t> EntryRecords(std::uint32_t time, std::uint32_t value, std::uint32_t plane)
{
    return Bytes()
        .Tag("EOT_").U32(2).Item32(0, time).Item32(1, value)
        .Tag("GEOT").U32(1).Item32(0, plane)
        .Tag("CEOT").U32(0)
        .data;
}

TEST(BackdropColorRecord, WritesTheControlEntryRecordsThenTwentyBytes)
{
    KelBackdropColorEvent entry(KelColor(0x00FF0000));
    entry.MoveTo(1500, true);
    entry.SetPlane(16);
    const std::vector<std::uint8_t> expected =
        Bytes().Append(EntryRecords(1500, 0, 16)).Tag("CEBC").U32(1).Item32(0, 0xFF0000).data;
    EXPECT_EQ(WriteObject(entry), expected);
    EXPECT_EQ(entry.GetArchiveSize(), 80u);
    KelItemCreationRecord creation{};
    entry.FillCreationRecord(creation);
    EXPECT_EQ(creation, (KelItemCreationRecord{1, 1, 2, 0, 0}));
}

TEST(BackdropColorRecord, ReadsBackAndQuantisesTheColour)
{
    const struct {
        std::uint32_t stored;
        std::uint32_t read;
    } cases[] = {{0xFFFFFF, 0xFFFFFF}, {0x000000, 0x000000}, {0x123456, KelColor(0x123456).GetValue()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The CEBC record claims two items, the second with index 5 and two bytes of data. The
        // reader must skip it by its size, which the check for zero bytes left confirms.
        KelArchive archive(Bytes().Append(EntryRecords(700, 9, 32)).Tag("CEBC").U32(2).Item32(0, c.stored)
                               .U32(5).U32(2).U16(0).data);
        KelBackdropColorEvent entry;
        entry.Read(archive);
        // The third case takes its expected value from the KelColor constructor, so it demands the
        // same rounding on load as on construction without fixing the rounded value.
        EXPECT_EQ(entry.GetColor().GetValue(), c.read);
        EXPECT_EQ(entry.GetTime(), 700u);
        EXPECT_EQ(entry.GetValue(), 9u);
        EXPECT_EQ(entry.GetPlane(), 32u);
        EXPECT_EQ(archive.GetBytesLeft(), 0u);
    }
}

TEST(BackdropColorRecord, AWrongTagOfAnyLevelEndsTheLoad)
{
    const char* tags[] = {"EOT_", "GEOT", "CEOT", "CEBC"};
    for (const char* wrong : tags) {
        SCOPED_TRACE(wrong);
        KelBackdropColorEvent entry(KelColor(0x0000FF));
        std::vector<std::uint8_t> bytes = WriteObject(entry);
        // Each record's tag stands where the records before it end.
        const std::size_t offset = std::string(wrong) == "EOT_" ? 0 : std::string(wrong) == "GEOT" ? 32
                                   : std::string(wrong) == "CEOT" ? 52 : 60;
        bytes[offset] = 'X';
        KelMessageRecorder messages;
        KelArchive archive(bytes);
        KelBackdropColorEvent read;
        EXPECT_THROW(KelReadShowingReport(archive, [&] { read.Read(archive); }), KelUserException);
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    }
}

// A root with one track for entries. The root owns the track, so the track pointer is only
// borrowed. Members are destroyed in reverse order, so kinds, declared first, outlives the root
// and its entries.
struct TrackWithItems {
    TrackWithItems()
    {
        auto owned = std::make_unique<GfxTrack>(&root);
        track = owned.get();
        root.AddTrackTail(owned.release(), false);
    }
    KelBackdropColorEvent* Add(std::uint32_t time)
    {
        auto entry = std::make_unique<KelBackdropColorEvent>();
        // The time must be set before the insertion, because InsertItemSorted chooses the place by
        // it.
        entry->MoveTo(time, true);
        track->InsertItemSorted(entry.get(), false);
        return entry.release();
    }
    std::vector<std::uint32_t> Times() const
    {
        std::vector<std::uint32_t> times;
        for (const KelTrackItem* item : track->GetItems()) {
            times.push_back(item->GetTime());
        }
        return times;
    }
    StandInKinds kinds;
    GfxRoot root;
    GfxTrack* track;
};

TEST(EventObjectMove, RaisesToTheStartDelayAndKeepsEqualTimesInOrder)
{
    TrackWithItems doc;
    doc.track->m_startDelay = 500;
    KelBackdropColorEvent* first = doc.Add(1000);
    KelBackdropColorEvent* second = doc.Add(1000);
    KelBackdropColorEvent* moved = doc.Add(2000);
    {
        KelUndoScope step(doc.root, 0);
        moved->MoveTo(1000, false);
    }
    // An entry moved to a time already taken goes behind the entries that hold it, so 1000 lands
    // at index 2, after first and second.
    EXPECT_EQ(doc.track->GetItemAt(2), moved);
    EXPECT_EQ(doc.track->GetItemAt(0), first);
    EXPECT_EQ(doc.track->GetItemAt(1), second);
    moved->MoveTo(300, false);
    // The 300 asked for lies below the start delay of 500 and is raised to it, which still puts
    // the entry ahead of both at 1000.
    EXPECT_EQ(moved->GetTime(), 500u);
    EXPECT_EQ(doc.track->GetItemAt(0), moved);
    doc.root.Undo();
    // The second move was no undoable step: Undo takes back the first one.
    EXPECT_EQ(doc.Times(), (std::vector<std::uint32_t>{1000, 1000, 2000}));
}

TEST(EventObjectMove, UndoPutsTheEntryBackWhereItStood)
{
    TrackWithItems doc;
    doc.Add(1000);
    KelBackdropColorEvent* moved = doc.Add(2000);
    doc.Add(3000);
    {
        KelUndoScope step(doc.root, 0);
        moved->MoveTo(4000, false);
    }
    EXPECT_EQ(doc.Times(), (std::vector<std::uint32_t>{1000, 3000, 4000}));
    EXPECT_EQ(doc.track->GetItemCount(), 3);
    doc.root.Undo();
    EXPECT_EQ(doc.Times(), (std::vector<std::uint32_t>{1000, 2000, 3000}));
    // Undoing a move brings back the same object, not a copy, so pointers to a moved entry stay
    // valid.
    EXPECT_EQ(doc.track->GetItemAt(1), moved);
}

TEST(BackdropColor, SetColorIsRecordedAnnouncedAndUndone)
{
    TrackWithItems doc;
    KelBackdropColorEvent* entry = doc.Add(1000);
    doc.root.document.Clear();
    {
        KelUndoScope step(doc.root, 0);
        entry->SetColor(KelColor(0x0000FF));
        entry->SetColor(KelColor(0x00FF00));
        ASSERT_NE(doc.root.GetOpenGroup(), nullptr);
        // Two colour changes in one scope share one record, so a single Undo goes past both, back
        // to the default white.
        EXPECT_EQ(doc.root.GetOpenGroup()->size(), 1u);
    }
    EXPECT_EQ(doc.root.document.Codes(), (std::vector<std::uint32_t>{kKelHintItemChanged, kKelHintItemChanged}));
    EXPECT_TRUE(doc.root.document.m_modified);
    doc.root.Undo();
    // The entry is fetched from the track again, so the check does not depend on the old pointer
    // surviving the undo.
    EXPECT_EQ(static_cast<KelBackdropColorEvent*>(doc.track->GetItemAt(0))->GetColor().GetValue(), 0xFFFFFFu);
}

TEST(BackdropColor, CloneKeepsColourTimeAndPlane)
{
    KelBackdropColorEvent entry(KelColor(0x00FF00));
    entry.MoveTo(1200, true);
    entry.SetPlane(16);
    std::unique_ptr<KelTrackItem> copy = entry.Clone();
    // Comparing the written bytes covers every stored field at once, including those without a
    // check of their own here.
    EXPECT_EQ(WriteObject(*copy), WriteObject(entry));
}

TEST(GraphicsEventObject, PlaneMaskSetsTheShownFlagOfTheKnownPlanes)
{
    // Planes 0, 16 and 32 are shown when mask bit 1, 2 or 4 is set: plane 32 with mask 3 lacks bit
    // 4 and is hidden. Plane 8 has no bit and keeps its flag. In the other rows the flag starts
    // out opposite to the result, so a call that did nothing would fail.
    const struct {
        std::uint32_t plane;
        std::uint32_t mask;
        bool shownBefore;
        bool shownAfter;
    } cases[] = {
        {16, 5, true, false}, {16, 2, false, true}, {0, 1, false, true}, {32, 3, true, false}, {8, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plane * 100 + c.mask);
        KelBackdropColorEvent entry;
        entry.SetPlane(c.plane);
        entry.SetSecondFlag(c.shownBefore);
        entry.ApplyPlaneMask(c.mask);
        EXPECT_EQ(entry.GetSecondFlag(), c.shownAfter);
    }
}

TEST(EventObject, SelectionIsAnnouncedOnlyInATrack)
{
    TrackWithItems doc;
    doc.root.document.Clear();
    KelBackdropColorEvent loose;
    EXPECT_FALSE(loose.SetSelected(true));
    EXPECT_TRUE(doc.root.document.hints.empty());
    KelBackdropColorEvent* entry = doc.Add(0);
    // Drops whatever the insertion announced, so the two hints below come from the one SetSelected
    // call.
    doc.root.document.Clear();
    entry->SetSelected(true);
    EXPECT_EQ(doc.root.document.Codes(), (std::vector<std::uint32_t>{kKelHintItemSelection, kKelHintItemSelection}));
    EXPECT_TRUE(doc.root.document.m_modified);
}

TEST(TrackRecord, CarriesBackdropColoursThroughTheTrackBase)
{
    TrackWithItems doc;
    doc.Add(1000)->SetColor(KelColor(0x0000FF));
    doc.Add(2000);
    const std::vector<std::uint8_t> bytes = WriteObject(*doc.track);
    GfxRoot other;
    GfxTrack copy(&other);
    KelArchive archive(bytes);
    copy.Read(archive);
    ASSERT_EQ(copy.GetItemCount(), 2);
    EXPECT_EQ(static_cast<KelBackdropColorEvent*>(copy.GetItemAt(0))->GetColor().GetValue(), 0x0000FFu);
    // Writing the copy again must give the same bytes, which also covers the second entry, whose
    // colour was left at its default.
    EXPECT_EQ(WriteObject(copy), bytes);
}

TEST(ControlEntryAccessor, NamesAndIconCellsByKind)
{
    class Entry : public KelControlEventObject {
    public:
        explicit Entry(std::uint32_t kind) : KelControlEventObject(kind) {}
        std::unique_ptr<KelTrackItem> Clone() const override { return std::make_unique<Entry>(*this); }
        KelFlagWords GetFlagWords() const override { return {1, 1, GetControlKind()}; }
    };
    // Only kind 2 has an icon cell of its own among these; the others fall back to the first cell,
    // even kind 8, which does have a name. The unknown kind 3 must overwrite the stale name with
    // an empty one.
    const struct {
        std::uint32_t kind;
        const char* name;
        KelRect icon;
    } cases[] = {
        {1, "NOP Event", {0, 0, 16, 15}},          {2, "Backdrop Color Event", {32, 0, 48, 15}},
        {8, "Offset Origin Event", {0, 0, 16, 15}}, {3, "", {0, 0, 16, 15}},
    };
    KelRegistryOverlay registry;
    // The names depend on the string language, so it is fixed before the first lookup.
    registry->SetStringLanguage(KelLanguage::English);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Entry entry(c.kind);
        KelControlEntryAccessor accessor(entry);
        std::string name = "stale";
        accessor.GetKindName(name);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(accessor.GetIconRect(), c.icon);
    }
    KelPixelCanvas strip(84, 15, 0);
    strip.FillRect({32, 0, 48, 15}, 0x123456);
    KelPixelCanvas canvas(40, 40, 0xFFFFFF);
    Entry backdrop(2);
    KelControlEntryAccessor(backdrop).DrawIcon(canvas, 10, 20, strip);
    // Right and bottom edges are exclusive: the 16 by 15 cell drawn at (10, 20) covers x 10 to 25
    // and y 20 to 34. So (25, 34) is its last pixel, and (26, 20) must keep the canvas colour.
    EXPECT_EQ(canvas.GetPixel(10, 20), 0x123456u);
    EXPECT_EQ(canvas.GetPixel(25, 34), 0x123456u);
    EXPECT_EQ(canvas.GetPixel(26, 20), 0xFFFFFFu);
}

TEST(ControlEventRecord, SizesFollowTheData)
{
    // The event and graphics event records take 62 bytes and the EVTC header 16 more, which makes
    // 78 without data; five data bytes make 83.
    const struct {
        std::vector<std::uint8_t> data;
        std::uint32_t size;
    } cases[] = {{{}, 78}, {{1, 2, 3, 4, 5}, 83}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        GfxRoot root;
        KelControlEvent event(&root, nullptr);
        event.SetData(c.data);
        const std::vector<std::uint8_t> bytes = WriteObject(event);
        EXPECT_EQ(event.GetArchiveSize(), c.size);
        ASSERT_EQ(bytes.size(), c.size);
        const std::vector<std::uint8_t> own(bytes.begin() + 62, bytes.end());
        EXPECT_EQ(own, Bytes().Tag("EVTC").U32(1).U32(0).U32(static_cast<std::uint32_t>(c.data.size()))
                           .Append(c.data).data);
        KelControlEvent read(&root, nullptr);
        KelArchive archive(bytes);
        read.Read(archive);
        EXPECT_EQ(read.GetData(), c.data);
        EXPECT_EQ(read.GetTypeCode(), kKelTypeControlEvent);
        EXPECT_EQ(read.GetGraphicsWord(), 1);
    }
}

TEST(ControlEventRecord, ADataSizePastTheEndFailsBeforeAnythingIsAllocated)
{
    GfxRoot root;
    KelControlEvent event(&root, nullptr);
    std::vector<std::uint8_t> bytes = WriteObject(event);
    // With no data, the last four bytes are the data size. They are replaced by 0xFFFFFFF0
    // followed by a single byte, so the size claims far more than the archive holds.
    bytes.resize(bytes.size() - 4);
    Bytes tail;
    tail.U32(0xFFFFFFF0).U8(1);
    bytes.insert(bytes.end(), tail.data.begin(), tail.data.end());
    KelMessageRecorder messages;
    KelArchive archive(bytes);
    EXPECT_THROW(KelReadShowingReport(archive, [&] { event.Read(archive); }), KelUserException);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
}

TEST(ControlEvent, IsNeverClonedAndCopiesNothing)
{
    GfxRoot root;
    KelControlEvent event(&root, nullptr);
    event.SetData({9, 9});
    // Clone answers null for this type, so code that clones events has to allow for it.
    EXPECT_EQ(event.Clone(), nullptr);
    KelControlEvent other(&root, nullptr);
    other.SetData({1});
    other.CopyFrom(event);
    EXPECT_EQ(other.GetData(), std::vector<std::uint8_t>{1});
}

} // namespace
