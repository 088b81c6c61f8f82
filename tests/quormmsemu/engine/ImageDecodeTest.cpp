// The engine's image layer over pictures the tests encode with libpng's and libjpeg's own encoders.
#include "libs/quormmsemu/engine/QuorImageDecode.h"

#include "TestImages.h"
#include "graphics/codec/KelJpegDecoder.h"
#include "graphics/codec/KelPixelFormat.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quormms;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Marker of a baseline JPEG frame, searched for so that tests can cut a file inside its frame
// header.
constexpr std::uint8_t kFrameMarker[] = {0xFF, 0xC0};

Bytes Jpeg(int w, int h, bool gray = false)
{
    TestJpeg j;
    j.width = w;
    j.height = h;
    j.components = gray ? 1 : 3;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < j.components; ++c) {
                // A step right, down or to the next component changes the value by 5, 9 or 70, so
                // a picture read one row or column off no longer matches. JPEG is lossy, so tests
                // compare with a full decode and not with these numbers.
                j.pixels.push_back(static_cast<std::uint8_t>((x * 5 + y * 9 + c * 70) & 0xFF));
            }
        }
    }
    return EncodeJpeg(j);
}

Bytes Png(int w, int h, int colorType, int depth, Bytes rows, Bytes palette = {}, bool interlaced = false)
{
    return EncodePng(TestPng{w, h, colorType, depth, interlaced, std::move(rows), std::move(palette)});
}

// Expected pixel for an 8-bit colour. It passes through three, three and two bits before it
// becomes RGB555, so the bits lost in the first step stay lost.
std::uint16_t Widened(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return KelRgb332ToRgb555(KelPackRgb332(r, g, b));
}

// Runs one job over a whole file, at 4096, which is 1:1, unless told otherwise. The target's
// length isn't passed on, so the caller must give it room for w * h pixels.
int DecodeJob(const Bytes& file, std::vector<std::uint16_t>& target, int w, int h, std::int32_t scale = 4096,
              const std::atomic<std::int32_t>* abort = nullptr)
{
    QuorImageJob job;
    job.pixels = target.data();
    job.data = file.data();
    job.size = static_cast<std::uint32_t>(file.size());
    job.scale = scale;
    job.width = static_cast<std::int16_t>(w);
    job.height = static_cast<std::int16_t>(h);
    job.abort = abort;
    return DecodeImageJob(job);
}

} // namespace

TEST(QuorImageDecode, DetectsTheFormatByItsMarkers)
{
    const struct {
        const char* name;
        // The JPEG walk goes from marker to marker by segment length, which counts its own two
        // bytes: after 0xFF 0xE0 a length of 4 leads to the 0xFF 0xC0 at offset 8. A frame marker
        // counts only when the walk lands on it, and it needs four bytes left from its first: a
        // file of six bytes passes, one of five doesn't. Results are 1 for JPEG, 2 for PNG and 0
        // for neither.
        Bytes data;
        std::int32_t format;
    } cases[] = {
        {"png signature", {0x89, 'P', 'N', 'G', 0, 0}, 2},
        {"png letters after any byte", {0x00, 'P', 'N', 'G'}, 2},
        {"three bytes", {0x89, 'P', 'N'}, 0},
        {"frame after an app segment", {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 1, 2, 0xFF, 0xC0, 0, 0}, 1},
        {"extended frame", {0xFF, 0xD8, 0xFF, 0xC1, 0, 0}, 1},
        {"progressive frame", {0xFF, 0xD8, 0xFF, 0xC2, 0, 0}, 1},
        {"lossless frame is not one", {0xFF, 0xD8, 0xFF, 0xC3, 0, 2, 0xFF, 0xDA, 0, 0}, 0},
        {"scan before any frame", {0xFF, 0xD8, 0xFF, 0xDA, 0, 0, 0xFF, 0xC0, 0, 0}, 0},
        {"ff 00", {0xFF, 0x00, 0xFF, 0xC0, 0, 0}, 0},
        {"00 d8", {0x00, 0xD8, 0xFF, 0xC0, 0, 0}, 0},
        {"walk meets a non-marker byte", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0x12, 0xC0, 0, 0}, 0},
        {"segment length past the end", {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xF0, 0xFF, 0xC0, 0, 0}, 0},
        {"frame marker in the last three bytes", {0xFF, 0xD8, 0xFF, 0xC0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectImageFormat(c.data.data(), c.data.size()), c.format);
    }
    EXPECT_EQ(DetectImageFormat(nullptr, 10), 0);
}

