// Scrolling a chart view of 10,000 rows: each frame scrolls by a step, draws only the strip that came
// into view and shows the client area on the window, timed beside a blit to the window of a picture of
// the view's buffer in every iteration (BenchViewFrames.h); "ratio" is frame time / blit time.
//
//   xvfb-run -a build/bench/bench/bench_chart_scroll
#include "app/drawing/KelPainter.h"
#include "app/views/KelChartView.h"

#include "BenchViewFrames.h"
#include "BenchWxMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>

namespace {

constexpr int kRows = 10000;
constexpr int kRowHeight = KelChartView::kRowScrollHeight;
constexpr int kGridMs = 500;

// Draws what the track chart draws most of: row stripes, row lines, grid lines and an event box a row,
// through the painter as the track chart draws (fills and straight lines written into the buffer's
// memory with the toolkit's pixels). DrawPlainly draws the same picture through the toolkit's calls, a
// brush made and a box drawn for every row; the benchmark checks both agree before it times.
class BenchChartView : public KelChartView {
public:
    explicit BenchChartView(wxWindow* parent)
        : KelChartView(parent, wxID_ANY, wxPoint(0, 0), wxSize(1024, 700))
    {
    }

    bool m_plainly = false;

    void DrawMsMode(wxDC& dc, const wxRect& clip) override
    {
        if (m_plainly) {
            DrawPlainly(dc, clip);
            return;
        }
        const Rows rows = RowsIn(clip);
        const int header = GetHeaderHeight();
        KelPainter painter(dc);
        for (int row = rows.first; row <= rows.last; ++row) {
            painter.FillRect(wxRect(clip.GetLeft(), header + row * kRowHeight, clip.GetWidth(), kRowHeight),
                             row % 2 == 0 ? kEven : kOdd);
            if (const wxRect box = BoxOf(row); box.Intersects(clip)) {
                painter.FillRect(box, kBox);
            }
        }
        ForEachGridLine(clip, [&](int x) { painter.Line(x, clip.GetTop(), x, clip.GetBottom() + 1, m_gridColour); });
        for (int row = rows.first; row <= rows.last; ++row) {
            const int y = header + (row + 1) * kRowHeight - 1;
            painter.Line(clip.GetLeft(), y, clip.GetRight() + 1, y, m_gridColour);
        }
        if (const wxRect band = BandIn(clip); band.Intersects(clip)) {
            painter.FillRect(band, m_background);
        }
    }

    // A brush made for every stripe and box, every box drawn whether or not it reaches into the clip.
    void DrawPlainly(wxDC& dc, const wxRect& clip)
    {
        const Rows rows = RowsIn(clip);
        const int header = GetHeaderHeight();
        dc.SetPen(*wxTRANSPARENT_PEN);
        for (int row = rows.first; row <= rows.last; ++row) {
            dc.SetBrush(wxBrush(row % 2 == 0 ? kEven : kOdd));
            dc.DrawRectangle(clip.GetLeft(), header + row * kRowHeight, clip.GetWidth(), kRowHeight);
            dc.SetBrush(wxBrush(kBox));
            dc.DrawRectangle(BoxOf(row));
        }
        DrawLinesAndBand(dc, clip, rows);
    }

private:
    struct Rows {
        int first;
        int last;
    };
    inline static const wxColour kEven{250, 250, 250};
    inline static const wxColour kOdd{240, 240, 245};
    inline static const wxColour kBox{90, 140, 220};

    Rows RowsIn(const wxRect& clip) const
    {
        const int header = GetHeaderHeight();
        return {std::max(0, (clip.GetTop() - header) / kRowHeight),
                std::min(kRows - 1, (clip.GetBottom() - header) / kRowHeight)};
    }

    wxRect BoxOf(int row) const
    {
        const std::int64_t start = (row * 7919LL) % 200000;
        return wxRect(TimeToPixel(start), GetHeaderHeight() + row * kRowHeight + 4, 60, kRowHeight - 8);
    }

    template <class Visit> void ForEachGridLine(const wxRect& clip, Visit visit) const
    {
        const std::int64_t firstTime =
            std::max<std::int32_t>(PixelToTime(clip.GetLeft()), 0) / kGridMs * kGridMs;
        for (std::int64_t t = firstTime; TimeToPixel(t) <= clip.GetRight(); t += kGridMs) {
            visit(TimeToPixel(t));
        }
    }

    void DrawLinesAndBand(wxDC& dc, const wxRect& clip, const Rows& rows)
    {
        dc.SetPen(m_gridPen);
        ForEachGridLine(clip, [&](int x) { dc.DrawLine(x, clip.GetTop(), x, clip.GetBottom() + 1); });
        for (int row = rows.first; row <= rows.last; ++row) {
            const int y = GetHeaderHeight() + (row + 1) * kRowHeight - 1;
            dc.DrawLine(clip.GetLeft(), y, clip.GetRight() + 1, y);
        }
        DrawBand(dc, clip);
    }

    wxRect BandIn(const wxRect& clip) const
    {
        return wxRect(clip.GetLeft(), GetScrollPosition().y, clip.GetWidth(), GetHeaderHeight());
    }

    void DrawBand(wxDC& dc, const wxRect& clip)
    {
        if (const wxRect band = BandIn(clip); band.Intersects(clip)) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(m_background));
            dc.DrawRectangle(band);
        }
    }

    wxPen m_gridPen{m_gridColour};
};

// Whether the two drawings give the same pixels for the whole client area at a few positions.
bool DrawingsAgree(BenchChartView& view)
{
    const auto picture = [&view](bool plainly) {
        view.m_plainly = plainly;
        view.Refresh(false);
        view.FlushBuffer();
        return view.GetBuffer().ConvertToImage();
    };
    bool same = true;
    for (const wxPoint at : {wxPoint(0, 0), wxPoint(333, 0), wxPoint(57, 24 * 41 + 7)}) {
        view.ScrollToPosition(at);
        const wxImage plain = picture(true);
        const wxImage quick = picture(false);
        same = same && plain.GetWidth() == quick.GetWidth() && plain.GetHeight() == quick.GetHeight() &&
               std::equal(plain.GetData(), plain.GetData() + 3 * plain.GetWidth() * plain.GetHeight(),
                          quick.GetData());
    }
    view.ScrollToPosition(wxPoint(0, 0));
    return same;
}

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
        view->FlushBuffer();
    }
    ~Fixture() { frame->Destroy(); }

    wxFrame* frame = nullptr;
    BenchChartView* view = nullptr;
};

Fixture* g_fixture = nullptr;

// Scrolls through the rows (down, then back up at the end) and sideways along the time line.
void ChartScroll(benchmark::State& state, wxSize step)
{
    KelChartView& view = *g_fixture->view;
    if (!DrawingsAgree(*g_fixture->view)) {
        state.SkipWithError("the painter's drawing gives other pixels");
        return;
    }
    view.ScrollToPosition(wxPoint(0, 0));
    int direction = 1;
    KelBenchViewFrames(state, view, [&] {
        if (!view.OnScrollBy(wxSize(step.x * direction, step.y * direction), true)) {
            direction = -direction;
            view.OnScrollBy(wxSize(step.x * direction, step.y * direction), true);
        }
    });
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

} // namespace

int main(int argc, char** argv)
{
    return KelRunWxBenchmarks(argc, argv, g_fixture);
}
