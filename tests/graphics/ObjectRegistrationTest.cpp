// The Object Registration dialog's work without its window: numbering, registering and refusing files,
// deleting, renumbering, the list's sort keys, drops onto the page, and OK's and Cancel's effect on the
// track.

#include "GfxTestObjects.h"
#include "ImageRecords.h"
#include "ShownObjectNumbers.h"

#include "core/KelRectSubObject.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelObjectNumberPairs.h"
#include "graphics/KelObjectRegistration.h"
#include "graphics/KelVisibleEventKinds.h"
#include "resources/strings/KelMessages.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

namespace {

// A 1-bit bitmap file of 8 x h pixels.
std::vector<std::uint8_t> RegBmpFile(int height)
{
    // The offset field of 62 is 14 bytes of file header, 40 of info header and two palette entries
    // of 4. Eight 1-bit pixels fill one byte, and rows are padded to 4 bytes, so a height of 5
    // gives 62 + 4 * 5 = 82 bytes.
    Bytes b;
    const std::uint32_t stride = 4;
    b.U8('B').U8('M').U32(62 + stride * static_cast<std::uint32_t>(height)).U32(0).U32(62);
    b.U32(40).U32(8).U32(static_cast<std::uint32_t>(height)).U16(1).U16(1).U32(0).U32(0).U32(0).U32(0);
    b.U32(2).U32(2).U32(0x000000).U32(0xFFFFFF);
    // The first byte of each row is 0x0F: four pixels of palette entry 0, black, then four of
    // entry 1, white. The other three bytes are padding.
    for (int i = 0; i < height; ++i) {
        b.U32(0x0F);
    }
    return b.data;
}

std::vector<std::uint8_t> RegJpeg()
{
    // The sample buffer has to hold width * height * components bytes, here 8 * 8 * 3 = 192.
    TestJpeg jpeg;
    jpeg.width = 8;
    jpeg.height = 8;
    jpeg.components = 3;
    jpeg.pixels.assign(8 * 8 * 3, 128);
    return EncodeJpeg(jpeg);
}

// A graphics track in its own document root, with the event kinds, a message recorder and a
// temporary directory the tests need. Members are destroyed in reverse order, so the root and its
// track go before the registry, recorder and directory declared above them.
struct RegFixture {
    RegFixture()
    {
        // The kinds have to be registered before Block().CreateEvent() is asked for one by its
        // type code.
        KelRegisterVisibleEventKinds(registry.Get());
        KelRegisterBitmapEvents(registry.Get());
        KelRegisterGraphicsTrackContent(registry.Get());
        auto owned = std::make_unique<KelGraphicsTrack>(&root);
        track = owned.get();
        // release() hands the track over to the root, and the member keeps a plain pointer for the
        // tests. It is valid as long as the root holds the track.
        root.AddTrackTail(owned.release(), false);
    }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::string path = dir / name;
        KelTempDir::WriteBytes(path,
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return path;
    }
    // A registered image of the track with an event in a block that shows it.
    void AddTrackImage(int number, bool withEvent)
    {
        // Adding the object and reserving its number are separate steps on the track, and a
        // registered object needs both.
        track->AddImage(DecodedPng(number, 4, 4));
        track->ReserveObjectNumber(number);
        if (withEvent) {
            Block().AddEventTail(ImageEvent(number).release(), false);
        }
    }
    void AddTrackBitmap(int number, bool withEvent)
    {
        auto bitmap = std::make_unique<KelBitmapData>(number);
        // ASSERT_TRUE returns from this helper alone, which is why it returns void. After a failed
        // load the bitmap is not added, but the calling test goes on.
        ASSERT_TRUE(bitmap->LoadBmp(RegBmpFile(2)));
        track->AddBitmap(std::move(bitmap));
        track->ReserveObjectNumber(number);
        if (withEvent) {
            auto event = Block().CreateEvent(0x40004);
            // The cast to a reference throws std::bad_cast if the registry made another kind for
            // this code, so a wrong registration ends the test here.
            dynamic_cast<KelBitmapEvent&>(*event).SetBitmapNumber(number, false);
            Block().AddEventTail(event.release(), false);
        }
    }
    std::unique_ptr<KelImageEvent> ImageEvent(int number)
    {
        auto event = Block().CreateEvent(0x40008);
        auto image = std::unique_ptr<KelImageEvent>(dynamic_cast<KelImageEvent*>(event.release()));
        // The number has to be set before the event is useful to these tests: it is what ties the
        // event to an object and makes that object's row count as referred.
        image->SetImageNumber(number, false);
        return image;
    }
    KelGraphicsBlock& Block()
    {
        // The block is made on first use. A test that adds objects without events and never calls
        // Block() therefore starts with a track that has no entries, which the drop tests rely on.
        if (!block) {
            auto owned = std::make_unique<KelGraphicsBlock>(&root, track, 0, 3000);
            block = owned.get();
            track->AddEntryTail(owned.release(), false);
        }
        return *block;
    }
    std::vector<std::int32_t> RowNumbers(const KelObjectRegistration& reg) const
    {
        // Numbers come out in list order, not sorted, so the tests can tell a renumbering from a
        // reordering of rows.
        std::vector<std::int32_t> out;
        for (const auto& row : reg.GetRows()) {
            out.push_back(row->GetNumber());
        }
        return out;
    }
    std::vector<std::int32_t> EventNumbers() const { return ShownObjectNumbers(*track); }

