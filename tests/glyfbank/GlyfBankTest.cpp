/*
 * Checks glyph lookup, size choice, drawing and failure handling of the glyph library at two
 * levels. The efm_dll functions share one library-wide state, so their fixture terminates it
 * around each test. The drawing tests use a GlyfBankCore of their own, which must be initialised
 * with a set code before it draws: 1 serves set J, 2 set K and 5 set E. Lookup and size choice are
 * free functions and need no bank. A drawing call reports a frame number or -1 and hands back the
 * key colour that marks undrawn pixels.
 */
#include "libs/glyfbank/GlyfBank.h"
#include "libs/glyfbank/GlyfBankCore.h"
#include "libs/glyfbank/GlyfSheetData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace glyf;

// Key colour of sets K and E at each size tested here. Set J has no single value: its key differs
// between the 12 and 20 pixel sheets.
constexpr std::uint16_t kKeyKE = 0xE118;

class GlyfBankApi : public ::testing::Test {
protected:
    // The library state outlives a test, and an earlier set code would win over the one a test
    // asks for, so it is cleared before as well as after.
    void SetUp() override { efm_dll_Terminate(); }
    void TearDown() override { efm_dll_Terminate(); }
};

TEST_F(GlyfBankApi, FirstSetCodeStaysUntilTerminate)
{
    // Room for one 12 by 12 image, one 16-bit pixel per element.
    std::vector<std::uint16_t> image(144);
    std::uint16_t key = 0;
    EXPECT_EQ(efm_dll_getState(), 0);
    EXPECT_EQ(efm_dll_getExpandResult(), EFM_NOT_INITIALISED);
    EXPECT_EQ(efm_dll_Initialize(1), 0);
    // The second call also returns 0 but changes nothing: set J still draws below and set E fails.
    EXPECT_EQ(efm_dll_Initialize(5), 0);
    EXPECT_EQ(efm_dll_getState(), 1);
    EXPECT_EQ(efm_dll_getExpandResult(), EFM_EXPANDED);
    EXPECT_EQ(efm_dll_efmjGetImage(image.data(), &key, EFM_ENCODING_SJIS, 0, 0xF941, 0, 12, 12), 0);
    EXPECT_EQ(efm_dll_efmeGetImage(image.data(), &key, EFM_ENCODING_SJIS, 0, 0xF89F, 0, 12, 12), -1);

    EXPECT_EQ(efm_dll_Terminate(), 0);
    EXPECT_EQ(efm_dll_getState(), 0);
    EXPECT_EQ(efm_dll_efmjGetImage(image.data(), &key, EFM_ENCODING_SJIS, 0, 0xF941, 0, 12, 12), -1);
    // After Terminate the new code takes effect, so the two results swap: set E draws and set J
    // gives -1.
    efm_dll_Initialize(5);
    EXPECT_EQ(efm_dll_efmeGetImage(image.data(), &key, EFM_ENCODING_SJIS, 0, 0xF89F, 0, 12, 12), 0);
    EXPECT_EQ(key, kKeyKE);
    EXPECT_EQ(efm_dll_efmjGetImage(image.data(), &key, EFM_ENCODING_SJIS, 0, 0xF941, 0, 12, 12), -1);
}

TEST_F(GlyfBankApi, OtherSetsFailWithoutWriting)
{
    efm_dll_Initialize(2);
    // Recognisable fill values for image and key, so that any write by a failing call would show.
    std::vector<std::uint16_t> image(144, 0x1234);
    std::uint16_t key = 0x4321;
    EXPECT_EQ(efm_dll_efmjGetImage(image.data(), &key, EFM_ENCODING_SJIS, 0, 0xF941, 0, 12, 12), -1);
    // A frame count reports failure as 0, where an image call reports -1.
    EXPECT_EQ(efm_dll_efmjCheckMotionChar(EFM_ENCODING_WEBCODE, 'E', 0x21, 12, 12), 0);
    EXPECT_EQ(image, std::vector<std::uint16_t>(144, 0x1234));
    EXPECT_EQ(key, 0x4321);
    EXPECT_EQ(efm_dll_efmkGetImage(image.data(), &key, EFM_ENCODING_SJIS, 0, 0xF640, 0, 12, 12), 0);
    EXPECT_EQ(key, kKeyKE);
    EXPECT_EQ(efm_dll_efmkCheckMotionChar(EFM_ENCODING_SJIS, 0, 0xF640, 12, 12), 4);
    // Refused encodings.
    EXPECT_EQ(efm_dll_efmkGetImage(image.data(), &key, EFM_ENCODING_WEBCODE, 'E', 0x21, 0, 12, 12), -1);
    // 7 is not an encoding the library accepts, so the count is 0 although the code itself exists.
    EXPECT_EQ(efm_dll_efmkCheckMotionChar(7, 0, 0xF640, 12, 12), 0);
}

