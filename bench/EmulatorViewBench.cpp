// The emulator view's paint of the player's screen at magnification 4: the canvas of the default
// terminal's effective area (120 x 130) stretched onto its 480 x 520 target, beside a plain blit of a
// bitmap of the target's size in the same run: "ratio" is paint time / blit time.
//
//   xvfb-run -a build/release/bench/bench_emulator_view
#include "BenchVersus.h"
#include "BenchWxMain.h"
#include "terminal/config/KelDefaultTerminal.h"
#include "terminal/emulator/KelDibSurface.h"
#include "terminal/emulator/ui/KelEmulatorView.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>

#include <memory>
#include <vector>

namespace {

constexpr int kZoom = 4;

struct Fixture {
    Fixture()
    {
        SetDefaultTerminalProfile(config, 16);
        const KelDisplayConfig::Size area = config.GetDisplayAreaSize();
        size = wxSize(area.width * kZoom, area.height * kZoom);
        screen = std::make_unique<KelDibSurface>(nullptr, config, area.width, area.height,
                                                 KelDisplayConfig::Rect{0, 0, size.x, size.y}, kZoom);
        // A picture that changes at every pixel, as the library draws it.
        std::vector<std::uint16_t> pixels(static_cast<std::size_t>(area.width) * area.height);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<std::uint16_t>(i * 37);
        }
        KelDibSurface::LcdDrawCallback(screen->DrawingContext(), area.width, area.height, 0, 0, pixels.data(),
                                       area.width, area.height);
        target = wxBitmap(size.x, size.y, 24);
        plain = wxBitmap(size.x, size.y, 24);
    }
    KelDisplayConfig config;
    wxSize size;
    std::unique_ptr<KelDibSurface> screen;
    wxBitmap target;
    wxBitmap plain;
};

Fixture* g_fixture = nullptr;

void BM_EmulatorViewPaint(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    wxMemoryDC out(f.target);
    wxMemoryDC plain;
    plain.SelectObjectAsSource(f.plain);
    const KelDisplayConfig::Size area = f.config.GetDisplayAreaSize();
    BenchVersus(
        state, [&] { out.Blit(0, 0, f.size.x, f.size.y, &plain, 0, 0); },
        [&] {
            KelBlitScreenCanvas(out, *f.screen, area.width, area.height, wxRect(wxPoint(0, 0), f.size));
            return true;
        },
        "paint failed");
}
BENCHMARK(BM_EmulatorViewPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return KelRunWxBenchmarks(argc, argv, g_fixture);
}
