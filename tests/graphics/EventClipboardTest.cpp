/*
 * Copies events and blocks to byte blobs, the clipboard or an event file, pastes them into the
 * same or another document, and compares bytes, times, image numbers and undo steps. A blob of
 * events starts with a header of three words, followed by the events as type code and archive, and
 * then by the images they show. PasteEvents leaves image numbers as they are, whereas
 * PasteEventsToBlock and the block paste register the carried images under free numbers. Each test
 * sets up a ClipWorld before its documents, because the event kinds, the message recorder and the
 * clipboard come from there.
 */
#include "BlockEditSinks.h"
#include "GfxTestObjects.h"
#include "ImageRecords.h"
#include "VisibleEventFixture.h"

#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextEvent.h"
#include "graphics/KelVisibleEventKinds.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelMemoryClipboard.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

namespace {

// The registry both documents of a test see: fonts and terminals, the real visible kinds over the
// stand-ins, the recording sink, messages and an in-memory clipboard.
struct RealKinds {
    RealKinds() { KelRegisterVisibleEventKinds(registry.Get()); }
    KelRegistryOverlay registry;
};

struct ClipWorld {
    ClipWorld() { clipboardRegistry->SetClipboard(&clipboard); }
    TestEnvironment environment;
    StandInKinds standIns;
    RealKinds kinds;
    RecordingEditSink sink;
    KelMemoryClipboard clipboard;
    KelRegistryOverlay clipboardRegistry;
    KelMessageRecorder messages;
};

// A document with a real graphics track and one block.
struct ClipDoc {
    // release() hands the track to the root, and track stays as a plain pointer to it. Setting up
    // through these helpers leaves no undo step: the tests that count groups after a paste expect
    // exactly 1.
    explicit ClipDoc(std::uint32_t blockStart = 0)
    {
        auto owned = std::make_unique<KelGraphicsTrack>(&root);
        track = owned.get();
        root.AddTrackTail(owned.release(), false);
        block = AddBlock(blockStart);
    }
    KelGraphicsBlock* AddBlock(std::uint32_t start, std::uint32_t length = 3000)
    {
        auto owned = std::make_unique<KelGraphicsBlock>(&root, track, start, length);
        KelGraphicsBlock* raw = owned.get();
        track->InsertEntrySorted(owned.release(), false);
        return raw;
    }
    // Without a block given, the event goes into the document's first one. The time is set before
    // the insert, because InsertEventSorted finds the place by it.
    KelTextEvent* Text(const std::string& text, std::uint32_t time, KelGraphicsBlock* in = nullptr)
    {
        in = in ? in : block;
        auto event = std::make_unique<KelTextEvent>(&root, in);
        event->SetText(text);
        event->SetDisplayTime(time, true, in);
        KelTextEvent* raw = event.get();
        in->InsertEventSorted(event.release(), false, false);
        return raw;
    }
    // The number need not belong to a registered image; a test below uses 8 with no image behind
    // it to see the event left out.
    KelImageEvent* Image(std::int32_t number, std::uint32_t time, KelGraphicsBlock* in = nullptr)
    {
        in = in ? in : block;
        auto event = std::make_unique<KelImageEvent>(&root, in);
        event->SetImageNumber(number, false);
        event->SetDisplayTime(time, true, in);
        KelImageEvent* raw = event.get();
        in->InsertEventSorted(event.release(), false, false);
        return raw;
    }
    // The image is read from a built record so that it has real file bytes. The red value makes
    // two pictures differ in those bytes, which is how the tests tell whose picture arrived.
    KelImageData* Register(std::int32_t number, std::uint8_t red = 255)
    {
        KelArchive in(ImageRecord(1, SolidPng(2, 2, red, 0, 0), "pic").data);
        auto image = std::make_unique<KelImageData>();
        image->Read(in);
        image->SetNumber(number);
        // Marks the number as taken, since a paste hands out the lowest free one: with 4 taken a
        // pasted image gets 0, with 0 taken it gets 1.
        track->ReserveObjectNumber(number);
        return track->AddImage(std::move(image));
    }
    KelGraphicsEventOperator Operator() { return KelGraphicsEventOperator(*track, nullptr); }
    std::vector<std::uint32_t> Times() const
    {
        std::vector<std::uint32_t> out;
        for (const KelEvent* event : block->GetEvents()) {
            out.push_back(event->GetDisplayTime());
        }
        return out;
    }
    // Looks at the first block alone and keeps its order, which is by time; events of other kinds
    // are skipped.
    std::vector<std::int32_t> ImageNumbers() const
    {
        std::vector<std::int32_t> out;
        for (const KelEvent* event : block->GetEvents()) {
            if (const auto* image = dynamic_cast<const KelImageEvent*>(event)) {
                out.push_back(image->GetImageNumber());
            }
        }
        return out;
    }

