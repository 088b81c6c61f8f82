// The graphics track view over 300 blocks, 1,000 events and 50 backdrop entries. A scrolling frame moves
// the view by a step, draws the exposed strip and the time cursor and shows the client area; every
// iteration also blits a plain bitmap of the client size, timed on its own: "ratio" is frame
// time / blit time and "fps" the frames a second. A zoom step lays the rows out again and paints the whole
// client area ("zooms_per_s").
//
//   xvfb-run -a build/release/bench/bench_graphics_view
#include "BenchVersus.h"
#include "GfxTestObjects.h"

#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "views/graphics/KelGraphicsTrackView.h"

#include "BenchWxMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

struct Fixture {
    Fixture()
    {
        doc = std::make_unique<GfxDocumentFixture>();
        KelBlock* block = doc->block;
        int events = 0;
        for (int b = 0; b < 300; ++b) {
            if (b > 0) {
                block = new KelGraphicsBlock(&doc->root, doc->track, b * 2000u, 3000);
                doc->track->AddEntryTail(block, false);
            }
            const int count = b < 100 ? 4 : 3; // 1,000 events in all
            for (int e = 0; e < count && events < 1000; ++e, ++events) {
                auto* event = new StandInEvent(&doc->root, block, 0x40002);
                event->SetDisplayTime(e * 500u, false, nullptr);
                event->SetLifetime(1200);
                event->m_description = "Event text";
                block->InsertEventSorted(event, false, true);
            }
        }
        for (int i = 0; i < 50; ++i) {
            auto* entry = new KelBackdropColorEvent(KelColor(0x202020u + 0x10u * static_cast<unsigned>(i)));
            entry->MoveTo(i * 12000u, true);
            doc->track->InsertItemSorted(entry, false);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(1100, 800));
        view = new KelGraphicsTrackView(frame, wxID_ANY);
        frame->Show();
        view->InitialUpdate(&doc->root);
        view->SetZoom(10);
        const wxSize client = view->GetClientSize();
        target = wxBitmap(client.x, client.y, 24);
        plain = wxBitmap(client.x, client.y, 24);
        view->FlushBuffer();
    }
    ~Fixture() { frame->Destroy(); }

    std::unique_ptr<GfxDocumentFixture> doc;
    wxFrame* frame = nullptr;
    KelGraphicsTrackView* view = nullptr;
    wxBitmap target;
    wxBitmap plain;
};

Fixture* g_fixture = nullptr;

void BM_GraphicsScroll(benchmark::State& state)
{
    KelGraphicsTrackView& view = *g_fixture->view;
    view.ScrollToPosition(wxPoint(0, 0));
    view.FlushBuffer();
    const wxSize client = view.GetClientSize();
    const wxRect all(wxPoint(0, 0), client);
    wxMemoryDC out(g_fixture->target);
    wxMemoryDC plain;
    plain.SelectObjectAsSource(g_fixture->plain);
    int direction = 1;
    const BenchTimes times = BenchVersus(
        state, [&] { out.Blit(0, 0, client.x, client.y, &plain, 0, 0); },
        [&] {
            const int before = view.GetScrollPosition().x;
            view.OnScrollBy(wxSize(40 * direction, 0), true);
            if (view.GetScrollPosition().x == before || view.GetScrollPosition().x > 60000) {
                direction = -direction;
                view.OnScrollBy(wxSize(40 * direction, 0), true);
            }
            view.SetCursorTime(view.GetCurrentTime() + 10);
            view.PaintTo(out, all);
            return true;
        },
        "a scrolling frame failed");
    const auto iterations = std::max<benchmark::IterationCount>(state.iterations(), 1);
    const double frame = times.stepSeconds / static_cast<double>(iterations);
    state.counters["fps"] = frame > 0 ? 1.0 / frame : 0;
}

void BM_GraphicsZoomStep(benchmark::State& state)
{
    KelGraphicsTrackView& view = *g_fixture->view;
    const wxRect all(wxPoint(0, 0), view.GetClientSize());
    wxMemoryDC out(g_fixture->target);
    int zoom = 10;
    using Clock = std::chrono::steady_clock;
    Clock::duration stepTime{};
    long steps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        zoom = zoom == 10 ? 12 : 10;
        view.SetZoom(zoom);
        view.PaintTo(out, all);
        stepTime += Clock::now() - t0;
        ++steps;
    }
    const double step =
        std::chrono::duration<double>(stepTime).count() / static_cast<double>(std::max(steps, 1L));
    state.counters["zooms_per_s"] = step > 0 ? 1.0 / step : 0;
}

BENCHMARK(BM_GraphicsScroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphicsZoomStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return KelRunWxBenchmarks(argc, argv, g_fixture);
}
