/*
 * Checks a PNG decoder on small pictures encoded in memory, with expected pixels that can be
 * worked out by hand. Image describes a picture, EncodePng turns it into a file, and Decode24 or a
 * direct call decodes it into a caller's buffer, whose old content matters for alpha. Later tests
 * cover the reduced pixel formats, interlaced and damaged files, refused arguments and the abort
 * flag. Calls return 0 on success and -1 on failure.
 */
#include "TestImages.h"

#include "core/KelColor.h"
#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelPngDecoder.h"

#include <png.h>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Rows hold the samples as PNG lays them out, so low depths come packed into bytes and 16-bit
// samples high byte first. The palette is a flat list of R, G, B triples.
TestPng Image(int w, int h, int colorType, int depth, Bytes rows, Bytes palette = {})
{
    TestPng p;
    p.width = w;
    p.height = h;
    p.colorType = colorType;
    p.bitDepth = depth;
    p.rows = std::move(rows);
    p.palette = std::move(palette);
    return p;
}

// Without a background the output starts black. A given background is also the output buffer, so
// it must hold width * height * 3 bytes. The checks are EXPECT because gtest's ASSERT macros
// return without a value and cannot be used in a function that returns one.
Bytes Decode24(const Bytes& file, int expectWidth, int expectHeight, Bytes background = {})
{
    Bytes out =
        background.empty() ? Bytes(static_cast<std::size_t>(expectWidth * expectHeight * 3), 0) : background;
    int w = 0, h = 0;
    EXPECT_EQ(
        KelPngDecoder::Decode(file.data(), file.size(), out.data(), out.size(), kKelPixelRgb888, &w, &h), 0);
    EXPECT_EQ(w, expectWidth);
    EXPECT_EQ(h, expectHeight);
    return out;
}

// Every colour type and bit depth into R, G, B: packed samples, palette order, 16-bit high bytes.
TEST(PngDecoder, SamplesOfEveryColourTypeAndDepth)
{
    struct Case {
        const char* name;
        TestPng png;
        Bytes rgb;
    };
    // Packed samples read from the high bits down and are scaled to 255: at depth 2, 0b11011000
    // holds 3, 1 and 2, which times 85 gives 255, 85 and 170. In the short 2-bit palette, index 3
    // lies past the two entries and shows entry 0, while the next index, 1, is found normally.
    const Case cases[] = {
        {"grey 1",
         Image(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0b10100000}),
         {255, 255, 255, 0, 0, 0, 255, 255, 255}},
        {"grey 2",
         Image(3, 1, PNG_COLOR_TYPE_GRAY, 2, {0b11011000}),
         {255, 255, 255, 85, 85, 85, 170, 170, 170}},
        {"grey 4", Image(2, 1, PNG_COLOR_TYPE_GRAY, 4, {0x3F}), {51, 51, 51, 255, 255, 255}},
        {"grey 8", Image(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x12, 0xFE}), {0x12, 0x12, 0x12, 0xFE, 0xFE, 0xFE}},
        {"grey 16 takes the first byte",
         Image(1, 1, PNG_COLOR_TYPE_GRAY, 16, {0xAB, 0xCD}),
         {0xAB, 0xAB, 0xAB}},
        {"rgb 8", Image(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}), {1, 2, 3}},
        {"rgb 16",
         Image(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x11, 0xFF, 0x22, 0xFF, 0x33, 0x00}),
         {0x11, 0x22, 0x33}},
        {"palette 4 high nibble first",
         Image(2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x1F},
               [] {
                   // Entry i is (10 * i, 0, 0), so 0x1F must show entries 1 and 15 as red 10 and
                   // 150; swapped nibbles would swap the two pixels.
                   Bytes p(16 * 3);
                   for (int i = 0; i < 16; ++i)
                       p[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i * 10);
                   return p;
               }()),
         {10, 0, 0, 150, 0, 0}},
        {"palette 1",
         Image(3, 1, PNG_COLOR_TYPE_PALETTE, 1, {0b01000000}, {9, 8, 7, 6, 5, 4}),
         {9, 8, 7, 6, 5, 4, 9, 8, 7}},
        {"palette 2 past its end shows entry 0",
         Image(2, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b11010000}, {9, 8, 7, 6, 5, 4}),
         {9, 8, 7, 6, 5, 4}},
        {"palette 8", Image(1, 2, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {1, 1, 1, 2, 2, 2}), {2, 2, 2, 1, 1, 1}},
        {"grey alpha opaque", Image(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0xFF}), {0x40, 0x40, 0x40}},
        {"rgb alpha 16 opaque",
         Image(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {9, 0, 8, 0, 7, 0, 0xFF, 0}),
         {9, 8, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = EncodePng(c.png);
        // -1 matches no expected type or depth, so a value left unwritten is noticed. The call
        // must report what the file stores, not the converted output.
        int type = -1, depth = -1;
        ASSERT_EQ(KelPngDecoder::GetColorInfo(file.data(), file.size(), &type, &depth), 0);
        EXPECT_EQ(type, c.png.colorType);
        EXPECT_EQ(depth, c.png.bitDepth);
        EXPECT_EQ(Decode24(file, c.png.width, c.png.height), c.rgb);
    }
}

