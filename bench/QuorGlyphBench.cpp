// The message emulator library's text surface of 40 characters in 12 x 12 cells, built by the engine's
// text kind with the system-font renderer the library installs (one glyph rendered per character, as the
// text drawing asks for them), timed in every iteration beside the same surface of 40 characters drawn
// from the content's own user-font glyphs. Counters: "ratio", system-font surface / user-font surface;
// "frame_share", the system-font surface's time as a share of the 50 ms frame step (goal <= 0.1).

#include "BenchVersus.h"
#include "libs/quormmsemu/QuorSystemFont.h"
#include "libs/quormmsemu/engine/QuorObjectKinds.h"
#include "libs/quormmsemu/engine/QuorSurface.h"
#include "tests/quormmsemu/engine/GraphicsHarness.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quormms;
using namespace quorfixture;
using namespace quorgraphics;

constexpr int kChars = 40;
constexpr double kFrameStep = 0.050;

// A text object of the given Shift-JIS codes at 0 ms, with extra setup tables.
Bytes TextContent(const std::vector<std::uint16_t>& codes, const Bytes& tables)
{
    Bytes text;
    for (const std::uint16_t code : codes) {
        if (code < 0x100) {
            text.push_back(static_cast<std::uint8_t>(code));
        } else {
            text.insert(text.end(), {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)});
        }
    }
    return GraphicsContent(kBack, kParams, tables,
                           Seq(0x10, {Var(0), ObjectEvent(0x40, 100, 0, 0, 0, Record(1, text)), Var(100)}), 480, 40);
}

// Kana, kanji and full-width letters, what the system faces draw: full-width like the user glyphs, so
// the two surfaces are of one size.
std::vector<std::uint16_t> SystemText()
{
    const std::uint16_t line[] = {0x82A0, 0x82A2, 0x82A4, 0x889F, 0x88A0, 0x8260, 0x8281, 0x8282, 0x8341, 0x8343};
    std::vector<std::uint16_t> codes;
    for (int i = 0; i < kChars; ++i) {
        codes.push_back(line[i % 10]);
    }
    return codes;
}

// Ten characters of the user-font range, each with a glyph of its own in the content.
std::vector<std::uint16_t> UserText()
{
    std::vector<std::uint16_t> codes;
    for (int i = 0; i < kChars; ++i) {
        codes.push_back(static_cast<std::uint16_t>(0x879F + i % 10));
    }
    return codes;
}

Bytes UserGlyphs()
{
    std::vector<std::pair<std::uint16_t, Bytes>> glyphs;
    for (int i = 0; i < 10; ++i) {
        Bytes rows(24);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rows[r] = static_cast<std::uint8_t>(0x5A ^ (r * 37 + static_cast<std::size_t>(i)));
        }
        glyphs.emplace_back(static_cast<std::uint16_t>(0x879F + i), BitmapBody(12, 12, rows));
    }
    return Chunk("Gftd", Chunk2("Ge", 0, 12, UserFont(glyphs)));
}

// An engine over the content with its text object on show, whose surface is built again on each call.
class TextObject {
public:
    TextObject(const Bytes& file, const QuorGlyphBinding& glyphs)
    {
        Options o;
        o.width = 480;
        o.height = 40;
        o.workBytes = 2 * 1024 * 1024;
        m_harness = std::make_unique<GraphicsHarness>(file, o);
        if (!m_harness->Ok()) {
            return;
        }
        m_harness->G().glyphs = glyphs;
        m_harness->Frame(0);
        QuorGraphics& g = m_harness->G();
        m_node = g.context.lists[0].head != nullptr ? g.context.lists[0].head : g.context.lists[1].head;
    }
    bool Ok() const { return m_node != nullptr && m_node->surface != nullptr; }
    bool Build()
    {
        QuorGraphics& g = m_harness->G();
        QuorFreeSurface(g, m_node->surface);
        m_node->surface = nullptr;
        const bool built = QuorBuildTextSurface(g, *m_node) == 0;
        benchmark::DoNotOptimize(m_node->surface);
        return built;
    }
    const QuorSurface& Surface() const { return *m_node->surface; }

private:
    std::unique_ptr<GraphicsHarness> m_harness;
    QuorDisplayNode* m_node = nullptr;
};

void SystemFontTextSurface(benchmark::State& state)
{
    QuorSystemFont font;
    font.SetupWideFont(0, -1);
    if (font.Choice().face.empty()) {
        state.SkipWithError("no system face is installed");
        return;
    }
    TextObject system(TextContent(SystemText(), {}), font.Binding());
    TextObject user(TextContent(UserText(), UserGlyphs()), {});
    if (!system.Ok() || !user.Ok()) {
        state.SkipWithError("the text objects were not built");
        return;
    }
    if (system.Surface().width != user.Surface().width || system.Surface().height != user.Surface().height) {
        state.SkipWithError("the two surfaces differ in size");
        return;
    }
    const BenchTimes times = BenchVersus(
        state, [&] { user.Build(); }, [&] { return system.Build(); }, "a text surface was not built");
    state.counters["frame_share"] = times.stepSeconds / static_cast<double>(state.iterations()) / kFrameStep;
}

BENCHMARK(SystemFontTextSurface)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
