/*
 * Tests the CSV export and import of graphics events on a temporary directory, with messages and
 * dialogs going to recording objects. A test that needs a document builds a CsvWorld first and
 * then one or more CsvDoc objects inside it. The export takes its path from the sink, writes the
 * CSV there and puts image files into a side folder named like the CSV without its extension. The
 * import receives lines that are already split, plus the path from which it finds that folder. A
 * refusal can be silent, so the tests read the return value together with the recorded messages,
 * the files and the track.
 */
#include "BlockEditSinks.h"
#include "GfxTestObjects.h"
#include "ImageRecords.h"
#include "VisibleEventFixture.h"

#include "graphics/KelEventCsvFile.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "graphics/KelTextEvent.h"
#include "graphics/KelVisibleEventKinds.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The registry member is built before the constructor body runs, so the overlay is in place when
// the kinds are registered into it.
struct CsvKinds {
    CsvKinds() { KelRegisterVisibleEventKinds(registry.Get()); }
    KelRegistryOverlay registry;
};

struct CsvWorld {
    TestEnvironment environment;
    StandInKinds standIns;
    CsvKinds kinds;
    RecordingEditSink sink;
    KelMessageRecorder messages;
    KelTempDir dir;
};

// A document with a single track. The unique_ptr is released into the root, and the raw track
// pointer kept here is for access only, so the struct must not delete it.
struct CsvDoc {
    CsvDoc()
    {
        auto owned = std::make_unique<KelGraphicsTrack>(&root);
        track = owned.get();
        root.AddTrackTail(owned.release(), false);
    }
    // The raw pointer is taken before release() empties the unique_ptr. With an empty name SetName
    // is not called, so the block keeps whatever name its constructor gave it.
    KelGraphicsBlock* AddBlock(std::uint32_t start, const std::string& name = "")
    {
        auto owned = std::make_unique<KelGraphicsBlock>(&root, track, start, 3000);
        KelGraphicsBlock* raw = owned.get();
        track->InsertEntrySorted(owned.release(), false);
        if (!name.empty()) {
            raw->SetName(name);
        }
        return raw;
    }
    // The display time is set before the insertion because the sorted insert needs it to find the
    // place. Tests can therefore add events in any order, as the export test does with 100 before
    // 0.
    template <class Event> Event* Add(KelGraphicsBlock* block, std::uint32_t time)
    {
        auto event = std::make_unique<Event>(&root, block);
        event->SetDisplayTime(time, true, block);
        Event* raw = event.get();
        block->InsertEventSorted(event.release(), false, false);
        return raw;
    }
    KelTextEvent* Text(KelGraphicsBlock* block, const std::string& text, std::uint32_t time)
    {
        KelTextEvent* event = Add<KelTextEvent>(block, time);
        event->SetText(text);
        return event;
    }
    // The number is set without checking that an image is registered under it, which lets a test
    // make an event whose image does not exist.
    KelImageEvent* Image(KelGraphicsBlock* block, std::int32_t number, std::uint32_t time)
    {
        KelImageEvent* event = Add<KelImageEvent>(block, time);
        event->SetImageNumber(number, false);
        return event;
    }
    // Reads a complete image record and then overwrites its number with the wanted one. The number
    // is also reserved in the track, so that a later search for a free number passes over it. A
    // different red value gives the PNG different bytes.
    KelImageData* Register(std::int32_t number, const std::string& name, std::uint8_t red = 200)
    {
        KelArchive in(ImageRecord(1, SolidPng(2, 2, red, 0, 0), name).data);
        auto image = std::make_unique<KelImageData>();
        image->Read(in);
        image->SetNumber(number);
        track->ReserveObjectNumber(number);
        return track->AddImage(std::move(image));
    }
    // Collects block by block in track order. The static_cast is unchecked and relies on the track
    // holding blocks only, so another kind of entry must not be added to a CsvDoc.
    std::vector<KelEvent*> AllEvents() const
    {
        std::vector<KelEvent*> out;
        for (KelTrackEntry* entry : track->GetEntries()) {
            for (KelEvent* event : static_cast<KelBlock*>(entry)->GetEvents()) {
                out.push_back(event);
            }
        }
        return out;
    }
    KelGraphicsEventOperator Operator() { return KelGraphicsEventOperator(*track, nullptr); }

    GfxRoot root;
    KelGraphicsTrack* track;
};

// Uses the program's own splitter, because a quoted field may contain a line feed that does not
// end the line. Splitting at each line feed would break the text event of the export test in two.
std::vector<std::string> LinesOf(const std::string& text)
{
    return KelGraphicsEventOperator::ReadCsvLines(text);
}

