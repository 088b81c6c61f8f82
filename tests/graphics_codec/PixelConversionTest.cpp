// Every colour type, bit depth and pixel format through both front ends, on every instruction-set path
// the processor runs, compared byte for byte with a pixel-at-a-time reference of the conversion rules.
// Widths around the vector lengths (8, 32 and 64 pixels) reach the bodies and the tails of the row loops.
#include "CodecPathTest.h"
#include "TestImages.h"

#include "core/KelColor.h"
#include "graphics/codec/KelCodecPath.h"
#include "graphics/codec/KelJpegDecoder.h"
#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelPngDecoder.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Widths that are no multiple of 8 also leave the last byte of a packed row partly used: 9 pixels
// at depth 1 take two bytes.
constexpr int kWidths[] = {1, 2, 8, 9, 10, 31, 33, 63, 64, 65, 130};

// Channels are 0 to 255 but held as unsigned, so the products in Blend are formed without
// narrowing.
struct Rgb {
    unsigned r, g, b;
};

// Fills 8 bits by repeating the field's bits from the top down. For 3 bits the shifts are 5, 2 and
// -1, so 101 becomes 10110110. A field of all ones therefore gives 255, and 0 stays 0.
unsigned Widen(unsigned field, int bits)
{
    unsigned v = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        v |= shift >= 0 ? field << shift : field >> -shift;
    return v & 0xFF;
}

Rgb ReadPixel(int format, const std::uint8_t* at)
{
    // The 16-bit formats are read as native values, and memcpy makes this work at any address. The
    // masks below also drop bit 15 of a 5-5-5 pixel, which may be set in the random background.
    std::uint16_t v = 0;
    if (format == kKelPixelRgb555 || format == kKelPixelRgb565)
        std::memcpy(&v, at, 2);
    switch (format) {
    case kKelPixelRgb332:
        return {Widen(at[0] >> 5, 3), Widen((at[0] >> 2) & 7, 3), Widen(at[0] & 3, 2)};
    case kKelPixelRgb555:
        return {Widen((v >> 10) & 31, 5), Widen((v >> 5) & 31, 5), Widen(v & 31, 5)};
    case kKelPixelRgb565:
        return {Widen(v >> 11, 5), Widen((v >> 5) & 63, 6), Widen(v & 31, 5)};
    default:
        return {at[0], at[1], at[2]};
    }
}

// PNG's format 15 holds 3-3-2 precision, the JPEG front end's full 5-5-5.
void WritePixel(int format, bool pngPrecision, Rgb c, std::uint8_t* at)
{
    std::uint16_t v = 0;
    switch (format) {
    case kKelPixelRgb332:
        at[0] = KelPackRgb332(c.r, c.g, c.b);
        return;
    case kKelPixelRgb555:
        // Going through 3-3-2 loses bits on purpose: a green of 0x34 keeps only its top three
        // bits, 001, which widen to 00100, or 4.
        v = pngPrecision ? KelRgb332ToRgb555(KelPackRgb332(c.r, c.g, c.b)) : KelPackRgb555(c.r, c.g, c.b);
        break;
    case kKelPixelRgb565:
        v = KelPackRgb565(c.r, c.g, c.b);
        break;
    default:
        at[0] = static_cast<std::uint8_t>(c.r);
        at[1] = static_cast<std::uint8_t>(c.g);
        at[2] = static_cast<std::uint8_t>(c.b);
        return;
    }
    std::memcpy(at, &v, 2);
}

// The division truncates, and the expected bytes depend on that: 200 at alpha 128 over 10 is 26870
// / 255 = 105. Alpha 255 gives the sample and alpha 0 the background, both exactly.
unsigned Blend(unsigned sample, unsigned alpha, unsigned background)
{
    return (sample * alpha + background * (255 - alpha)) / 255;
}

struct PngKind {
    int colorType;
    int depth;
    int paletteSize; // palette rows: entries in the palette, fewer than the depth can index
};

// Samples stored per pixel; grey and palette pictures both have one.
int Channels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// The index counts samples, not pixels, so callers multiply by the channel count first. PNG stores
// 16-bit samples high byte first, and only that byte is used.
unsigned SampleAt(const std::uint8_t* row, int depth, int index)
{
    if (depth == 16)
        return row[2 * index];
    if (depth == 8)
        return row[index];
    const int perByte = 8 / depth;
    // The leftmost sample sits in the highest bits: at depth 2, index 1 gives a shift of 4, which
    // selects bits 5 and 4.
    const int shift = 8 - depth * (index % perByte + 1);
    return (row[index / perByte] >> shift) & ((1u << depth) - 1);
}

