// The track chart and its information pane over a score track of 32 channels with 2,000 notes and 300
// XV and audio events, an audio track and a master track, each frame timed beside a plain blit of the
// client size (BenchViewFrames.h). A scrolling frame moves the chart 40 pixels sideways, a row or a page
// down (the graphics view would follow through the frame), draws the exposed strip and shows the client
// area with the play cursor over it. The information pane's frame follows the chart a row down. A drag
// frame moves the outlines of all 300 selected XV and audio events 40 pixels along the time line.
//
//   xvfb-run -a build/release/bench/bench_track_chart
#include "BenchViewFrames.h"
#include "BenchWxMain.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentHost.h"
#include "core/KelModelRegistry.h"
#include "sound/KelScoreChartRows.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/KelXvScript.h"
#include "sound/KelXvScriptHost.h"
#include "sound/KelAudioTrack.h"
#include "sound/KelMasterTrack.h"
#include "sound/KelScoreEvent.h"
#include "sound/score/KelScoreTrack.h"
#include "views/sound/KelTrackChartInfoView.h"
#include "views/sound/KelTrackChartView.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class BenchDocument : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint&) override {}
    void SetModifiedFlag(bool) override {}
};

class BenchRoot : public KelDataRoot {
public:
    BenchRoot() { SetDocument(&document); }
    BenchDocument document;
};

void Append32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

