// The graphics track view over 300 blocks, 1,000 events and 50 backdrop entries, each frame timed beside
// a plain blit of a picture of the same buffer to the window (BenchViewFrames.h). A scrolling frame moves
// the view 40 pixels along the time line, draws the exposed strip and shows the client area on the
// window with the time cursor over it. A zoom step lays the rows out again, paints the whole client area
// and shows it ("zooms_per_s"). A drag frame moves 200 selected events' outlines by the pointer at the
// widest zoom, where 150 of them are in sight, and shows them with the tooltip, which paints its new
// text; a rubber-band frame moves the band's corner over the rows at that zoom, the events it passes
// changing selection.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench/bench_graphics_view
#include "BenchViewFrames.h"
#include "GfxTestObjects.h"

#include "app/controls/KelTrackingToolTip.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "views/graphics/KelGraphicsTrackView.h"

#include "BenchWxMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A stand-in event whose bar carries a label, as text and bitmap events do.
class LabelledEvent : public StandInEvent {
public:
    using StandInEvent::StandInEvent;
    void GetShortDescription(std::string& out) const override { out = m_description; }
};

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
                auto* event = new LabelledEvent(&doc->root, block, 0x40002);
                event->SetDisplayTime(e * 500u, false, nullptr);
                event->SetLifetime(1200);
                event->m_description = "Text " + std::to_string(events);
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
        view->FlushBuffer();
    }
    ~Fixture() { frame->Destroy(); }

    std::unique_ptr<GfxDocumentFixture> doc;
    wxFrame* frame = nullptr;
    KelGraphicsTrackView* view = nullptr;
};

Fixture* g_fixture = nullptr;

wxMouseEvent Mouse(wxEventType type, const wxPoint& client, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetPosition(client);
    event.m_leftDown = leftDown;
    event.SetEventObject(g_fixture->view);
    return event;
}

void BM_GraphicsScroll(benchmark::State& state)
{
    KelGraphicsTrackView& view = *g_fixture->view;
    view.SetZoom(10);
    view.ScrollToPosition(wxPoint(0, 0));
    int direction = 1;
    KelBenchViewFrames(state, view, [&] {
        const int before = view.GetScrollPosition().x;
        view.OnScrollBy(wxSize(40 * direction, 0), true);
        if (view.GetScrollPosition().x == before || view.GetScrollPosition().x > 60000) {
            direction = -direction;
            view.OnScrollBy(wxSize(40 * direction, 0), true);
        }
        view.SetCursorTime(view.GetCurrentTime() + 10);
    });
}

void BM_GraphicsZoomStep(benchmark::State& state)
{
    KelGraphicsTrackView& view = *g_fixture->view;
    view.ScrollToPosition(wxPoint(0, 0));
    int zoom = 10;
    KelBenchViewFrames(state, view, [&] {
        zoom = zoom == 10 ? 12 : 10;
        view.SetZoom(zoom);
    });
    state.counters["zooms_per_s"] = state.counters["fps"];
}

// The first 200 events from the left are selected; at the widest zoom about 150 of them are in sight.
void SelectFirstTwoHundred(KelGraphicsTrackView& view)
{
    KelGraphicsTrackPane& pane = *view.GetTrackPane();
    pane.ClearSelection();
    std::vector<KelEventItem*> items;
    KelForEach(pane.GetEventItems(),
               [&](const KelEventItem& item) { items.push_back(const_cast<KelEventItem*>(&item)); });
    std::stable_sort(items.begin(), items.end(), [](const KelEventItem* a, const KelEventItem* b) {
        return a->GetPaneBarRect().left < b->GetPaneBarRect().left;
    });
    items.resize(std::min<std::size_t>(items.size(), 200));
    for (KelEventItem* item : items)
        item->SetSelected(true);
    pane.SyncRowSelection();
    view.Refresh(false);
}

