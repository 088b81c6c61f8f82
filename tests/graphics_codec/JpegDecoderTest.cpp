/*
 * Checks the JPEG decoder on small pictures encoded in memory. Solid and Gradient describe the
 * pictures and EncodeJpeg turns them into files. The packed output is then compared with known
 * colour fields, with the library's plain decode, or with a fill value that shows which pixels
 * were written. Decode returns 0 or -1, and some tests call it again on the same decoder, after a
 * success or a failure.
 */
#include "TestImages.h"

#include "graphics/codec/KelJpegDecoder.h"
#include "graphics/codec/KelPixelFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The sample's length sets the component count: 3 for colour, 1 for grey, 4 for the CMYK refusal.
TestJpeg Solid(int w, int h, std::vector<std::uint8_t> sample, int quality = 100)
{
    TestJpeg j;
    j.width = w;
    j.height = h;
    j.components = static_cast<int>(sample.size());
    j.quality = quality;
    for (int i = 0; i < w * h; ++i)
        j.pixels.insert(j.pixels.end(), sample.begin(), sample.end());
    return j;
}

// Samples wrap at 256. The step of 80 between components makes swapped channels show: the pixel at
// x 2, y 1 is 19, 99, 179.
TestJpeg Gradient(int w, int h, int components = 3)
{
    TestJpeg j;
    j.width = w;
    j.height = h;
    j.components = components;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c)
                j.pixels.push_back(static_cast<std::uint8_t>((x * 7 + y * 3 + c * 80 + (x * y) % 13) & 0xFF));
    return j;
}

struct Fields {
    unsigned r, g, b;
    bool operator==(const Fields&) const = default;
};

Fields Of555(std::uint16_t v)
{
    return {unsigned(v >> 10) & 31, unsigned(v >> 5) & 31, v & 31u};
}

Fields Of565(std::uint16_t v)
{
    return {unsigned(v >> 11), unsigned(v >> 5) & 63, v & 31u};
}

Fields Of332(std::uint8_t v)
{
    return {unsigned(v >> 5), unsigned(v >> 2) & 7, v & 3u};
}

TEST(JpegDecoder, PacksPixelsIntoEachFormat)
{
    TestJpeg solidOrange = Solid(16, 16, {0xFF, 0x80, 0x00});
    solidOrange.rgbColorSpace = true;
    const Bytes orange = EncodeJpeg(solidOrange);
    KelJpegDecoder d;
    // 0xFF, 0x80, 0x00 become 31, 16, 0 in 5-5-5, which is 0x7E00. In 5-6-5 the green is 32, and
    // 3-3-2 gives 7, 4, 0 in a single byte, so that output is half as long.
    ASSERT_EQ(d.Decode(kKelPixelRgb555, orange.data(), orange.size()), 0);
    EXPECT_EQ(d.GetOutputWidth(), 16);
    EXPECT_EQ(d.GetOutputHeight(), 16);
    EXPECT_EQ(d.GetRowKind(), KelJpegDecoder::kRowRgb);
    ASSERT_EQ(d.GetOutputSize(), 16u * 16 * 2);
    EXPECT_EQ(Of555(d.GetOutput16()[0]), (Fields{31, 16, 0}));
    // Of555 masks bit 15 away, so the bit needs a check of its own.
    EXPECT_EQ(d.GetOutput16()[0] & 0x8000, 0);
    ASSERT_EQ(d.Decode(kKelPixelRgb565, orange.data(), orange.size()), 0);
    EXPECT_EQ(Of565(d.GetOutput16()[255]), (Fields{31, 32, 0}));
    ASSERT_EQ(d.Decode(kKelPixelRgb332, orange.data(), orange.size()), 0);
    ASSERT_EQ(d.GetOutputSize(), 16u * 16);
    EXPECT_EQ(Of332(d.GetOutput()[17]), (Fields{7, 4, 0}));

    const Bytes gray = EncodeJpeg(Solid(8, 8, {0x84}));
    ASSERT_EQ(d.Decode(kKelPixelRgb555, gray.data(), gray.size()), 0);
    EXPECT_EQ(d.GetRowKind(), KelJpegDecoder::kRowGray);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(Of555(d.GetOutput16()[i]), (Fields{16, 16, 16})) << i;
}

