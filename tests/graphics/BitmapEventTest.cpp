// Bitmap, bitmap tile and bitmap text events over a graphics track that holds registered bitmaps.
#include "GfxTestObjects.h"

#include "core/KelCsv.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelGraphicsTrackLink.h"
#include "graphics/KelTerminalDirectory.h"
#include "resources/strings/KelMessages.h"
#include "terminal/config/KelDisplayConfig.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A graphics track that also answers the lookups its events make: bitmaps by number, geometry and
// display settings. The fields are public so that a test can change what the events find between
// two calls. It has no images, so every image lookup returns null.
class LinkTrack : public GfxTrack, public KelGraphicsTrackLink {
public:
    explicit LinkTrack(KelDataRoot* root) : GfxTrack(root) {}
    const KelBitmapData* FindBitmap(std::int32_t number) const override
    {
        auto it = bitmaps.find(number);
        // Null for a number that is not registered; the events must cope with that, as the
        // description test shows. The pointer refers into the map, so it is valid only while that
        // entry exists.
        return it == bitmaps.end() ? nullptr : &it->second;
    }
    const KelImageData* FindImage(std::int32_t) const override { return nullptr; }
    KelEventGeometry GetEventGeometry() const override { return geometry; }
    const KelDisplayConfig* GetDisplayConfig() const override { return config; }

    std::map<std::int32_t, KelBitmapData> bitmaps;
    KelEventGeometry geometry;
    const KelDisplayConfig* config = nullptr;
};

// Finds terminals by name in a list that the test fills, and says whether a document is being
// opened. Constructing one makes it the registered directory, so a test only has to keep it alive
// while events are written or read.
class Directory : public KelTerminalDirectory {
public:
    Directory() { m_registry->SetTerminalDirectory(this); }
    const KelDisplayConfig* FindTerminal(const std::string& name) const override
    {
        for (const KelDisplayConfig* t : terminals) {
            if (t->GetName() == name) {
                return t;
            }
        }
        return nullptr;
    }
    std::string GetTerminalName(const KelDisplayConfig& terminal) const override
    {
        return terminal.GetName();
    }
    bool IsOpeningDocument() const override { return opening; }

    std::vector<const KelDisplayConfig*> terminals;
    bool opening = false;

private:
    KelRegistryOverlay m_registry;
};

// A bitmap of w x h with every pixel set.
KelBitmapData SolidBitmap(int number, int w, int h, const std::string& name)
{
    // Format 0 is the raw form, with rows rounded up to whole bytes. The buffer starts as zeros,
    // so the unused bits at the end of a row stay clear.
    const KelBitmapFile::Header header{0, w, h};
    std::vector<std::uint8_t> raw(header.RawLength(), 0);
    header.WriteTo(raw.data());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit. Pixel x = 10 is in byte 1 of its row, as 0x80
            // >> 2 = 0x20; the 4 skips the header.
            raw[4 + static_cast<std::size_t>(y) * header.RowBytes() + static_cast<std::size_t>(x) / 8] |=
                static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    KelBitmapData bitmap(number);
    bitmap.SetData(raw);
    bitmap.SetFileName(name);
    return bitmap;
}

// Holds a root with one track and one block, which is the least an event needs to reach bitmaps
// and display settings through its parents. The track and block pointers do not own anything: both
// objects are handed over with release().
struct Fixture {
    Fixture()
    {
        KelRegisterBitmapEvents(registry.Get());
        auto owned = std::make_unique<LinkTrack>(&root);
        track = owned.get();
        root.AddTrackTail(owned.release(), false);
        auto ownedBlock = std::make_unique<KelGraphicsBlock>(&root, track, 0, 3000);
        block = ownedBlock.get();
        track->AddEntryTail(ownedBlock.release(), false);
        config.SetName("Phone A");
        track->config = &config;
    }
    // The event is created with the block as its parent and then handed over to it. The returned
    // pointer is only for access and must not be deleted by the test.
    template <class T> T* Add()
    {
        auto event = std::make_unique<T>(&root, block);
        T* raw = event.get();
        block->InsertEventSorted(event.release(), false, true);
        return raw;
    }

    KelRegistryOverlay registry;
    GfxRoot root;
    LinkTrack* track;
    KelGraphicsBlock* block;
    KelDisplayConfig config;
};