TEST(QuorImageDecode, ProbesReadTheSizeOrFail)
{
    const Bytes jpeg = Jpeg(100, 80);
    const Bytes png = Png(3, 2, PNG_COLOR_TYPE_GRAY, 8, Bytes(6, 9));
    const std::size_t frame = static_cast<std::size_t>(
        std::search(jpeg.begin(), jpeg.end(), kFrameMarker, kFrameMarker + 2) - jpeg.begin());
    // std::search returns the end when it finds nothing, and the cut below would then run past the
    // file.
    ASSERT_LT(frame, jpeg.size());
    const struct {
        const char* name;
        Bytes data;
        // -1 means a known format whose header can't be read, and the format stays set; -2 means
        // an unknown one. Eight bytes of the frame segment stop before the second width byte, and
        // 20 bytes of a PNG hold signature, chunk length, type and width but no height.
        int result;
        std::int32_t format;
        int width, height;
    } cases[] = {
        {"jpeg", jpeg, 0, 1, 100, 80},
        {"png", png, 0, 2, 3, 2},
        {"jpeg cut inside its frame header", Bytes(jpeg.begin(), jpeg.begin() + frame + 8), -1, 1, 0, 0},
        {"png cut inside its header", Bytes(png.begin(), png.begin() + 20), -1, 2, 0, 0},
        {"unknown", {1, 2, 3, 4, 5}, -2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuorImageInfo info;
        // 7 is no row's format, so the check shows that the probe writes this field even when it
        // fails.
        info.format = 7;
        info.data = c.data.data();
        info.size = static_cast<std::uint32_t>(c.data.size());
        // Captured row by row, since just the unknown format may print. A capture has to be ended
        // before the next one starts.
        testing::internal::CaptureStdout();
        EXPECT_EQ(ProbeImage(info), c.result);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, c.result == -2 ? "Can't read image (unknown format)\n" : "");
        EXPECT_EQ(info.format, c.format);
        if (c.result == 0) {
            EXPECT_EQ(info.width, c.width);
            EXPECT_EQ(info.height, c.height);
        }
    }
}

TEST(QuorImageDecode, JpegProbeWalksMarkersToTheFirstFrame)
{
    int w = 0, h = 0;
    // The comment segment's length of 3 covers itself and the 'x', which leads to the frame marker
    // at offset 7. After the frame's length and its precision 8 comes the height first, 0x012C =
    // 300, and then the width, 0x000A = 10.
    const Bytes extended = {0xFF, 0xD8, 0xFF, 0xFE, 0, 3, 'x', 0xFF, 0xC1, 0, 11, 8, 0x01, 0x2C, 0x00, 0x0A};
    ASSERT_EQ(ProbeJpegHeader(extended.data(), extended.size(), &w, &h), 0);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(w, 10);
    // The width's last byte missing, or a segment running off the end.
    EXPECT_EQ(ProbeJpegHeader(extended.data(), extended.size() - 1, &w, &h), -1);
    const Bytes runaway = {0xFF, 0xD8, 0xFF, 0xE1, 0x40, 0x00, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ProbeJpegHeader(runaway.data(), runaway.size(), &w, &h), -1);
    EXPECT_EQ(ProbeJpegHeader(nullptr, 0, &w, &h), -1);
}

