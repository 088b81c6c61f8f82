/*
 * Pins down colour values laid out as 0x00BBGGRR. KelColor reduces each channel to five bits,
 * while free functions pack, blend and convert plain values. The tests share no state, and the
 * expected numbers are exact wherever integer rounding matters.
 */
#include "core/KelColor.h"

#include <gtest/gtest.h>

TEST(Color, StoresEachChannelAsFiveBitsRepeated)
{
    // The top five bits are kept and their first three repeated below: 0x80 is 10000 000, stored
    // as 10000 100 = 0x84.
    const struct {
        KelColorRef in;
        KelColorRef stored;
    } cases[] = {{0x808080, 0x848484}, {0x070707, 0x000000}, {0x123456, 0x103152}, {0xFFFFFF, 0xFFFFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        KelColor color;
        color.SetColor(c.in);
        EXPECT_EQ(color.GetValue(), c.stored);
        EXPECT_EQ(KelColor(c.in).GetValue(), c.stored);
    }
    KelColor rgb;
    rgb.SetRgb(0x12, 0x34, 0x56);
    EXPECT_EQ(rgb.GetValue(), 0x523110u);
    EXPECT_EQ(KelColor().GetValue(), 0xFFFFFFu);
}

TEST(Color, PackedForms)
{
    EXPECT_EQ(ColorToRgb555(0x123456), 0x28C2);
    EXPECT_EQ(Rgb555ToColor(0x4210), 0x848484u);
    EXPECT_EQ(ColorToRgb332(0x123456), 0x44);
    EXPECT_EQ(ColorToRgb332(0x808080), 0x92);
    // Red code 100 widens to 10010010, and five-bit storage then turns that into 0x94.
    EXPECT_EQ(Rgb332ToColor(0x80), 0x000094u);
    EXPECT_EQ(Rgb332ToColor(0x92), 0xAD9494u);
    // Every palette code survives the trip through the colour value.
    for (int code = 0; code < 256; ++code) {
        ASSERT_EQ(ColorToRgb332(Rgb332ToColor(static_cast<std::uint8_t>(code))), code);
    }
}

TEST(Color, BlendWeighsTheFirstColour)
{
    // The weight is out of 256: 255 * (256 - 48) / 256 = 207.19, cut to 0xCF.
    EXPECT_EQ(BlendColor(0x000000, 0xFFFFFF, 48), 0xCFCFCFu);
    EXPECT_EQ(BlendColor(0x0000FF, 0x00FF00, 256), 0x0000FFu);
    EXPECT_EQ(BlendColor(0x0000FF, 0x00FF00, 0), 0x00FF00u);
    // Channels do not bleed into each other.
    EXPECT_EQ(BlendColor(0x10FF00, 0x00FF10, 128), 0x08FF08u);
}

TEST(Color, HsvBothWays)
{
    double h = -1, s = -1, v = -1;
    RgbToHsv(0x0000FF, &h, &s, &v);
    EXPECT_DOUBLE_EQ(h, 0.0);
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_NEAR(v, 1.0, 1e-12);

    RgbToHsv(0x808080, &h, &s, &v);
    EXPECT_DOUBLE_EQ(s, 0.0);
    EXPECT_NEAR(v, 0.50, 1e-12);
    // Grey does not return exactly: 0.50 * 255 = 127.5 is cut to 0x7F.
    EXPECT_EQ(HsvToRgb(h, s, v), 0x7F7F7Fu);

    // Black has a maximum of zero, so saturation cannot be found by dividing by it.
    RgbToHsv(0, &h, &s, &v);
    EXPECT_EQ(h, 0.0);
    EXPECT_EQ(s, 0.0);

    // Green and blue are told apart (0x00BBGGRR), and hue goes round.
    RgbToHsv(0x00FF00, &h, &s, &v);
    EXPECT_NEAR(h, 1.0 / 3, 1e-12);
    RgbToHsv(0xFF0000, &h, &s, &v);
    EXPECT_NEAR(h, 2.0 / 3, 1e-12);
    EXPECT_EQ(HsvToRgb(0.0, 1.0, 1.0), 0x0000FFu);
    EXPECT_EQ(HsvToRgb(1.0 / 3, 1.0, 1.0) & 0x00FF00, 0x00FF00u);
    EXPECT_EQ(HsvToRgb(2.0 / 3, 1.0, 1.0) & 0xFF0000, 0xFF0000u);
    EXPECT_EQ(HsvToRgb(1.0, 1.0, 1.0), HsvToRgb(0.0, 1.0, 1.0));
    // Ties for the max: red wins (magenta has hue 5/6).
    RgbToHsv(0xFF00FF, &h, &s, &v);
    // With red as maximum the hue is (0 - 1) / 6, which must wrap by a full turn to 5/6.
    EXPECT_NEAR(h, 5.0 / 6, 1e-12);
}

TEST(Color, PixelLayoutConversionSwapsRedAndBlue)
{
    EXPECT_EQ(KelColorToPixel(0x123456), 0x563412u);
    EXPECT_EQ(KelPixelToColor(0x563412), 0x123456u);
}