TEST(EventCsv, TheVersionRuleReadsOurOwnVersionAsOneThatCarriesBitmapText)
{
    // A fourth part of 3 raises the result by one step, from 691 to 692, and not by three. The
    // value -1 stands for text that gives no version: too few parts, a part that is no number, but
    // also the well-formed 0, 1, 0, 0.
    const struct {
        const char* text;
        int version;
    } cases[] = {
        {"6, 9, 1, 0", 691}, {"6, 9, 1, 3", 692}, {"0, 1, 0, 0", -1}, {"12, 34, 5", -1}, {"x, 1", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(KelCsvVersionNumber(c.text), c.version) << c.text;
    }
    EXPECT_GE(KelGraphicsEventOperator::GetProgramVersion(), kKelCsvBitmapTextVersion);
}

TEST(EventCsv, ExportWritesHeaderBlockLinesSectionsAndTheImageFile)
{
    CsvWorld world;
    CsvDoc doc;
    KelGraphicsBlock* block = doc.AddBlock(1000, "Opening");
    doc.Register(5, "logo");
    // The image is added and passed first but has the later time, 100 against 0, so the text is
    // expected on the earlier line.
    KelImageEvent* image = doc.Image(block, 5, 100);
    KelTextEvent* text = doc.Text(block, "say \"hi\"\r\nthere", 0);
    const std::string path = world.dir.Path() + "/show.csv";
    world.sink.csvSavePath = path;
    ASSERT_TRUE(doc.Operator().ExportEventCsv(nullptr, {image, text}));

    const std::string written = KelTempDir::ReadBytes(path);
    const std::vector<std::string> lines = LinesOf(written);
    ASSERT_EQ(lines.size(), 4u);
    // Version, number of blocks, number of events, then nine counts by kind that must add up to
    // the number of events. Here one text in the fourth field and one image in the sixth make 2.
    EXPECT_EQ(lines[0], "\"691\",\"1\",\"2\",\"1\",\"0\",\"1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"");
    EXPECT_EQ(lines[1], "\"0\",\"1000\",\"" + std::to_string(block->GetLength()) + "\",\"Opening\"");
    // Quotes inside a field are doubled and CR LF shrinks to a line feed. Only the front of the
    // line is compared, so the fields after the text are left open.
    const std::string head =
        "\"0\",\"0\",\"0\",\"" + std::to_string(text->GetLifetime()) + "\",\"say \"\"hi\"\"\nthere\"";
    EXPECT_EQ(lines[2].substr(0, head.size()), head);
    // The tail is 11 characters long: a comma, two quotes and the eight of logo.png.
    EXPECT_EQ(lines[3].substr(lines[3].size() - 11), ",\"logo.png\"");
    // The event text has lost its CR by now, so a CR LF found in the file can only be a line
    // ending.
    EXPECT_NE(written.find("\r\n"), std::string::npos);
    EXPECT_EQ(KelTempDir::ReadBytes(world.dir.Path() + "/show/logo.png"),
              std::string(doc.track->FindImage(5)->GetFileBytes().begin(),
                          doc.track->FindImage(5)->GetFileBytes().end()));
    EXPECT_TRUE(world.messages.Ids().empty());
    EXPECT_EQ(doc.track->GetBusyCount(), 0);
}

TEST(EventCsv, ExportRefusesWhatItCannotWriteAndAsksBeforeReplacing)
{
    CsvWorld world;
    CsvDoc doc;
    KelGraphicsBlock* block = doc.AddBlock(0);
    KelTextEvent* pictogram = doc.Text(block, "EMOJI:0x1", 0);
    KelImageEvent* orphan = doc.Image(block, 9, 0);
    KelTextEvent* plain = doc.Text(block, "plain", 100);
    const std::string path = world.dir.Path() + "/show.csv";
    world.sink.csvSavePath = path;

    EXPECT_FALSE(doc.Operator().ExportEventCsv(nullptr, {pictogram}));
    EXPECT_EQ(world.messages.Ids(), std::vector<std::uint32_t>{25060});
    world.messages.Clear();
    EXPECT_FALSE(doc.Operator().ExportEventCsv(nullptr, {plain, orphan})); // unregistered: no message
    EXPECT_TRUE(world.messages.Ids().empty());
    // Both refusals come before the save dialog opens. One event that cannot be written is enough
    // to stop the export, even when the other one is fine.
    EXPECT_EQ(world.sink.csvSaveDialogs, 0);

    KelTempDir::WriteBytes(path, "old");
    world.messages.QueueAnswer(kKelAnswerCancel);
    EXPECT_FALSE(doc.Operator().ExportEventCsv(nullptr, {plain}));
    EXPECT_EQ(world.messages.Ids(), std::vector<std::uint32_t>{25061});
    EXPECT_EQ(KelTempDir::ReadBytes(path), "old");
    world.messages.QueueAnswer(kKelAnswerNo); // the dialog again, then Yes
    world.messages.QueueAnswer(kKelAnswerYes);
    EXPECT_TRUE(doc.Operator().ExportEventCsv(nullptr, {plain}));
    // One dialog for the run that was cancelled and two for the run answered No and then Yes. The
    // sink offers the same path each time, so the question about replacing comes up again.
    EXPECT_EQ(world.sink.csvSaveDialogs, 3);
    EXPECT_NE(KelTempDir::ReadBytes(path), "old");
}

TEST(EventCsv, TheSideFolderLosesOnlyItsOwnKindsOfFiles)
{
    CsvWorld world;
    CsvDoc doc;
    KelGraphicsBlock* block = doc.AddBlock(0);
    doc.Register(2, "../escape");
    KelImageEvent* image = doc.Image(block, 2, 0);
    const std::filesystem::path folder = world.dir.Path() + "/show";
    // The folder exists before the export with a PNG, a text file and a subfolder in it, and of
    // these only the PNG may be removed.
    std::filesystem::create_directories(folder / "keep");
    KelTempDir::WriteBytes((folder / "old.png").string(), "x");
    KelTempDir::WriteBytes((folder / "notes.txt").string(), "mine");
    world.sink.csvSavePath = world.dir.Path() + "/show.csv";
    world.messages.QueueAnswer(kKelAnswerYes);
    ASSERT_TRUE(doc.Operator().ExportEventCsv(nullptr, {image}));
    EXPECT_FALSE(std::filesystem::exists(folder / "old.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "keep"));
    // A registered name that would leave the folder becomes the object number.
    EXPECT_TRUE(std::filesystem::exists(folder / "2.png"));
    EXPECT_FALSE(std::filesystem::exists(world.dir.Path() + "/escape.png"));
}

TEST(EventCsv, ExportedBlocksComeBackInAnEmptyDocument)
{
    CsvWorld world;
    CsvDoc source;
    KelGraphicsBlock* first = source.AddBlock(0, "first");
    KelGraphicsBlock* second = source.AddBlock(8000, "second \"two\"");
    source.Register(5, "logo", 77);
    source.Text(first, "line one\r\n\"quoted\"", 0);
    auto* textBlock = source.Add<KelTextBlockEvent>(second, 200);
    textBlock->SetText("block text");
    textBlock->SetBlockWidth(-20);
    source.Image(second, 5, 300);
    const std::string path = world.dir.Path() + "/round.csv";
    world.sink.csvSavePath = path;
    ASSERT_TRUE(source.Operator().ExportEventCsv(nullptr, source.AllEvents()));

    CsvDoc target;
    const std::vector<std::string> lines = LinesOf(KelTempDir::ReadBytes(path));
    // No target block is given, so the import creates the blocks itself, with the names and start
    // times from the file.
    ASSERT_TRUE(target.Operator().ImportCsvLines(nullptr, lines, path, nullptr));
    EXPECT_TRUE(world.messages.Ids().empty());
    ASSERT_EQ(target.track->GetEntryCount(), 2);
    const auto* a = static_cast<const KelBlock*>(target.track->GetEntryAt(0));
    const auto* b = static_cast<const KelBlock*>(target.track->GetEntryAt(1));
    EXPECT_EQ(a->GetName(), "first");
    EXPECT_EQ(b->GetName(), "second \"two\"");
    EXPECT_EQ(b->GetStartTime(), 8000u);
    ASSERT_EQ(a->GetEventCount(), 1);
    // The CR LF travels as one line feed.
    EXPECT_EQ(dynamic_cast<const KelTextEvent&>(*a->GetEventAt(0)).GetTextString(), "line one\n\"quoted\"");
    ASSERT_EQ(b->GetEventCount(), 2);
    // The cast to a reference throws when the event has another type, so a wrong kind fails the
    // test here instead of being read as a text block.
    const auto& block = dynamic_cast<const KelTextBlockEvent&>(*b->GetEventAt(0));
    EXPECT_EQ(block.GetBlockWidth(), -20);
    EXPECT_EQ(block.GetDisplayTime(), 200u);
    const auto& image = dynamic_cast<const KelImageEvent&>(*b->GetEventAt(1));
    // The import may give the image another number than 5, so it is looked up through the event
    // and compared by its file bytes.
    ASSERT_NE(target.track->FindImage(image.GetImageNumber()), nullptr);
    EXPECT_EQ(target.track->FindImage(image.GetImageNumber())->GetFileBytes(),
              source.track->FindImage(5)->GetFileBytes());

    // One undo step: the blocks go, the image stays registered.
    EXPECT_EQ(target.root.GetGroupCount(1), 1u);
    target.root.Undo();
    EXPECT_EQ(target.track->GetEntryCount(), 0);
    EXPECT_EQ(target.track->GetImageList().size(), 1u);

    // Into a chosen block only the first block's events go.
    CsvDoc chosen;
    KelGraphicsBlock* into = chosen.AddBlock(0);
    ASSERT_TRUE(chosen.Operator().ImportCsvLines(nullptr, lines, path, into));
    EXPECT_EQ(chosen.track->GetEntryCount(), 1);
    EXPECT_EQ(into->GetEventCount(), 1);
}

TEST(EventCsv, BadFilesSayWhyAndInsertNothing)
{
    // These pieces are valid together, and each case below breaks one rule. With version 690, for
    // example, the counts 1 + 1 do match the total of 2, so what remains wrong is a bitmap text
    // count in a version below 691.
    const std::string header = "\"691\",\"1\",\"1\",\"1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"";
    const std::string block = "\"0\",\"0\",\"3000\",\"b\"";
    const std::string text = "\"0\",\"0\",\"0\",\"1000\",\"hello\",\"12\"";
    const std::string rectHeader =
        "\"691\",\"1\",\"1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"1\",\"0\",\"0\"";
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"fewer than three lines", {header, block}},
        {"total not the sum",
         {"\"691\",\"1\",\"2\",\"1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"", block, text}},
        {"version 690 with a bitmap text count",
         {"\"690\",\"1\",\"2\",\"1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"1\"", block, text, text}},
        {"a colour of seven characters",
         {rectHeader, block, "\"0\",\"0\",\"0\",\"1000\",\"10\",\"10\",\"0x00FF0\""}},
        {"a missing field", {header, block, "\"0\",\"0\",\"0\",\"1000\",\"hello\""}},
        {"fewer lines than the counts",
         {"\"691\",\"1\",\"2\",\"2\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"", block, text}},
        {"no blocks",
         {"\"691\",\"0\",\"1\",\"1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"", block, text}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // World and document are new for each case, so messages and events cannot carry over. The
        // CSV is not written to disk: the lines are passed directly.
        CsvWorld world;
        CsvDoc doc;
        KelGraphicsBlock* into = doc.AddBlock(0);
        EXPECT_FALSE(doc.Operator().ImportCsvLines(nullptr, c.lines, world.dir.Path() + "/bad.csv", into));
        EXPECT_EQ(world.messages.Ids(), std::vector<std::uint32_t>{25010});
        EXPECT_EQ(into->GetEventCount(), 0);
        EXPECT_EQ(doc.track->GetBusyCount(), 0);
    }
}

TEST(EventCsv, MissingObjectFilesAreAskedForAndCancelledOnesLeaveTheirEventsOut)
{
    CsvWorld world;
    CsvDoc doc;
    KelGraphicsBlock* into = doc.AddBlock(0);
    const std::string header = "\"691\",\"1\",\"3\",\"0\",\"0\",\"3\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"";
    const std::string path = world.dir.Path() + "/objects.csv";
    std::filesystem::create_directories(world.dir.Path() + "/objects");
    const std::vector<std::uint8_t> png = SolidPng(2, 2, 1, 2, 3);
    KelTempDir::WriteBytes(world.dir.Path() + "/objects/a.png", std::string(png.begin(), png.end()));
    const std::vector<std::string> lines{
        header, "\"0\",\"0\",\"3000\",\"b\"", "\"0\",\"0\",\"0\",\"1000\",\"4\",\"a.png\"",
        "\"1\",\"0\",\"100\",\"1000\",\"4\",\"other.png\"", // same number: a.png
        "\"2\",\"0\",\"200\",\"1000\",\"6\",\"../a.png\""};
    // The import succeeds although one of its three events is dropped. Images are matched by
    // number, so the second event shares the image loaded for number 4 and its own file name
    // raises no question.
    ASSERT_TRUE(doc.Operator().ImportCsvLines(nullptr, lines, path, into));
    // The name that leaves the folder counts as missing: 25063, and the cancelled dialog leaves it out.
    EXPECT_EQ(world.messages.Ids(), std::vector<std::uint32_t>{25063});
    EXPECT_EQ(world.sink.objectDialogs, 1);
    ASSERT_EQ(into->GetEventCount(), 2);
    EXPECT_EQ(doc.track->GetImageList().size(), 1u);
    EXPECT_EQ(dynamic_cast<const KelImageEvent&>(*into->GetEventAt(1)).GetImageNumber(),
              dynamic_cast<const KelImageEvent&>(*into->GetEventAt(0)).GetImageNumber());
}

} // namespace