// 100 x 80 at half scale shows its pixels from (25, 20) to (74, 59); a target
// larger than the picture gets the whole picture at its centre and keeps the rest.
TEST(QuorImageDecode, OtherScalesCutAroundTheCentre)
{
    const Bytes file = Jpeg(100, 80);
    KelJpegDecoder whole;
    ASSERT_EQ(whole.Decode(kKelPixelRgb555, file.data(), file.size()), 0);
    const std::uint16_t* full = whole.GetOutput16();

    std::vector<std::uint16_t> half(50 * 40, 0x7FFF);
    ASSERT_EQ(DecodeJob(file, half, 50, 40, 2048), 0);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 50; ++x) {
            // The cut starts at (100 - 50) / 2 = 25 and (80 - 40) / 2 = 20, and pixels are copied
            // one for one, not shrunk.
            ASSERT_EQ(half[y * 50 + x], full[(y + 20) * 100 + x + 25]) << x << "," << y;
        }
    }

    std::vector<std::uint16_t> twice(200 * 160, 0x1234);
    ASSERT_EQ(DecodeJob(file, twice, 200, 160, 8192), 0);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 50 && x < 150 && y >= 40 && y < 120;
            ASSERT_EQ(twice[y * 200 + x], inside ? full[(y - 40) * 100 + x - 50] : 0x1234) << x << "," << y;
        }
    }

    // Wider but shorter than the picture: the rows are cut, the columns centred.
    std::vector<std::uint16_t> strip(120 * 2, 0x1234);
    // Columns start at (120 - 100) / 2 = 10 and rows at (80 - 2) / 2 = 39. The two strip rows are
    // picture rows 39 and 40, with columns 10 to 109 filled and the rest kept.
    ASSERT_EQ(DecodeJob(file, strip, 120, 2, 3000), 0);
    EXPECT_EQ(strip[0], 0x1234);
    EXPECT_EQ(strip[10], full[39 * 100]);
    EXPECT_EQ(strip[120 + 109], full[40 * 100 + 99]);
    EXPECT_EQ(strip[120 + 110], 0x1234);
}

TEST(QuorImageDecode, PngPixelsAreWidenedFromThreeThreeTwo)
{
    const struct {
        const char* name;
        Bytes file;
        Bytes background; // R, G, B of the target's pixel before the decode
        // In the grey row 0x1B is 00 01 10 11, four samples that spread to 0x00, 0x55, 0xAA and
        // 0xFF. In the palette row 0x10 holds index 1 and then 0, so yellow comes before blue.
        std::vector<std::uint16_t> expected;
    } cases[] = {
        {"rgb",
         Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {0xFF, 0x00, 0x00, 0x12, 0x34, 0x56}),
         {},
         {0x7C00, Widened(0x12, 0x34, 0x56)}},
        {"grey of two bits",
         Png(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}),
         {},
         {Widened(0, 0, 0), Widened(0x55, 0x55, 0x55), Widened(0xAA, 0xAA, 0xAA), Widened(0xFF, 0xFF, 0xFF)}},
        {"palette of four bits",
         Png(2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}, {0, 0, 0xFF, 0xFF, 0xFF, 0}),
         {},
         {Widened(0xFF, 0xFF, 0), Widened(0, 0, 0xFF)}},
        {"alpha 0 keeps the target, alpha 255 takes the colour",
         Png(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0x00, 0xFF, 0x00, 0, 0x00, 0xFF, 0x00, 255}),
         {0xE0, 0x20, 0x40},
         {Widened(0xE0, 0x20, 0x40), Widened(0x00, 0xFF, 0x00)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = static_cast<int>(c.expected.size());
        const std::uint16_t start =
            c.background.empty() ? 0 : Widened(c.background[0], c.background[1], c.background[2]);
        // Filled with the background first, as a pixel of alpha 0 has to keep what it finds.
        std::vector<std::uint16_t> target(w, start);
        ASSERT_EQ(DecodeJob(c.file, target, w, 1), 0);
        EXPECT_EQ(target, c.expected);
    }
}

