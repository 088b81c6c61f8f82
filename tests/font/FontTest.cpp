/*
 * Exercises the font code from sizing rules up to finished pixels. Fonts are set up directly or
 * through the manager, a renderer takes text and attributes from an event and paints into a
 * canvas, and the tests read the canvas back. Fake tables, events and pictogram libraries supply
 * known ink and images, so that expected pixels can be worked out by hand. Many results depend on
 * the current edition, which a scope object sets for the rest of its block. Text colours carry red
 * in the low byte, while canvas pixels carry it in the high byte.
 */
#include "core/KelEdition.h"
#include "core/KelTextString.h"
#include "core/font/KelFontManager.h"
#include "core/font/KelGlyphRenderer.h"
#include "core/font/KelPictogramLibrary.h"
#include "core/font/KelTextDc.h"
#include "platform/KelCodePage.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// The standard table as the fonts see it: name, values, blank glyphs, a stored user glyph or two.
class FakeTable : public KelFontGlyphTable {
public:
    std::string GetName() const override { return "11 x 12 Standard Font"; }
    int GetFontValue(int i) const override
    {
        // Indexed without a check, so i must be from 0 to 6.
        static const int values[7] = {12, 12, 0, 0, 12, 12, 18};
        return values[i];
    }
    bool GetGlyph(std::uint16_t, std::uint16_t code, std::uint8_t* out, std::size_t size) const override
    {
        // A glyph is 12 x 12 pixels at one bit each, 144 bits or 18 bytes. A null or smaller
        // buffer is refused before anything is written.
        if (!out || size < 18) {
            return false;
        }
        // Code 0x879F is solid ink and any other code is blank, so a test can tell from the
        // colours alone whether the user glyph was drawn.
        std::memset(out, code == 0x879F ? 0xFF : 0, 18);
        return true;
    }
    bool GetGlyphBits(std::uint16_t, std::uint16_t, const std::uint8_t**, std::size_t*) const override
    {
        return false;
    }
    bool SetGlyph(std::uint16_t, std::uint16_t, const std::uint8_t*, std::size_t) override { return true; }
    int FindNextRange(std::uint16_t, std::uint16_t) const override { return -1; }
    bool Load(const std::uint8_t*, std::size_t) override { return true; }
    const std::uint8_t* GetSourceBuffer(std::size_t* size) const override
    {
        *size = 1;
        // Points into the table itself, so the buffer is valid only while the table lives.
        return &m_source;
    }
    // Write and Read share only this tag; no glyph data is stored.
    void Write(KelArchive& archive) const override { archive.WriteTag("CFNT"); }
    bool Read(KelArchive& archive) override { return archive.ReadTagIs("CFNT"); }

private:
    std::uint8_t m_source = 0;
};

using EditionScope = KelEditionScope;

// An event whose answers are plain public fields, so a test can change one attribute between two
// draws. Two defaults matter: the font is null until a test sets it, and the setting is nonzero
// because zero makes the renderer draw nothing.
class FakeEvent : public KelTextEventSource {
public:
    KelFont* font = nullptr;
    int size = 12;
    int direction = 0;
    std::uintptr_t setting = 1;
    KelTextDisplayRecord record;
    std::string text;

    KelFont* GetFont() const override { return font; }
    int GetFontSize() const override { return size; }
    int GetParamValueA() const override { return direction; }
    std::uintptr_t GetTextSettingA() const override { return setting; }
    KelTextDisplayRecord GetDisplayRecord() const override { return record; }
    const std::string& GetTextString() const override { return text; }
};

// Fills in the character and cell sizes and leaves the other three of the seven values at zero.
KelFontDescription Describe(int w, int h, int cellW, int cellH)
{
    return {0, w, h, 0, 0, cellW, cellH};
}

// Two full-width characters (あい) and one half-width letter, in Shift-JIS.
const std::string kMixed = "\x82\xA0\x82\xA2"
                           "A";

// Gathers the distinct pixel values. Comparing the set exactly proves that no smoothed shade and
// no untouched canvas colour is left, which a check of single pixels could miss.
std::set<std::uint32_t> Colours(const KelPixelCanvas& canvas)
{
    std::set<std::uint32_t> colours;
    for (int y = 0; y < canvas.GetHeight(); ++y) {
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            colours.insert(canvas.GetPixel(x, y));
        }
    }
    return colours;
}