void BM_GraphicsDrag(benchmark::State& state)
{
    KelGraphicsTrackView& view = *g_fixture->view;
    view.SetZoom(view.GetMaxZoom());
    view.ScrollToPosition(wxPoint(0, 0));
    view.FlushBuffer();
    SelectFirstTwoHundred(view);
    KelGraphicsTrackPane& pane = *view.GetTrackPane();
    int selected = 0;
    const KelEventItem* grip = nullptr;
    const KelRowRect visible = view.GetVisiblePaneRect();
    KelForEach(pane.GetEventItems(), [&](const KelEventItem& item) {
        if (item.IsSelected()) {
            ++selected;
            if (grip == nullptr || (item.GetPaneBarRect().right < visible.right - 200 &&
                                    item.GetPaneBarRect().left > grip->GetPaneBarRect().left))
                grip = &item;
        }
    });
    if (selected < 200 || grip == nullptr) {
        state.SkipWithError("fewer than 200 events");
        return;
    }
    // The press on the middle of a selected bar in sight, then the pointer goes 4 pixels at a time to
    // the right and back.
    const KelRowRect bar = grip->GetPaneBarRect();
    const wxPoint press = view.DocToClientPoint(wxPoint(
        (bar.left + bar.right) / 2 + KelGraphicsTrackView::kOriginX, (bar.top + bar.bottom) / 2 + 27));
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, press, true);
    view.HandleLeftDown(down);
    int offset = 0;
    int direction = 1;
    KelBenchViewFrames(
        state, view,
        [&] {
            offset += 4 * direction;
            if (offset >= 120 || offset <= 0)
                direction = -direction;
            wxMouseEvent move = Mouse(wxEVT_MOTION, press + wxPoint(offset + 8, 0), true);
            view.HandleMouseMove(move);
        },
        [&](wxDC& out, const wxRect& all) {
            view.PaintFrame(out, all);
            // The tooltip shows the dragged time: its own paint is part of the frame.
            if (KelTrackingToolTip* tip = view.GetTrackingTip())
                tip->Update();
        });
    state.counters["tip"] = view.GetTrackingTip() != nullptr && view.GetTrackingTip()->IsShownOnScreen();
    state.counters["outlines"] = static_cast<double>(pane.GetOutlines().size());
    pane.CancelPress();
    view.ReleasePress();
    view.DestroyTrackingTip();
    pane.ClearSelection();
}

void BM_GraphicsRubberBand(benchmark::State& state)
{
    KelGraphicsTrackView& view = *g_fixture->view;
    view.SetZoom(view.GetMaxZoom());
    view.ScrollToPosition(wxPoint(0, 0));
    view.GetTrackPane()->ClearSelection();
    view.FlushBuffer();
    // The press on empty space under the rows at the right; the pointer sweeps to the upper left over
    // the rows and back, 6 pixels at a time, selecting and unselecting the events it passes.
    const wxSize client = view.GetClientSize();
    const wxPoint press(client.x - 40, client.y - 40);
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, press, true);
    view.HandleLeftDown(down);
    if (view.GetTrackPane()->GetPressMode() != KelGraphicsTrackPane::kPressBand) {
        state.SkipWithError("the press did not start a rubber band");
        return;
    }
    int step = 0;
    int direction = 1;
    const int steps = (client.x - 80) / 6;
    KelBenchViewFrames(state, view, [&] {
        step += direction;
        if (step >= steps || step <= 0)
            direction = -direction;
        const wxPoint at(press.x - 6 * step,
                         std::max(30, press.y - 6 * step * (client.y - 60) / (client.x - 80)));
        wxMouseEvent move = Mouse(wxEVT_MOTION, at, true);
        view.HandleMouseMove(move);
    });
    state.counters["items"] = view.GetTrackPane()->GetEventItemCount();
    view.GetTrackPane()->CancelPress();
    view.ReleasePress();
}

BENCHMARK(BM_GraphicsScroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphicsZoomStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphicsDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphicsRubberBand)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return KelRunWxBenchmarks(argc, argv, g_fixture);
}
