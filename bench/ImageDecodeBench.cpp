// The PNG and JPEG front ends decoding a 640 x 480 picture of each colour type into each pixel format,
// timed side by side in every iteration with the library's own plain decode of the same file to its native
// samples: libpng rows without transformations into a buffer kept across iterations (as the front end's
// output is), libjpeg with the same fast IDCT to RGB or grey into a buffer allocated per decode (as the
// front end allocates its output). Counters: "ratio_plain" = front end / plain decode, "ratio_memcpy" =
// front end / a copy of the output's size. The benchmark argument is the pixel format; the name tells
// the row loops' path (KelCodecPath.h), each path the processor runs measured in the same run.

#include "graphics/codec/KelCodecPath.h"
#include "graphics/codec/KelJpegDecoder.h"
#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelPngDecoder.h"
#include "tests/graphics_codec/TestImages.h"

#include <png.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// A gradient with noise in blue: neither flat enough to compress away nor pure noise.
Bytes Picture()
{
    Bytes rgb(kPixels * 3);
    std::uint32_t noise = 1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
            p[0] = static_cast<std::uint8_t>(x * 255 / kWidth);
            p[1] = static_cast<std::uint8_t>(y * 255 / kHeight);
            p[2] = static_cast<std::uint8_t>(((x ^ y) & 0x3F) + ((noise >> 24) & 0x0F));
        }
    return rgb;
}

// Every alpha from clear to opaque, so that the compositing is not a shortcut.
std::uint8_t AlphaAt(std::size_t i)
{
    const std::size_t x = i % kWidth;
    const std::size_t y = i / kWidth;
    return static_cast<std::uint8_t>((x + 3 * y) & 0xFF);
}

std::uint8_t GrayOf(const std::uint8_t* p)
{
    return static_cast<std::uint8_t>((p[0] + 2 * p[1] + p[2]) / 4);
}