// Works out one pixel straight from the unfiltered row, with no state carried between pixels. The
// background matters only to the two alpha types.
Rgb ReferencePngPixel(const TestPng& png, const std::uint8_t* row, int x, Rgb background)
{
    const int channels = Channels(png.colorType);
    const auto sample = [&](int c) { return SampleAt(row, png.bitDepth, x * channels + c); };
    switch (png.colorType) {
    case PNG_COLOR_TYPE_GRAY: {
        // Stretches low depths to the full range: the factor is 255, 85 or 17 for depths 1, 2 and
        // 4, so the highest sample always becomes 255.
        const unsigned scale = png.bitDepth >= 8 ? 1 : 255 / ((1u << png.bitDepth) - 1);
        const unsigned g = sample(0) * scale;
        return {g, g, g};
    }
    case PNG_COLOR_TYPE_PALETTE: {
        unsigned index = sample(0);
        // An index past the palette shows entry 0; with 200 entries, index 230 does so.
        if (index >= png.palette.size() / 3)
            index = 0;
        const std::uint8_t* p = png.palette.data() + 3 * index;
        return {p[0], p[1], p[2]};
    }
    case PNG_COLOR_TYPE_RGB:
        return {sample(0), sample(1), sample(2)};
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        // The one grey sample is blended with each background channel separately, so the result
        // can be coloured.
        return {Blend(sample(0), sample(1), background.r), Blend(sample(0), sample(1), background.g),
                Blend(sample(0), sample(1), background.b)};
    default:
        return {Blend(sample(0), sample(3), background.r), Blend(sample(1), sample(3), background.g),
                Blend(sample(2), sample(3), background.b)};
    }
}

// Random samples, except that alpha high bytes run through every value so that each alpha is blended.
TestPng RandomPng(const PngKind& kind, int width, int height, std::mt19937& random)
{
    TestPng png;
    png.width = width;
    png.height = height;
    png.colorType = kind.colorType;
    png.bitDepth = kind.depth;
    const int channels = Channels(kind.colorType);
    // Rows are rounded up to whole bytes. The unused bits at the end get random values too, so a
    // decoder that let them show would fail the comparison.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * kind.depth + 7) / 8;
    png.rows.resize(rowBytes * static_cast<std::size_t>(height));
    for (auto& b : png.rows)
        b = static_cast<std::uint8_t>(random());
    const bool alpha =
        kind.colorType == PNG_COLOR_TYPE_GRAY_ALPHA || kind.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    if (alpha) {
        // Alpha is the last sample of a pixel, and step leads to its high byte at depth 16. As 11
        // is odd, i * 11 takes all 256 byte values in 256 pixels; the 130 by 3 picture, with 390
        // pixels, is the one large enough for that.
        const std::size_t step = kind.depth / 8;
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i)
            png.rows[(i * channels + channels - 1) * step] = static_cast<std::uint8_t>(i * 11);
    }
    for (int i = 0; i < kind.paletteSize * 3; ++i)
        png.palette.push_back(static_cast<std::uint8_t>(random()));
    return png;
}

class PixelConversion : public CodecPathTest {};

TEST_P(PixelConversion, PngMatchesThePixelAtATimeRules)
{
    // The palettes of 3 entries at depth 2 and 200 at depth 8 leave indices that random samples
    // can hit past the end; the other palettes fill their depth.
    const PngKind kinds[] = {
        {PNG_COLOR_TYPE_GRAY, 1, 0},       {PNG_COLOR_TYPE_GRAY, 2, 0},
        {PNG_COLOR_TYPE_GRAY, 4, 0},       {PNG_COLOR_TYPE_GRAY, 8, 0},
        {PNG_COLOR_TYPE_GRAY, 16, 0},      {PNG_COLOR_TYPE_RGB, 8, 0},
        {PNG_COLOR_TYPE_RGB, 16, 0},       {PNG_COLOR_TYPE_PALETTE, 1, 2},
        {PNG_COLOR_TYPE_PALETTE, 2, 3},    {PNG_COLOR_TYPE_PALETTE, 4, 16},
        {PNG_COLOR_TYPE_PALETTE, 8, 256},  {PNG_COLOR_TYPE_PALETTE, 8, 200},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 0}, {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 0},
        {PNG_COLOR_TYPE_RGB_ALPHA, 8, 0},  {PNG_COLOR_TYPE_RGB_ALPHA, 16, 0},
    };
    const int formats[] = {kKelPixelRgb332, kKelPixelRgb555, kKelPixelRgb565, kKelPixelRgb888};
    std::mt19937 random(19);
    for (const PngKind& kind : kinds) {
        for (int width : kWidths) {
            const int height = 3;
            const TestPng png = RandomPng(kind, width, height, random);
            const Bytes file = EncodePng(png);
            const std::size_t rowBytes = png.rows.size() / height;
            for (int format : formats) {
                SCOPED_TRACE(testing::Message()
                             << "colour type " << kind.colorType << ", depth " << kind.depth << ", palette "
                             << kind.paletteSize << ", width " << width << ", format " << format);
                const std::size_t bytes = static_cast<std::size_t>(KelPixelFormatBytes(format));
                Bytes out(static_cast<std::size_t>(width) * height * bytes);
                // The output starts with random content because alpha pixels blend over it. The
                // expected buffer is copied from it before decoding, so both start from the same
                // background.
                for (auto& b : out)
                    b = static_cast<std::uint8_t>(random());
                Bytes expected = out;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        std::uint8_t* at =
                            expected.data() + (static_cast<std::size_t>(y) * width + x) * bytes;
                        // The background is read from the same place the result is then written
                        // to, so the read must come first.
                        const Rgb c =
                            ReferencePngPixel(png, png.rows.data() + y * rowBytes, x, ReadPixel(format, at));
                        WritePixel(format, true, c, at);
                    }
                int w = 0, h = 0;
                ASSERT_EQ(
                    KelPngDecoder::Decode(file.data(), file.size(), out.data(), out.size(), format, &w, &h),
                    0);
                ASSERT_EQ(out, expected);
            }
        }
    }
}