// Joins the full and the short description with a bar, so that one comparison covers both texts.
std::string Description(const KelGraphicsEventBase& event)
{
    std::string full;
    std::string brief;
    event.GetDescription(full);
    event.GetShortDescription(brief);
    return full + "|" + brief;
}

} // namespace

TEST(BitmapEvent, DescriptionsByWhatTheTrackHolds)
{
    Fixture f;
    auto* bitmap = f.Add<KelBitmapEvent>();
    auto* tile = f.Add<KelBitmapTileEvent>();
    EXPECT_EQ(Description(*bitmap), "Bitmap:NO BITMAP|NO BITMAP");
    EXPECT_EQ(Description(*tile), "Bitmap Tile:NO BITMAP|NO BITMAP");
    // There are three states to tell apart: no number set, a number the track does not hold, and a
    // registered bitmap whose name can be added. The same events go through them in that order.
    bitmap->SetBitmapNumber(7, false);
    tile->SetBitmapNumber(7, false);
    EXPECT_EQ(Description(*bitmap), "Bitmap: 7:| 7:");
    EXPECT_EQ(Description(*tile), "Bitmap Tile:7| 7");
    f.track->bitmaps.emplace(7, SolidBitmap(7, 8, 8, "logo"));
    EXPECT_EQ(Description(*bitmap), "Bitmap: 7: logo| 7: logo");
    EXPECT_EQ(Description(*tile), "Bitmap Tile: 7: logo| 7: logo");
    // While the number is pending only the bitmap event falls back to the number.
    bitmap->SetNumberPending(true);
    tile->SetNumberPending(true);
    EXPECT_EQ(Description(*bitmap), "Bitmap: 7:| 7:");
    EXPECT_EQ(Description(*tile), "Bitmap Tile: 7: logo| 7: logo");
}

TEST(BitmapEvent, RecordsAndDefaults)
{
    Fixture f;
    auto* bitmap = f.Add<KelBitmapEvent>();
    auto* tile = f.Add<KelBitmapTileEvent>();
    EXPECT_EQ(bitmap->GetWipeDesignation(), 1);
    EXPECT_EQ(tile->GetWipeDesignation(), 0);
    EXPECT_EQ(tile->GetDisplayPlane(), 16u);
    EXPECT_FALSE(tile->IsTransparent());
    const std::uint32_t displayObjectSize = StandInEvent(&f.root, nullptr, 0x40010).GetArchiveSize();
    EXPECT_EQ(bitmap->GetArchiveSize(), displayObjectSize + 20);
    EXPECT_EQ(tile->GetArchiveSize(), displayObjectSize + 28);
    bitmap->SetBitmapNumber(12, false);
    tile->SetBitmapNumber(12, false);
    // Set before writing to show that this state is not stored: the event read back does not have
    // it.
    bitmap->SetDraggedIn(true);
    const auto bitmapBytes = WriteObject(*bitmap);
    const auto tileBytes = WriteObject(*tile);
    EXPECT_EQ(bitmapBytes.size(), bitmap->GetArchiveSize());
    EXPECT_EQ(tileBytes.size(), tile->GetArchiveSize());
    // The tile writes the whole "BMPE" record, then "BMTE" with no item.
    EXPECT_EQ(std::string(tileBytes.end() - 28, tileBytes.end() - 24), "BMPE");
    EXPECT_EQ(std::string(tileBytes.end() - 8, tileBytes.end() - 4), "BMTE");
    EXPECT_EQ(ReadU32At(tileBytes, tileBytes.size() - 4), 0u);

    KelArchive in(bitmapBytes);
    KelBitmapEvent back(&f.root, nullptr);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetBitmapNumber(), 12);
    EXPECT_FALSE(back.IsDraggedIn());
    KelArchive tileIn(tileBytes);
    KelBitmapTileEvent tileBack(&f.root, nullptr);
    ASSERT_TRUE(tileBack.Read(tileIn));
    EXPECT_EQ(tileBack.GetBitmapNumber(), 12);
    EXPECT_EQ(tileIn.GetBytesLeft(), 0u);

    KelMessageRecorder messages;
    // These bytes end after the "BMPE" record, so a tile finds no "BMTE" record of its own and
    // must refuse them.
    KelArchive wrong(bitmapBytes);
    EXPECT_THROW(KelReadShowingReport(wrong, [&] { tileBack.Read(wrong); }), KelUserException)
        << "a tile needs its own record";
    EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25010}));
}

