// The object list of the Object Registration dialog: a screen of five rows (thumbnail, state icon and
// text block) painted from 256 registered pictures, scrolling through them a row at a time, beside a
// plain copy of a bitmap of the same size, timed on its own: "ratio" is paint time / copy time. Every
// row has been shown once before (as the list shows them when it opens and scrolls), so what is timed
// is the repaint of rows already seen.
//
//   xvfb-run -a build/release/bench/bench_object_list
#include "BenchVersus.h"
#include "BenchWxMain.h"
#include "TestImages.h"

#include "graphics/gui/KelObjectRowPainter.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <wx/dcmemory.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 256;
constexpr int kScreenRows = 5;
constexpr int kWidth = 480;

std::vector<std::uint8_t> Picture(int seed)
{
    TestPng png;
    png.width = 96;
    png.height = 64;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.palette = {0, 0, 0, 255, 255, 255, 0, 160, 0, static_cast<std::uint8_t>(seed), 40, 40};
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            png.rows.push_back(static_cast<std::uint8_t>((x / 8 + y / 8 + seed) % 4));
        }
    }
    return EncodePng(png);
}

struct Fixture {
    Fixture()
    {
        for (int i = 0; i < kRows; ++i) {
            auto row = std::make_unique<KelObjectRow>();
            row->image = std::make_unique<KelImageData>(i);
            const std::vector<std::uint8_t> file = Picture(i);
            row->image->DecodePng(file.data(), file.size());
            row->image->SetFileName("picture" + std::to_string(i));
            row->entryNumber = i;
            row->referred = i % 3 == 0;
            rows.push_back(std::move(row));
        }
        painter.SetFont(
            wxFont(wxSize(0, 16), wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        target = wxBitmap(kWidth, kScreenRows * KelObjectRowPainter::kRowHeight, 24);
        plain = wxBitmap(kWidth, kScreenRows * KelObjectRowPainter::kRowHeight, 24);
    }

    std::vector<std::unique_ptr<KelObjectRow>> rows;
    KelObjectRowPainter painter;
    wxBitmap target;
    wxBitmap plain;
};

Fixture* g_fixture = nullptr;

void BM_ObjectListScreen(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    wxMemoryDC out(f.target);
    wxMemoryDC plain;
    plain.SelectObjectAsSource(f.plain);
    const auto paintScreen = [&](int first) {
        for (int i = 0; i < kScreenRows; ++i) {
            const std::size_t index = static_cast<std::size_t>((first + i) % kRows);
            const wxRect rect(0, i * KelObjectRowPainter::kRowHeight, kWidth,
                              KelObjectRowPainter::kRowHeight);
            f.painter.Paint(out, rect, *f.rows[index], index == 7, kWidth);
        }
    };
    for (int first = 0; first < kRows; first += kScreenRows) {
        paintScreen(first);
    }
    int first = 0;
    BenchVersus(
        state, [&] { out.Blit(0, 0, f.plain.GetWidth(), f.plain.GetHeight(), &plain, 0, 0); },
        [&] {
            paintScreen(first);
            first = (first + 1) % kRows;
            return true;
        },
        "a screen of rows failed");
}

BENCHMARK(BM_ObjectListScreen)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return KelRunWxBenchmarks(argc, argv, g_fixture);
}