    KelRegistryOverlay registry;
    KelMessageRecorder messages;
    KelTempDir dir;
    GfxRoot root;
    KelGraphicsTrack* track;
    KelGraphicsBlock* block = nullptr;
};

} // namespace

// Load() takes the track's images as rows 0 and 1. The three files then get the lowest free
// numbers, 2, 3 and 4, in the order of the paths. Neither step writes to the track, whose running
// flag lasts from Load() until Finish().
TEST(ObjectRegistration, NewFilesTakeTheFreeNumbersAndShowTheirText)
{
    RegFixture f;
    f.AddTrackImage(0, false);
    f.AddTrackImage(1, false);
    KelObjectRegistration reg(f.track, 0, 33);
    ASSERT_TRUE(reg.Load());
    EXPECT_TRUE(f.track->IsRegistrationRunning());
    const int added =
        reg.RegisterFiles({f.Write("a.png", EncodeWhitePng(3, 2)), f.Write("b.bmp", RegBmpFile(5)),
                           f.Write("c.png", EncodeWhitePng(1, 1))});
    EXPECT_EQ(added, 3);
    EXPECT_EQ(f.RowNumbers(reg), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(f.messages.Ids().empty());
    const KelObjectRow& a = *reg.GetRow(2);
    EXPECT_TRUE(a.isNew);
    EXPECT_EQ(a.entryNumber, 2);
    // The length is taken from the row because the size of an encoded PNG depends on the encoder.
    // The rest of the text is fixed, with width before height.
    EXPECT_EQ(a.GetText(), "ID: 2\nFile Name: a.png\nType: PNG\nLength: " + std::to_string(a.GetLength()) +
                               "\nSize: 3(W) x 2(H)");
    // The first 38 characters end inside the word "Length", so the comparison covers number, name
    // and type and stops before the value.
    EXPECT_EQ(reg.GetRow(3)->GetText().substr(0, 38), "ID: 3\nFile Name: b.bmp\nType: BMP\nLengt");
    // The track itself is untouched until OK.
    EXPECT_EQ(f.track->GetImageList().size(), 2u);
    reg.Finish();
    EXPECT_FALSE(f.track->IsRegistrationRunning());
}

// RegisterFiles() stops at the first file it refuses and returns how many rows it added before
// that. With a PNG, a sound file and another PNG, one row is added, one message is shown and the
// last file is not tried. Warnings differ from refusals: the file is still registered, and a
// second file with the same cause in the batch adds no second message.
TEST(ObjectRegistration, RefusalsEndTheBatchAndGiveTheirNumberBack)
{
    const struct {
        const char* name;
        int edition;
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
        int added;
        std::vector<std::uint32_t> messages;
    } cases[] = {
        {"a sound file", 33, {{"s.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}}}, 0, {25037}},
        {"the first failure ends it",
         33,
         {{"a.png", EncodeWhitePng(2, 2)}, {"s.wav", {'R', 'I', 'F', 'F'}}, {"b.png", EncodeWhitePng(2, 2)}},
         1,
         {25037}},
        {"JPEG warned once in edition 16", 16, {{"a.jpg", RegJpeg()}, {"b.JPEG", RegJpeg()}}, 2, {40356}},
        {"JPEG not warned in edition 33", 33, {{"a.jpg", RegJpeg()}}, 1, {}},
        {"PNG not indexed warned once",
         33,
         {{"a.png", SolidPng(2, 2, 1, 2, 3)}, {"b.png", SolidPng(2, 2, 1, 2, 3)}},
         2,
         {40358}},
        {"beyond the terminal", 33, {{"big.png", EncodeWhitePng(200, 2)}}, 0, {25022}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the messages of one case out of the next and lets
        // numbering start at 0 again.
        RegFixture f;
        // The limit has to be in place before the files are registered. The 200 pixel wide picture
        // exceeds 120, while the other cases stay far below it.
        KelDisplayConfigOf(f.root).SetMaxImageSize({120, 120});
        KelObjectRegistration reg(f.track, 0, c.edition);
        reg.Load();
        std::vector<std::string> paths;
        for (const auto& [name, bytes] : c.files) {
            paths.push_back(f.Write(name, bytes));
        }
        EXPECT_EQ(reg.RegisterFiles(paths), c.added);
        EXPECT_EQ(reg.GetRows().size(), static_cast<std::size_t>(c.added));
        EXPECT_EQ(f.messages.Ids(), c.messages);
        // Only the registered rows hold numbers.
        for (int n = 0; n < 4; ++n) {
            // With one file added, number 0 is used and 1 to 3 are free. A number taken for the
            // refused file and not given back would show up here as used.
            EXPECT_EQ(reg.IsNumberUsed(n), n < c.added) << n;
        }
    }
}

TEST(ObjectRegistration, WithEveryNumberInUseNothingMoreRegisters)
{
    RegFixture f;
    // Object numbers run from 0 to 255, and images and bitmaps draw on the same range. Filling it
    // with images therefore blocks the bitmap below as well.
    for (int n = 0; n < 256; ++n) {
        f.AddTrackImage(n, false);
    }
    KelObjectRegistration reg(f.track, 0, 33);
    reg.Load();
    EXPECT_TRUE(reg.AllNumbersUsed());
    EXPECT_EQ(reg.RegisterFiles({f.Write("a.png", EncodeWhitePng(2, 2))}), 0);
    EXPECT_EQ(reg.RegisterFiles({f.Write("b.bmp", RegBmpFile(2))}), 0);
    // Each kind has its own message for running out of numbers: 25031 for the image and 25051 for
    // the bitmap.
    EXPECT_EQ(f.messages.Ids(), (std::vector<std::uint32_t>{25031, 25051}));
}

// DeleteRows() checks each row on its own: a refused row shows a message and is skipped, and the
// rows after it are still handled. This differs from RegisterFiles(), where a refusal ends the
// batch.
TEST(ObjectRegistration, DeleteRefusesReferredRowsAndFreesTheNumbersOfOthers)
{
    RegFixture f;
    f.AddTrackImage(4, true);
    f.AddTrackBitmap(6, true);
    f.AddTrackImage(5, false);
    KelObjectRegistration reg(f.track, 0, 33);
    reg.Load();
    // Images come before bitmaps, each in the order of the track's lists. Image 5 was added last
    // but stands ahead of bitmap 6.
    ASSERT_EQ(f.RowNumbers(reg), (std::vector<std::int32_t>{4, 5, 6}));
    EXPECT_TRUE(reg.GetRow(0)->referred);
    // The indices mean rows as they stand before the call. Row 1 goes, yet index 2 still reaches
    // bitmap 6, as its message shows.
    EXPECT_EQ(reg.DeleteRows({0, 1, 2}), 1);
    EXPECT_EQ(f.messages.Ids(), (std::vector<std::uint32_t>{20001, 20000}));
    EXPECT_EQ(f.messages.Messages()[0].text,
              "Event referring this image (No.4) exists.  Cannot be deleted. ");
    EXPECT_EQ(f.messages.Messages()[1].text,
              "Event referring this bitmap (No.6) exists.  Cannot be deleted. ");
    EXPECT_EQ(f.RowNumbers(reg), (std::vector<std::int32_t>{4, 6}));
    EXPECT_FALSE(reg.IsNumberUsed(5));
}

// A new row holds two numbers: the one it got on registration and the one it shows now. Both stay
// taken while the row exists, so that a third object cannot get a number by which the row is still
// known.
TEST(ObjectRegistration, ANewRowKeepsItsEntryNumberReservedUntilDeleted)
{
    RegFixture f;
    KelObjectRegistration reg(f.track, 0, 33);
    reg.Load();
    ASSERT_EQ(
        reg.RegisterFiles({f.Write("a.png", EncodeWhitePng(2, 2)), f.Write("b.png", EncodeWhitePng(2, 2))}),
        2);
    // Renumbered by hand to 7 and 9: numbers 0 and 1 stay reserved by the rows' entry numbers.
    reg.ApplyNumberPairs({"0", "1"}, {"7", "9"});
    EXPECT_EQ(f.RowNumbers(reg), (std::vector<std::int32_t>{7, 9}));
    EXPECT_EQ(reg.NextFreeNumber(), 2);
    // The number just handed out is given back, so the next request starts from the rows' own
    // reservations.
    reg.ReleaseNumber(2);
    ASSERT_EQ(reg.DeleteRows({0}), 1);
    // Deleting the row numbered 7 also frees its entry number 0, which is now the lowest free one.
    EXPECT_EQ(reg.NextFreeNumber(), 0);
}

// SortNumbers() numbers the rows by their place in the list and leaves their order alone: 7, 2 and
// 9 become 0, 1 and 2. The entry number keeps the old value, and Commit() needs this link to move
// each event from the old number to the new one.
TEST(ObjectRegistration, SortRenumbersFromTheTopAndOkCarriesTheEventsAlong)
{
    RegFixture f;
    f.AddTrackImage(7, true);
    f.AddTrackImage(2, true);
    f.AddTrackBitmap(9, true);
    // A group exists before the dialog's work, so the check for groups at the end says something
    // about what Commit() does with them.
    f.root.BeginGroup(1);
    f.root.EndGroup();
    KelObjectRegistration reg(f.track, 0, 33);
    reg.Load();
    reg.SortNumbers();
    EXPECT_EQ(f.RowNumbers(reg), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(reg.GetRow(0)->entryNumber, 7);
    reg.Commit();
    EXPECT_EQ(f.EventNumbers(), (std::vector<std::int32_t>{0, 1, 2}));
    ASSERT_EQ(f.track->GetImageList().size(), 2u);
    EXPECT_EQ(f.track->GetImageList()[0]->GetNumber(), 0);
    EXPECT_EQ(f.track->GetBitmapList()[0]->GetNumber(), 2);
    for (int n = 0; n < 8; ++n) {
        // Number 7 has to be free again after the image moved to 0, while 2 stays used because the
        // bitmap moved there from 9.
        EXPECT_EQ(f.track->IsObjectNumberUsed(n), n < 3) << n;
    }
    EXPECT_FALSE(f.root.HasGroups(1));
}

TEST(ObjectRegistration, OkRecordsWhereEachOldObjectWent)
{
    // Bitmap 9 is shown by no event and deleted; the image on 7 moves to 0, the one on 2 to 1, and
    // bitmap 4 to 2. Windows holding the old numbers follow these records.
    RegFixture f;
    f.AddTrackImage(7, true);
    f.AddTrackImage(2, true);
    f.AddTrackBitmap(9, false);
    f.AddTrackBitmap(4, true);
    // The mode differs from the 0 used in most tests here. Deleting, renumbering and committing
    // work in it all the same.
    KelObjectRegistration reg(f.track, KelObjectRegistration::kModeBitmapDesignation, 33);
    reg.Load();
    // Images 7 and 2 take rows 0 and 1, so row 2 is bitmap 9. No event shows it, and the deletion
    // goes through.
    ASSERT_EQ(reg.DeleteRows({2}), 1);
    reg.SortNumbers();
    reg.Commit();
    // The records follow the order in which the objects were loaded. A deleted object keeps its
    // place there and has -1 as its new number.
    const std::vector<KelObjectRenumbering> expected = {
        {KelObjectRow::kImage, 7, 0},
        {KelObjectRow::kImage, 2, 1},
        {KelObjectRow::kBitmap, 9, -1},
        {KelObjectRow::kBitmap, 4, 2},
    };
    EXPECT_EQ(reg.GetRenumbering(), expected);
}

// SortRows() moves the rows and keeps their numbers, the opposite of SortNumbers(). The track
// listed 3 before 1, and after Commit() its image list has the order of the rows.
TEST(ObjectRegistration, OkWritesTheRowsInListOrder)
{
    RegFixture f;
    f.AddTrackImage(3, false);
    f.AddTrackImage(1, false);
    KelObjectRegistration reg(f.track, 0, 33);
    reg.Load();
    reg.SortRows(KelObjectSortKey::kNumber);
    reg.Commit();
    ASSERT_EQ(f.track->GetImageList().size(), 2u);
    EXPECT_EQ(f.track->GetImageList()[0]->GetNumber(), 1);
    EXPECT_EQ(f.track->GetImageList()[1]->GetNumber(), 3);
}

TEST(ObjectRegistration, ChangedNumbersSwapAndNewRowsEventsFollowOnOk)
{
    RegFixture f;
    f.AddTrackImage(1, true);
    f.AddTrackImage(2, true);
    KelObjectRegistration reg(f.track, 0, 33);
    reg.Load();
    KelObjectNumberPairs pairs;
    // The second argument is the object number to select, not an index: number 2 stands at index
    // 1.
    ASSERT_TRUE(pairs.Load(reg, 2));
    EXPECT_EQ(pairs.GetSelection(), 1);
    // Moving up exchanges the selected new number with the one above it. The old numbers stay in
    // place, so the pairs read 1 to 2 and 2 to 1.
    pairs.MoveUp();
    std::vector<std::string> oldNumbers, newNumbers;
    pairs.GetPairs(oldNumbers, newNumbers);
    EXPECT_EQ(oldNumbers, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(newNumbers, (std::vector<std::string>{"2", "1"}));
    // The pairs have to be applied as one step. Taken one after the other, 1 would become 2, and
    // the second pair would then turn both rows into 1.
    reg.ApplyNumberPairs(oldNumbers, newNumbers);
    EXPECT_EQ(f.RowNumbers(reg), (std::vector<std::int32_t>{2, 1}));
    reg.Commit();
    EXPECT_EQ(f.EventNumbers(), (std::vector<std::int32_t>{2, 1}));
}

TEST(ObjectNumberPairs, ListsNumbersInOrderAndRefusesOverlaps)
{
    RegFixture f;
    f.AddTrackImage(200, false);
    f.AddTrackImage(3, false);
    f.AddTrackBitmap(10, false);
    f.AddTrackImage(5, false);
    f.AddTrackImage(7, false);
    KelObjectRegistration reg(f.track, 0, 33);
    reg.Load();
    KelObjectNumberPairs pairs;
    ASSERT_TRUE(pairs.Load(reg, -1));
    // Images and bitmaps are merged and ordered by value. Ordered as text, "10" and "200" would
    // come before "3".
    EXPECT_EQ(pairs.GetOldList(), (std::vector<std::string>{"3", "5", "7", "10", "200"}));
    EXPECT_FALSE(pairs.CanMoveUp());
    pairs.Select(4);
    EXPECT_FALSE(pairs.CanMoveDown());
    // Moving the last entry down changes nothing, so callers need not ask CanMoveDown() first.
    pairs.MoveDown();
    EXPECT_EQ(pairs.GetNewList(), pairs.GetOldList());
    pairs.Select(1);
    EXPECT_EQ(pairs.GetSelectedNumber(), 5);
    // The new list is now 3, 7, 7, 10, 200. FindOverlap() reports index 2, the later of the two
    // equal numbers, and moves the selection there from index 1.
    pairs.ReplaceSelected(7);
    EXPECT_EQ(pairs.FindOverlap(), 2);
    EXPECT_EQ(pairs.GetSelection(), 2);

    // This registration is never loaded and has no rows, although the track holds five objects.
    // Without rows there is nothing to pair, and Load() returns false.
    KelObjectRegistration empty(f.track, 0, 33);
    KelObjectNumberPairs none;
    EXPECT_FALSE(none.Load(empty, -1));
}

TEST(ObjectRow, NamesCarryTheTypesExtension)
{
    KelObjectRow png;
    png.image = DecodedPng(0, 2, 2);
    png.image->SetFileName("logo");
    EXPECT_EQ(png.GetDisplayName(), "logo.png");
    // An empty name stays empty. Adding the extension regardless would show ".png" as if it were a
    // name.
    png.image->SetFileName("");
    EXPECT_EQ(png.GetDisplayName(), "");
    KelObjectRow bitmap;
    // A row starts out as an image row, so the kind has to be set before the bitmap is consulted
    // for the name and type.
    bitmap.kind = KelObjectRow::kBitmap;
    bitmap.bitmap = std::make_unique<KelBitmapData>(3);
    bitmap.bitmap->SetFileName("b");
    EXPECT_EQ(bitmap.GetDisplayName(), "b.bmp");
    EXPECT_EQ(bitmap.GetSortType(), 4);
}

// Clicks on the information columns step through twelve sort keys, six keys each followed by its
// reverse, which is the key plus 100. Column 0 has a cycle of its own with 0 and 100. Sorting by
// one side clears the header image of the other.
TEST(ObjectSortCycle, ClicksStepThroughTheKeysAndTheirHeaderImages)
{
    KelObjectSortCycle cycle;
    const int expected[] = {2, 102, 6, 106, 1, 101, 3, 103, 4, 104, 5, 105, 2};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cycle.Click(1), expected[i]);
        // The header image follows the step: 3 on the first click, 14 on the twelfth, and 3 again
        // on the thirteenth, when the key is back at 2. Column 2 shows it although column 1 was
        // clicked.
        EXPECT_EQ(cycle.HeaderImage(2), i % 12 + 3);
        EXPECT_EQ(cycle.HeaderImage(0), 0);
    }
    EXPECT_EQ(cycle.Click(0), 0);
    EXPECT_EQ(cycle.HeaderImage(0), 1);
    EXPECT_EQ(cycle.HeaderImage(2), 0);
    EXPECT_EQ(cycle.Click(0), 100);
    EXPECT_EQ(cycle.Click(0), 0);
    // The information cycle starts again at its first step.
    EXPECT_EQ(cycle.Click(2), 2);
    EXPECT_EQ(cycle.HeaderImage(0), 0);
}

// The result is the sign of a against b, and a key plus 100 turns it round: key 2 gives -1 and 102
// gives 1. Key 1 finds the two PNG rows equal and gives 0.
TEST(ObjectSortCycle, ComparisonOfRowsByKey)
{
    KelObjectRow a, b;
    a.image = DecodedPng(1, 4, 8);
    a.image->SetFileName("b");
    b.image = DecodedPng(2, 6, 2);
    b.image->SetFileName("a");
    b.referred = true;
    const struct {
        int key;
        int expected;
    } cases[] = {{2, -1}, {102, 1}, {6, 1}, {106, -1}, {4, -1}, {105, -1}, {0, -1}, {100, 1}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KelCompareObjectRows(a, b, c.key), c.expected);
    }
    KelObjectRow odd;
    // A row of neither kind, with no picture behind it, compares as equal instead of being looked
    // into.
    odd.kind = 3;
    EXPECT_EQ(KelCompareObjectRows(a, odd, 2), 0);
}

// A drop point in display pixels becomes a coordinate of the parameter set's system. Layout maps
// the free space to 0 to 127: with 120 - 20 = 100 pixels free, 50 gives 63.5, rounded to 64. With
// no free space the middle, 63, is used, which avoids a division by zero, and a point past the end
// stops at 127. Symmetrical measures from the far edge: 120 - 20 - 10 = 90.
TEST(ConvertDropPoint, CoordinateSystemsOfTheParameterSetAndTheOrigin)
{
    const struct {
        const char* name;
        std::int32_t flags; // parameter set 64's coordinate flags
        int objectWidth;
        int x;
        KelRectSubObject origin;
        int expected;
    } cases[] = {
        {"standard", 0, 20, 50, {}, 50},
        {"layout", 0xA, 20, 50, {}, 64},
        {"layout, as wide as the display", 0xA, 120, 50, {}, 63},
        {"layout past the free space", 0xA, 20, 110, {}, 127},
        {"symmetrical", 0x5, 20, 10, {}, 90},
        {"standard from a standard origin", 0, 20, 50, {0, 10, 0, 0, 0, 1}, 40},
        {"standard from a symmetrical origin", 0, 20, 50, {0x4, 0, 0, 10, 0, 1}, -60},
        {"origin off", 0, 20, 50, {0, 10, 0, 0, 0, 0}, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegFixture f;
        f.track->SetDisplaySize({120, 130});
        KelGraphicsTrackInfo info = f.track->GetTrackInfo();
        // Entry 1 of the sets is parameter set 64, the one named in the conversion below. Flags
        // put in another entry would have no effect here.
        info.paramSets[1].coordinateFlags = c.flags;
        f.track->SetTrackInfo(info);
        // An origin that is switched on is subtracted from the point: 50 - 10 = 40. A symmetrical
        // origin of 10 lies at 120 - 10 = 110, which gives 50 - 110 = -60.
        f.track->SetOriginDesignation(c.origin);
        const KelPoint at = KelConvertDropPoint(f.track, c.x, 0, {0, 0, c.objectWidth, 10}, 64);
        EXPECT_EQ(at.x, c.expected);
    }
    // Without a track there is no coordinate system to convert to, and the point comes back
    // unchanged.
    EXPECT_EQ(KelConvertDropPoint(nullptr, 5, 6, {0, 0, 1, 1}, 64), (KelPoint{5, 6}));
}

// The track has no block, so the drop makes one at the rounded time and puts all three events into
// it. Their display time of 0 counts from the start of the block. Cancel() takes away the block
// with its events, and the file registered in the dialog never reaches the track.
TEST(ObjectRegistrationDrop, RowsBecomeEventsAtTheTimeAndCancelTakesThemAway)
{
    RegFixture f;
    f.AddTrackImage(4, false);
    f.AddTrackBitmap(5, false);
    KelObjectRegistration reg(f.track, 0, 33);
    reg.Load();
    ASSERT_EQ(reg.RegisterFiles({f.Write("n.png", EncodeWhitePng(2, 2))}), 1);
    // Timebase 100 ms: 5234 ms is 5200.
    EXPECT_EQ(reg.DropRows({0, 1, 2}, {7, 8}, 5234), 3);
    ASSERT_EQ(f.track->GetEntries().size(), 1u);
    auto& block = dynamic_cast<KelGraphicsBlock&>(*f.track->GetEntries().front());
    EXPECT_EQ(block.GetStartTime(), 5200u);
    ASSERT_EQ(block.GetEventCount(), 3);
    const auto& image = dynamic_cast<const KelImageEvent&>(*block.GetEventAt(0));
    EXPECT_EQ(image.GetTypeCode(), 0x40008u);
    EXPECT_EQ(image.GetParameter(), 64);
    EXPECT_EQ(image.GetDisplayTime(), 0u);
    EXPECT_TRUE(image.IsDropped());
    EXPECT_FALSE(image.IsNewObject());
    const auto& bitmap = dynamic_cast<const KelBitmapEvent&>(*block.GetEventAt(1));
    EXPECT_EQ(bitmap.GetTypeCode(), 0x40004u);
    EXPECT_TRUE(bitmap.IsDraggedIn());
    const auto& fresh = dynamic_cast<const KelImageEvent&>(*block.GetEventAt(2));
    // The mark tells an event of a row registered in this dialog from one whose object the track
    // already had, such as image 4.
    EXPECT_TRUE(fresh.IsNewObject());
    EXPECT_EQ(fresh.GetImageNumber(), 0);
    EXPECT_TRUE(reg.GetRow(2)->referred);
    // The drop made the row referred at once, so it cannot be deleted from under its new event.
    EXPECT_EQ(reg.DeleteRows({2}), 0);
    EXPECT_EQ(reg.GetCreatedBlocks().size(), 1u);

    // The references above point into the block that goes away here, so all checks on them have to
    // come before this call.
    reg.Cancel();
    EXPECT_TRUE(f.track->GetEntries().empty());
    EXPECT_FALSE(f.root.HasGroups(1));
    EXPECT_EQ(f.track->GetImageList().size(), 1u);
}

TEST(ObjectRegistrationDrop, AnExistingBlockTakesTheEventAndOkClearsTheMarks)
{
    RegFixture f;
    f.AddTrackImage(4, false);
    // Called for its side effect: the block has to exist before the drop, which then finds one
    // covering 1250 ms.
    f.Block(); // 0 to 3000
    KelObjectRegistration reg(f.track, 0, 33);
    reg.Load();
    ASSERT_EQ(reg.RegisterFiles({f.Write("n.png", EncodeWhitePng(2, 2))}), 1);
    reg.SortNumbers(); // 4 -> 0, the new row 0 -> 1
    ASSERT_EQ(reg.DropRows({1}, {0, 0}, 1250), 1);
    EXPECT_TRUE(reg.GetCreatedBlocks().empty());
    ASSERT_EQ(f.block->GetEventCount(), 1);
    // The time is rounded down to the timebase of 100 ms and counted from the start of the block,
    // which is 0: 1250 becomes 1200.
    EXPECT_EQ(f.block->GetEventAt(0)->GetDisplayTime(), 1200u);
    reg.Commit();
    const auto& image = dynamic_cast<const KelImageEvent&>(*f.block->GetEventAt(0));
    // The event has to end at the row's final number. With 0, the number the row got on
    // registration, it would show the old image 4, which moved there.
    EXPECT_EQ(image.GetImageNumber(), 1);
    EXPECT_FALSE(image.IsDropped());
    EXPECT_FALSE(image.IsNewObject());
}

// In modes 1 and 2 a drop returns 0 and leaves no empty block behind on the track.
TEST(ObjectRegistrationDrop, DesignationModesDropNothing)
{
    for (int mode : {1, 2}) {
        RegFixture f;
        f.AddTrackImage(0, false);
        KelObjectRegistration reg(f.track, mode, 33);
        reg.Load();
        EXPECT_EQ(reg.DropRows({0}, {0, 0}, 0), 0);
        EXPECT_TRUE(f.track->GetEntries().empty());
    }
}