TEST(BitmapEvent, PlacementAndTiling)
{
    Fixture f;
    f.track->bitmaps.emplace(1, SolidBitmap(1, 40, 10, "bar"));
    auto* bitmap = f.Add<KelBitmapEvent>();
    bitmap->SetBitmapNumber(1, false);
    // The bitmap is 40 wide. With the layout flag, 127 gives 80, which puts its right edge at 120,
    // while 1 is used as it stands. The symmetrical flag measures from the other side: 120 - 40 -
    // 5 = 75. With the none flag the coordinate is ignored and the result is 0.
    const struct {
        std::uint32_t flags;
        std::int32_t x;
        int expected;
    } cases[] = {{kKelCoordLayout << 2, 127, 80},
                 {kKelCoordLayout << 2, 1, 1},
                 {0, 5, 5},
                 {kKelCoordSymmetrical << 2, 5, 75},
                 {kKelCoordNone << 2, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        bitmap->SetCoordinateFlags(c.flags);
        bitmap->SetCoordinates(c.x, 0);
        EXPECT_EQ(bitmap->GetDisplayRect().left, c.expected);
    }
    // The start is moved by whole tiles to the last position that is not past 0, so it lies
    // between -39 and 0 for a width of 40. From 50 that is 50 - 2 x 40 = -30, because 10 would
    // leave a gap at the left edge; from -100 it is -100 + 2 x 40 = -20.
    EXPECT_EQ(KelBitmapTileEvent::TileStart(50, 40), -30);
    EXPECT_EQ(KelBitmapTileEvent::TileStart(0, 40), 0);
    EXPECT_EQ(KelBitmapTileEvent::TileStart(-100, 40), -20);

    // A tile whose first copy is at x = 50 covers the area from its left edge to its right.
    auto* tile = f.Add<KelBitmapTileEvent>();
    tile->SetBitmapNumber(1, false);
    tile->SetCoordinates(50, 3);
    tile->SetTextColor(KelColor(0x0000FF));
    KelPixelCanvas canvas(120, 120, 0x123456);
    tile->Draw(canvas, 1, KelSize{120, 120}, KelRect{0, 0, 120, 120}, 1);
    // Every bit of the bitmap is set, so a covered pixel has the text colour. KelColor keeps red
    // in its lowest byte and the canvas in its highest, which turns 0x0000FF into 0xFF0000. The
    // point 49,2 lies left of and above the first copy, so it is covered only if tiling runs
    // backwards too.
    for (const KelPoint p : {KelPoint{0, 0}, KelPoint{119, 119}, KelPoint{49, 2}, KelPoint{60, 60}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(canvas.GetPixel(p.x, p.y), 0xFF0000u);
    }
    // A registered bitmap without width never ends the tiling loop: nothing is drawn.
    f.track->bitmaps[2].SetData({0, 0, 0, 0});
    tile->SetBitmapNumber(2, false);
    KelPixelCanvas untouched(120, 120, 0x123456);
    tile->Draw(untouched, 1, KelSize{120, 120}, KelRect{0, 0, 120, 120}, 1);
    // The whole canvas is compared, so a single changed pixel would fail.
    EXPECT_EQ(untouched, KelPixelCanvas(120, 120, 0x123456));
}

TEST(BitmapEvent, TransparentBackdropLeavesTheBackgroundVisible)
{
    Fixture f;
    f.track->bitmaps.emplace(1, SolidBitmap(1, 8, 1, "half"));
    // Replaces the solid picture with an 8 x 1 row of 0xF0: the left four pixels are set and the
    // right four are backdrop.
    f.track->bitmaps[1].SetData({0, 0, 0x80, 1, 0xF0});
    auto* bitmap = f.Add<KelBitmapEvent>();
    bitmap->SetBitmapNumber(1, false);
    bitmap->SetTextColor(KelColor(0x000000));
    bitmap->SetBackdropColor(KelColor(0xFFFFFF));
    bitmap->SetTransparent(true);
    // The transparent colour has to equal the backdrop colour for the clear bits to be left out.
    // Pixel 7 then keeps the canvas colour, while pixel 0 is drawn in the text colour.
    bitmap->SetTransparentColor(KelColor(0xFFFFFF));
    KelPixelCanvas canvas(20, 20, 0x123456);
    bitmap->Draw(canvas, 1, KelSize{20, 20}, KelRect{0, 0, 20, 20}, 1);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0x000000u);
    EXPECT_EQ(canvas.GetPixel(7, 0), 0x123456u);
}

TEST(BitmapEvent, ConversionFromBitmapText)
{
    Fixture f;
    // The ink differs from the backdrop in every case. It has to, because the converted event uses
    // the ink as its transparent colour as well; if the two were equal, nothing of the bitmap
    // would remain visible.
    const struct {
        KelColorRef backdrop;
        KelColorRef ink;
    } cases[] = {{0xFFFFFF, 0x00FF00}, {0x000000, 0x0000FF}, {0xFF00FF, 0x00FF00}, {0x00FF00, 0x0000FF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backdrop);
        auto* text = f.Add<KelBitmapTextEvent>();
        text->SetBackdropColor(KelColor(c.backdrop));
        text->SetRenderedBitmap(9);
        text->SetRenderOffset(14);
        // The 3 does not appear in the result: the converted event takes its x from the render
        // offset, 14, and only its y from this position, 22.
        text->SetRenderPosition(3, 22);
        const auto converted = KelBitmapEvent::FromBitmapText(*text);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(converted->GetTypeCode(), kKelTypeBitmapEvent);
        EXPECT_EQ(converted->GetTextColor(), KelColor(c.ink));
        EXPECT_EQ(converted->GetBackdropColor(), KelColor(c.backdrop));
        EXPECT_TRUE(converted->IsTransparent());
        EXPECT_EQ(converted->GetTransparentColor(), KelColor(c.ink));
        EXPECT_EQ(converted->GetBitmapNumber(), 9);
        EXPECT_EQ(converted->GetCoordinates(), (KelPoint{14, 22}));
        EXPECT_EQ(converted->GetCoordinateFlags(), 0u);
        EXPECT_EQ(converted->GetWipeDesignation(), 0);
        EXPECT_EQ(converted->GetParent(), f.block);
    }
}

TEST(BitmapEvent, CsvLine)
{
    Fixture f;
    auto* bitmap = f.Add<KelBitmapEvent>();
    bitmap->SetDisplayTime(500, false, nullptr);
    bitmap->SetLifetime(3000);
    bitmap->SetBitmapNumber(12, false);
    std::string line;
    bitmap->GetCsvLine(line, 3, 1);
    EXPECT_EQ(line, "\"3\",\"1\",\"500\",\"3000\",\"12\"");
    std::vector<std::string> fields;
    SplitCsvLine(line, fields);
    auto* other = f.Add<KelBitmapEvent>();
    // The written line has five fields, but reading needs a sixth that is not empty. So the
    // event's own output is refused until a file name is added, and an empty name is refused as
    // well.
    EXPECT_FALSE(other->ReadCsvLine(fields, f.block));
    fields.push_back("");
    EXPECT_FALSE(other->ReadCsvLine(fields, f.block));
    fields.back() = "logo.bmp";
    EXPECT_TRUE(other->ReadCsvLine(fields, f.block));
    EXPECT_EQ(other->GetBitmapNumber(), 12);
    EXPECT_EQ(other->GetDisplayTime(), 500u);
    // The bitmap number must be numeric, even when all the other fields are valid.
    fields[4] = "x";
    EXPECT_FALSE(other->ReadCsvLine(fields, f.block));
}

TEST(BitmapTextEvent, RecordSizeAndRoundTrip)
{
    Fixture f;
    Directory directory;
    auto* event = f.Add<KelBitmapTextEvent>();
    event->SetText("Hello");
    event->SetFontName("DejaVu Sans");
    event->SetCharSet(128);
    event->SetItalic(true);
    const std::uint32_t base = StandInEvent(&f.root, nullptr, 0x40010).GetArchiveSize();
    // The text adds 5 bytes and the font name 11 to a fixed part of 148. The terminal's name is
    // not counted, because an event inside a track gets its terminal from there.
    EXPECT_EQ(event->GetArchiveSize(), base + 5 + 11 + 148);
    const auto bytes = WriteObject(*event);
    EXPECT_EQ(bytes.size(), event->GetArchiveSize());
    KelArchive in(bytes);
    auto* back = f.Add<KelBitmapTextEvent>();
    ASSERT_TRUE(back->Read(in));
    EXPECT_EQ(back->GetTextString(), "Hello");
    EXPECT_EQ(back->GetFontName(), "DejaVu Sans");
    EXPECT_EQ(back->GetCharSet(), 128);
    EXPECT_TRUE(back->IsItalic());
    EXPECT_EQ(back->GetTerminal(), &f.config);

    // Out of a track the event names its terminal, and a name this installation lacks still opens.
    KelDisplayConfig other;
    other.SetName("Phone B");
    directory.terminals = {&other};
    KelBitmapTextEvent loose(&f.root, nullptr);
    loose.SetTerminal(&other);
    const auto looseBytes = WriteObject(loose);
    // Outside a track the 7 characters of "Phone B" are stored. Text and font name are empty here,
    // so nothing else is added to the fixed 148.
    EXPECT_EQ(looseBytes.size(), base + 148 + 7);
    EXPECT_EQ(loose.GetArchiveSize(), looseBytes.size());
    // With the list empty the stored name cannot be found on reading, and the event has to take
    // the terminal of the track it is in.
    directory.terminals.clear();
    KelArchive looseIn(looseBytes);
    auto* fallback = f.Add<KelBitmapTextEvent>();
    ASSERT_TRUE(fallback->Read(looseIn));
    EXPECT_EQ(fallback->GetTerminal(), &f.config);
}

TEST(BitmapTextEvent, StoredFontSizesAreClampedAndConverted)
{
    // Sizes lose their sign and are then limited to 2 to 120: -20 gives 20, 300 gives 120 and 1
    // gives 2. Only version 5 combined with opening a document converts the value, from 12 to 16;
    // version 5 without opening and version 4 with it both keep 12.
    const struct {
        std::uint32_t version;
        bool opening;
        std::int32_t stored;
        std::int32_t expected;
    } cases[] = {
        {9, false, -20, 20}, {9, false, 300, 120}, {9, false, 1, 2},  {9, true, 12, 12},
        {5, true, 12, 16},   {5, false, 12, 12},   {4, true, 12, 12}, {9, false, 121, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.stored);
        Fixture f;
        Directory directory;
        directory.opening = c.opening;
        f.track->geometry.displayWidth = 120;
        auto* source = f.Add<KelBitmapTextEvent>();
        source->SetFontSize(c.stored);
        const auto bytes = WriteObject(*source);
        // Changed only after the source is written, so that the version affects the reading alone.
        // Each case has its own fixture, which keeps this setting from reaching the next one.
        f.root.SetFileVersion(c.version);
        auto* target = f.Add<KelBitmapTextEvent>();
        KelArchive in(bytes);
        ASSERT_TRUE(target->Read(in));
        EXPECT_EQ(target->GetFontSize(), c.expected);
    }
}

TEST(BitmapTextEvent, ItemsCheckTheirSizeBeforeReading)
{
    Fixture f;
    auto* source = f.Add<KelBitmapTextEvent>();
    auto bytes = WriteObject(*source);
    // With empty text and font name, everything after the common display object part takes exactly
    // 148 bytes, so this is where the text event's own record begins.
    const std::size_t record = bytes.size() - (148 - 0);
    // Item 4 (font name) after tag, count, item 0 (8 bytes, empty text) and items 1 to 3 (36 bytes).
    const std::size_t item4Size = record + 8 + 8 + 36 + 4;
    // Confirms that the computed position really follows the id of item 4. If the layout changes,
    // the test stops here instead of damaging some other item.
    ASSERT_EQ(ReadU32At(bytes, item4Size - 4), 4u);
    bytes[item4Size] = 2; // a size too small for its flag
    KelMessageRecorder messages;
    KelArchive in(bytes);
    auto* target = f.Add<KelBitmapTextEvent>();
    EXPECT_THROW(KelReadShowingReport(in, [&] { target->Read(in); }), KelUserException);
    EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25010}));
}