// Each comparison adds 0 or 1 to the count.
int Count(const KelPixelCanvas& canvas, std::uint32_t pixel)
{
    int n = 0;
    for (int y = 0; y < canvas.GetHeight(); ++y) {
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            n += canvas.GetPixel(x, y) == pixel;
        }
    }
    return n;
}

} // namespace

TEST(Font, CellSizeIsAtLeastTwelveAndNameFallsBack)
{
    KelFont font;
    // The 10 x 10 cell is below the minimum and becomes 12 x 12. With no glyph table the name
    // falls back to a fixed text, and the user font is written as a four-byte tag alone.
    font.Setup(Describe(9, 9, 10, 10), nullptr, 3, nullptr);
    EXPECT_EQ(font.GetCellSize(), (KelSize{12, 12}));
    EXPECT_EQ(font.GetName(), "11 x 12 Standard Font");
    EXPECT_EQ(font.GetUserFontRecordSize(), 4);
    KelArchive out;
    font.WriteUserFont(out);
    EXPECT_EQ(out.GetBytes(), (std::vector<std::uint8_t>{'D', 'M', 'M', 'Y'}));
    // Reads back exactly what was written, so the placeholder record must be accepted as well.
    KelArchive in(out.GetBytes());
    EXPECT_TRUE(font.ReadUserFont(in));
    EXPECT_EQ(font.CountArvoPictograms(), 0);
    EXPECT_EQ(font.GetArvoPictogramCode(0), -1);
}

TEST(Font, PictogramTablesAndRecordSizeWithATable)
{
    EditionScope edition(kKelEditionPellinor);
    FakeTable table;
    KelFont font;
    font.Setup(Describe(11, 11, 12, 12), &table, 2, nullptr);
    EXPECT_EQ(font.GetUserFontRecordSize(), 3440);
    EXPECT_EQ(font.CountArvoPictograms(), 350);
    EXPECT_EQ(font.GetArvoPictogramCode(0), 0xF659);
    EXPECT_EQ(font.GetArvoPictogramGlyphCode(0), 0x8B3A);
    // The 350 codes have indexes 0 to 349; the first index past them answers -1.
    EXPECT_EQ(font.GetArvoPictogramCode(350), -1);
    EXPECT_EQ(font.CountZandrelPictograms(), 268);
    EXPECT_EQ(font.GetZandrelPictogramCode(0), 0xF89F);
    // Each code in the font's table must also be recognised by the separate range test, so the two
    // have to be changed together.
    for (int i = 0; i < font.CountArvoPictograms(); ++i) {
        ASSERT_TRUE(IsArvoPictogramCode(static_cast<std::uint32_t>(font.GetArvoPictogramCode(i)))) << i;
    }
    for (int i = 0; i < font.CountZandrelPictograms(); ++i) {
        ASSERT_TRUE(IsZandrelPictogramCode(static_cast<std::uint32_t>(font.GetZandrelPictogramCode(i)))) << i;
    }
    // The same font, not set up again, now reports four bytes: the record size is worked out from
    // the edition at the time of the call.
    EditionScope plain(kKelEditionGeneric);
    EXPECT_EQ(font.GetUserFontRecordSize(), 4);
}