// Every pixel must be libjpeg's own fast-IDCT result, packed: baseline, progressive, grey, odd sizes.
TEST(JpegDecoder, MatchesTheLibrarysOwnDecode)
{
    struct Case {
        const char* name;
        TestJpeg jpeg;
    };
    TestJpeg progressive = Gradient(33, 17);
    progressive.progressive = true;
    TestJpeg comment = Gradient(9, 9);
    comment.comment = true;
    const Case cases[] = {
        {"baseline", Gradient(40, 30)}, {"odd size", Gradient(1, 37)}, {"grey", Gradient(21, 5, 1)},
        {"progressive", progressive},   {"comment marker", comment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = EncodeJpeg(c.jpeg);
        int components = 0;
        const Bytes plain = PlainJpegDecode(file, &components);
        KelJpegDecoder d;
        ASSERT_EQ(d.Decode(kKelPixelRgb565, file.data(), file.size()), 0);
        ASSERT_EQ(d.GetOutputWidth(), c.jpeg.width);
        ASSERT_EQ(d.GetOutputHeight(), c.jpeg.height);
        for (int i = 0; i < c.jpeg.width * c.jpeg.height; ++i) {
            // The plain decode has no row padding, so pixel i starts at i * components; a grey
            // sample stands for all three channels.
            const std::uint8_t* p = plain.data() + i * components;
            const std::uint16_t expected =
                components == 1 ? KelPackRgb565(p[0], p[0], p[0]) : KelPackRgb565(p[0], p[1], p[2]);
            ASSERT_EQ(d.GetOutput16()[i], expected) << "pixel " << i;
        }
    }
}

TEST(JpegDecoder, CutInsideTheScanStillDecodesToTheHeadersSize)
{
    const Bytes file = EncodeJpeg(Gradient(64, 48));
    // The first cut drops just the two-byte end marker. The 400 added to the last helps keep it
    // beyond the headers, since a cut there is a failure, as FailuresComeBackAsMinusOne shows.
    // Only the size is checked here, not the pixel values.
    for (std::size_t keep : {file.size() - 2, file.size() * 2 / 3, file.size() / 3 + 400}) {
        SCOPED_TRACE(keep);
        KelJpegDecoder d;
        ASSERT_EQ(d.Decode(kKelPixelRgb555, file.data(), keep), 0);
        EXPECT_EQ(d.GetOutputWidth(), 64);
        EXPECT_EQ(d.GetOutputHeight(), 48);
        EXPECT_EQ(d.GetOutputSize(), 64u * 48 * 2);
    }
}

// Finds the first baseline (0xC0) or progressive (0xC2) frame header and overwrites its size, high
// byte first and height before width: 60000 is stored as 0xEA, 0x60. It edits its own copy, and
// the scan data stays that of the real picture.
Bytes WithSofSize(Bytes file, unsigned width, unsigned height)
{
    for (std::size_t i = 2; i + 9 < file.size(); ++i) {
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {
            file[i + 5] = static_cast<std::uint8_t>(height >> 8);
            file[i + 6] = static_cast<std::uint8_t>(height);
            file[i + 7] = static_cast<std::uint8_t>(width >> 8);
            file[i + 8] = static_cast<std::uint8_t>(width);
            return file;
        }
    }
    ADD_FAILURE() << "no frame header";
    return file;
}

TEST(JpegDecoder, FailuresComeBackAsMinusOne)
{
    const Bytes good = EncodeJpeg(Gradient(16, 16));
    Bytes garbage(300);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 37);
    Bytes badMarker = good;
    badMarker[1] = 0x00;
    struct Case {
        const char* name;
        Bytes file;
        int format;
    };
    // The two format cases use a good file, so only the format can cause the failure. 16000 x
    // 16000 is 256 million pixels, refused even at one byte each.
    const Case cases[] = {
        {"empty", {}, kKelPixelRgb555},
        {"start of image only", {0xFF, 0xD8}, kKelPixelRgb555},
        {"cut in the headers", Bytes(good.begin(), good.begin() + 30), kKelPixelRgb555},
        {"garbage", garbage, kKelPixelRgb555},
        {"no start of image", badMarker, kKelPixelRgb555},
        {"CMYK", EncodeJpeg(Solid(8, 8, {0, 0x80, 0xFF, 0})), kKelPixelRgb555},
        {"format 24", good, kKelPixelRgb888},
        {"format 7", good, 7},
        {"width 0", WithSofSize(good, 0, 16), kKelPixelRgb555},
        {"absurd size", WithSofSize(good, 60000, 60000), kKelPixelRgb565},
        {"too many pixels", WithSofSize(good, 16000, 16000), kKelPixelRgb332},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelJpegDecoder d;
        EXPECT_EQ(d.Decode(c.format, c.file.data(), c.file.size()), -1);
        // FreeOutput must also work after a failed decode and leave a null output.
        d.FreeOutput();
        EXPECT_EQ(d.GetOutput(), nullptr);
    }
    KelJpegDecoder d;
    EXPECT_EQ(d.Decode(kKelPixelRgb555, nullptr, 0), -1);
    // The decoder is still usable after a failure.
    EXPECT_EQ(d.Decode(kKelPixelRgb555, good.data(), good.size()), 0);
}


