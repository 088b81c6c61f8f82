#pragma once
// Frames of a scroll view timed beside a plain blit of its client size in every iteration, both to the
// window. A frame is a step (a scroll, a drag move), the drawing of what it exposed or invalidated into
// the view's buffer, and what a paint shows: by default the whole client area, the buffer copied out to
// the window and the overlay drawn over it; a view that shows only parts again, or a tooltip's own paint,
// passes how. The baseline blits a picture of the same buffer, taken before the loop, to the window.
// Each half waits until the display has done its work, so that none of it is counted in the other half.
// Counters: ratio (frame / blit), fps, and the microseconds of the blit, of the step with its drawing
// (draw_us) and of showing (show_us).

#include <benchmark/benchmark.h>
#include <gdk/gdk.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <chrono>

// Waits until the display server has carried out everything sent to it.
inline void KelBenchSyncDisplay()
{
    gdk_display_sync(gdk_display_get_default());
}

// `show` (window DC, client rectangle) is what the frame's paint shows, inside the frame's time.
template <class View, class Step, class Show>
void KelBenchViewFrames(benchmark::State& state, View& view, Step step, Show show)
{
    view.FlushBuffer();
    const wxSize client = view.GetClientSize();
    const wxRect all(wxPoint(0, 0), client);
    const wxBitmap picture = view.GetBuffer();
    wxMemoryDC plain;
    plain.SelectObjectAsSource(picture);
    wxClientDC window(&view);
    KelBenchSyncDisplay();
    using Clock = std::chrono::steady_clock;
    Clock::duration blitTime{}, drawTime{}, showTime{};
    long frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        window.Blit(0, 0, client.x, client.y, &plain, 0, 0);
        KelBenchSyncDisplay();
        const auto t1 = Clock::now();
        step();
        view.FlushBuffer();
        const auto drawn = Clock::now();
        show(window, all);
        KelBenchSyncDisplay();
        const auto t2 = Clock::now();
        blitTime += t1 - t0;
        drawTime += drawn - t1;
        showTime += t2 - drawn;
        ++frames;
    }
    const double count = static_cast<double>(std::max(frames, 1L));
    const auto us = [count](Clock::duration d) {
        return std::chrono::duration<double>(d).count() / count * 1e6;
    };
    const double blit = us(blitTime);
    const double frame = us(drawTime) + us(showTime);
    state.counters["blit_us"] = blit;
    state.counters["draw_us"] = us(drawTime);
    state.counters["show_us"] = us(showTime);
    state.counters["ratio"] = blit > 0 ? frame / blit : 0;
    state.counters["fps"] = frame > 0 ? 1e6 / frame : 0;
}

template <class View, class Step> void KelBenchViewFrames(benchmark::State& state, View& view, Step step)
{
    KelBenchViewFrames(state, view, step, [&view](wxDC& out, const wxRect& all) { view.PaintFrame(out, all); });
}