TEST(Font, SizingRulesPerCharacterSet)
{
    // The same 13 x 13 character becomes 12 x 12 in one edition and stays 13 x 13 in another. The
    // width is half the glyph width rounded down, as in 21 to 10 or 15 to 7. The 10 x 10 row is
    // the exception, with height 11 and width 0.
    const struct {
        std::int32_t edition;
        KelFontDescription description;
        KelSize glyph;
        int height1x;
        int width1x;
    } cases[] = {
        {kKelEditionPellinor, Describe(13, 13, 14, 14), {12, 12}, 12, 6},
        {kKelEditionPellinor, Describe(10, 10, 12, 12), {10, 10}, 11, 0},  // code page 932 at height 10
        {kKelEditionPellinor, Describe(21, 21, 24, 24), {21, 21}, 21, 10}, // outside 8-20
        {kKelEditionPellinor, Describe(15, 17, 20, 20), {15, 17}, 17, 7},  // sides differ by 2
        {kKelEditionKorean, Describe(9, 9, 16, 16), {10, 10}, 10, 5},
        {kKelEditionKorean, Describe(11, 11, 11, 11), {11, 11}, 11, 5},
        {kKelEditionKorean, Describe(14, 13, 20, 20), {14, 14}, 14, 7},
        {kKelEditionChinese, Describe(16, 17, 14, 14), {14, 14}, 14, 7},
        {kKelEditionChinese, Describe(20, 20, 24, 24), {20, 20}, 20, 10},
        {kKelEditionGeneric, Describe(13, 13, 14, 14), {13, 13}, 13, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.edition << " " << c.description.charWidth << "x" << c.description.charHeight);
        // Opened before Setup so that the font is sized under this edition's rules.
        EditionScope edition(c.edition);
        KelFont font;
        font.Setup(c.description, nullptr, 3, nullptr);
        EXPECT_EQ(font.GetEffectiveGlyphSize(), c.glyph);
        ASSERT_TRUE(font.HasSystemFonts());
        EXPECT_EQ(font.GetSystemFont(1)->GetHeight(), c.height1x);
        EXPECT_EQ(font.GetSystemFont(1)->GetAverageWidth(), c.width1x);
        EXPECT_EQ(font.GetSystemFont(3)->GetHeight(), 3 * c.glyph.cy);
        // Multiplied before it is halved: a 13-pixel glyph gives 39 / 2 = 19, not three times 6.
        // The 10 x 10 row has height 30 here, so its odd height of 11 holds for size 1 only.
        EXPECT_EQ(font.GetSystemFont(3)->GetAverageWidth(), 3 * c.glyph.cx / 2);
        // The pointers are equal: 7 gives back the very font of size 1.
        EXPECT_EQ(font.GetSystemFont(7), font.GetSystemFont(1));
    }
}

TEST(FontManager, FindFontComparesAllSevenValuesAndTheKind)
{
    KelFontManager manager;
    const KelFontDescription base = Describe(11, 11, 12, 12);
    KelFont* a = manager.CreateFont(base, 3, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager.FindFont(base, 3), a);
    EXPECT_EQ(manager.FindFont(base, 2), nullptr);
    for (int i = 0; i < 7; ++i) {
        // Starts from a fresh copy each round, so exactly one of the seven values differs from the
        // stored font.
        KelFontDescription other = base;
        (&other.first)[i] += 1;
        SCOPED_TRACE(i);
        EXPECT_EQ(manager.FindFont(other, 3), nullptr);
    }
    manager.CreateFont(base, 2, nullptr);
    // Both fonts share one description, so only the kind decides which of them goes.
    manager.ReleaseFontsOfKind(3);
    EXPECT_EQ(manager.FindFont(base, 3), nullptr);
    EXPECT_NE(manager.FindFont(base, 2), nullptr);
    EXPECT_FALSE(manager.InitStandardFont()); // the Generic edition has no standard font
}

TEST(FontManager, StandardFontIsSharedByEveryFontInThePictogramEditions)
{
    EditionScope edition(kKelEditionPellinor);
    KelFontManager manager;
    ASSERT_TRUE(manager.InitStandardFont());
    KelFont* font = manager.CreateFont(Describe(11, 11, 12, 12), 2, nullptr);
    // The same pointer, so a glyph changed in the manager's table is seen by the fonts that use
    // it.
    EXPECT_EQ(font->GetGlyphTable(), manager.GetStandardTable());
    EXPECT_EQ(font->GetName(), "11 x 12 Standard Font");
    EXPECT_EQ(font->GetUserFontRecordSize(), 3440);
    KelArchive out;
    font->WriteUserFont(out);
    EXPECT_EQ(out.GetBytes().size(), 3440u);

    std::uint8_t glyph[18];
    std::memset(glyph, 0xA5, sizeof glyph);
    // Stored under a page word and a two-byte code, then read from the clone below as the
    // Shift-JIS code 0x879F: both address the same glyph.
    ASSERT_TRUE(manager.GetStandardTable()->SetGlyph(0x2442, 0x2E21, glyph, sizeof glyph));
    // Owns the clone's glyph table. It is declared before the clone and therefore destroyed after
    // it.
    std::unique_ptr<KelFontGlyphTable> table;
    KelFont clone;
    ASSERT_TRUE(manager.CloneStandardFont(Describe(11, 11, 12, 12), table, clone));
    std::uint8_t copied[18] = {};
    EXPECT_TRUE(clone.GetUserGlyph(0, 0x879F, copied, sizeof copied));
    // The clone was made after SetGlyph, so it must carry the changed glyph and not the table's
    // initial content.
    EXPECT_EQ(std::memcmp(copied, glyph, sizeof glyph), 0);
    EXPECT_EQ(clone.GetKind(), 0);
}