// Translucent pixels blend over what the output holds, read in the output's own format.
TEST(PngDecoder, AlphaCompositesOverTheOutputsContent)
{
    const Bytes rgba = EncodePng(
        Image(3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {200, 100, 50, 128, 200, 100, 50, 0, 200, 100, 50, 255}));
    // The three alphas are 128, 0 and 255. The first pixel becomes 105, 60, 40 after truncation,
    // the second leaves the background as it was, and the third replaces it.
    const Bytes over = Decode24(rgba, 3, 1, Bytes{10, 20, 30, 10, 20, 30, 10, 20, 30});
    EXPECT_EQ(over, (Bytes{(200 * 128 + 10 * 127) / 255, (100 * 128 + 20 * 127) / 255,
                           (50 * 128 + 30 * 127) / 255, 10, 20, 30, 200, 100, 50}));

    // Only the high bytes count: grey 255 at alpha 128 over black is 255 * 128 / 255 = 128.
    const Bytes greyAlpha16 = EncodePng(Image(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0xFF, 0x00, 0x80, 0x00}));
    EXPECT_EQ(Decode24(greyAlpha16, 1, 1), (Bytes{128, 128, 128}));

    // In format 16 the background is the native 16-bit value already there: white stays white under
    // an invisible pixel.
    std::uint16_t pixel = 0xFFFF;
    int w = 0, h = 0;
    const Bytes clear = EncodePng(Image(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 0, 0, 0}));
    ASSERT_EQ(KelPngDecoder::Decode(clear.data(), clear.size(), reinterpret_cast<std::uint8_t*>(&pixel), 2,
                                    kKelPixelRgb565, &w, &h),
              0);
    EXPECT_EQ(pixel, 0xFFFF);
    // White looks the same in either byte order, but blue does not: with its bytes swapped, 0x001F
    // would be 0x1F00, a mix of red and green.
    pixel = 0x001F; // pure blue, read as a native value
    ASSERT_EQ(KelPngDecoder::Decode(clear.data(), clear.size(), reinterpret_cast<std::uint8_t*>(&pixel), 2,
                                    kKelPixelRgb565, &w, &h),
              0);
    EXPECT_EQ(pixel, 0x001F);
}

