// Scrolling a chart view of 10,000 rows: each frame scrolls by a step and shows the client area, which
// draws only the strip that came into view. Every iteration also blits a plain bitmap of the client size,
// timed on its own; the counter "ratio_to_blit" is frame time / blit time.
//
//   xvfb-run -a build/release/bench/bench_chart_scroll
#include "app/views/KelChartView.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kRows = 10000;
constexpr int kRowHeight = KelChartView::kRowScrollHeight;
constexpr int kGridMs = 500;

// Draws what the track chart draws most of: row stripes, row lines, grid lines and an event box a row.
class BenchChartView : public KelChartView {
public:
    explicit BenchChartView(wxWindow* parent)
        : KelChartView(parent, wxID_ANY, wxPoint(0, 0), wxSize(1024, 700))
    {
    }

    void DrawMsMode(wxDC& dc, const wxRect& clip) override
    {
        const int header = GetHeaderHeight();
        const int firstRow = std::max(0, (clip.GetTop() - header) / kRowHeight);
        const int lastRow = std::min(kRows - 1, (clip.GetBottom() - header) / kRowHeight);
        dc.SetPen(*wxTRANSPARENT_PEN);
        for (int row = firstRow; row <= lastRow; ++row) {
            const int top = header + row * kRowHeight;
            dc.SetBrush(wxBrush(row % 2 == 0 ? wxColour(250, 250, 250) : wxColour(240, 240, 245)));
            dc.DrawRectangle(clip.GetLeft(), top, clip.GetWidth(), kRowHeight);
            const std::int64_t start = (row * 7919LL) % 200000;
            const int x = TimeToPixel(start);
            dc.SetBrush(wxBrush(wxColour(90, 140, 220)));
            dc.DrawRectangle(x, top + 4, 60, kRowHeight - 8);
        }
        dc.SetPen(wxPen(m_gridColour));
        const std::int64_t firstTime =
            std::max<std::int32_t>(PixelToTime(clip.GetLeft()), 0) / kGridMs * kGridMs;
        for (std::int64_t t = firstTime; TimeToPixel(t) <= clip.GetRight(); t += kGridMs) {
            dc.DrawLine(TimeToPixel(t), clip.GetTop(), TimeToPixel(t), clip.GetBottom() + 1);
        }
        for (int row = firstRow; row <= lastRow; ++row) {
            const int y = header + (row + 1) * kRowHeight - 1;
            dc.DrawLine(clip.GetLeft(), y, clip.GetRight() + 1, y);
        }
        const wxRect band(clip.GetLeft(), GetScrollPosition().y, clip.GetWidth(), header);
        if (band.Intersects(clip)) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(m_background));
            dc.DrawRectangle(band);
        }
    }
};

struct Fixture {
    Fixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(1100, 800));
        new wxWindow(frame, wxID_ANY, wxPoint(1090, 790), wxSize(1, 1));
        view = new BenchChartView(frame);
        frame->Show();
        view->SetTimeMode(KelTimeScale::kMsMode);
        view->SetZoom(10, false);
        view->SetHeaderHeight(24, false);
        view->SetRowCount(kRows, false);
        view->OnInitialUpdate();
        const wxSize client = view->GetClientSize();
        target = wxBitmap(client.x, client.y, 24);
        plain = wxBitmap(client.x, client.y, 24);
        view->FlushBuffer();
    }
    ~Fixture() { frame->Destroy(); }

    wxFrame* frame = nullptr;
    BenchChartView* view = nullptr;
    wxBitmap target;
    wxBitmap plain;
};

Fixture* g_fixture = nullptr;

// Scrolls through the rows (down, then back up at the end) and sideways along the time line.
void ChartScroll(benchmark::State& state, wxSize step)
{
    KelChartView& view = *g_fixture->view;
    view.ScrollToPosition(wxPoint(0, 0));
    view.FlushBuffer();
    const wxSize client = view.GetClientSize();
    const wxRect all(wxPoint(0, 0), client);
    wxMemoryDC out(g_fixture->target);
    wxMemoryDC plain;
    plain.SelectObjectAsSource(g_fixture->plain);
    int direction = 1;
    long frames = 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration frameTime{}, blitTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        out.Blit(0, 0, client.x, client.y, &plain, 0, 0);
        const auto t1 = Clock::now();
        if (!view.OnScrollBy(wxSize(step.x * direction, step.y * direction), true)) {
            direction = -direction;
            view.OnScrollBy(wxSize(step.x * direction, step.y * direction), true);
        }
        view.PaintTo(out, all);
        const auto t2 = Clock::now();
        blitTime += t1 - t0;
        frameTime += t2 - t1;
        ++frames;
    }
    const double count = static_cast<double>(std::max(frames, 1L));
    const double blit = std::chrono::duration<double>(blitTime).count() / count;
    const double frame = std::chrono::duration<double>(frameTime).count() / count;
    state.counters["frame_us"] = frame * 1e6;
    state.counters["blit_us"] = blit * 1e6;
    state.counters["ratio_to_blit"] = blit > 0 ? frame / blit : 0;
}

void BM_ChartScrollRows(benchmark::State& state)
{
    ChartScroll(state, wxSize(0, KelChartView::kRowScrollHeight));
}
void BM_ChartScrollTime(benchmark::State& state)
{
    ChartScroll(state, wxSize(40, 0));
}
void BM_ChartScrollPage(benchmark::State& state)
{
    ChartScroll(state, wxSize(0, 600));
}

BENCHMARK(BM_ChartScrollRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartScrollTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartScrollPage)->Unit(benchmark::kMicrosecond);

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the toolkit (is there a display? run under xvfb-run)\n");
        return 1;
    }
    {
        Fixture fixture;
        g_fixture = &fixture;
        benchmark::RunSpecifiedBenchmarks();
        g_fixture = nullptr;
    }
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
