// The PNG and JPEG front ends decoding a 640 x 480 picture into RGB565, timed side by side with the
// libraries' own plain decode of the same file (libpng rows without transformations; libjpeg with the same
// fast IDCT to RGB) and with a plain copy of the output's size. Counters: "ratio_plain" = front end / plain
// decode, "ratio_memcpy" = front end / copy.

#include "graphics/codec/KelJpegDecoder.h"
#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelPngDecoder.h"
#include "tests/graphics_codec/TestImages.h"

#include <png.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

Bytes Picture()
{
    Bytes rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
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

void Report(benchmark::State& state, Clock::duration front, Clock::duration plain, Clock::duration copy)
{
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    state.counters["ratio_plain"] = seconds(front) / seconds(plain);
    state.counters["ratio_memcpy"] = seconds(front) / seconds(copy);
}

void CopyOutput(Bytes& from, Bytes& to)
{
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
}

void PngDecode(benchmark::State& state)
{
    TestPng image;
    image.width = kWidth;
    image.height = kHeight;
    image.colorType = PNG_COLOR_TYPE_RGB;
    image.rows = Picture();
    const Bytes file = EncodePng(image);
    Bytes out(static_cast<std::size_t>(kWidth) * kHeight * 2);
    Bytes copy(out.size());
    Bytes rows(image.rows.size());
    Clock::duration front{}, plain{}, memcpyTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        int w = 0, h = 0;
        if (KelPngDecoder::Decode(file.data(), file.size(), out.data(), out.size(), kKelPixelRgb565, &w,
                                  &h) != 0)
            state.SkipWithError("the PNG did not decode");
        benchmark::DoNotOptimize(out.data());
        const auto t1 = Clock::now();
        PlainPngDecode(file, rows);
        benchmark::DoNotOptimize(rows.data());
        const auto t2 = Clock::now();
        CopyOutput(out, copy);
        const auto t3 = Clock::now();
        front += t1 - t0;
        plain += t2 - t1;
        memcpyTime += t3 - t2;
    }
    Report(state, front, plain, memcpyTime);
}

void JpegDecode(benchmark::State& state)
{
    TestJpeg image;
    image.width = kWidth;
    image.height = kHeight;
    image.quality = 85;
    image.pixels = Picture();
    const Bytes file = EncodeJpeg(image);
    Bytes copy(static_cast<std::size_t>(kWidth) * kHeight * 2);
    Clock::duration front{}, plain{}, memcpyTime{};
    KelJpegDecoder decoder;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (decoder.Decode(kKelPixelRgb565, file.data(), file.size()) != 0)
            state.SkipWithError("the JPEG did not decode");
        benchmark::DoNotOptimize(decoder.GetOutput());
        const auto t1 = Clock::now();
        int components = 0;
        Bytes rgb = PlainJpegDecode(file, &components);
        benchmark::DoNotOptimize(rgb.data());
        const auto t2 = Clock::now();
        std::memcpy(copy.data(), decoder.GetOutput(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        front += t1 - t0;
        plain += t2 - t1;
        memcpyTime += t3 - t2;
    }
    Report(state, front, plain, memcpyTime);
}

BENCHMARK(PngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegDecode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