// Gives each test its own registry overlay with a pictogram library that has no functions. The
// library member comes before the overlay and so outlives it, which matters because the registry
// keeps only a pointer.
class RendererTest : public testing::Test {
protected:
    void SetUp() override { registry->SetPictogramLibrary(&m_none); }

    // No entry points: an unexpanded library, so that no test depends on GLYFBANK's state.
    const KelPictogramLibrary m_none{};
    KelRegistryOverlay registry;
};

TEST_F(RendererTest, MeasuresCellsHorizontallyAndVertically)
{
    EditionScope edition(kKelEditionPellinor);
    KelFont font;
    font.Setup(Describe(11, 11, 12, 12), nullptr, 3, nullptr);
    FakeEvent event;
    event.font = &font;
    event.text = kMixed + "\x1B$G!\x0F"; // a pictogram segment takes a full cell, the escape nothing
    // Text passed to the constructor is measured in place of the event's own: 12 + 12 + 6 = 30.
    // The event's text adds one pictogram cell and gives 42.
    EXPECT_EQ(KelGlyphRenderer(kMixed, event).GetTextExtent(), (KelSize{30, 12}));
    EXPECT_EQ(KelGlyphRenderer(event).GetTextExtent(), (KelSize{42, 12}));
    event.direction = 1;
    // In vertical text the half-width letter takes a full cell too: 3 * 12 = 36.
    EXPECT_EQ(KelGlyphRenderer(kMixed, event).GetTextExtent(), (KelSize{12, 36}));
    event.direction = 2;
    // A direction other than 0 and 1 measures as nothing.
    EXPECT_EQ(KelGlyphRenderer(kMixed, event).GetTextExtent(), (KelSize{0, 0}));
    event.font = nullptr;
    EXPECT_EQ(KelGlyphRenderer(kMixed, event).GetCellSize(), (KelSize{0, 0}));

    KelFontDescription d;
    event.size = 1;
    KelGlyphRenderer(event).GetFontDescription(&d);
    // The character is one pixel smaller than the cell but never below 1: size 1 gives 1 and 1,
    // size 16 gives 15 and 16.
    EXPECT_EQ(d, (KelFontDescription{0, 1, 1, 0, 0, 1, 1}));
    event.size = 16;
    KelGlyphRenderer(event).GetFontDescription(&d);
    EXPECT_EQ(d, (KelFontDescription{0, 15, 15, 0, 0, 16, 16}));
}

TEST_F(RendererTest, ReturnsThePointAfterTheTextInUnzoomedUnits)
{
    EditionScope edition(kKelEditionPellinor);
    KelFont font;
    font.Setup(Describe(11, 11, 12, 12), nullptr, 3, nullptr);
    FakeEvent event;
    event.font = &font;
    KelPixelCanvas canvas(120, 60);
    // The text is drawn at zoom 2, yet the returned point moves by the unzoomed 24: x goes from 10
    // to 34, not to 58. Vertical text moves y by the same amount, from 5 to 29.
    EXPECT_EQ(KelGlyphRenderer("\x82\xA0\x82\xA2", event).DrawText(canvas, 0, 24, 2, 10, 5, false, false),
              (KelPoint{34, 5}));
    event.direction = 1;
    EXPECT_EQ(KelGlyphRenderer("\x82\xA0\x82\xA2", event).DrawText(canvas, 0, 24, 2, 10, 5, false, false),
              (KelPoint{10, 29}));
    event.setting = 0; // no display configuration: nothing drawn
    KelPixelCanvas untouched(120, 60, 0x010203);
    // With nothing drawn the start point comes back unchanged.
    EXPECT_EQ(KelGlyphRenderer("\x82\xA0", event).DrawText(untouched, 0, 24, 1, 3, 4, false, false),
              (KelPoint{3, 4}));
    EXPECT_EQ(Colours(untouched), (std::set<std::uint32_t>{0x010203}));
}

