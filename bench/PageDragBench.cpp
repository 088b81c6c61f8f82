// The page at the current time over a document with 60 events at the time, at magnification 4, while a
// rectangle is dragged. Every iteration moves the mouse a step (the drag's state, the tip, and the
// window's own paint of the old and new outline areas), checks that the page buffer stayed valid
// (nothing of the page was drawn again), then times a plain blit of a picture of the client size to the
// window and the drag frame: the whole client area copied again from the page buffer with the outline
// over it. "ratio" is frame time / blit time, "overlay_ratio" the outline's part of it and "move_ratio"
// the whole mouse move / blit time.
//
//   xvfb-run -a build/release/bench/bench_page_drag
#include "DocumentTestSupport.h"

#include "core/document/KelDocumentContent.h"
#include "core/environment/KelModelGraphicsEnvironment.h"
#include "core/environment/KelToolDocumentEnvironment.h"
#include "editors/page/KelPageEditViewAtTime.h"
#include "editors/page/KelPageViewHost.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextEvent.h"

#include "BenchWxMain.h"

#include <benchmark/benchmark.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// The page with the outline's drawing in reach.
class PageWithOverlay : public KelPageEditViewAtTime {
public:
    using KelPageEditView::DrawOverlay;
    using KelPageEditViewAtTime::KelPageEditViewAtTime;
};

struct Fixture {
    Fixture()
    {
        if (!graphics.LoadTerminals({}, kKelEditionGeneric)) {
            std::fprintf(stderr, "no terminal configuration\n");
        }
        graphics.Register(registry.Get());
        registry->SetEdition(kKelEditionGeneric);
        MakeNewDocument(root);
        auto* track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
        for (int b = 0; b < 3; ++b) {
            auto* block = new KelGraphicsBlock(&root, track, 0, 5000);
            track->InsertEntrySorted(block, false);
            for (int i = 0; i < 20; ++i) {
                if (i % 2 == 0) {
                    auto* text = new KelTextEvent(&root, block);
                    block->InsertEventSorted(text, false, false);
                    text->SetText("Text " + std::to_string(b * 20 + i));
                    text->SetCoordinates(4 + 6 * i, 4 + 10 * b);
                    text->SetLifetime(4000);
                } else {
                    auto* rect = new KelRectangleEvent(&root, block);
                    block->InsertEventSorted(rect, false, false);
                    rect->SetCoordinates(2 + 5 * i, 40 + 20 * b);
                    rect->SetSize({14, 10});
                    rect->SetColor(KelColor(0x102030u * static_cast<unsigned>(i + 1)));
                    rect->SetLifetime(4000);
                    if (!dragged) {
                        dragged = rect;
                    }
                }
            }
        }
        frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(800, 700));
        view = new PageWithOverlay(frame, wxID_ANY, &host);
        frame->Show();
        frame->Raise();
        for (wxStopWatch clock; clock.Time() < 300;) {
            wxTheApp->Yield(true);
        }
        view->SetDataRoot(&root);
        view->OnInitialUpdate();
        view->OnActivate(true, nullptr);
        view->RunZoomCommand(KelPageView::kZoomFirstCommand + 3);
        view->SetCurrentTime(100);
        const wxSize client = view->GetClientSize();
        view->FlushBuffer();
        // A picture of the same size with something in it, drawn once: a bitmap never drawn into blits
        // about twice as fast as any drawn one on this toolkit.
        plain = wxBitmap(client.x, client.y, 24);
        {
            wxMemoryDC fill(plain);
            fill.SetBackground(*wxWHITE_BRUSH);
            fill.Clear();
            fill.SetBrush(*wxBLUE_BRUSH);
            fill.DrawRectangle(20, 20, client.x / 2, client.y / 2);
        }
    }
    ~Fixture()
    {
        view->SetHost(nullptr);
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    KelModelGraphicsEnvironment graphics;
    KelTestRegistry registry{&KelRegisterDocumentContent};
    KelToolDocumentEnvironment tool{graphics, 0};
    KelDataRoot root{&tool};
    KelPageViewHost host;
    KelRectangleEvent* dragged = nullptr;
    wxFrame* frame = nullptr;
    PageWithOverlay* view = nullptr;
    wxBitmap plain;
};

Fixture* g_fixture = nullptr;

void BM_PageDragFrame(benchmark::State& state)
{
    PageWithOverlay& view = *g_fixture->view;
    const KelRect place = view.PageRectToClient(g_fixture->dragged->GetDisplayRect());
    const wxPoint grab((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    view.PressLeft(0, grab);
    const wxSize client = view.GetClientSize();
    const wxRect all(wxPoint(0, 0), client);
    wxClientDC out(&view);
    wxMemoryDC plain;
    plain.SelectObjectAsSource(g_fixture->plain);
    using Clock = std::chrono::steady_clock;
    Clock::duration frameTime{}, blitTime{}, moveTime{}, overlayTime{};
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 200;
        const auto t0 = Clock::now();
        view.MoveMouse(grab + wxPoint(step, step / 2));
        const auto t1 = Clock::now();
        if (!view.IsBufferValid(all)) {
            state.SkipWithError("the page buffer was drawn again during the drag");
            break;
        }
        const auto t2 = Clock::now();
        out.Blit(0, 0, client.x, client.y, &plain, 0, 0);
        const auto t3 = Clock::now();
        view.PaintTo(out, all);
        const auto t35 = Clock::now();
        view.DrawOverlay(out);
        const auto t4 = Clock::now();
        overlayTime += t4 - t35;
        moveTime += t1 - t0;
        blitTime += t3 - t2;
        frameTime += t4 - t3;
    }
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    state.counters["ratio"] = seconds(frameTime) / seconds(blitTime);
    state.counters["overlay_ratio"] = seconds(overlayTime) / seconds(blitTime);
    state.counters["move_ratio"] = seconds(moveTime) / seconds(blitTime);
    view.PressRight(grab);
    view.ReleaseLeft(grab);
}

BENCHMARK(BM_PageDragFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return KelRunWxBenchmarks(argc, argv, g_fixture);
}