// The UTF-8 bytes are packed with the first byte highest, and a surrogate pair comes back with the
// high half in the upper 16 bits: 0xF0908080 is U+10000 and gives 0xD800DC00. Malformed input
// gives 0: a bad or absent continuation byte, a lone one, an overlong form such as 0xC1BF, or a
// value above U+10FFFF such as 0xF5808080.
TEST(GlyfBankUtf8, PackedCharactersToUtf16)
{
    const struct {
        std::uint32_t packed, utf16;
    } cases[] = {
        {0x41, 0x41},
        {0xC3A9, 0xE9},
        {0xEE8081, 0xE001},
        {0xF0908080, 0xD800DC00},
        {0xF48FBFBF, 0xDBFFDFFF},
        {0xEE0081, 0},
        {0xC1BF, 0},
        {0x80, 0},
        {0xE0, 0},
        {0xF8808080, 0},
        {0xF5808080, 0},
        {0xF0808080, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(efm_dll_UTF8toUTF16(c.packed), c.utf16);
    }
}

// Lookups and drawing on an instance of our own over the built-in sheets.
class GlyfBankDraw : public ::testing::Test {
protected:
    // Left uninitialised by the fixture, so each test that draws calls Initialize first.
    GlyfBankCore bank{SplitSheetBlob(BuiltInSheetBlob())};

    // Returns the image, starting from zeros, and leaves the key colour in m_key. The return value
    // of GetImage is dropped unless result is given, so a failed draw is otherwise silent.
    std::vector<std::uint16_t> Draw(Set set, std::int32_t enc, std::int32_t page, std::uint32_t code, int w,
                                    int h, std::int32_t frame = 0, std::int32_t* result = nullptr)
    {
        std::vector<std::uint16_t> image(static_cast<std::size_t>(w * h));
        std::uint16_t key = 0;
        const std::int32_t r = bank.GetImage(set, image.data(), &key, enc, page, code, frame,
                                             static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h));
        if (result)
            *result = r;
        m_key = key;
        return image;
    }
    // Key of the latest Draw only; a test that needs an earlier one must copy it before drawing
    // again.
    std::uint16_t m_key = 0;
};