TEST_F(RendererTest, ColoursGoThroughOnePixelConversion)
{
    EditionScope edition(kKelEditionPellinor);
    KelFont font;
    font.Setup(Describe(13, 13, 14, 14), nullptr, 3, nullptr);
    FakeEvent event;
    event.font = &font;
    // The second colour has three different bytes, so a lost or doubled swap of red and blue
    // cannot go unnoticed.
    const struct {
        KelColorRef text;
        std::uint32_t pixel;
    } cases[] = {{0x0000FF, 0xFF0000}, {0x123456, 0x563412}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        event.record.textColor = c.text;
        event.record.backColor = 0xFFFFFF;
        // The grey is in neither expected colour; its absence afterwards shows that the whole cell
        // area was painted.
        KelPixelCanvas canvas(28, 14, 0x777777);
        KelGlyphRenderer("\x93\xfa\x96\x7b", event).DrawText(canvas, 0, 28, 1, 0, 0, false, false); // 日本
        EXPECT_EQ(Colours(canvas), (std::set<std::uint32_t>{c.pixel, 0xFFFFFF}));
        // The set of colours would be satisfied by one stray pixel, so a minimum of ink is asked
        // for as well.
        EXPECT_GT(Count(canvas, c.pixel), 20);
    }
}

TEST_F(RendererTest, JapaneseAtBitmapSizesIsCrisp)
{
    EditionScope edition(kKelEditionPellinor);
    for (int size : {13, 15, 17}) { // character sizes 12, 14, 16: the bitmap faces
        SCOPED_TRACE(size);
        KelFont font;
        FakeEvent event;
        KelFontDescription d;
        event.size = size;
        // Works while the event still has no font: the description comes from the size, and the
        // font is then set up from it.
        KelGlyphRenderer(event).GetFontDescription(&d);
        font.Setup(d, nullptr, 3, nullptr);
        event.font = &font;
        event.record.textColor = 0x000000;
        EXPECT_EQ(font.GetSystemFont(1)->GetHeight(), size - 1); // a bitmap face's strike
        // The literal is split because a hex escape takes as many hex digits as follow, and the
        // letter a is one of them.
        const std::string text = "\x88\xa4\x82\xa0\x83\x41"
                                 "a"; // 愛あア a
        const KelSize extent = KelGlyphRenderer(text, event).GetTextExtent();
        KelPixelCanvas canvas(extent.cx, extent.cy, 0x808080);
        KelGlyphRenderer(text, event).DrawText(canvas, 0, extent.cx, 1, 0, 0, false, false);
        // Exactly two colours means no smoothing at the edges. The back colour was left at its
        // default, which must be white for this to hold.
        EXPECT_EQ(Colours(canvas), (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
        EXPECT_GT(Count(canvas, 0x000000), 3 * size);
    }
}

TEST_F(RendererTest, FirstColumnSkipsWholeCellsAndUserFontCharactersNeedTheirCellWidth)
{
    EditionScope edition(kKelEditionPellinor);
    KelFont font;
    font.Setup(Describe(11, 11, 12, 12), nullptr, 3, nullptr);
    FakeEvent event;
    event.font = &font;
    event.record.textColor = 0x000000;
    event.record.backColor = 0x00FF00;
    KelPixelCanvas canvas(60, 30, 0x111111);
    // Starting at column 12 leaves out the first cell but does not move the second to the left: at
    // zoom 2 it begins at pixel 24, so pixel 23 keeps the canvas colour.
    KelGlyphRenderer("\x82\xA0\x82\xA0", event).DrawText(canvas, 12, 24, 2, 0, 0, false, false);
    EXPECT_EQ(canvas.GetPixel(23, 5), 0x111111u);
    EXPECT_NE(canvas.GetPixel(24, 0), 0x111111u);

    // Cell width 14: the user-font character 0x879F is a blank full-width cell.
    FakeTable table;
    KelFont wide;
    wide.Setup(Describe(13, 13, 14, 14), &table, 3, nullptr);
    event.font = &wide;
    KelPixelCanvas cell(14, 14, 0x111111);
    KelGlyphRenderer("\x87\x9F", event).DrawText(cell, 0, 14, 1, 0, 0, false, false);
    // Only the back colour is left, so the table's solid 12 x 12 glyph was not used in the
    // 14-pixel cell.
    EXPECT_EQ(Colours(cell), (std::set<std::uint32_t>{0x00FF00}));

    // Cell width 12: its user glyph (all ink in the fake table) is drawn.
    KelFont exact;
    exact.Setup(Describe(11, 11, 12, 12), &table, 3, nullptr);
    event.font = &exact;
    KelPixelCanvas user(12, 12, 0x111111);
    KelGlyphRenderer("\x87\x9F", event).DrawText(user, 0, 12, 1, 0, 0, false, false);
    // The glyph covers all 144 pixels, so no back colour can show.
    EXPECT_EQ(Colours(user), (std::set<std::uint32_t>{0x000000}));
}

TEST_F(RendererTest, TransparencyHalftoneAndBlend)
{
    EditionScope edition(kKelEditionPellinor);
    KelFont font;
    font.Setup(Describe(11, 11, 12, 12), nullptr, 3, nullptr);
    FakeEvent event;
    event.font = &font;
    event.record.textColor = 0x0000FF;
    event.record.backColor = 0xFFFFFF;
    event.record.transparent = true;
    event.record.transparentColor = 0xFFFFFF;
    KelPixelCanvas canvas(12, 12, 0x222222);
    KelGlyphRenderer("\x82\xA0", event).DrawText(canvas, 0, 12, 1, 0, 0, false, false);
    // White is both back colour and transparent colour, so the canvas shows through around the red
    // ink.
    EXPECT_EQ(Colours(canvas), (std::set<std::uint32_t>{0x222222, 0xFF0000}));

    event.record.transparent = false;
    KelPixelCanvas half(12, 12, 0x222222);
    KelGlyphRenderer("\x82\xA0", event).DrawText(half, 0, 12, 1, 0, 0, false, true);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Halftone sets each pixel with an odd x + y to black. The canvas starts as dark grey,
            // so these pixels must really have been written.
            if ((x + y) & 1) {
                ASSERT_EQ(half.GetPixel(x, y), 0u);
            }
        }
    }

    KelPixelCanvas blended(12, 12, 0x000000);
    event.record.textColor = 0xFFFFFF;
    KelGlyphRenderer("\x82\xA0", event).DrawText(blended, 0, 12, 1, 0, 0, true, false);
    // Text and back colour are both white, so ink and background blend with the black canvas to
    // one and the same value, wherever the glyph lies.
    EXPECT_EQ(Colours(blended), (std::set<std::uint32_t>{BlendColor(0xFFFFFF, 0, 48)}));
}