TestPng PngOf(int colorType)
{
    const Bytes rgb = Picture();
    TestPng png;
    png.width = kWidth;
    png.height = kHeight;
    png.colorType = colorType;
    for (std::size_t i = 0; i < kPixels; ++i) {
        const std::uint8_t* p = rgb.data() + 3 * i;
        switch (colorType) {
        case PNG_COLOR_TYPE_RGB:
            png.rows.insert(png.rows.end(), p, p + 3);
            break;
        case PNG_COLOR_TYPE_PALETTE:
            png.rows.push_back(KelPackRgb332(p[0], p[1], p[2]));
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            png.rows.insert(png.rows.end(), {GrayOf(p), AlphaAt(i)});
            break;
        default:
            png.rows.insert(png.rows.end(), {p[0], p[1], p[2], AlphaAt(i)});
            break;
        }
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        for (unsigned v = 0; v < 256; ++v)
            png.palette.insert(png.palette.end(), {static_cast<std::uint8_t>(v & 0xE0),
                                                   static_cast<std::uint8_t>((v << 3) & 0xE0),
                                                   static_cast<std::uint8_t>((v << 6) & 0xC0)});
    return png;
}

TestJpeg JpegOf(int components)
{
    const Bytes rgb = Picture();
    TestJpeg jpeg;
    jpeg.width = kWidth;
    jpeg.height = kHeight;
    jpeg.quality = 85;
    jpeg.components = components;
    if (components == 3) {
        jpeg.pixels = rgb;
    } else {
        for (std::size_t i = 0; i < kPixels; ++i)
            jpeg.pixels.push_back(GrayOf(rgb.data() + 3 * i));
    }
    return jpeg;
}

struct PlainPngRead {
    const Bytes* file;
    std::size_t position;
};

void ReadPlain(png_structp png, png_bytep out, std::size_t n)
{
    auto* r = static_cast<PlainPngRead*>(png_get_io_ptr(png));
    std::memcpy(out, r->file->data() + r->position, n);
    r->position += n;
}

void PlainPngDecode(const Bytes& file, Bytes& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PlainPngRead r{&file, 0};
    png_set_read_fn(png, &r, ReadPlain);
    png_read_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    for (int y = 0; y < kHeight; ++y)
        png_read_row(png, rows.data() + static_cast<std::size_t>(y) * rowBytes, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

void PlainJpegDecode(const Bytes& file)
{
    int components = 0;
    std::size_t size = 0;
    std::uint8_t* samples = PlainJpegDecodeInto(file, &components, &size);
    benchmark::DoNotOptimize(samples);
    std::free(samples);
}

struct Times {
    Clock::duration front{};
    Clock::duration plain{};
    Clock::duration copy{};
};

void Report(benchmark::State& state, const Times& t)
{
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    state.counters["ratio_plain"] = seconds(t.front) / seconds(t.plain);
    state.counters["ratio_memcpy"] = seconds(t.front) / seconds(t.copy);
}

template <typename Work> Clock::duration Elapsed(Work work)
{
    const auto t0 = Clock::now();
    work();
    benchmark::ClobberMemory();
    return Clock::now() - t0;
}

// The two decodes swap places every iteration, so that neither always finds the caches as the other
// left them.
template <typename Front, typename Plain> void TimeRound(Times& t, bool frontFirst, Front front, Plain plain)
{
    if (frontFirst) {
        t.front += Elapsed(front);
        t.plain += Elapsed(plain);
    } else {
        t.plain += Elapsed(plain);
        t.front += Elapsed(front);
    }
}

Clock::duration TimeCopy(const std::uint8_t* from, Bytes& to)
{
    return Elapsed([&] {
        std::memcpy(to.data(), from, to.size());
        benchmark::DoNotOptimize(to.data());
    });
}

void PngDecode(benchmark::State& state, int colorType, KelCodecPath path)
{
    KelUseCodecPath(path);
    const int format = static_cast<int>(state.range(0));
    const TestPng image = PngOf(colorType);
    const Bytes file = EncodePng(image);
    // Cleared once, as the caller clears it: translucent pixels blend over whatever the last decode left.
    Bytes out(kPixels * static_cast<std::size_t>(KelPixelFormatBytes(format)));
    Bytes copy(out.size());
    Bytes rows(image.rows.size());
    Times t;
    bool frontFirst = true;
    for (auto _ : state) {
        const auto front = [&] {
            int w = 0, h = 0;
            if (KelPngDecoder::Decode(file.data(), file.size(), out.data(), out.size(), format, &w, &h) != 0)
                state.SkipWithError("the PNG did not decode");
            benchmark::DoNotOptimize(out.data());
        };
        const auto plain = [&] {
            PlainPngDecode(file, rows);
            benchmark::DoNotOptimize(rows.data());
        };
        TimeRound(t, frontFirst, front, plain);
        frontFirst = !frontFirst;
        t.copy += TimeCopy(out.data(), copy);
    }
    Report(state, t);
}

void JpegDecode(benchmark::State& state, int components, KelCodecPath path)
{
    KelUseCodecPath(path);
    const int format = static_cast<int>(state.range(0));
    const Bytes file = EncodeJpeg(JpegOf(components));
    Bytes copy(kPixels * static_cast<std::size_t>(KelPixelFormatBytes(format)));
    KelJpegDecoder decoder;
    Times t;
    bool frontFirst = true;
    for (auto _ : state) {
        const auto front = [&] {
            if (decoder.Decode(format, file.data(), file.size()) != 0)
                state.SkipWithError("the JPEG did not decode");
            benchmark::DoNotOptimize(decoder.GetOutput());
        };
        TimeRound(t, frontFirst, front, [&] { PlainJpegDecode(file); });
        frontFirst = !frontFirst;
        t.copy += TimeCopy(decoder.GetOutput(), copy);
    }
    Report(state, t);
}

const int kPngFormats[] = {kKelPixelRgb332, kKelPixelRgb555, kKelPixelRgb565, kKelPixelRgb888};
const int kJpegFormats[] = {kKelPixelRgb332, kKelPixelRgb555, kKelPixelRgb565};

template <typename Run, typename Formats>
void Register(const std::string& name, Run run, const Formats& formats, int kind, KelCodecPath path)
{
    auto* b = benchmark::RegisterBenchmark((name + "/" + KelCodecPathName(path)).c_str(), run, kind, path);
    b->ArgName("format");
    for (int format : formats)
        b->Arg(format);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    for (int p = 0; p < kKelCodecPathCount; ++p) {
        const auto path = static_cast<KelCodecPath>(p);
        if (!KelCodecPathRuns(path))
            continue;
        Register("PngDecode/rgb", PngDecode, kPngFormats, PNG_COLOR_TYPE_RGB, path);
        Register("PngDecode/palette", PngDecode, kPngFormats, PNG_COLOR_TYPE_PALETTE, path);
        Register("PngDecode/gray_alpha", PngDecode, kPngFormats, PNG_COLOR_TYPE_GRAY_ALPHA, path);
        Register("PngDecode/rgba", PngDecode, kPngFormats, PNG_COLOR_TYPE_RGB_ALPHA, path);
        Register("JpegDecode/rgb", JpegDecode, kJpegFormats, 3, path);
        Register("JpegDecode/gray", JpegDecode, kJpegFormats, 1, path);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