// For set K the glyph index is not simply the icon number less one: icon 75 is glyph 74, but icons
// 377 and 500 are glyphs 373 and 496, three lower than that rule gives.
TEST_F(GlyfBankDraw, FindsGlyphsByCode)
{
    const struct {
        Set set;
        std::int32_t encoding, page;
        std::uint32_t code;
        int glyphPage, glyph; // -1: not found
    } cases[] = {
        {Set::J, EFM_ENCODING_SJIS, 0, 0xF941, 0, 0},
        {Set::J, EFM_ENCODING_SJIS, 0, 0xF980, 0, 0x3E}, // U+E03F: 0x7F is skipped
        {Set::J, EFM_ENCODING_SJIS, 0, 0xF77F, 0, -1},
        {Set::J, EFM_ENCODING_SJIS, 0, 0xF7A1, 2, 0},    // U+E201
        {Set::J, EFM_ENCODING_SJIS, 0, 0xFBDE, 5, 0x3D}, // U+E53E, the last of page Q
        {Set::J, EFM_ENCODING_SJIS, 0, 0xFBDF, 0, -1},   // U+E53F is past page Q
        {Set::J, EFM_ENCODING_WEBCODE, 'E', 0x21, 1, 0},
        {Set::J, EFM_ENCODING_WEBCODE, 'X', 0x21, 0, -1},
        {Set::J, EFM_ENCODING_WEBCODE, 'G', 0x121, 0, -1},
        {Set::J, EFM_ENCODING_UTF8, 0, 0xEE8081, 0, 0},
        {Set::K, EFM_ENCODING_SJIS, 0, 0xF640, 0, 74},
        {Set::K, EFM_ENCODING_SJIS, 0, 0xF7D2, 0, 500 - 4},       // U+EAFB, icon 500
        {Set::K, EFM_ENCODING_UTF8, 0, 0xEEAA80, 0, 376 - 4 + 1}, // U+EA80, icon 377
        {Set::K, EFM_ENCODING_UTF8, 0, 0xEE8081, 0, -1},
        {Set::E, EFM_ENCODING_SJIS, 0, 0xF89F, 0, 0},
        {Set::E, EFM_ENCODING_SJIS, 0, 0xF860, 0, 252},
        {Set::E, EFM_ENCODING_UTF8, 0, 0xEE98BE, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const GlyphRef g = FindGlyph(c.set, c.encoding, c.page, c.code);
        EXPECT_EQ(g.index, c.glyph);
        // The page is compared only for glyphs that are found, as it has no meaning for a miss.
        if (c.glyph >= 0) {
            EXPECT_EQ(g.page, c.glyphPage);
        }
    }
    EXPECT_EQ(SetKIconOfCodePoint(SetKSjisToCodePoint(0xF640)), 75);
    EXPECT_EQ(SetKSjisToCodePoint(0xF7D2), 0xEAFB);
}

// The largest size that fits the shorter side is chosen, so 20x30 and 30x20 both take 20, and
// 17x17 takes 16. A box below the smallest size still gets 12, and one above the largest gets 24.
TEST_F(GlyfBankDraw, SizesServeTheBox)
{
    const struct {
        int w, h, size;
    } cases[] = {{12, 12, 12}, {20, 30, 20}, {30, 20, 20}, {10, 10, 12},
                 {17, 17, 16}, {24, 24, 24}, {40, 40, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(kSetJSizes[static_cast<std::size_t>(ChooseSizeClass(kSetJSizes, c.w, c.h))], c.size);
    }
    EXPECT_EQ(kSetESizes[static_cast<std::size_t>(ChooseSizeClass(kSetESizes, 14, 14))], 14);
    // Set J has no 14 pixel size, so the same box falls back to 12.
    EXPECT_EQ(kSetJSizes[static_cast<std::size_t>(ChooseSizeClass(kSetJSizes, 14, 14))], 12);
}

TEST_F(GlyfBankDraw, FramesArePlacedAndCropped)
{
    bank.Initialize(1);
    ASSERT_EQ(bank.GetExpandResult(), 0);
    const std::uint32_t code = 0xF941;
    const auto at20 = Draw(Set::J, EFM_ENCODING_SJIS, 0, code, 20, 20);
    const auto at20x30 = Draw(Set::J, EFM_ENCODING_SJIS, 0, code, 20, 30);
    const std::uint16_t key = m_key;
    EXPECT_EQ(key, Rgb332To565(0x61));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The 20 pixel glyph is centred in 30 rows: (30 - 20) / 2 leaves 5 rows of key colour
            // above and 5 below.
            const std::uint16_t want =
                y < 5 || y >= 25 ? key : at20[static_cast<std::size_t>((y - 5) * 20 + x)];
            ASSERT_EQ(at20x30[static_cast<std::size_t>(y * 20 + x)], want) << x << "," << y;
        }
    }
    const auto at12 = Draw(Set::J, EFM_ENCODING_SJIS, 0, code, 12, 12);
    EXPECT_EQ(m_key, Rgb332To565(0x01));
    EXPECT_NE(std::count(at12.begin(), at12.end(), m_key), 144); // something is drawn
    // A box smaller than the smallest glyph crops it evenly: the 12 pixel image loses one pixel on
    // each side, so pixel (0, 0) here is (1, 1) there.
    const auto at10 = Draw(Set::J, EFM_ENCODING_SJIS, 0, code, 10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(at10[static_cast<std::size_t>(y * 10 + x)],
                      at12[static_cast<std::size_t>((y + 1) * 12 + x + 1)]);
    }
    const auto at16 = Draw(Set::J, EFM_ENCODING_SJIS, 0, code, 16, 16);
    const auto at17 = Draw(Set::J, EFM_ENCODING_SJIS, 0, code, 17, 17);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 17; ++x) {
            // The one spare pixel cannot be split, and (17 - 16) / 2 rounds down to 0. The glyph
            // stays at the top left, and the key colour fills the last column and row.
            const std::uint16_t want =
                x == 16 || y == 16 ? m_key : at16[static_cast<std::size_t>(y * 16 + x)];
            ASSERT_EQ(at17[static_cast<std::size_t>(y * 17 + x)], want);
        }
    }
}