TEST(BitmapTextEvent, CsvLineAndParameterDifferences)
{
    Fixture f;
    // Entry 1 belongs to parameter 64, as the table starts at 63. An event in this track takes its
    // default font size of 16 from it, while one without a parent gets 12.
    f.track->m_params[1].fontSize = 16;
    f.track->m_params[1].attribute = 5;
    auto* event = f.Add<KelBitmapTextEvent>();
    EXPECT_EQ(event->GetFontSize(), 16);
    EXPECT_EQ(KelBitmapTextEvent(&f.root, nullptr).GetFontSize(), 12);
    event->SetDisplayTime(1000, false, nullptr);
    event->SetText("ABC");
    event->SetFontName("DejaVu Serif");
    event->SetWeight(700);
    event->SetUnderline(true);
    event->SetCharSet(128);
    std::string line;
    event->GetCsvLine(line, 1, 2);
    EXPECT_EQ(line,
              "\"1\",\"2\",\"1000\",\"3000\",\"ABC\",\"DejaVu Serif\",\"16\",\"700\",\"0\",\"0\",\"0\",\"1\","
              "\"128\"");
    std::vector<std::string> fields;
    SplitCsvLine(line, fields);
    EXPECT_EQ(fields.size(), 13u);
    // Sizes from a CSV line are limited as well: 300 is read as 120.
    fields[6] = "300";
    f.track->geometry.drawingSize = {121, 121};
    auto* read = f.Add<KelBitmapTextEvent>();
    ASSERT_TRUE(read->ReadCsvLine(fields, f.block));
    EXPECT_EQ(read->GetFontSize(), 120);
    EXPECT_EQ(read->GetCharSet(), 128);
    EXPECT_TRUE(read->IsUnderline());
    EXPECT_EQ(Description(*read), "Bitmap Text:ABC| ABC");

    EXPECT_FALSE(event->DiffersFromParameter(64));
    // The event matches the parameter until this value moves away from the stored attribute 5. An
    // event without a parent, checked last, counts as different in any case.
    event->SetParamValueB(6);
    EXPECT_TRUE(event->DiffersFromParameter(64));
    EXPECT_TRUE(KelBitmapTextEvent(&f.root, nullptr).DiffersFromParameter(64));
}