namespace {

// Records the frame the fake image function was last asked for. It starts at a value no test
// expects, so a call that never happens shows.
int g_lastFrame = -99;
// Keeps the argument of the last FakeInit. It lasts from one test to the next, so a test that
// checks initialisation has to reset it first.
std::uint32_t g_initialised = 0;

std::uint8_t FakeState()
{
    return g_initialised ? 1 : 0;
}
std::int32_t FakeInit(std::uint32_t set)
{
    g_initialised = set;
    return 0;
}
// Reports four frames for any character, so the frame asked for later shows the limit the font
// puts on that code.
std::int32_t FakeFrames(std::int32_t, std::int32_t, std::uint32_t, std::uint16_t, std::uint16_t)
{
    return 4;
}
// Row y of the image is red with one key-colour pixel at (0, 0) and a blue one at (1, 0).
std::int32_t FakeImage(std::uint16_t* image, std::uint16_t* key, std::int32_t, std::int32_t, std::uint32_t,
                       std::int32_t frame, std::uint16_t w, std::uint16_t h)
{
    g_lastFrame = frame;
    // The values are 16-bit pixels with five bits of red on top and five of blue at the bottom.
    // The image must have at least two pixels for the writes after the loop.
    for (int i = 0; i < w * h; ++i) {
        image[i] = 0xF800;
    }
    image[0] = 0xE118;
    image[1] = 0x001F;
    *key = 0xE118;
    return frame;
}

// A stand-in library for set j only.
void UseFakeSetJ(KelModelRegistry& registry)
{
    static KelPictogramLibrary lib; // the registry holds it by pointer
    lib.getState = FakeState;
    lib.initialize = FakeInit;
    // Only this set gets functions, so a pictogram that shows up in these tests was drawn through
    // set j.
    lib.checkMotionChar[kKelPictogramSetJ] = FakeFrames;
    lib.getImage[kKelPictogramSetJ] = FakeImage;
    registry.SetPictogramLibrary(&lib);
}

} // namespace