// The number of frames depends on the size as well as the glyph: the same code has 5 at 12 pixels
// and 6 at 16. A still glyph counts as 1, and a code that is not found as 0.
TEST_F(GlyfBankDraw, AnimationFrames)
{
    bank.Initialize(1);
    std::int32_t r = 0;
    EXPECT_EQ(bank.CheckMotionChar(Set::J, EFM_ENCODING_WEBCODE, 'E', 0x21, 12, 12), 5);
    EXPECT_EQ(bank.CheckMotionChar(Set::J, EFM_ENCODING_WEBCODE, 'E', 0x21, 16, 16), 6);
    EXPECT_EQ(bank.CheckMotionChar(Set::J, EFM_ENCODING_WEBCODE, 'G', 0x21, 16, 16), 1);
    const auto first = Draw(Set::J, EFM_ENCODING_WEBCODE, 'E', 0x21, 16, 16, 0);
    const auto third = Draw(Set::J, EFM_ENCODING_WEBCODE, 'E', 0x21, 16, 16, 2, &r);
    // A successful draw returns the number of the frame it drew.
    EXPECT_EQ(r, 2);
    EXPECT_NE(first, third);
    // With 6 frames the valid numbers are 0 to 5. Others, negative ones too, draw frame 0 and
    // return 0, so -1 is left to mean failure.
    for (std::int32_t outOfRange : {6, 9, -1}) {
        const auto drawn = Draw(Set::J, EFM_ENCODING_WEBCODE, 'E', 0x21, 16, 16, outOfRange, &r);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(drawn, first);
    }
    EXPECT_EQ(bank.CheckMotionChar(Set::J, EFM_ENCODING_SJIS, 0, 0xF77F, 12, 12), 0);
    Draw(Set::J, EFM_ENCODING_SJIS, 0, 0xF77F, 12, 12, 0, &r);
    EXPECT_EQ(r, -1);
}

TEST_F(GlyfBankDraw, KeyColoursOfSetsKAndE)
{
    for (std::uint32_t setCode : {2u, 5u}) {
        SCOPED_TRACE(setCode);
        // Needed between rounds, because a bank keeps its first set code until Terminate and would
        // refuse set E in the second.
        bank.Terminate();
        bank.Initialize(setCode);
        const Set set = setCode == 2 ? Set::K : Set::E;
        const std::uint32_t code = setCode == 2 ? 0xF640 : 0xF89F;
        for (int size : {12, 14, 18, 24}) {
            std::int32_t r = -1;
            const auto image = Draw(set, EFM_ENCODING_SJIS, 0, code, size, size, 0, &r);
            EXPECT_EQ(r, 0);
            EXPECT_EQ(m_key, kKeyKE);
            // Some pixels must be key colour and some not, which rules out both a blank image and
            // one without background.
            const auto keyed = std::count(image.begin(), image.end(), kKeyKE);
            EXPECT_GT(keyed, 0);
            EXPECT_LT(keyed, size * size);
        }
    }
}

TEST(GlyfBankFailure, DamagedSheetKeepsTheStateAndSaysWhy)
{
    auto sheets = SplitSheetBlob(BuiltInSheetBlob());
    // The sheets array holds spans, not copies, so this vector must outlive the bank.
    const std::vector<std::uint8_t> garbage = {0, 0, 0, 4, 1, 2};
    sheets[12] = garbage;
    GlyfBankCore bank(sheets);
    testing::internal::CaptureStderr();
    // Initialize returns 0 even though a sheet cannot be read; the failure shows only in
    // GetExpandResult and on stderr.
    EXPECT_EQ(bank.Initialize(1), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("sheet 12"), std::string::npos) << err;
    EXPECT_EQ(bank.GetState(), 1);
    EXPECT_EQ(bank.GetExpandResult(), EFM_DAMAGED_SHEET);
    std::vector<std::uint16_t> image(144, 7);
    std::uint16_t key = 0;
    // One bad sheet stops the whole set: image and frame calls fail, and the buffer keeps its 7s.
    EXPECT_EQ(bank.GetImage(Set::J, image.data(), &key, EFM_ENCODING_SJIS, 0, 0xF941, 0, 12, 12), -1);
    EXPECT_EQ(bank.CheckMotionChar(Set::J, EFM_ENCODING_SJIS, 0, 0xF941, 12, 12), 0);
    EXPECT_EQ(image, std::vector<std::uint16_t>(144, 7));
    // A second Initialize does not retry; Terminate frees what was expanded, and a clean start works.
    EXPECT_EQ(bank.Initialize(1), 0);
    EXPECT_EQ(bank.GetExpandResult(), EFM_DAMAGED_SHEET);
    bank.Terminate();
    EXPECT_EQ(bank.GetState(), 0);
    EXPECT_EQ(bank.ExpandedSize(0), 0u);
}

} // namespace