TEST_P(PixelConversion, JpegMatchesTheLibrarysSamplesPacked)
{
    const int formats[] = {kKelPixelRgb332, kKelPixelRgb555, kKelPixelRgb565};
    std::mt19937 random(7);
    for (int components : {1, 3}) {
        for (int width : kWidths) {
            TestJpeg jpeg;
            jpeg.width = width;
            jpeg.height = 5;
            jpeg.components = components;
            jpeg.pixels.resize(static_cast<std::size_t>(width) * jpeg.height * components);
            for (auto& b : jpeg.pixels)
                b = static_cast<std::uint8_t>(random());
            const Bytes file = EncodeJpeg(jpeg);
            int decodedComponents = 0;
            // JPEG is lossy, so the random input pixels cannot serve as the expected result; the
            // samples of a plain library decode do.
            const Bytes samples = PlainJpegDecode(file, &decodedComponents);
            // This must hold before the loop below, which steps through the samples by the
            // requested component count.
            ASSERT_EQ(decodedComponents, components);
            for (int format : formats) {
                SCOPED_TRACE(testing::Message()
                             << components << " components, width " << width << ", format " << format);
                const std::size_t bytes = static_cast<std::size_t>(KelPixelFormatBytes(format));
                Bytes expected(static_cast<std::size_t>(width) * jpeg.height * bytes);
                for (std::size_t i = 0; i < expected.size() / bytes; ++i) {
                    const std::uint8_t* s = samples.data() + i * components;
                    const Rgb c = components == 1 ? Rgb{s[0], s[0], s[0]} : Rgb{s[0], s[1], s[2]};
                    WritePixel(format, false, c, expected.data() + i * bytes);
                }
                KelJpegDecoder decoder;
                ASSERT_EQ(decoder.Decode(format, file.data(), file.size()), 0);
                // Comparing whole vectors checks the output size along with the bytes.
                ASSERT_EQ(Bytes(decoder.GetOutput(), decoder.GetOutput() + decoder.GetOutputSize()),
                          expected);
            }
        }
    }
}

// Runs both TEST_P bodies once for each value AllCodecPaths() yields; without it they would have
// no parameters to run with.
INSTANTIATE_TEST_SUITE_P(Paths, PixelConversion, AllCodecPaths(), CodecPathTestName);

// The colour model widens its 3-3-2 colours exactly as PNG pictures are widened into 5-5-5.
TEST(PixelConversionModel, ColourModelAgreesWithTheThreeThreeTwoWidening)
{
    // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
    // not end.
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(ColorToRgb555(Rgb332ToColor(static_cast<std::uint8_t>(v))),
                  KelRgb332ToRgb555(static_cast<std::uint8_t>(v)))
            << v;
    EXPECT_EQ(KelRgb332ToRgb555(0xFF), 0x7FFF);
    // 0xE0 is red 7 alone, which widens to 31 in bits 10 to 14; 0x03 is blue 3 alone, which widens
    // to 31 in the low bits.
    EXPECT_EQ(KelRgb332ToRgb555(0xE0), 0x7C00);
    EXPECT_EQ(KelRgb332ToRgb555(0x03), 0x001F);
}

} // namespace