// Into the caller's pixels: the same values as the decoder's own output, never past the capacity, and
// nothing of the output owned by the decoder.
TEST(JpegDecoder, DecodesIntoTheCallersPixelsWithinTheirCapacity)
{
    const Bytes file = EncodeJpeg(Gradient(12, 6));
    KelJpegDecoder own;
    ASSERT_EQ(own.Decode(kKelPixelRgb555, file.data(), file.size()), 0);
    // The picture has 72 pixels and the target 80, so even the whole picture leaves 8 fill values
    // to watch. 30 pixels end half way through the third row. A short capacity is still a success,
    // with the full width and height reported.
    const struct {
        const char* name;
        std::size_t pixels; // capacity in pixels
    } cases[] = {{"whole picture", 72}, {"two rows", 24}, {"one pixel", 1}, {"odd byte count", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 0xABCD has bit 15 set, which 5-5-5 pixels leave clear, so a decoded pixel cannot pass
        // for the fill.
        std::vector<std::uint16_t> target(80, 0xABCD);
        KelJpegDecoder d;
        d.SetDestination(reinterpret_cast<std::uint8_t*>(target.data()), c.pixels * 2);
        ASSERT_EQ(d.Decode(kKelPixelRgb555, file.data(), file.size()), 0);
        EXPECT_EQ(d.GetOutput(), nullptr);
        EXPECT_EQ(d.GetOutputWidth(), 12);
        EXPECT_EQ(d.GetOutputHeight(), 6);
        for (std::size_t i = 0; i < target.size(); ++i)
            ASSERT_EQ(target[i], i < c.pixels ? own.GetOutput16()[i] : 0xABCD) << "pixel " << i;
    }
    // A capacity of 0 is a failure, while room for a single pixel is enough above.
    KelJpegDecoder none;
    std::uint16_t one = 0;
    none.SetDestination(reinterpret_cast<std::uint8_t*>(&one), 0);
    EXPECT_EQ(none.Decode(kKelPixelRgb555, file.data(), file.size()), -1);
}

TEST(JpegDecoder, AbortFlagEndsTheDecodeBeforeTheNextRows)
{
    const Bytes file = EncodeJpeg(Gradient(16, 16));
    std::vector<std::uint16_t> target(256, 0x1234);
    // The flag is already 1 when Decode starts, so all 256 fill values must survive.
    std::atomic<std::int32_t> abort{1};
    KelJpegDecoder d;
    d.SetDestination(reinterpret_cast<std::uint8_t*>(target.data()), target.size() * 2);
    d.SetAbortFlag(&abort);
    EXPECT_EQ(d.Decode(kKelPixelRgb555, file.data(), file.size()), -1);
    EXPECT_EQ(std::count(target.begin(), target.end(), 0x1234), 256);
    // Any value but 1 lets it run.
    abort = 2;
    // The destination and the flag stay set from the first call. 0x1234 is also a valid 5-5-5
    // pixel, so the check asks for fewer fill values, not for none.
    EXPECT_EQ(d.Decode(kKelPixelRgb555, file.data(), file.size()), 0);
    EXPECT_LT(std::count(target.begin(), target.end(), 0x1234), 256);
}

} // namespace