TEST(PngDecoder, FormatFifteenKeepsThreeThreeTwoPrecision)
{
    const Bytes file =
        EncodePng(Image(3, 1, PNG_COLOR_TYPE_RGB, 8, {0xFF, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0x80, 0x80, 0x80}));
    std::uint16_t px[3] = {};
    int w = 0, h = 0;
    ASSERT_EQ(KelPngDecoder::Decode(file.data(), file.size(), reinterpret_cast<std::uint8_t*>(px), sizeof px,
                                    kKelPixelRgb555, &w, &h),
              0);
    EXPECT_EQ(px[0], 0x7FFF);
    // 0x12 keeps the red bits 000, 0x34 the green bits 001 and 0x56 the blue bits 01. Repeating
    // them to five bits gives 0, 00100 = 4 and 01010 = 10.
    EXPECT_EQ(px[1], (0u << 10) | (4u << 5) | 10u);
    // Shown as (0x00, 0x21, 0x52), and the key colour of the same value, reduced the same way, matches.
    const KelColorRef shown = Rgb555ToColor(px[1]);
    EXPECT_EQ(shown, KelMakeColor(0x00, 0x21, 0x52));
    // A key colour taken through the same reduction must equal the decoded pixel, or a comparison
    // with the key would miss it.
    const KelColorRef key = KelMakeColor(0x12, 0x34, 0x56);
    EXPECT_EQ(Rgb555ToColor(KelRgb332ToRgb555(ColorToRgb332(key))), shown);
    // Across the colour cube, every pixel is the colour model's own reduction.
    Bytes cube;
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 7)
            for (int b = 0; b < 256; b += 3)
                cube.insert(cube.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
    // Blue takes 86 values (0 to 255 in steps of 3), so the pixel count divides evenly by 86: 52
    // reds times 37 greens give a width of 1924. The rows do not follow the colour loops, which is
    // harmless because pixels are compared in storage order.
    const int width = static_cast<int>(cube.size() / 3 / 86);
    const Bytes cubeFile = EncodePng(Image(width, 86, PNG_COLOR_TYPE_RGB, 8, cube));
    std::vector<std::uint16_t> out(cube.size() / 3);
    ASSERT_EQ(KelPngDecoder::Decode(cubeFile.data(), cubeFile.size(),
                                    reinterpret_cast<std::uint8_t*>(out.data()), out.size() * 2,
                                    kKelPixelRgb555, &w, &h),
              0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = cube.data() + 3 * i;
        ASSERT_EQ(out[i], KelRgb332ToRgb555(ColorToRgb332(KelMakeColor(p[0], p[1], p[2]))))
            << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
}

// Low bits are cut off without rounding: 0x80 becomes 4 in three bits and 32 in six, and 0x40
// becomes 1 in two bits and 8 in five.
TEST(PngDecoder, OtherFormatsTakeTheTopBits)
{
    const Bytes file = EncodePng(Image(1, 1, PNG_COLOR_TYPE_RGB, 8, {0xFF, 0x80, 0x40}));
    int w = 0, h = 0;
    std::uint8_t p8 = 0;
    ASSERT_EQ(KelPngDecoder::Decode(file.data(), file.size(), &p8, 1, kKelPixelRgb332, &w, &h), 0);
    EXPECT_EQ(p8, (7 << 5) | (4 << 2) | 1);
    std::uint16_t p16 = 0;
    ASSERT_EQ(KelPngDecoder::Decode(file.data(), file.size(), reinterpret_cast<std::uint8_t*>(&p16), 2,
                                    kKelPixelRgb565, &w, &h),
              0);
    EXPECT_EQ(p16, (31 << 11) | (32 << 5) | 8);
}

// A valid 20 by 10 RGB file whose bytes vary from pixel to pixel. The damage test relies on this
// size and on the fixed offsets of the header.
Bytes Sample()
{
    Bytes rows(20 * 10 * 3);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>(i * 13);
    return EncodePng(Image(20, 10, PNG_COLOR_TYPE_RGB, 8, rows));
}

TEST(PngDecoder, InterlacedGivesItsHeaderButDoesNotDecode)
{
    TestPng png = Image(5, 4, PNG_COLOR_TYPE_GRAY, 8, Bytes(20, 0x33));
    png.interlaced = true;
    const Bytes file = EncodePng(png);
    int w = 0, h = 0, type = -1, depth = -1;
    ASSERT_EQ(KelPngDecoder::GetSize(file.data(), file.size(), &w, &h), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 4);
    ASSERT_EQ(KelPngDecoder::GetColorInfo(file.data(), file.size(), &type, &depth), 0);
    EXPECT_EQ(type, PNG_COLOR_TYPE_GRAY);
    Bytes out(60);
    // Cleared so that the checks below prove Decode itself stores the size, even though it then
    // fails.
    w = h = 0;
    EXPECT_EQ(
        KelPngDecoder::Decode(file.data(), file.size(), out.data(), out.size(), kKelPixelRgb888, &w, &h), -1);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 4);
}