TEST_F(RendererTest, PictogramImagesAreBottomUpWithTheKeyAsBackground)
{
    KelPictogramLibrary lib;
    lib.getState = FakeState;
    lib.initialize = FakeInit;
    for (auto& f : lib.checkMotionChar) {
        f = FakeFrames;
    }
    for (auto& f : lib.getImage) {
        f = FakeImage;
    }
    registry->SetPictogramLibrary(&lib);
    // Makes FakeState report an uninitialised library, so that the request has to call FakeInit
    // first.
    g_initialised = 0;
    KelFont font;
    KelPictogramRequest request;
    request.code = 0xF660;
    request.width = 3;
    request.height = 2;
    request.background = 0x123456;
    request.wantMask = true;
    ASSERT_TRUE(font.GetPictogramImageK(request));
    EXPECT_EQ(g_initialised, 2u);
    // The last of the four frames, counted from 0.
    EXPECT_EQ(g_lastFrame, 3);
    // Top row of the image is the last row of the pixels.
    EXPECT_EQ(request.pixels[3], 0x123456u);
    // Index 3 starts the second stored row of this 3 x 2 image, which is the top one, so the blue
    // pixel at (1, 0) lands at index 4.
    EXPECT_EQ(request.pixels[4], 0x0000FFu);
    EXPECT_EQ(request.pixels[0], 0xFF0000u);
    // The mask is not turned over like the pixels: the key pixel at the top left is entry 0 here
    // but index 3 there.
    EXPECT_EQ(request.mask, (std::vector<std::uint8_t>{0, 1, 1, 1, 1, 1}));

    request.code = 0xF641; // at most one frame
    font.GetPictogramImageK(request);
    // The limit of one beats the four frames reported, leaving frame 0.
    EXPECT_EQ(g_lastFrame, 0);
    request.code = 0xF642; // at most four
    font.GetPictogramImageK(request);
    EXPECT_EQ(g_lastFrame, 3);
    request.pageWord = 0x2445;
    // For set j the code is read together with the page word: '-' may use all four frames, 'K'
    // only the first.
    request.code = '-';
    font.GetPictogramImageJ(request);
    EXPECT_EQ(g_lastFrame, 3);
    request.code = 'K';
    font.GetPictogramImageJ(request);
    EXPECT_EQ(g_lastFrame, 0);

    // Without an image every pixel is black and none counts as the key colour.
    registry->SetPictogramLibrary(&m_none);
    ASSERT_TRUE(font.GetPictogramImageE(request));
    EXPECT_EQ(request.pixels, std::vector<std::uint32_t>(6, 0));
    EXPECT_EQ(request.mask, std::vector<std::uint8_t>(6, 1));
}

TEST_F(RendererTest, PellinorSegmentsDrawTheirImageAndKeepWhatIsUnderTransparentPixels)
{
    UseFakeSetJ(registry.Get());
    EditionScope edition(kKelEditionPellinor);
    KelFont font;
    font.Setup(Describe(11, 11, 12, 12), nullptr, 3, nullptr);
    FakeEvent event;
    event.font = &font;
    event.record.backColor = 0x00FF00;
    event.record.transparent = true;
    event.record.transparentColor = 0x00FF00;
    KelPixelCanvas canvas(24, 12, 0x333333);
    // The escape sequence itself has no width; the point moves by the one pictogram cell.
    EXPECT_EQ(KelGlyphRenderer("\x1B$G!\x0F", event).DrawText(canvas, 0, 12, 1, 0, 0, false, false),
              (KelPoint{12, 0}));
    EXPECT_EQ(canvas.GetPixel(0, 0), 0x333333u); // key colour: what was there stays
    EXPECT_EQ(canvas.GetPixel(1, 0), 0x0000FFu);
    EXPECT_EQ(canvas.GetPixel(5, 5), 0xFF0000u);
    // The first pixel past the cell keeps the canvas colour.
    EXPECT_EQ(canvas.GetPixel(12, 0), 0x333333u);
}