    GfxRoot root;
    KelGraphicsTrack* track;
    KelGraphicsBlock* block;
};

std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return ReadU32At(bytes, offset);
}

// Overwrites four bytes in place, low byte first; the vector must reach at least to at + 4.
void PutU32For(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Gives the offset behind the last event: 12 bytes of header, then 4 bytes of type code and the
// archive for each event. The image section, if there is one, starts there.
std::size_t EventsEnd(const std::vector<const KelEvent*>& events)
{
    std::size_t at = 12;
    for (const KelEvent* event : events) {
        at += 4 + event->GetArchiveSize();
    }
    return at;
}

TEST(EventClipboard, CopyCarriesTheEventsThenEachShownImageOnce)
{
    ClipWorld world;
    ClipDoc doc;
    doc.Register(5);
    doc.Register(6);
    KelTextEvent* a = doc.Text("a", 0);
    KelTextEvent* b = doc.Text("b", 100);
    KelImageEvent* image = doc.Image(5, 150);
    KelTextEvent* c = doc.Text("c", 200);
    KelImageEvent* again = doc.Image(5, 250);

    const std::vector<std::uint8_t> four = doc.Operator().CopyEventsToGlobal({a, b, image, c});
    ASSERT_GE(four.size(), 12u);
    // Word 0 collects bits by kind: text alone gives 2 and a picture adds 8, hence 0x000A. The
    // next word is 1 when an image section follows and 0 when none does, and the last is the
    // number of events.
    EXPECT_EQ(WordAt(four, 0), 0x000Au);
    EXPECT_EQ(WordAt(four, 4), 1u);
    EXPECT_EQ(WordAt(four, 8), 4u);
    const std::size_t end = EventsEnd({a, b, image, c});
    EXPECT_EQ(WordAt(four, 12), 0x40002u);
    EXPECT_EQ(WordAt(four, end), 1u);
    EXPECT_EQ(std::string(four.begin() + static_cast<std::ptrdiff_t>(end) + 4,
                          four.begin() + static_cast<std::ptrdiff_t>(end) + 8),
              "IMGD");
    // The exact size shows that image 6, registered but not shown by an event, was not carried.
    EXPECT_EQ(four.size(), end + 4 + doc.track->FindImage(5)->GetArchiveSize());

    // Two events of one image carry it once; text alone carries no section.
    const std::vector<std::uint8_t> shared = doc.Operator().CopyEventsToGlobal({image, again});
    EXPECT_EQ(shared.size(), EventsEnd({image, again}) + 4 + doc.track->FindImage(5)->GetArchiveSize());
    const std::vector<std::uint8_t> texts = doc.Operator().CopyEventsToGlobal({a});
    EXPECT_EQ(WordAt(texts, 4), 0u);
    EXPECT_EQ(texts.size(), EventsEnd({a}));
    EXPECT_TRUE(doc.Operator().CopyEventsToGlobal({}).empty());
}

TEST(EventClipboard, CopySelectionReplacesTheClipboardWithTheSelectedEvents)
{
    ClipWorld world;
    ClipDoc doc;
    KelTextEvent* a = doc.Text("a", 0);
    doc.Text("b", 100);
    // Text left behind must be gone after the copy, or the available formats would hold more than
    // kEvent.
    world.clipboard.text = "left by another program";
    world.clipboard.hasText = true;

    KelGraphicsEventEditor editor(doc.block);
    EXPECT_FALSE(editor.CopySelection(nullptr)); // nothing selected
    a->SetSelected(true);
    ASSERT_TRUE(editor.CopySelection(nullptr));
    EXPECT_EQ(world.clipboard.GetAvailableFormats(), KelModelClipboard::kEvent);
    std::array<std::uint32_t, 3> header{};
    ASSERT_TRUE(world.clipboard.PeekEventHeader(header));
    EXPECT_EQ(header, (std::array<std::uint32_t, 3>{2, 0, 1}));

    // A peek needs the whole header.
    world.clipboard.eventData.resize(11);
    header = {7, 7, 7};
    // The data is one byte short of the three header words, which take 12. The caller's array
    // keeps its 7s, so a failed peek writes nothing.
    EXPECT_FALSE(world.clipboard.PeekEventHeader(header));
    EXPECT_EQ(header, (std::array<std::uint32_t, 3>{7, 7, 7}));
}

TEST(EventClipboard, PastedEventsComeBackFieldByFieldInAnotherDocument)
{
    ClipWorld world;
    ClipDoc source;
    KelTextEvent* a = source.Text("first", 100);
    a->SetCoordinateFlags(10);
    a->SetCoordinates(64, 33);
    a->SetLifetime(700);
    KelTextEvent* b = source.Text("second", 400);
    const std::vector<std::uint8_t> blob = source.Operator().CopyEventsToGlobal({a, b});

    ClipDoc target;
    std::vector<KelEvent*> inserted;
    EXPECT_EQ(target.Operator().PasteEvents(*target.block, blob, &inserted),
              KelGraphicsEventOperator::kPasteDone);
    ASSERT_EQ(inserted.size(), 2u);
    const auto& first = dynamic_cast<const KelTextEvent&>(*inserted[0]);
    EXPECT_EQ(first.GetTextString(), "first");
    EXPECT_EQ(first.GetDisplayTime(), 100u);
    EXPECT_EQ(first.GetLifetime(), 700u);
    EXPECT_EQ(first.GetCoordinateFlags(), 10u);
    EXPECT_EQ(first.GetCoordinates(), (KelPoint{64, 33}));
    EXPECT_EQ(dynamic_cast<const KelTextEvent&>(*inserted[1]).GetTextString(), "second");
    // Next places in the views, one after the other.
    EXPECT_EQ(dynamic_cast<const KelGraphicsEventBase&>(*inserted[0]).GetTimeEditPos(), 36);
    EXPECT_EQ(dynamic_cast<const KelGraphicsEventBase&>(*inserted[1]).GetTimeEditPos(), 60);
    // The two insertions make up a single undo step, and the limit is checked once for the whole
    // paste and not per event.
    EXPECT_EQ(target.root.GetGroupCount(1), 1u);
    EXPECT_EQ(world.sink.limitChecks, 1);
    target.root.Undo();
    EXPECT_EQ(target.block->GetEventCount(), 0);
}

TEST(EventClipboard, PasteEventKeepsNumbersAndLeavesOutEventsOfUnregisteredObjects)
{
    ClipWorld world;
    ClipDoc source;
    source.Register(5);
    source.Register(9);
    const std::vector<std::uint8_t> blob =
        source.Operator().CopyEventsToGlobal({source.Image(5, 0), source.Image(9, 100)});

    ClipDoc target;
    target.Register(5);
    // One event that can be pasted is enough for a yes: image 5 is registered here and 9 is not.
    // The paste drops the event for 9 and takes over no image, so the pasted event shows this
    // document's own image 5.
    EXPECT_TRUE(target.Operator().CanPasteEvents(*target.block, blob));
    EXPECT_EQ(target.Operator().PasteEvents(*target.block, blob, nullptr),
              KelGraphicsEventOperator::kPasteDone);
    EXPECT_EQ(target.ImageNumbers(), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(target.track->GetImageList().size(), 1u);

    ClipDoc empty;
    EXPECT_FALSE(empty.Operator().CanPasteEvents(*empty.block, blob));
}

TEST(EventClipboard, PasteWithObjectsIntoTheSourceGivesTheCopiesNewNumbers)
{
    ClipWorld world;
    ClipDoc doc;
    doc.Register(0, 10);
    doc.Register(1, 20);
    const std::vector<std::uint8_t> blob =
        doc.Operator().CopyEventsToGlobal({doc.Image(0, 0), doc.Image(1, 100)});
    // The carried images 0 and 1 get the free numbers 2 and 3, and the pasted events are changed
    // to match. Times 0 and 100 now occur twice, and a pasted event goes behind the one already
    // there, which gives 0, 2, 1, 3.
    ASSERT_TRUE(doc.Operator().PasteEventsToBlock(*doc.block, blob));
    EXPECT_EQ(doc.ImageNumbers(), (std::vector<std::int32_t>{0, 2, 1, 3}));
    ASSERT_EQ(doc.track->GetImageList().size(), 4u);
    EXPECT_EQ(doc.track->FindImage(2)->GetFileBytes(), doc.track->FindImage(0)->GetFileBytes());
    EXPECT_EQ(doc.track->FindImage(3)->GetFileBytes(), doc.track->FindImage(1)->GetFileBytes());
    // Renumbering records nothing, so its step is dropped; Undo leaves the copies registered.
    EXPECT_EQ(doc.root.GetGroupCount(1), 1u);
    doc.root.Undo();
    EXPECT_EQ(doc.block->GetEventCount(), 2);
    EXPECT_EQ(doc.track->GetImageList().size(), 4u);
}

TEST(EventClipboard, APasteEndingAfterTheLatestEndMovesTheBlockEarlierAndUndoPutsItBack)
{
    ClipWorld world;
    ClipDoc source;
    KelTextEvent* late = source.Text("late", 2000);
    late->SetLifetime(3000);
    const std::vector<std::uint8_t> blob = source.Operator().CopyEventsToGlobal({late});
    ASSERT_EQ(source.track->GetTimebase(), 24); // 100 ms units

    constexpr std::uint32_t kStart = 2093000; // the pasted event would end at 2098000
    ClipDoc target(kStart);
    KelTextEvent* old = target.Text("old", 0);
    old->SetLifetime(100);
    old->SetDisplayTime(500, true, target.block);
    ASSERT_EQ(old->GetAbsoluteTime(), kStart + 500u);
    std::vector<KelEvent*> inserted;
    ASSERT_EQ(target.Operator().PasteEvents(*target.block, blob, &inserted),
              KelGraphicsEventOperator::kPasteDone);
    ASSERT_EQ(inserted.size(), 1u);
    const std::uint32_t latest = 100 * (kKelLatestEventEnd / 100);
    // excess is how far the pasted event would reach past the latest end, which is first cut down
    // to whole units of 100 ms. The block starts earlier by that much, and the old event's time in
    // the block grows by the same amount, so its absolute time stays at 2093500.
    const std::uint32_t excess = kStart + 2000 + 3000 - latest;
    EXPECT_EQ(target.block->GetStartTime(), kStart - excess);
    EXPECT_EQ(old->GetAbsoluteTime(), kStart + 500u);
    EXPECT_EQ(inserted[0]->GetAbsoluteTime() + inserted[0]->GetLifetime(), latest);

    EXPECT_EQ(target.root.GetGroupCount(1), 1u);
    // Moving the block, shifting the old event and inserting the new one are one step, so a single
    // Undo reverts the three.
    target.root.Undo();
    EXPECT_EQ(target.block->GetStartTime(), kStart);
    ASSERT_EQ(target.block->GetEventCount(), 1);
    EXPECT_EQ(target.block->GetEventAt(0)->GetDisplayTime(), 500u);
}

TEST(EventClipboard, DamagedEventDataEndsThePasteAndKeepsWhatCameBefore)
{
    ClipWorld world;
    ClipDoc source;
    KelTextEvent* a = source.Text("a", 0);
    const std::vector<std::uint8_t> one = source.Operator().CopyEventsToGlobal({a});
    const std::vector<std::uint8_t> two = source.Operator().CopyEventsToGlobal({a, a});
    std::vector<std::uint8_t> cut = two;
    // Six bytes less cut into the second record and leave the first one whole.
    cut.resize(cut.size() - 6);
    std::vector<std::uint8_t> unknown = one;
    // The header now promises two events, and the bytes added below give a second type code with
    // no archive behind it.
    PutU32For(unknown, 8, 2);
    for (std::uint32_t v : {0x40800u}) {
        for (int i = 0; i < 4; ++i) {
            unknown.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    std::vector<std::uint8_t> huge = one;
    // The single record is intact, yet a count this far beyond the data is turned down before the
    // first event, so 0 are kept.
    PutU32For(huge, 8, 0x7FFFFFFF);
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        int kept;
    } cases[] = {
        {"second record cut short", cut, 1},
        {"a type no factory makes", unknown, 1},
        {"a count beyond the data", huge, 0},
        {"shorter than a header", {1, 2, 3}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipDoc target;
        EXPECT_EQ(target.Operator().PasteEvents(*target.block, c.data, nullptr),
                  KelGraphicsEventOperator::kPasteDamaged);
        EXPECT_EQ(target.block->GetEventCount(), c.kept);
        // A damaged paste ends before the limit check, but its undo group is closed all the same.
        EXPECT_EQ(world.sink.limitChecks, 0);
        EXPECT_FALSE(target.root.IsGroupOpen());
    }
}

TEST(EventClipboard, PasteFromTheClipboardSaysWhatWentWrongAndWarnsOfLiftedBanners)
{
    ClipWorld world;
    ClipDoc doc;
    KelGraphicsEventEditor editor(doc.block);
    KelEventGroupAccessor group(*doc.block);
    EXPECT_FALSE(group.Paste(nullptr)); // nothing on the clipboard
    KelTextEvent* a = doc.Text("a", 0);
    a->SetSelected(true);
    ASSERT_TRUE(editor.CopySelection(nullptr));
    EXPECT_TRUE(group.Paste(nullptr));
    EXPECT_EQ(doc.block->GetEventCount(), 2);
    // Neither the empty clipboard nor the good paste raises a message; the damaged data below
    // brings 25010.
    EXPECT_TRUE(world.messages.Ids().empty());

    world.clipboard.eventData.resize(world.clipboard.eventData.size() - 3);
    EXPECT_FALSE(group.Paste(nullptr));
    EXPECT_EQ(world.messages.Ids(), std::vector<std::uint32_t>{25010});
}

TEST(EventClipboard, BlocksPastedAtATimeKeepTheirDistances)
{
    ClipWorld world;
    ClipDoc source(1000);
    KelGraphicsBlock* second = source.AddBlock(5000, 4000);
    source.Text("one", 0);
    source.Text("two", 300, second);
    // The later block is passed first, and the blob keeps that order. The word at offset 8 holds
    // the earliest start, 1000, from which the distances are taken.
    const std::vector<std::uint8_t> blob = source.Operator().CopyBlocksToGlobal({second, source.block});
    ASSERT_GE(blob.size(), 12u);
    EXPECT_EQ(WordAt(blob, 0), 0u);
    EXPECT_EQ(WordAt(blob, 4), 2u);
    EXPECT_EQ(WordAt(blob, 8), 1000u);

    ClipDoc target;
    EXPECT_TRUE(target.Operator().CanPasteBlocks(blob));
    std::vector<KelBlock*> pasted;
    // Start 5000 is 4000 after the earliest, so that block lands at 24000, and the one from 1000
    // lands at 20000.
    ASSERT_TRUE(target.Operator().PasteBlocks(blob, 20000, &pasted));
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->GetStartTime(), 24000u);
    EXPECT_EQ(pasted[1]->GetStartTime(), 20000u);
    EXPECT_EQ(pasted[0]->GetEventCount(), 1);
    EXPECT_EQ(target.track->GetEntryCount(), 3);
    EXPECT_EQ(target.root.GetGroupCount(1), 1u);
    target.root.Undo();
    EXPECT_EQ(target.track->GetEntryCount(), 1);

    // Near the limit a block starts at the latest whole unit that still fits.
    pasted.clear();
    ASSERT_TRUE(target.Operator().PasteBlocks(blob, 2096000, &pasted));
    ASSERT_EQ(pasted.size(), 2u);
    const std::uint32_t latest = 100 * (kKelLatestEventEnd / 100);
    // Here the distance is given up: each block is held back by its own length. With lengths of
    // 4000 and 3000 they start 1000 ms apart instead of 4000.
    for (const KelBlock* block : pasted) {
        EXPECT_EQ(block->GetStartTime(), 100 * ((latest - block->GetLength()) / 100));
    }
}

TEST(EventClipboard, BlockPasteWithObjectsRegistersThemAndTheEventsFollow)
{
    ClipWorld world;
    ClipDoc source;
    source.Register(4);
    source.Image(4, 0);
    source.Image(8, 100); // not registered: left out
    const std::vector<std::uint8_t> blob = source.Operator().CopyBlocksToGlobal({source.block});
    EXPECT_EQ(WordAt(blob, 0), 1u);

    ClipDoc target;
    // The target has a number 4 of its own with another picture. The carried one is registered as
    // 0, the lowest free number, and the pasted event is changed to show it.
    target.Register(4, 99);
    EXPECT_TRUE(target.Operator().CheckPasteBlockObjectLimit(blob));
    ASSERT_TRUE(target.Operator().PasteBlocksAt(blob, 0));
    ASSERT_EQ(target.track->GetEntryCount(), 2);
    const auto* pasted = dynamic_cast<const KelBlock*>(target.track->GetEntryAt(1));
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->GetEventCount(), 1);
    const auto& image = dynamic_cast<const KelImageEvent&>(*pasted->GetEventAt(0));
    EXPECT_EQ(image.GetImageNumber(), 0);
    EXPECT_EQ(target.track->FindImage(0)->GetFileBytes(), source.track->FindImage(4)->GetFileBytes());
}

TEST(EventClipboard, ChecksHoldTheirEdgeCases)
{
    ClipWorld world;
    ClipDoc source;
    source.Register(1);
    KelRectangleEvent rectangle(&source.root, source.block);
    const std::vector<std::uint8_t> rect = source.Operator().CopyEventsToGlobal({&rectangle});
    std::vector<KelEvent*> images;
    // The four events share image 1, so the blob carries it once, but the limit below counts by
    // event.
    for (std::uint32_t i = 0; i < 4; ++i) {
        images.push_back(source.Image(1, i * 10));
    }
    const std::vector<std::uint8_t> four = source.Operator().CopyEventsToGlobal(images);
    images.pop_back();
    const std::vector<std::uint8_t> three = source.Operator().CopyEventsToGlobal(images);
    KelGraphicsBlock* empty = source.AddBlock(9000);
    const std::vector<std::uint8_t> emptyBlock = source.Operator().CopyBlocksToGlobal({empty});

    ClipDoc target;
    // A rectangle shows no image, so it can be pasted into a document with nothing registered.
    EXPECT_TRUE(target.Operator().CanPasteEvents(*target.block, rect));
    EXPECT_FALSE(target.Operator().CanPasteEvents(*target.block, four)); // image 1 is not registered here
    EXPECT_FALSE(target.Operator().CanPasteBlocks(emptyBlock));
    for (int n = 0; n < 250; ++n) {
        target.Register(n);
    }
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<KelEvent> text = target.block->CreateEvent(0x40400);
        target.block->InsertEventSorted(text.release(), false, false);
    }
    // 250 registered objects and 3 bitmap text events: four pictures pass the 256, three do not.
    EXPECT_FALSE(target.Operator().CheckPasteObjectLimit(*target.block, four));
    // 250 + 3 + 3 is exactly 256 and still allowed; a fourth picture makes 257.
    EXPECT_TRUE(target.Operator().CheckPasteObjectLimit(*target.block, three));
}

TEST(EventClipboard, ColourPasteReachesTheKindsThatTakeColours)
{
    ClipWorld world;
    ClipDoc doc;
    KelTextEvent* model = doc.Text("model", 0);
    KelColor red;
    red.SetRgb(255, 0, 0);
    model->SetTextColor(red);
    const std::vector<std::uint8_t> blob = doc.Operator().CopyEventsToGlobal({model});

    KelTextEvent* text = doc.Text("text", 100);
    auto tile = std::make_unique<KelImageTileEvent>(&doc.root, doc.block);
    KelImageTileEvent* imageTile = tile.get();
    doc.block->InsertEventSorted(tile.release(), false, false);
    const KelColor tileBefore = imageTile->GetTextColor();
    // Nothing is inserted here: the colours of the copied event are applied to the events given.
    // The answer is true although the image tile keeps its colour.
    ASSERT_TRUE(doc.Operator().PasteAttributes({text, imageTile}, blob));
    EXPECT_EQ(text->GetTextColor(), red);
    EXPECT_EQ(imageTile->GetTextColor(), tileBefore);
    EXPECT_FALSE(doc.Operator().PasteAttributes({}, blob));
    EXPECT_FALSE(doc.Operator().PasteAttributes({text}, std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(EventFileExport, WritesTheEventsThenEachShownImageOnceAndReadsBackElsewhere)
{
    ClipWorld world;
    ClipDoc source;
    source.Register(5);
    std::vector<KelEvent*> events{source.Text("a", 0), source.Text("b", 100), source.Image(5, 150),
                                  source.Text("c", 200)};
    const std::vector<std::uint8_t> file = source.Operator().WriteEventFile(events);
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(WordAt(file, 0), 4u);
    // The file lacks the 12 byte header: a count word comes first, so the records start at 4.
    // After them come the image count with its images and then a bitmap count, which is written
    // even when it is 0.
    std::size_t at = 4;
    for (const KelEvent* event : events) {
        EXPECT_EQ(WordAt(file, at), event->GetTypeCode());
        at += 4 + event->GetArchiveSize();
    }
    EXPECT_EQ(WordAt(file, at), 1u);
    EXPECT_EQ(std::string(file.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                          file.begin() + static_cast<std::ptrdiff_t>(at) + 8),
              "IMGD");
    EXPECT_EQ(WordAt(file, file.size() - 4), 0u); // no bitmaps
    EXPECT_EQ(file.size(), at + 4 + source.track->FindImage(5)->GetArchiveSize() + 4);

    // Read into another document, twice: the second load takes new numbers.
    ClipDoc target;
    // Number 0 is taken, so the first load gets 1 and the second 2.
    target.Register(0);
    KelGraphicsEventEditor editor(target.block);
    ASSERT_TRUE(editor.ImportEvtData(nullptr, file));
    ASSERT_TRUE(editor.ImportEvtData(nullptr, file));
    EXPECT_TRUE(world.messages.Ids().empty());
    std::vector<std::string> texts;
    for (const KelEvent* event : target.block->GetEvents()) {
        if (const auto* text = dynamic_cast<const KelTextEvent*>(event)) {
            texts.push_back(text->GetTextString());
        }
    }
    // The events of the second load have the same times and go behind those of the first, hence
    // the pairs.
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "a", "b", "b", "c", "c"}));
    EXPECT_EQ(target.ImageNumbers(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(target.track->FindImage(2)->GetFileBytes(), source.track->FindImage(5)->GetFileBytes());
}

TEST(EventFileExport, TheSaveDialogDecidesAndAFailedWriteKeepsTheOldFile)
{
    ClipWorld world;
    ClipDoc doc;
    KelTextEvent* a = doc.Text("a", 0);
    EXPECT_FALSE(doc.Operator().ExportEventFile(nullptr, {})); // nothing to write: no dialog
    EXPECT_EQ(world.sink.saveDialogs, 0);
    // No save path has been set in the sink yet, which stands for a cancelled dialog. The dialog
    // was still shown, so the count goes to 1.
    EXPECT_FALSE(doc.Operator().ExportEventFile(nullptr, {a})); // cancelled
    EXPECT_EQ(world.sink.saveDialogs, 1);

    KelTempDir dir;
    const std::string path = dir.Path() + "/show.evt";
    world.sink.savePath = path;
    ASSERT_TRUE(doc.Operator().ExportEventFile(nullptr, {a}));
    const std::vector<std::uint8_t> expected = doc.Operator().WriteEventFile({a});
    EXPECT_EQ(KelTempDir::ReadBytes(path), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(doc.track->GetBusyCount(), 0);

    // A folder that cannot take the file: 25028, and the old file stays.
    world.sink.savePath = dir.Path() + "/missing/show.evt";
    EXPECT_FALSE(doc.Operator().ExportEventFile(nullptr, {a}));
    EXPECT_EQ(world.messages.Ids(), std::vector<std::uint32_t>{25028});
    EXPECT_EQ(KelTempDir::ReadBytes(path), std::string(expected.begin(), expected.end()));
}

} // namespace