TEST(PngDecoder, DamagedFilesFailCleanly)
{
    const Bytes good = Sample();
    Bytes damagedData = good;
    // The first IDAT's data, after the 8-byte signature and the 25-byte IHDR chunk.
    ASSERT_EQ(std::string(good.begin() + 37, good.begin() + 41), "IDAT");
    // The IDAT chunk starts at 33 with four length bytes and four type bytes, so its data begins
    // at 41 and this changes the fifth data byte. The header stays intact and the size is still
    // readable.
    damagedData[45] ^= 0x55;
    Bytes badCrc = good;
    // The IHDR checksum follows the signature, 8 bytes of length and type and 13 bytes of data: 8
    // + 8 + 13 = 29.
    badCrc[29] ^= 1;
    Bytes hugeHeader = good;
    // Width is at 16 to 19 and height at 20 to 23, high byte first.
    hugeHeader[16] = 0x00, hugeHeader[17] = 0x01, hugeHeader[18] = 0x86, hugeHeader[19] = 0xA0; // 100000
    hugeHeader[20] = 0x00, hugeHeader[21] = 0x01, hugeHeader[22] = 0x86, hugeHeader[23] = 0xA0;
    // With the checksum recomputed for the chunk at offset 8, the file is refused for its size and
    // not for a wrong CRC.
    FixPngChunkCrc(hugeHeader, 8);
    Bytes tooManyPixels = good;
    // 0x3000 is 12288, so each side is far smaller than in the case above, but together they make
    // about 151 million pixels.
    tooManyPixels[18] = 0x30, tooManyPixels[19] = 0x00, tooManyPixels[22] = 0x30, tooManyPixels[23] = 0x00;
    FixPngChunkCrc(tooManyPixels, 8);
    struct Case {
        const char* name;
        Bytes file;
        bool sizeReadable;
    };
    // A cut at 60 keeps the start of the image data, and the size can still be read. A cut at 33
    // ends right after the header chunk, and then even GetSize fails.
    const Case cases[] = {
        {"empty", {}, false},
        {"three bytes of the mark", {0x89, 'P', 'N'}, false},
        {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, false},
        {"mark only", {0x89, 'P', 'N', 'G'}, false},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20), false},
        {"header CRC", badCrc, false},
        {"absurd size", hugeHeader, false},
        {"too many pixels", tooManyPixels, false},
        {"damaged image data", damagedData, true},
        {"cut in the image data", Bytes(good.begin(), good.begin() + 60), true},
        {"image data missing", Bytes(good.begin(), good.begin() + 33), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        EXPECT_EQ(KelPngDecoder::GetSize(c.file.data(), c.file.size(), &w, &h), c.sizeReadable ? 0 : -1);
        if (c.sizeReadable) {
            EXPECT_EQ(w, 20);
            EXPECT_EQ(h, 10);
        }
        // 600 bytes are enough for the sample picture, so a failure on its damaged copies does not
        // come from a short buffer.
        Bytes out(20 * 10 * 3);
        EXPECT_EQ(KelPngDecoder::Decode(c.file.data(), c.file.size(), out.data(), out.size(), kKelPixelRgb888,
                                        &w, &h),
                  -1);
    }
    int w = 0, h = 0;
    Bytes out(20 * 10 * 3);
    EXPECT_EQ(
        KelPngDecoder::Decode(good.data(), good.size(), out.data(), out.size() - 1, kKelPixelRgb888, &w, &h),
        -1)
        << "an output one byte short is refused";
    EXPECT_EQ(KelPngDecoder::Decode(good.data(), good.size(), out.data(), out.size(), 32, &w, &h), -1);
    EXPECT_EQ(KelPngDecoder::Decode(good.data(), good.size(), nullptr, 0, kKelPixelRgb888, &w, &h), -1);
    // The same file and buffer succeed with correct arguments, so each refusal above is due to the
    // one thing changed there.
    EXPECT_EQ(
        KelPngDecoder::Decode(good.data(), good.size(), out.data(), out.size(), kKelPixelRgb888, &w, &h), 0);
}


TEST(PngDecoder, AbortFlagEndsTheDecodeBeforeTheNextRow)
{
    const Bytes file = EncodePng(Image(2, 2, PNG_COLOR_TYPE_GRAY, 8, {10, 20, 30, 40}));
    // The flag is set before the call, so the decode has to fail without touching the output; 0x77
    // occurs in no source sample and would reveal a write.
    std::atomic<std::int32_t> abort{1};
    Bytes out(12, 0x77);
    int w = 0, h = 0;
    EXPECT_EQ(KelPngDecoder::Decode(file.data(), file.size(), out.data(), out.size(), kKelPixelRgb888, &w, &h,
                                    &abort),
              -1);
    EXPECT_EQ(out, Bytes(12, 0x77));
    // Clearing the flag is enough for the same call to succeed. Byte 9 is the first channel of the
    // fourth pixel, hence 40.
    abort = 0;
    EXPECT_EQ(KelPngDecoder::Decode(file.data(), file.size(), out.data(), out.size(), kKelPixelRgb888, &w, &h,
                                    &abort),
              0);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[9], 40);
}

} // namespace
