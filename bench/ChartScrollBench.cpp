// Scrolling a chart view of 10,000 rows: each frame scrolls by a step and shows the client area, which
// draws only the strip that came into view. Every iteration also blits a plain bitmap of the client size,
// timed on its own; the counter "ratio_to_blit" is frame time / blit time, "show_us" the part of a frame
// that copies the client area out of the buffer.
//
//   xvfb-run -a build/release/bench/bench_chart_scroll
#include "app/views/KelChartView.h"

#include "BenchWxMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kRowHeight = KelChartView::kRowScrollHeight;
constexpr int kGridMs = 500;

// Draws what the track chart draws most of: row stripes, row lines, grid lines and an event box a row.
// A toolkit call costs about as much as filling a few thousand pixels, so the strip a scroll exposes is
// drawn with as few calls as give its picture: brushes and pens made once, the stripes of one colour in
// one run, only the boxes that reach into the strip. DrawPlainly draws the same picture with a brush
// made and a box drawn for every row; the benchmark checks both agree before it times.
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
        for (int parity = 0; parity < 2; ++parity) {
            std::vector<wxRect> stripes;
            for (int row = rows.first + ((rows.first + parity) & 1); row <= rows.last; row += 2) {
                stripes.emplace_back(clip.GetLeft(), header + row * kRowHeight, clip.GetWidth(), kRowHeight);
            }
            FillRects(dc, stripes, m_stripeBrush[parity]);
        }
        std::vector<wxRect> boxes;
        for (int row = rows.first; row <= rows.last; ++row) {
            if (const wxRect box = BoxOf(row); box.Intersects(clip)) {
                boxes.push_back(box);
            }
        }
        FillRects(dc, boxes, m_boxBrush);
        std::vector<wxPoint2DDouble> from, to;
        ForEachGridLine(clip, [&](int x) {
            from.emplace_back(x, clip.GetTop());
            to.emplace_back(x, clip.GetBottom() + 1);
        });
        StrokeSegments(dc, from, to);
        from.clear();
        to.clear();
        for (int row = rows.first; row <= rows.last; ++row) {
            const int y = header + (row + 1) * kRowHeight - 1;
            from.emplace_back(clip.GetLeft(), y);
            to.emplace_back(clip.GetRight() + 1, y);
        }
        StrokeSegments(dc, from, to);
        DrawBand(dc, clip);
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

    void DrawBand(wxDC& dc, const wxRect& clip)
    {
        const wxRect band(clip.GetLeft(), GetScrollPosition().y, clip.GetWidth(), GetHeaderHeight());
        if (band.Intersects(clip)) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(m_background));
            dc.DrawRectangle(band);
        }
    }

    // Rectangles that do not overlap as one path where the device context draws through a graphics
    // context, else one call each.
    static void FillRects(wxDC& dc, const std::vector<wxRect>& rects, const wxBrush& brush)
    {
        if (rects.empty()) {
            return;
        }
        // Through the device context, so that it and the graphics context agree on pen and brush.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(brush);
        if (wxGraphicsContext* gc = dc.GetGraphicsContext()) {
            wxGraphicsPath path = gc->CreatePath();
            for (const wxRect& r : rects) {
                path.AddRectangle(r.x, r.y, r.width, r.height);
            }
            gc->FillPath(path);
            return;
        }
        for (const wxRect& r : rects) {
            dc.DrawRectangle(r);
        }
    }

    // Line segments that do not overlap, likewise.
    void StrokeSegments(wxDC& dc, const std::vector<wxPoint2DDouble>& from,
                        const std::vector<wxPoint2DDouble>& to)
    {
        if (from.empty()) {
            return;
        }
        dc.SetPen(m_gridPen);
        if (wxGraphicsContext* gc = dc.GetGraphicsContext()) {
            gc->StrokeLines(from.size(), from.data(), to.data());
            return;
        }
        for (std::size_t i = 0; i < from.size(); ++i) {
            dc.DrawLine(wxRound(from[i].m_x), wxRound(from[i].m_y), wxRound(to[i].m_x), wxRound(to[i].m_y));
        }
    }

    wxBrush m_stripeBrush[2]{wxBrush(kEven), wxBrush(kOdd)};
    wxBrush m_boxBrush{kBox};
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
    if (!DrawingsAgree(*g_fixture->view)) {
        state.SkipWithError("the drawing with fewer calls gives other pixels");
        return;
    }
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
    Clock::duration frameTime{}, blitTime{}, showTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        out.Blit(0, 0, client.x, client.y, &plain, 0, 0);
        const auto t1 = Clock::now();
        if (!view.OnScrollBy(wxSize(step.x * direction, step.y * direction), true)) {
            direction = -direction;
            view.OnScrollBy(wxSize(step.x * direction, step.y * direction), true);
        }
        // Drawing the exposed area first, then showing, splits the frame without changing its work.
        view.FlushBuffer();
        const auto drawn = Clock::now();
        view.PaintTo(out, all);
        const auto t2 = Clock::now();
        blitTime += t1 - t0;
        frameTime += t2 - t1;
        showTime += t2 - drawn;
        ++frames;
    }
    const double count = static_cast<double>(std::max(frames, 1L));
    const double blit = std::chrono::duration<double>(blitTime).count() / count;
    const double frame = std::chrono::duration<double>(frameTime).count() / count;
    state.counters["frame_us"] = frame * 1e6;
    state.counters["blit_us"] = blit * 1e6;
    // Scrolling and drawing the exposed area, and copying the client area out of the buffer.
    state.counters["show_us"] = std::chrono::duration<double>(showTime).count() / count * 1e6;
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

} // namespace

int main(int argc, char** argv)
{
    return KelRunWxBenchmarks(argc, argv, g_fixture);
}
