// One idle pass of the graphics track view's update handlers: the toolkit's idle event, then whether each
// of the view's commands is enabled and checked, as the menus, bars and accelerators ask. The step is a
// view with 2,000 of its 3,000 events selected and 1,000 events on the clipboard; the baseline the same
// pass over a view of the same document shape with nothing selected and an empty clipboard. "ratio" is
// step / baseline (goal: at most 2).
//
//   xvfb-run -a build/release/bench/bench_graphics_commands
#include "BenchVersus.h"
#include "GfxTestObjects.h"
#include "app/commands/KelCommandIds.h"

#include "content/info/KelContentsInfoPart.h"
#include "core/KelModelClipboard.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "tests/support/KelTestRegistry.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/graphics/pane/KelGraphicsCommandRules.h"

#include "BenchWxMain.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>

#include <memory>
#include <span>
#include <vector>

namespace {

// The model's clipboard with event data, or empty.
class HeldClipboard : public KelModelClipboard {
public:
    std::uint32_t GetAvailableFormats() const override { return held.empty() ? 0 : kEvent; }
    bool ReadEventData(std::vector<std::uint8_t>& out) const override
    {
        out = held;
        return !out.empty();
    }
    bool WriteEventData(std::span<const std::uint8_t> data) override
    {
        held.assign(data.begin(), data.end());
        return true;
    }
    bool ReadText(std::string& out) const override
    {
        out.clear();
        return false;
    }
    bool Empty() override
    {
        held.clear();
        return true;
    }
    std::vector<std::uint8_t> held;
};

// The view's update handlers as one idle pass runs them; the count of enabled and checked commands.
int IdlePass(KelGraphicsTrackView& view, const std::vector<int>& commands)
{
    wxIdleEvent idle;
    idle.SetEventObject(&view);
    view.ProcessWindowEvent(idle);
    int answers = 0;
    for (int id : commands)
        answers += view.IsViewCommandEnabled(id) + view.IsViewCommandChecked(id);
    return answers;
}

// 500 blocks of six texts, shown in a view of its own.
struct ViewOverDocument {
    ViewOverDocument()
    {
        KelBlock* block = doc.block;
        for (int b = 0; b < 500; ++b) {
            if (b > 0) {
                block = new KelGraphicsBlock(&doc.root, doc.track, b * 4000u, 3000);
                doc.track->AddEntryTail(block, false);
            }
            for (int e = 0; e < 6; ++e) {
                auto* event = new StandInEvent(&doc.root, block, 0x40002);
                event->SetDisplayTime(e * 400u, false, nullptr);
                event->SetLifetime(300);
                event->m_description = "Event text";
                block->InsertEventSorted(event, false, true);
                events.push_back(event);
            }
        }
        doc.track->SetSelected(true);
        frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(1100, 800));
        view = new KelGraphicsTrackView(frame, wxID_ANY);
        frame->Show();
        view->InitialUpdate(&doc.root);
    }
    ~ViewOverDocument() { frame->Destroy(); }

    GfxDocumentFixture doc;
    std::vector<KelEvent*> events;
    wxFrame* frame = nullptr;
    KelGraphicsTrackView* view = nullptr;
};

struct Fixture {
    Fixture()
    {
        // The first 2,000 events selected, with their blocks' rows, as clicks leave them.
        for (std::size_t i = 0; i < 2000; ++i) {
            selected.events[i]->SetSelected(true);
            selected.events[i]->GetParent()->SetSelected(true);
        }
        selected.view->UpdateLayout();
        const std::vector<KelEvent*> copied(selected.events.begin(), selected.events.begin() + 1000);
        clipboard.held = KelGraphicsEventOperator(*selected.doc.track, nullptr).CopyEventsToGlobal(copied);
        for (int id = 1; id < 65536; ++id) {
            if (KelIsGraphicsCommand(id))
                commands.push_back(id);
        }
        // Each view reads the clipboard's facts once, as after a change of the clipboard; the passes
        // then run on them.
        top->SetClipboard(&empty);
        IdlePass(*plain.view, commands);
        top->SetClipboard(&clipboard);
        IdlePass(*selected.view, commands);
    }

    // The records a graphics track reaches through its data root.
    KelTestRegistry registry{&KelRegisterTerminalConfigParts, &KelRegisterContentsInfoPart};
    HeldClipboard clipboard;
    HeldClipboard empty;
    ViewOverDocument selected;
    ViewOverDocument plain;
    // Over the documents' own registrations: where the clipboard is set.
    KelRegistryOverlay top;
    std::vector<int> commands;
};

Fixture* g_fixture = nullptr;

void BM_IdlePassSelectedAndClipboardVersusEmpty(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    // The step's view sees its selection and the clipboard's events; the baseline's neither.
    IdlePass(*f.selected.view, f.commands);
    IdlePass(*f.plain.view, f.commands);
    if (!f.selected.view->IsViewCommandEnabled(kCmdEditDelete) ||
        !f.selected.view->IsViewCommandEnabled(kCmdEditPaste) ||
        f.plain.view->IsViewCommandEnabled(kCmdEditDelete) ||
        f.plain.view->IsViewCommandEnabled(kCmdEditPaste)) {
        state.SkipWithError("the views do not show what they were given");
        return;
    }
    int answers = 0;
    BenchVersus(
        state, [&] { answers += IdlePass(*f.plain.view, f.commands); },
        [&] {
            answers += IdlePass(*f.selected.view, f.commands);
            return true;
        },
        "the pass failed");
    benchmark::DoNotOptimize(answers);
}

BENCHMARK(BM_IdlePassSelectedAndClipboardVersusEmpty)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return KelRunWxBenchmarks(argc, argv, g_fixture);
}