TEST(QuorImageDecode, Refusals)
{
    const Bytes jpeg = Jpeg(8, 8, true);
    const Bytes png = Png(2, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4});
    const Bytes interlaced = Png(2, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4}, {}, true);
    // 0x5555 marks untouched pixels, and 64 of them hold the largest job here, 8 x 8.
    std::vector<std::uint16_t> target(64, 0x5555);
    EXPECT_EQ(DecodeJob(interlaced, target, 2, 2), -1);
    EXPECT_EQ(DecodeJob(interlaced, target, 1, 1, 2048), -1);
    const auto frame = std::search(jpeg.begin(), jpeg.end(), kFrameMarker, kFrameMarker + 2);
    EXPECT_EQ(DecodeJob(Bytes(jpeg.begin(), frame + 8), target, 8, 8), -1);
    EXPECT_EQ(DecodeJob(jpeg, target, 0, 8), -1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DecodeJob({'G', 'I', 'F', '8', '9', 'a'}, target, 8, 8), -2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't read image (unknown format)\n");
    QuorImageJob none;
    none.data = jpeg.data();
    none.size = static_cast<std::uint32_t>(jpeg.size());
    none.width = none.height = 8;
    EXPECT_EQ(DecodeImageJob(none), -1);
    // Nothing above was decoded into the target.
    EXPECT_EQ(std::count(target.begin(), target.end(), 0x5555), 64);

    // The abort flag, set before the first row, ends the decode at every scale and writes nothing.
    std::atomic<std::int32_t> abort{1};
    for (const std::int32_t scale : {4096, 2048}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(DecodeJob(jpeg, target, 8, 8, scale, &abort), -1);
        EXPECT_EQ(DecodeJob(png, target, 2, 2, scale, &abort), -1);
        EXPECT_EQ(std::count(target.begin(), target.end(), 0x5555), 64);
    }
    // A flag that is present but 0 must not stop the decode.
    abort = 0;
    EXPECT_EQ(DecodeJob(png, target, 2, 2, 4096, &abort), 0);
    EXPECT_EQ(target[3], Widened(4, 4, 4));
}

namespace {

// The file's SOF0 segment moved to the front behind a TEM marker whose two following bytes the marker
// walks take for a length: the walks jump into an APP1 segment that holds a forged frame header of
// 9 x 7, while the JPEG library skips those two bytes, reads the real frame and skips the APP1 whole.
Bytes WithForgedFrame(const Bytes& file)
{
    Bytes frame, rest;
    std::size_t at = 2;
    // Sorts the segments up to the scan: SOF0 goes to frame, the others to rest. Four bytes are
    // needed to read a marker and its length.
    while (at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA) {
        // The stored length counts its own two bytes but not the marker's two.
        const std::size_t length = 2 + ((std::size_t{file[at + 2]} << 8) | file[at + 3]);
        Bytes& to = file[at + 1] == 0xC0 ? frame : rest;
        to.insert(to.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                  file.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    rest.insert(rest.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    const Bytes forged = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x07, 0x00, 0x09, 0x01, 0x01, 0x11, 0x00};
    // Counted from the length field itself: its 2 bytes, the real frame, and the 4 bytes of APP1
    // marker and length. With three components the frame takes 19 bytes, so the jump is 25 and
    // lands on the forged 0xFF 0xC0.
    const auto jump = static_cast<std::uint8_t>(frame.size() + 6);
    Bytes out = {0xFF, 0xD8, 0xFF, 0x01, 0x00, jump};
    out.insert(out.end(), frame.begin(), frame.end());
    const auto app = static_cast<std::uint8_t>(2 + forged.size());
    out.insert(out.end(), {0xFF, 0xE1, 0x00, app});
    out.insert(out.end(), forged.begin(), forged.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

} // namespace

// A picture whose decoded size differs from its probed size is refused at every scale, and nothing is
// written past the target.
TEST(QuorImageDecode, DecodedSizeMustBeTheProbedSize)
{
    const Bytes file = WithForgedFrame(Jpeg(16, 16));
    QuorImageInfo info;
    info.data = file.data();
    info.size = static_cast<std::uint32_t>(file.size());
    // The probe has to see the forged size and the library the real one; otherwise the refusals
    // below would prove nothing.
    ASSERT_EQ(ProbeImage(info), 0);
    ASSERT_EQ(info.format, kQuorImageJpeg);
    ASSERT_EQ(info.width, 9);
    ASSERT_EQ(info.height, 7);
    KelJpegDecoder library;
    ASSERT_EQ(library.Decode(kKelPixelRgb555, file.data(), file.size()), 0);
    ASSERT_EQ(library.GetOutputWidth(), 16) << "the library reads the real frame";
    const struct {
        std::int32_t scale;
        // The sizes follow the probed 9 x 7: halved and rounded down to 4 x 3, or doubled to 18 x
        // 14.
        int w, h;
    } cases[] = {{4096, 9, 7}, {2048, 4, 3}, {8192, 18, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // Holds just the pixels of the probed size, 63 of them at 1:1, while the real picture has
        // 16 x 16 = 256.
        std::vector<std::uint16_t> target(static_cast<std::size_t>(c.w * c.h));
        EXPECT_EQ(DecodeJob(file, target, c.w, c.h, c.scale), -1);
    }
}