TEST(BitmapTextEvent, TheCsvTextAndFontNameAreEscapedAndReadBackUnchanged)
{
    Fixture f;
    auto* event = f.Add<KelBitmapTextEvent>();
    event->SetText("say \"hi\"");
    // A quote and a comma in the name must not end its field and start the next ones.
    event->SetFontName("a\",\"99");
    std::string line;
    event->GetCsvLine(line, 0, 0);
    // Quotes inside a field are doubled, so the name a","99 is written as a"",""99 between its
    // outer quotes.
    EXPECT_NE(line.find("\"say \"\"hi\"\"\",\"a\"\",\"\"99\","), std::string::npos);
    std::vector<std::string> fields;
    SplitCsvLine(line, fields);
    // The same number of fields as for plain text. An unescaped name would be split in two and
    // give fourteen.
    ASSERT_EQ(fields.size(), 13u);
    auto* read = f.Add<KelBitmapTextEvent>();
    ASSERT_TRUE(read->ReadCsvLine(fields, f.block));
    EXPECT_EQ(read->GetTextString(), "say \"hi\"");
    EXPECT_EQ(read->GetFontName(), "a\",\"99");
}

TEST(BitmapTextEvent, RendersIntoARegisteredBitmap)
{
    Fixture f;
    auto* event = f.Add<KelBitmapTextEvent>();
    event->SetText("Hi");
    event->SetFontName("DejaVu Sans");
    event->SetFontSize(16);
    KelBitmapData bitmap(3);
    std::vector<std::uint32_t> widths;
    ASSERT_TRUE(bitmap.RenderText(*event, 2, 120, widths));
    ASSERT_EQ(widths.size(), 2u);
    // The last running total must equal the width the event measures for itself at scale 1, so
    // that the rendered bitmap and the event agree on the text's size.
    EXPECT_EQ(static_cast<int>(widths.back()), event->GetTextExtent(1).cx);
    EXPECT_EQ(bitmap.GetRect(), (KelRect{0, 0, 120, event->GetTextExtent(1).cy}));
    // Drawn in the editors at its place, in its colours.
    event->SetTextColor(KelColor(0x0000FF));
    KelPixelCanvas canvas(120, 120, 0x123456);
    event->Draw(canvas, 1, KelSize{120, 120}, KelRect{0, 0, 120, 120}, 1);
    int red = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
            // Adds 1 for each pixel in the text colour, which is 0xFF0000 in the canvas's byte
            // order. The low limit below proves that text was drawn without depending on the exact
            // shapes of the font.
            red += canvas.GetPixel(x, y) == 0xFF0000u;
        }
    }
    EXPECT_GT(red, 10);
}