Bytes Sub(const char (&id)[5], const Bytes& body)
{
    Bytes out(id, id + 4);
    Append32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Format 3: 32 channels; a note is a status (0x0n for channels 0-15, 0x8n for 16-31), a key and a gate.
Bytes ScoreChunk()
{
    Bytes seq;
    for (int i = 0; i < 2000; ++i) {
        const int channel = i % 32;
        seq.push_back(0x05);
        seq.push_back(static_cast<std::uint8_t>((channel >= 16 ? 0x80 : 0x00) | (channel & 0x0F)));
        seq.push_back(static_cast<std::uint8_t>(0x30 + i % 24));
        seq.push_back(0x20);
    }
    seq.insert(seq.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes body = {3, 0, 2, 2};
    body.insert(body.end(), static_cast<std::size_t>(KelScoreTrack::StatusByteCount(3)), 0);
    const Bytes mtsq = Sub("Mtsq", seq);
    body.insert(body.end(), mtsq.begin(), mtsq.end());
    Bytes chunk = {'M', 'T', 'R', 7};
    Append32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

// The document's XV and audio tables and its contents information, and every script playing for 150 ms, so the XV events have their bars.
class PlayingXvHost : public KelXvScriptHost {
public:
    bool IsLibraryReady() const override { return true; }
    std::int32_t CountScript(XvsScriptRecord&) override { return 150; }
};

struct XvHostInstalled {
    XvHostInstalled()
    {
        KelRegisterSoundParts(registry);
        KelRegisterContentsInfoPart(registry);
        registry.SetXvScriptHost(&host);
        scope.emplace(registry);
    }
    PlayingXvHost host;
    KelModelRegistry registry{KelCurrentModelRegistry()};
    std::optional<KelModelRegistryScope> scope;
};

struct Fixture {
    Fixture()
    {
        KelContentsInfoOf(root).contentsType = 57; // a track numbered 7 then takes XV and audio events
        // A loop range over all of it: the score track's XV and audio events are items of their own.
        auto range = std::make_unique<KelChunkBuffer>();
        range->SetType(1);
        range->GetBytes().WriteU32BE(0).WriteU32BE(0).WriteU32BE(20000);
        KelContentsInfoOf(root).dataItems.push_back(std::move(range));
        for (int slot = 0; slot < 16; ++slot) {
            auto script = std::make_unique<KelXvScript>();
            script->SetBytes("XV#Jabc");
            KelXvEventTableOf(root).SetAt(slot, std::move(script));
        }
        auto score = std::make_unique<KelScoreTrack>(&root);
        score->SetTrackNumber(7);
        score->SetTrackData(ScoreChunk());
        for (int i = 0; i < 300; ++i) {
            auto* event = new KelScoreEvent(3, i % 2 == 0 ? KelScoreEvent::kXvEvent : KelScoreEvent::kNote);
            const std::uint32_t time = static_cast<std::uint32_t>(i) * 180u;
            const bool made = i % 2 == 0 ? event->SetXvEvent(time, 0, 20 + i % 8, i % 16, false)
                                         : event->SetAudioNote(time, 150, 24 + i % 8, i % 16, 4, -1, false);
            if (made) {
                score->InsertItemSorted(event, false);
            } else {
                delete event;
            }
        }
        score->SetViewMode(0, 1);
        root.AddTrackTail(score.release(), false);

        auto* audio = new KelAudioTrack(&root);
        root.AddTrackTail(audio, false);
        auto* master = new KelMasterTrack(&root);
        Bytes masterBody = {0, 0, 0, 0};
        Bytes mssq;
        for (int i = 0; i < 200; ++i) {
            mssq.insert(mssq.end(), {0x40, 0xB9, 0x03});
        }
        const Bytes sub = Sub("Mssq", mssq);
        masterBody.insert(masterBody.end(), sub.begin(), sub.end());
        master->SetTrackData(masterBody);
        root.AddTrackTail(master, false);
        master->SetViewMode(0, 1);
        audio->SetViewMode(0, 1);

        frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(1200, 800));
        info = new KelTrackChartInfoView(frame, wxID_ANY);
        chart = new KelTrackChartView(frame, wxID_ANY);
        info->SetSize(0, 0, 200, 700);
        chart->SetSize(200, 0, 1000, 700);
        chart->SetInfoView(info);
        info->SetChartView(chart);
        frame->Show();
        chart->SetDataRoot(&root);
        info->SetDataRoot(&root);
        chart->OnInitialUpdate();
        info->OnInitialUpdate();
        chart->SetZoom(10, true);
        chart->FlushBuffer();
        info->FlushBuffer();
    }
    ~Fixture() { frame->Destroy(); }

    XvHostInstalled xvHost;
    BenchRoot root;
    wxFrame* frame = nullptr;
    KelTrackChartInfoView* info = nullptr;
    KelTrackChartView* chart = nullptr;
};

Fixture* g_fixture = nullptr;

// The chart scrolls by the step, back the other way where it cannot go on (or past 20,000 pixels), its
// play cursor moving on as it plays.
void ChartScroll(benchmark::State& state, wxSize step)
{
    KelTrackChartView& chart = *g_fixture->chart;
    chart.ScrollToPosition(wxPoint(0, 0));
    int direction = 1;
    KelBenchViewFrames(state, chart, [&] {
        const wxPoint before = chart.GetScrollPosition();
        chart.OnScrollBy(wxSize(step.x * direction, step.y * direction), true);
        if (chart.GetScrollPosition() == before || chart.GetScrollPosition().x > 20000) {
            direction = -direction;
            chart.OnScrollBy(wxSize(step.x * direction, step.y * direction), true);
        }
        chart.MovePlayCursor(chart.GetPlayCursorTime() + 10);
    });
}

void BM_TrackChartScroll(benchmark::State& state)
{
    ChartScroll(state, wxSize(40, 0));
}
void BM_TrackChartScrollRows(benchmark::State& state)
{
    ChartScroll(state, wxSize(0, KelChartView::kRowScrollHeight));
}
void BM_TrackChartScrollPage(benchmark::State& state)
{
    ChartScroll(state, wxSize(0, g_fixture->chart->GetClientSize().y - KelChartView::kRowScrollHeight));
}

// The information pane follows the chart a row at a time.
void BM_TrackChartInfoScroll(benchmark::State& state)
{
    KelTrackChartView& chart = *g_fixture->chart;
    KelTrackChartInfoView& info = *g_fixture->info;
    chart.ScrollToPosition(wxPoint(0, 0));
    int direction = 1;
    KelBenchViewFrames(state, info, [&] {
        const int before = chart.GetScrollPosition().y;
        chart.OnScrollBy(wxSize(0, 24 * direction), true);
        if (chart.GetScrollPosition().y == before) {
            direction = -direction;
            chart.OnScrollBy(wxSize(0, 24 * direction), true);
        }
    });
}

// All 300 XV and audio events selected and dragged by the first one, 40 pixels a frame and back.
void BM_TrackChartDrag(benchmark::State& state)
{
    KelTrackChartView& chart = *g_fixture->chart;
    chart.ScrollToPosition(wxPoint(0, 0));
    auto& score = static_cast<KelScoreTrack&>(*g_fixture->root.GetTrack(0));
    int selected = 0;
    KelScoreChartItem* first = nullptr;
    int firstRowTop = 0;
    for (KelScoreBarRow* lane : score.BarRows()) {
        for (KelScoreChartItem& item : lane->GetItems()) {
            if (item.IsAudioItem()) {
                item.SetSelected(true);
                ++selected;
                if (first == nullptr || item.GetStart() < first->GetStart()) {
                    first = &item;
                    firstRowTop = lane->GetTop();
                }
            }
        }
    }
    if (first == nullptr) {
        state.SkipWithError("no XV or audio item");
        return;
    }
    const int y = chart.GetTrackTop(&score) + firstRowTop + 12;
    const int x = KelChartView::kDefaultLeftMargin + chart.KelTimeScale::TimeToPixel(first->GetStart()) + 1;
    if (!chart.BeginEventDrag(0, wxPoint(x, y), score)) {
        state.SkipWithError("the drag did not start");
        return;
    }
    int offset = 0;
    int direction = 1;
    KelBenchViewFrames(state, chart, [&] {
        offset += 40 * direction;
        if (offset >= 400 || offset <= 0) {
            direction = -direction;
        }
        chart.DragEvents(wxPoint(x + offset, y));
    }, [&chart](wxDC& out, const wxRect&) {
        // What the toolkit's paint of the areas the move invalidated shows.
        chart.PaintRegion(out, chart.TakeAreasToShow());
    });
    state.counters["outlines"] = static_cast<double>(chart.GetDragOutlines().size());
    state.counters["selected"] = selected;
    chart.CancelEventDrag();
}

BENCHMARK(BM_TrackChartScroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrackChartScrollRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrackChartScrollPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrackChartInfoScroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrackChartDrag)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return KelRunWxBenchmarks(argc, argv, g_fixture);
}
