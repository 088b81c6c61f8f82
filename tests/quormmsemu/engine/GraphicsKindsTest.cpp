// The surfaces of the object kinds as they reach the display: user-font texts pixel by pixel, text
// block lines and their alignment, bitmaps centred in scaled surfaces, run-length rows, rectangles,
// tiles, and images from the decoder with their placeholder.
#include "tests/quormmsemu/engine/GraphicsHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quormms;
using namespace quorfixture;
using namespace quorgraphics;

namespace {

Bytes TextBlock(std::int32_t width, std::uint32_t spacing, std::uint8_t back, const std::string& text)
{
    // The text goes in byte for byte with no terminator, so tabs and line feeds reach the engine
    // as layout codes.
    return Record(5, Join({ShortNum(width), Var(spacing), Bytes{back}, Bytes(text.begin(), text.end())}));
}

// The first and last column of a colour on a row, -1 when absent.
std::pair<int, int> Span(const CapturedFrame& f, int y, std::uint16_t value)
{
    // Just the outer columns are kept, so a gap of another colour between them goes unnoticed.
    int first = -1, last = -1;
    for (int x = 0; x < f.width; ++x) {
        if (f.At(x, y) == value) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

} // namespace

// The glyph is 2 pixels smaller than the cell each way, which leaves a border of one pixel on
// every side. The cell stands at (2, 3) and covers columns 2 to 15, so the backdrop at columns 1
// and 16 shows that it is neither wider nor shifted.
TEST(QuorGraphicsKinds, UserFontTextCentredInItsCell)
{
    // A 12 x 12 glyph of a diagonal and a frame in a 14 x 14 cell.
    Bytes rows(24, 0);
    for (int r = 0; r < 12; ++r) {
        const int bit = r;
        // Rows are two bytes with the leftmost pixel in the highest bit: row 9 sets 0x40 in
        // rows[19].
        rows[r * 2 + bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    }
    // The top row is filled across its 12 pixels, 8 in the first byte and 4 in the second, whose
    // low four bits are padding.
    rows[0] |= 0xFF;
    rows[1] |= 0xF0;
    const Bytes font = UserFont({{0x879F, BitmapBody(12, 12, rows)}});
    const Bytes tables = Chunk("Gftd", Chunk2("Ge", 0, 12, font));
    const Bytes file = GraphicsContent(
        kBack, kParams, tables,
        Seq(0x10, {Var(0), ObjectEvent(0x40, 100, 0, 2, 3, Record(1, {0x87, 0x9F})), Var(100)}));
    Options o;
    // The first pair replaces the default 12 x 12 cell while the font stays at size 12; without
    // the difference there would be no centring to see.
    const std::int16_t cells[8] = {14, 14, 20, 20, 24, 24, 30, 30};
    std::copy(std::begin(cells), std::end(cells), o.fontCells);
    GraphicsHarness h(file, o);
    ASSERT_TRUE(h.Ok());
    const CapturedFrame& f = h.Frame(0);
    h.SaveLast("quor_user_font_text");
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // Turns cell coordinates into glyph coordinates. On the border they are -1 or 12,
            // outside the glyph, so the pixel is expected in the text's background colour.
            const int gx = x - 1, gy = y - 1;
            bool bit = false;
            if (gx >= 0 && gx < 12 && gy >= 0 && gy < 12) {
                bit = (rows[gy * 2 + gx / 8] & (0x80 >> (gx % 8))) != 0;
            }
            EXPECT_EQ(f.At(2 + x, 3 + y), bit ? C(kRed) : C(kWhite));
        }
    }
    EXPECT_EQ(f.At(1, 3), C(kBack));
    EXPECT_EQ(f.At(16, 3), C(kBack));
}

// A glyph that cannot be used costs its drawing but not its place in the text. Its 12 x 12 cell
// stays white, 144 pixels, and the half-width letter after it fills 6 x 12, or 72 pixels, in red.
// The first body lacks one of its 24 bytes. The second has enough, since 11 pixels still need two
// bytes per row, so its width alone is at fault.
TEST(QuorGraphicsKinds, UnusableUserGlyphLeavesItsCellInBackdrop)
{
    const struct {
        const char* name;
        Bytes glyph;
    } cases[] = {
        {"rows short of 12 x 2 bytes", BitmapBody(12, 12, Bytes(23, 0xFF))},
        {"narrower than the font size", BitmapBody(11, 12, Bytes(24, 0xFF))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes tables = Chunk("Gftd", Chunk2("Ge", 0, 12, UserFont({{0x879F, c.glyph}})));
        const Bytes file = GraphicsContent(
            kBack, kParams, tables,
            Seq(0x10, {Var(0), ObjectEvent(0x40, 100, 0, 0, 0, Record(1, {0x87, 0x9F, 'A'})), Var(100)}));
        GraphicsHarness h(file);
        ASSERT_TRUE(h.Ok());
        // The renderer has to be in place before the first step, where the letter is drawn.
        UseSolidGlyphs(h.G());
        const CapturedFrame& f = h.Frame(0);
        EXPECT_EQ(CountColor(f, C(kWhite)), 12 * 12);
        EXPECT_EQ(CountColor(f, C(kRed)), 6 * 12) << "the letter after it still draws";
    }
}

// One tab centres a line, two put it at the right edge, and a line feed returns to the left. In a
// block 36 wide, two letters are 12 wide, so centred they start at (36 - 12) / 2 = 12 and
// right-aligned at 24. A block 30 wide holds five letters, so "FG" wraps and, still right-aligned,
// covers 18 to 29. A single centred letter starts at 15.
TEST(QuorGraphicsKinds, TextBlockLinesAndAlignment)
{
    // Cells of 12 x 12, so each letter is 6 wide; line height 12 + 2.
    const struct {
        const char* name;
        std::string text;
        std::int32_t width;
        std::vector<std::pair<int, int>> lines; // red span per line
    } cases[] = {
        {"leading tab centres, feed resets", "\tAB\nCD", 36, {{12, 23}, {0, 11}}},
        {"tab mid-line starts a centred line", "CD\tEF", 36, {{0, 11}, {12, 23}}},
        {"two tabs right-align", "\t\tGH", 36, {{24, 35}}},
        {"a wrapped line keeps its alignment", "\t\tABCDEFG", 30, {{0, 29}, {18, 29}}},
        {"CR LF ends a line", "AB\r\n\tC", 36, {{0, 11}, {15, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = GraphicsContent(
            kBack, kParams, {},
            Seq(0x10,
                {Var(0), ObjectEvent(0x40, 100, 0, 0, 0, TextBlock(c.width, 2, kBlue, c.text)), Var(100)}),
            40, 80);
        Options o;
        // The display size here and the one in the content are separate settings, and the test
        // keeps them equal.
        o.width = 40;
        o.height = 80;
        GraphicsHarness h(file, o);
        ASSERT_TRUE(h.Ok());
        // Solid glyphs fill the whole letter cell, so the red span on a row is exactly the extent
        // of the laid-out letters.
        UseSolidGlyphs(h.G());
        const CapturedFrame& f = h.Frame(0);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(i);
            const int y = static_cast<int>(i) * 14;
            EXPECT_EQ(Span(f, y, C(kRed)), c.lines[i]);
            EXPECT_EQ(Span(f, y + 12, C(kBlue)).first, 0) << "line spacing in the block's backdrop";
            EXPECT_EQ(Span(f, y + 12, C(kBlue)).second, c.width - 1);
        }
        // Spacing follows the last line too, so a block of two lines ends before row 28.
        EXPECT_EQ(f.At(0, static_cast<int>(c.lines.size()) * 14), C(kBack))
            << "the block ends after its lines";
        if (c.text == "\t\tABCDEFG") {
            h.SaveLast("quor_text_block_wrap");
        }
    }
}

// The scale is twice the default 4096, which doubles the surface to 40 x 20 but does not enlarge
// the bitmap. The 20 x 10 pixels sit at ((40 - 20) / 2, (20 - 10) / 2) = (10, 5) and end at (29,
// 14). A red count of 200 rules out stretching.
TEST(QuorGraphicsKinds, BitmapCentredInItsScaledSurface)
{
    // Twenty pixels round up to three bytes per row, with four padding bits at the end.
    Bytes rows(3 * 10, 0);
    for (int r = 0; r < 10; ++r) {
        rows[r * 3] = 0xFF;
        rows[r * 3 + 1] = 0xFF;
        rows[r * 3 + 2] = 0xF0; // 20 bits set
    }
    // Both encodings carry the same 30 bytes and must give the same picture; the run-length form
    // needs a single literal run.
    for (bool runLength : {false, true}) {
        SCOPED_TRACE(runLength ? "run-length" : "plain");
        const Bytes tables = Chunk("Gimd", Chunk("Gbm", 7, BitmapBody(20, 10, rows, runLength)));
        const Bytes file = GraphicsContent(
            kBack, kParams, tables,
            Seq(0x10, {Var(0), ObjectEvent(0x40, 100, 0, 0, 0, Record(2, {7})), Var(100)}), 60, 40);
        Options o;
        o.width = 60;
        o.height = 40;
        o.scale = 8192;
        GraphicsHarness h(file, o);
        ASSERT_TRUE(h.Ok());
        const CapturedFrame& f = h.Frame(0);
        h.SaveLast(runLength ? "quor_bitmap_scaled_rle" : "quor_bitmap_scaled");
        EXPECT_EQ(f.At(10, 5), C(kRed));
        EXPECT_EQ(f.At(29, 14), C(kRed));
        EXPECT_EQ(CountColor(f, C(kRed)), 200);
        EXPECT_EQ(f.At(9, 5), 0) << "the border of the surface keeps 0";
        EXPECT_EQ(f.At(30, 15), 0);
        EXPECT_EQ(f.At(39, 19), 0);
        EXPECT_EQ(f.At(40, 20), C(kBack));
    }
}

// A 16 x 4 bitmap needs 8 bytes of rows. The plain body has 7, the run-length one expands to 3,
// and the last case stops one byte short of the four-byte header. Besides drawing nothing, none of
// them may leave a display node.
TEST(QuorGraphicsKinds, MalformedBitmapsAreNotShown)
{
    const struct {
        const char* name;
        Bytes body;
    } cases[] = {
        {"plain rows short by one byte", BitmapBody(16, 4, Bytes(7, 0xFF))},
        {"run-length rows expand short", Join({BitmapBody(16, 4, {}), Bytes{0x02, 1, 2, 3}})},
        {"zero width", BitmapBody(0, 4, {})},
        {"header only", Bytes{0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes body = c.body;
        if (std::string(c.name) == "run-length rows expand short") {
            // The body was built as plain because its rows were empty. Changing the format byte
            // makes the 0x02 after the header a count for three literal bytes.
            body[0] = 1;
        }
        const Bytes tables = Chunk("Gimd", Chunk("Gbm", 3, body));
        const Bytes file =
            GraphicsContent(kBack, kParams, tables,
                            Seq(0x10, {Var(0), ObjectEvent(0x40, 100, 0, 0, 0, Record(2, {3})), Var(100)}));
        GraphicsHarness h(file);
        ASSERT_TRUE(h.Ok());
        EXPECT_EQ(CountColor(h.Frame(0), C(kBack)), 40 * 30);
        EXPECT_EQ(QuorNodeCount(h.G()), 0);
    }
}

// Five objects start at the same time and one of them is visible: 5 x 3 pixels from (1, 2) to (5,
// 4), 15 in all. The node count shows that the others were not created at all, rather than created
// and left unseen.
TEST(QuorGraphicsKinds, RectanglesAndKindsThatShowNothing)
{
    const Bytes file = GraphicsContent(
        kBack, kParams, {},
        Seq(0x10, {Var(0), ObjectEvent(0x40, 100, 0, 1, 2, Rectangle(5, 3, kGreen)), Var(0),
                   ObjectEvent(0x40, 100, 0, 20, 2, Rectangle(0, 3, kBlue)), Var(0),
                   ObjectEvent(0x40, 100, 0, 20, 2, Record(1, {0, 'A'})), Var(0),
                   ObjectEvent(0x40, 100, 0, 20, 2, Join({Record(0x85, {1, 1, 0}), Record(0, {})})), Var(0),
                   ObjectEvent(0x40, 100, 0, 20, 2, Record(0x85, {1, 1, 0})), Var(100)}));
    Options o;
    // The sequence lasts 100 ticks, or 1000 ms, so with the default look-ahead of 1000 ms objects
    // of the next pass could enter the node count.
    o.lookAheadMs = 500; // short of the next pass
    GraphicsHarness h(file, o);
    ASSERT_TRUE(h.Ok());
    const CapturedFrame& f = h.Frame(0);
    EXPECT_EQ(CountColor(f, C(kGreen)), 15);
    EXPECT_EQ(f.At(1, 2), C(kGreen));
    EXPECT_EQ(f.At(5, 4), C(kGreen));
    EXPECT_EQ(CountColor(f, C(kBack)), 40 * 30 - 15)
        << "zero size, empty text, code 0 and no kind show nothing";
    EXPECT_EQ(QuorNodeCount(h.G()), 1);
}

TEST(QuorGraphicsKinds, SubRecordRunningPastItsEventDropsTheObject)
{
    Bytes event = ObjectEvent(0x40, 100, 0, 0, 0, Rectangle(5, 3, kGreen));
    // Claim one more byte for the rectangle record than the event holds.
    const Bytes data(event.begin() + 2, event.end());
    Bytes longer = data;
    // The duration and both coordinates take one byte each here, so index 3 is the record's code
    // and index 4 its length, which goes from 3 to 4.
    longer[4] = static_cast<std::uint8_t>(longer[4] + 1);
    // Wrapping the data again gives the event itself a correct length, so the inner record is the
    // one thing out of step.
    const Bytes file =
        GraphicsContent(kBack, kParams, {}, Seq(0x10, {Var(0), Event(0x40, longer), Var(100)}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    EXPECT_EQ(CountColor(h.Frame(0), C(kBack)), 40 * 30);
}

TEST(QuorGraphicsKinds, BitmapTilePlacedAgainstTheWholeDisplay)
{
    // An 8 x 2 pattern of one set column at its left edge, tiled over a 30 x 4 area whose pattern
    // origin is at x = 5: copies start at -3, so set columns fall at 5, 13, 21, 29 of the area.
    Bytes rows{0x80, 0x80};
    const Bytes tables = Chunk("Gimd", Chunk("Gbm", 2, BitmapBody(8, 2, rows)));
    // An area of 20 x 20 at (6, 6) is set first; a tile placed against it would be shifted or cut,
    // and the columns below would no longer match.
    const Bytes area = Event(0x21, Join({Bytes{0xF0}, ShortNum(6), ShortNum(6), Var(20), Var(20)}));
    const Bytes tile = Record(7, Join({Bytes{2}, Var(30), Var(4), Bytes{0xF0}, ShortNum(5), ShortNum(0)}));
    const Bytes file =
        GraphicsContent(kBack, kParams, tables,
                        Seq(0x10, {Var(0), area, Var(0), ObjectEvent(0x40, 100, 0, 0, 10, tile), Var(100)}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    const CapturedFrame& f = h.Frame(0);
    h.SaveLast("quor_bitmap_tile");
    for (int x = 0; x < 30; ++x) {
        SCOPED_TRACE(x);
        // The set column of the copy at -3 falls outside the tile, so the first red pixel is at 5.
        const bool set = x % 8 == 5;
        EXPECT_EQ(f.At(x, 10), set ? C(kRed) : C(kWhite)) << "the tile ignores the sequence's area";
    }
    EXPECT_EQ(f.At(30, 10), C(kBack));
}

namespace {

// A fake decoder: data starting with "PNG" is an 8 x 6 image; decoding fills 0x1234, or, with
// `blockUntilAbort`, waits until it is told to stop. One test at a time uses it.
struct FakeDecoder {
    // The state is static because the table holds plain functions with no user pointer. It also
    // outlives the FakeDecoder object, which the tests declare after the harness and so destroy
    // before the worker stops. The members are atomic because decoding runs on the worker's thread
    // while the test reads them.
    static inline std::atomic<bool> blockUntilAbort{false};
    static inline std::atomic<int> decodes{0};

    FakeDecoder()
    {
        // Static values carry over from the previous test, so they are reset here; a test that
        // wants blocking must set it after construction.
        blockUntilAbort = false;
        decodes = 0;
    }
    static int Probe(QuorImageInfo& info) { return ProbeFakePng(info); }
    static int Decode(const QuorImageJob& job)
    {
        // Counted on entry, so a decode that is later aborted is included.
        decodes++;
        if (blockUntilAbort) {
            // Nothing but the abort flag ends this loop, so the job cannot finish on its own,
            // however slowly the test runs.
            while (job.abort->load() == 0) {
                std::this_thread::yield();
            }
            return -1;
        }
        std::fill_n(job.pixels, std::size_t(job.width) * job.height, std::uint16_t{0x1234});
        return 0;
    }
    QuorImageDecoder Table() { return {&Probe, &Decode}; }
};

Bytes ImageContent(std::uint8_t number)
{
    // The probe looks at the size and the letters after the first byte; the last three bytes are
    // filler.
    const Bytes png{0x89, 'P', 'N', 'G', 1, 2, 3};
    const Bytes tables =
        Chunk("Gimd", Join({Chunk("Gig", 4, png), Chunk("Gbm", 5, BitmapBody(8, 1, {0xFF}))}));
    // The image shows from 500 ms (tick 50) at (2, 2); the next pass begins beyond the look-ahead.
    return GraphicsContent(
        kBack, kParams, tables,
        Seq(0x10, {Var(50), ObjectEvent(0x40, 40, 0, 2, 2, Record(3, {number})), Var(200)}));
}

} // namespace

// The image is due at 500 ms, inside the 1000 ms look-ahead, so the first step already queues its
// decoding. The step at 100 ms takes the finished result without showing it, and 490 ms is still
// too early. At 500 ms all 48 pixels appear, and the count of one shows that nothing was decoded a
// second time.
TEST(QuorGraphicsImages, DecodedImageAdoptedAtItsTime)
{
    GraphicsHarness h(ImageContent(4));
    ASSERT_TRUE(h.Ok());
    FakeDecoder decoder;
    h.Jobs().SetDecoder(decoder.Table());
    h.Frame(0);
    EXPECT_TRUE(h.Stepper().JobPending());
    // Waiting here makes the outcome independent of thread timing.
    h.Stepper().WaitForJob();
    EXPECT_EQ(CountColor(h.Frame(100), 0x1234), 0);
    EXPECT_FALSE(h.Stepper().JobPending());
    EXPECT_EQ(CountColor(h.Frame(490), 0x1234), 0);
    const CapturedFrame& f = h.Frame(500);
    h.SaveLast("quor_image_decoded");
    EXPECT_EQ(CountColor(f, 0x1234), 8 * 6);
    EXPECT_EQ(f.At(2, 2), 0x1234);
    EXPECT_EQ(decoder.decodes.load(), 1);
}

// The decoder is held until it is aborted, so the image cannot be ready at 500 ms. The placeholder
// takes its 8 x 6 size from the probe and runs from (2, 2) to (9, 7): two rows of 8 and two sides
// of 4, or 24 pixels.
TEST(QuorGraphicsImages, JobStillRunningAtItsTimeShowsThePlaceholder)
{
    GraphicsHarness h(ImageContent(4));
    ASSERT_TRUE(h.Ok());
    FakeDecoder decoder;
    decoder.blockUntilAbort = true;
    h.Jobs().SetDecoder(decoder.Table());
    h.Frame(0);
    EXPECT_TRUE(h.Stepper().JobPending());
    const CapturedFrame& f = h.Frame(500);
    h.SaveLast("quor_image_placeholder");
    EXPECT_EQ(CountColor(f, C(0x92)), 2 * 8 + 2 * 4) << "a one-pixel frame";
    EXPECT_EQ(f.At(2, 2), C(0x92));
    EXPECT_EQ(f.At(9, 7), C(0x92));
    EXPECT_EQ(f.At(3, 3), C(kBack)) << "the inside is transparent";
    EXPECT_EQ(h.Jobs().JobResult(), 2);
}

// Number 5 exists but is a bitmap, 9 does not exist, and 4 is a proper image with no decoder to
// read it. In each case no job may start and the display stays plain backdrop at the time the
// image would be due.
TEST(QuorGraphicsImages, ImageEventsThatAreNotShown)
{
    const struct {
        const char* name;
        std::uint8_t number;
        bool decoder;
    } cases[] = {{"names a bitmap", 5, true}, {"no such image", 9, true}, {"no decoder installed", 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsHarness h(ImageContent(c.number));
        ASSERT_TRUE(h.Ok());
        FakeDecoder decoder;
        if (c.decoder) {
            h.Jobs().SetDecoder(decoder.Table());
        }
        h.Frame(0);
        EXPECT_FALSE(h.Stepper().JobPending());
        EXPECT_EQ(CountColor(h.Frame(500), C(kBack)), 40 * 30);
        EXPECT_EQ(decoder.decodes.load(), 0);
    }
}

// The look-ahead goes by the first kind record and decodes image 4, while the object itself uses
// the last one, the 8 x 1 bitmap. The decoded surface then has no owner and must be released; if
// it were kept, the count would rise by 2.
TEST(QuorGraphicsImages, DecodedSurfaceNoObjectTakesGoesBack)
{
    // The first kind record names the image, the last (which the object uses) a bitmap.
    const Bytes png{0x89, 'P', 'N', 'G', 1, 2, 3};
    const Bytes tables =
        Chunk("Gimd", Join({Chunk("Gig", 4, png), Chunk("Gbm", 5, BitmapBody(8, 1, {0xFF}))}));
    const Bytes file = GraphicsContent(
        kBack, kParams, tables,
        Seq(0x10,
            {Var(50), ObjectEvent(0x40, 40, 0, 2, 2, Join({Record(3, {4}), Record(2, {5})})), Var(200)}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    FakeDecoder decoder;
    h.Jobs().SetDecoder(decoder.Table());
    auto used = [&] {
        return std::count_if(std::begin(h.G().surfaces), std::end(h.G().surfaces),
                             [](const QuorSurface& s) { return s.used; });
    };
    // Taken before the first step, so surfaces the engine already holds cancel out in the
    // comparison.
    const auto before = used();
    h.Frame(0);
    h.Stepper().WaitForJob();
    EXPECT_EQ(CountColor(h.Frame(500), C(kRed)), 8) << "the bitmap shows";
    EXPECT_EQ(used(), before + 1) << "only the bitmap's surface is held";
}

// The copies at -6 and 18 are cut at the tile's edges, leaving 20 x 6 = 120 pixels. The pattern is
// one flat colour, so this checks coverage and clipping but not where each copy starts.
TEST(QuorGraphicsImages, ImageTileFromTheDecodedPattern)
{
    // The decoded 8 x 6 pattern tiled over a 20 x 6 area with its origin at x = 2: copies at -6, 2, 10, 18.
    const Bytes png{0x89, 'P', 'N', 'G', 1, 2, 3};
    const Bytes tables = Chunk("Gimd", Chunk("Gig", 4, png));
    const Bytes tile = Record(6, Join({Bytes{4}, Var(20), Var(6), Bytes{0xF0}, ShortNum(2), ShortNum(0)}));
    const Bytes file = GraphicsContent(kBack, kParams, tables,
                                       Seq(0x10, {Var(50), ObjectEvent(0x40, 40, 0, 0, 0, tile), Var(200)}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    FakeDecoder decoder;
    h.Jobs().SetDecoder(decoder.Table());
    h.Frame(0);
    h.Stepper().WaitForJob();
    const CapturedFrame& f = h.Frame(500);
    EXPECT_EQ(CountColor(f, 0x1234), 20 * 6);
    EXPECT_EQ(f.At(20, 0), C(kBack));
}

// The bytes after the colour are the letter, a line feed, a tab that centres the new line, and a
// two-byte pictogram code. The fake fills frame n with 0x100 + n, so 0x101 over 12 x 12 = 144
// pixels means that frame 1 was drawn once and covers its whole cell.
TEST(QuorGraphicsKinds, TextBlockPictogramsAnimateInTheirAlignedCells)
{
    // Line 0 "A" left, line 1 a centred pictogram: its cell is at ((36 - 12) / 2, 14).
    const Bytes block = Record(5, Join({ShortNum(36), Var(2), Bytes{kBlue, 'A', 10, 9, 0xF3, 0x40}}));
    const Bytes file = GraphicsContent(kBack, kParams, {},
                                       Seq(0x10, {Var(0), ObjectEvent(0x40, 100, 0, 0, 0, block), Var(100)}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    FakePictograms fake;
    h.G().pictograms = fake.Table();
    UseSolidGlyphs(h.G());
    // The first step goes straight to 200 ms, so the animation has to be placed by elapsed time
    // and not by the number of steps.
    const CapturedFrame& f = h.Frame(200);
    const QuorDisplayNode* node = h.G().context.lists[0].head;
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->animation, nullptr);
    ASSERT_EQ(node->animation->entryCount, 1);
    // The object is at (0, 0), so the entry's position and the pixel position on the display are
    // the same numbers.
    EXPECT_EQ(node->animation->entries[0].x, 12);
    EXPECT_EQ(node->animation->entries[0].y, 14);
    EXPECT_EQ(f.At(12, 14), 0x101) << "the second frame at 200 ms";
    EXPECT_EQ(f.At(23, 25), 0x101);
    EXPECT_EQ(CountColor(f, 0x101), 144);
}

// Calls the probe directly, without stepping and with the decoder table passed as an argument.
// Records are walked in order: effects are skipped, the first kind record settles the answer, and
// code 0 or a record longer than the event stops the search. In the case of bytes 3, 5, 4, the
// record claims five bytes and has one.
TEST(QuorGraphicsImages, ProbeOfObjectEvents)
{
    GraphicsHarness h(ImageContent(4));
    ASSERT_TRUE(h.Ok());
    FakeDecoder decoder;
    const struct {
        const char* name;
        std::uint8_t code;
        Bytes records;
        // 1 is an image with its details filled in, 0 an event that concerns something else, and
        // -1 one with no usable image.
        int result;
    } cases[] = {
        {"an image", 0x40, Record(3, {4}), 1},
        {"effects before the kind are passed over", 0x40, Join({Record(0x85, {1, 1, 0}), Record(3, {4})}), 1},
        {"an image tile", 0x41, Record(6, {4, 0, 0, 0, 0}), 1},
        {"the first kind record decides", 0x40, Join({Record(2, {5}), Record(3, {4})}), 0},
        {"names a bitmap", 0x40, Record(3, {5}), -1},
        {"no such image", 0x40, Record(3, {9}), -1},
        {"no kind record", 0x40, Record(0x85, {1, 1, 0}), -1},
        {"code 0 ends the probe", 0x40, Join({Record(0, {}), Record(3, {4})}), -1},
        {"a sub-record past the event", 0x40, Bytes{3, 5, 4}, -1},
        {"not an object event", 0x80, Record(3, {4}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The event holds a bare pointer into these bytes, so they must live until the probe
        // returns.
        const Bytes data = Join({Var(40), ShortNum(0), ShortNum(0), c.records});
        QuorSequenceEvent event;
        event.code = c.code;
        event.data = data.data();
        event.length = static_cast<std::uint32_t>(data.size());
        QuorImageProbe info;
        EXPECT_EQ(QuorProbeImageEvent(h.G(), decoder.Table(), info, event), c.result);
        if (c.result == 1) {
            EXPECT_EQ(info.width, 8);
            EXPECT_EQ(info.height, 6);
            // The duration comes back in ticks as the event wrote it, not in milliseconds.
            EXPECT_EQ(info.duration, 40u);
        }
    }
}

// Each first object is too large in its own way. 6000 letters of 6 pixels are 36000 wide. The
// rectangle needs 256 million pixels against 256 KiB of work memory. The text block fits two
// letters per line, so 8 letters make 4 lines of 12 + 16000 rows, 64048 in all. The small
// rectangle due at the same time must still appear, and its node must be the only one.
TEST(QuorGraphicsKinds, SurfacesTooLargeDropTheObjectAndTheSequenceGoesOn)
{
    const struct {
        const char* name;
        Bytes records;
    } cases[] = {
        {"a text wider than 32767", Record(1, Bytes(6000, 'A'))},
        {"a rectangle beyond the pool", Rectangle(16000, 16000, kBlue)},
        {"a text block taller than 32767",
         Record(5, Join({ShortNum(12), Var(16000), Bytes{kBlue}, Bytes(8, 'A')}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file =
            GraphicsContent(kBack, kParams, {},
                            Seq(0x10, {Var(0), ObjectEvent(0x40, 100, 0, 0, 0, c.records), Var(0),
                                       ObjectEvent(0x40, 100, 0, 0, 0, Rectangle(2, 2, kGreen)), Var(100)}));
        Options o;
        // Keeps the next pass, 1000 ms later, out of the node count.
        o.lookAheadMs = 500;
        GraphicsHarness h(file, o);
        ASSERT_TRUE(h.Ok());
        UseSolidGlyphs(h.G());
        const CapturedFrame& f = h.Frame(0);
        EXPECT_EQ(CountColor(f, C(kGreen)), 4) << "the next event is not held up";
        EXPECT_EQ(QuorNodeCount(h.G()), 1);
    }
}