TEST_F(RendererTest, CountsCharactersAndWritesTheControlNotation)
{
    struct Case {
        std::int32_t edition;
        std::string text;
        int count;
        std::string notation;
    };
    // Tabs, line feeds and escape bytes are not counted but tabs and line feeds do appear in the
    // notation. In the first row A and two pictograms make 3. A pictogram is written as [G], a
    // user-font character as [U], and ordinary text keeps its bytes.
    const Case cases[] = {
        {kKelEditionPellinor, "A\t\x1B$G!\"\x0F\n", 3, "A[HT][G][G][LF]"},
        {kKelEditionArvo, "\xF6\x40\x87\x9F\x82\xA0", 3, "[G][U]\x82\xA0"},
        {kKelEditionGeneric, "ab\tc\n", 3, "ab[HT]c[LF]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notation);
        EditionScope edition(c.edition);
        FakeEvent event;
        event.text = c.text;
        const KelGlyphRenderer renderer(event);
        EXPECT_EQ(renderer.CountChars(), c.count);
        EXPECT_EQ(renderer.GetControlNotation(), c.notation);
    }
}

TEST_F(RendererTest, TextStringDrawsCellsInTheContextsColours)
{
    // KelColor red (0x0000FF) is the pixel 0xFF0000: a channel swap would show as blue.
    constexpr std::uint32_t kRed = 0xFF0000;
    constexpr std::uint32_t kGreen = 0x00FF00;
    {
        // ZANDREL code in the ARVO edition: the 12 x 12 placeholder, set bits in the text colour.
        EditionScope edition(kKelEditionArvo);
        KelFont font;
        font.Setup(Describe(11, 11, 12, 12), nullptr, 3, nullptr);
        KelPixelCanvas canvas(30, 12, 0x111111);
        KelTextDc dc{canvas, 0x0000FF, 0x00FF00};
        const std::string text = "\xF8\x9F\xF8\x9F";
        // Two cells of 12 from x = 2 end at 26.
        EXPECT_EQ(KelTextString(text).Draw(font, dc, 2, 0), (KelPoint{26, 0}));
        EXPECT_EQ(canvas.GetPixel(2, 0), kRed);
        // Column 11 of the first cell, since 13 - 2 = 11; x = 12 below is column 10 and lies
        // between the sides.
        EXPECT_EQ(canvas.GetPixel(13, 1), kRed);
        EXPECT_EQ(canvas.GetPixel(12, 3), kGreen); // the sides are bits 0 and 11 only
        EXPECT_EQ(canvas.GetPixel(13, 3), kRed);
        EXPECT_EQ(canvas.GetPixel(2, 3), kRed);
        EXPECT_EQ(canvas.GetPixel(5, 3), kGreen);
        EXPECT_EQ(canvas.GetPixel(5, 5), kRed);
        // One pixel left of the start and the first one after the end stay untouched.
        EXPECT_EQ(canvas.GetPixel(1, 5), 0x111111u);
        EXPECT_EQ(canvas.GetPixel(26, 5), 0x111111u);
    }
    {
        // Pellinor segment: the set-j image, bottom-up from the font, top-down on the canvas.
        UseFakeSetJ(registry.Get());
        EditionScope edition(kKelEditionPellinor);
        KelFont font;
        font.Setup(Describe(11, 11, 12, 12), nullptr, 3, nullptr);
        KelPixelCanvas canvas(12, 12, 0x111111);
        KelTextDc dc{canvas, 0x000000, 0x00FF00};
        const std::string text = "\x1B$G!\x0F";
        EXPECT_EQ(KelTextString(text).Draw(font, dc, 0, 0), (KelPoint{12, 0}));
        EXPECT_EQ(canvas.GetPixel(0, 0), kGreen); // the key colour takes the background
        EXPECT_EQ(canvas.GetPixel(1, 0), 0x0000FFu);
        // The bottom left corner is plain red. Had the image not been turned over, the key pixel
        // would be here and show green.
        EXPECT_EQ(canvas.GetPixel(0, 11), kRed);
    }
    {
        // A user-font character fills a full cell with its glyph; a letter takes half a cell.
        EditionScope edition(kKelEditionArvo);
        FakeTable table;
        KelFont font;
        font.Setup(Describe(12, 12, 12, 12), &table, 3, nullptr);
        KelPixelCanvas canvas(24, 12, 0x111111);
        KelTextDc dc{canvas, 0x0000FF, 0x00FF00};
        const std::string text = "\x87\x9F "
                                 " ";
        // 12 for the user character and 6 for each of the two spaces.
        EXPECT_EQ(KelTextString(text).Draw(font, dc, 0, 0), (KelPoint{24, 0}));
        EXPECT_EQ(Count(canvas, kRed), 144);
        // The spaces have no ink, so their two half cells, 2 * 6 * 12 pixels, are all back colour.
        EXPECT_EQ(Count(canvas, kGreen), 144);
    }
}

TEST(Font, CharacterSetFollowsTheSystemCodePageNotTheEdition)
{
    EditionScope edition(kKelEditionArvo);
    EXPECT_EQ(GetAnsiCharSet(), 128);
    const struct {
        int codePage;
        int charSet;
    } cases[] = {{949, 129}, {936, 134}, {950, 136}, {1252, 0}, {932, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        // The edition stays the same throughout while the code page changes. The last row returns
        // to 932 and must give the starting value 128 again.
        ASSERT_TRUE(edition->SetCodePageOverride(c.codePage));
        EXPECT_EQ(GetAnsiCharSet(), c.charSet);
    }
}
