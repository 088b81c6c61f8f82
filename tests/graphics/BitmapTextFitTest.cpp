// The width check of bitmap text against the renderer that draws it: what passes the check renders
// no wider than the display, what fails it would; the sizes a chosen point size becomes; the widest of
// several events.
#include "GfxTestObjects.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelBitmapTextFit.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

namespace {

// The rightmost column with ink, -1 for none.
int RightmostInk(const KelBitmapData& bitmap)
{
    const KelBitmapPicture picture = bitmap.GetPicture();
    int rightmost = -1;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (picture.GetPixel(x, y) != 0xFFFFFF) {
                rightmost = std::max(rightmost, x);
            }
        }
    }
    return rightmost;
}

TEST(BitmapTextFit, ATextThatPassesRendersNoWiderThanTheDisplayAndOneThatFailsWouldNot)
{
    KelEditionScope edition(kKelEditionArvo);
    constexpr int kDisplay = 120;
    struct Case {
        const char* text;
        KelBitmapTextFont font;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"Hello", {"DejaVu Sans", 16, 400, false, false, false, 0}, true},
        {"Hello world", {"DejaVu Sans", 20, 700, true, false, false, 0}, false},
        {"WWWWWWWW", {"DejaVu Serif", 18, 400, true, true, true, 0}, false},
        {"iiiiiiiiii", {"DejaVu Sans Mono", 12, 700, false, false, false, 0}, true},
        // "日本語" in Shift-JIS: three full-width characters of 40 pixels just fit, of 41 do not.
        {"\x93\xFA\x96\x7B\x8C\xEA", {"Noto Sans CJK JP", 40, 400, false, false, false, 128}, true},
        {"\x93\xFA\x96\x7B\x8C\xEA", {"Noto Sans CJK JP", 41, 400, false, false, false, 128}, false},
        {"\x93\xFA\x96\x7B", {"", 30, 700, true, false, false, 128}, true},
    };
    GfxRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.font.faceName + " " + std::to_string(c.font.size));
        const KelSize measured = KelMeasureBitmapText(c.text, c.font);
        ASSERT_GT(measured.cx, 0);
        EXPECT_EQ(measured.cx <= kDisplay, c.fits);

        // The event measures its own text with the same renderer.
        KelBitmapTextEvent event(&root, nullptr);
        event.SetText(c.text);
        event.SetFontSize(c.font.size);
        event.SetFontName(c.font.faceName);
        event.SetWeight(c.font.weight);
        event.SetItalic(c.font.italic);
        event.SetUnderline(c.font.underline);
        event.SetStrikeOut(c.font.strikeOut);
        event.SetCharSet(c.font.charSet);
        EXPECT_EQ(event.GetTextExtent(1).cx, measured.cx);

        // Rendered into a bitmap twice the display's width: the advance and the ink stay within the
        // display exactly when the check passes.
        KelBitmapData bitmap(1);
        std::vector<std::uint32_t> widths;
        ASSERT_TRUE(bitmap.RenderText(event, 0, 2 * kDisplay, widths));
        ASSERT_FALSE(widths.empty());
        EXPECT_EQ(static_cast<int>(widths.back()), measured.cx);
        if (c.fits) {
            EXPECT_LT(RightmostInk(bitmap), kDisplay);
        } else {
            EXPECT_GT(static_cast<int>(widths.back()), kDisplay);
        }
    }
}

TEST(BitmapTextFit, AChosenPointSizeIsLoweredToTheLargestAndNeverBelowTwo)
{
    struct Case {
        int points;
        std::int32_t largest;
        std::int32_t size;
    };
    for (const Case& c : std::vector<Case>{
             {300, 120, 120}, {300, 254, 254}, {1, 120, 2}, {0, 120, 2}, {12, 120, 12}, {2, 2, 2}}) {
        EXPECT_EQ(KelBitmapTextSizeOfPoints(c.points, c.largest), c.size) << c.points << " in " << c.largest;
    }
}

TEST(BitmapTextFit, TheWidestTextAmongTheBitmapTextEventsOnly)
{
    GfxRoot root;
    KelBitmapTextEvent shortText(&root, nullptr);
    shortText.SetText("ab");
    KelBitmapTextEvent longText(&root, nullptr);
    longText.SetText("abcdefgh");
    const KelBitmapTextFont font{"DejaVu Sans", 14, 400, false, false, false, 0};
    std::vector<KelEvent*> events = {&shortText, &longText};
    const KelSize widest = KelMeasureWidestBitmapText(events, font);
    EXPECT_EQ(widest.cx, KelMeasureBitmapText("abcdefgh", font).cx);
    EXPECT_GT(widest.cy, 0);
    events = {&shortText};
    EXPECT_EQ(KelMeasureWidestBitmapText(events, font).cx, KelMeasureBitmapText("ab", font).cx);
    EXPECT_EQ(KelMeasureWidestBitmapText({}, font).cx, 0);
}

} // namespace
