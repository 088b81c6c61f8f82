// The message emulator library's text surface of 40 characters in 12 x 12 cells, built from
// system-font glyphs (one rendered per character, as the text drawing asks for them), against the same
// surface built from ready user-font glyphs in the same run. Counters: "ratio", system-font time / user-font
// time; "frame_share", the system-font surface's time as a share of the 50 ms frame step (goal <= 0.1).

#include "libs/quormmsemu/QuorSystemFont.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCell = 12;
constexpr int kChars = 40;
constexpr double kFrameStep = 0.050;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// A Japanese line: kana, kanji and half-width letters, Shift-JIS codes.
std::vector<std::uint32_t> Text()
{
    const std::uint32_t line[] = {0x82A0, 0x82A2, 0x82A4, 0x889F, 0x88A0, 'A', 'b', 'c', 0x8341, 0x8343};
    std::vector<std::uint32_t> text;
    for (int i = 0; i < kChars; ++i)
        text.push_back(line[i % 10]);
    return text;
}

// Expands a 1-bit glyph into the 16-bit surface at column x, ink in the text colour.
void Expand(const std::uint8_t* glyph, int width, std::vector<std::uint16_t>& surface, int x)
{
    const int stride = (width + 7) / 8;
    const int surfaceWidth = kCell * kChars;
    for (int row = 0; row < kCell; ++row)
        for (int col = 0; col < width; ++col)
            if (glyph[row * stride + col / 8] & (0x80 >> (col % 8)))
                surface[static_cast<std::size_t>(row * surfaceWidth + x + col)] = 0x7FFF;
}

void SystemFontTextSurface(benchmark::State& state)
{
    const quormms::QuorFontChoice choice{"MS GOTHIC", 128};
    const std::vector<std::uint32_t> text = Text();
    // The user font's glyphs, ready in memory: here the same characters rendered once beforehand.
    std::vector<std::vector<std::uint8_t>> userGlyphs;
    for (std::uint32_t code : text) {
        const bool half = code < 0x100;
        std::vector<std::uint8_t> glyph(quormms::QuorGlyphBytes(kCell, kCell, half));
        quormms::RenderGlyph(choice, kCell, kCell, 0, code, half, glyph.data(), glyph.size());
        userGlyphs.push_back(std::move(glyph));
    }
    std::vector<std::uint16_t> surface(static_cast<std::size_t>(kCell * kCell * kChars));
    std::uint8_t glyph[32];
    Clock::duration system{}, user{};
    for (auto _ : state) {
        std::fill(surface.begin(), surface.end(), 0);
        auto t0 = Clock::now();
        int x = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool half = text[i] < 0x100;
            std::memcpy(glyph, userGlyphs[i].data(), userGlyphs[i].size());
            Expand(glyph, half ? kCell / 2 : kCell, surface, x);
            x += half ? kCell / 2 : kCell;
        }
        benchmark::DoNotOptimize(surface.data());
        user += Clock::now() - t0;

        std::fill(surface.begin(), surface.end(), 0);
        t0 = Clock::now();
        x = 0;
        for (std::uint32_t code : text) {
            const bool half = code < 0x100;
            if (quormms::RenderGlyph(choice, kCell, kCell, 0, code, half, glyph, sizeof glyph) != 0)
                state.SkipWithError("a glyph was not rendered");
            Expand(glyph, half ? kCell / 2 : kCell, surface, x);
            x += half ? kCell / 2 : kCell;
        }
        benchmark::DoNotOptimize(surface.data());
        system += Clock::now() - t0;
    }
    state.counters["ratio"] = Seconds(system) / Seconds(user);
    state.counters["frame_share"] = Seconds(system) / static_cast<double>(state.iterations()) / kFrameStep;
}

BENCHMARK(SystemFontTextSurface)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
