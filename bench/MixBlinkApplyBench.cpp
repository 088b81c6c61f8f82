// The "Multiple Events" Blink tab applied to 10,000 text events in 100 blocks through the model's
// attribute edit (the request, a snapshot per block, the page writing every event), against the same
// four setters on every event in one plain undo step, timed side by side on fresh documents in every
// iteration. Counter:
//   ratio: attribute edit / setters; it stays small only while the snapshots and the page's own work
//          cost about what the setters' recording does.

#include "BenchBlockDocument.h"
#include "BenchWxMain.h"

#include "app/base/KelPropertySheetOnTop.h"
#include "app/controls/KelNumEdit.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelUndoScope.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelAttributeSheet.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"
#include "pages/KelEffectForm.h"
#include "pages/KelMixPageBlink.h"

#include <wx/checkbox.h>
#include <wx/frame.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kBlocks = 100;
constexpr int kEventsPerBlock = 100;
// PlainSetters writes these same constants and Applied compares against them, so the typed route
// and the plain route must end with the same blink values.
constexpr std::uint32_t kDisplayTime = 300;
constexpr std::uint32_t kNonDisplayTime = 200;
constexpr std::uint32_t kCount = 5;

struct Document {
    Document()
    {
        KelDataAccessor(root).EnsureGraphicsTrack();
        track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
        for (int b = 0; b < kBlocks; ++b) {
            // Blocks start 100000 apart and last 90000, so they never overlap: block 0 ends at
            // 90000 and block 1 starts at 100000.
            const std::uint32_t start = static_cast<std::uint32_t>(b) * 100000;
            auto* block = new KelGraphicsBlock(&root, track, start, 90000);
            track->InsertEntrySorted(block, false);
            for (int e = 0; e < kEventsPerBlock; ++e) {
                auto* event = new KelTextEvent(&root, block);
                event->SetText("Hello");
                event->SetLifetime(5000);
                // Events start 0 to 9900 into their block; with a lifetime of 5000 the last one
                // ends at 14900, well inside the block.
                event->SetDisplayTime(static_cast<std::uint32_t>(e) * 100, false, nullptr);
                block->InsertEventSorted(event, false, false);
                // One flat list in block order serves as the selection for the attribute edit and
                // as the loop of PlainSetters. It does not own the events.
                events.push_back(event);
            }
        }
    }
    KelDataRoot root;
    KelGraphicsTrack* track = nullptr;
    std::vector<KelEvent*> events;
};

// The Blink tab as the author leaves it: loaded from the selection, "Blink" checked, the three values
// typed, the tab left. The sink hands the page to the model's attribute edit.
class BlinkTabSink : public KelGraphicsEditSink {
public:
    bool EditEvent(KelEvent&, KelWindowRef, KelBlock*, int) override { return false; }
    bool EditBackdropColor(KelBackdropColorEvent&, KelWindowRef, KelTrack*) override { return false; }
    bool ShowMoveDialog(KelWindowRef, KelMoveDialogValues&) override { return false; }
    bool OpenBlockEditor(KelBlock&, KelDocumentHost*) override { return false; }
    bool ShowAttributeSheet(KelWindowRef, const KelAttributeSheetRequest&) override
    {
        // Nothing is shown. The answer is yes only while a page is lent, which is what lets
        // ApplyAttributeSheet use the pointer without a check.
        return page != nullptr;
    }
    void ApplyAttributeSheet(const KelAttributeSheetRequest& request) override
    {
        page->ApplyToEvents(request.events);
    }

    // Borrowed from the running iteration, where the page is a local; set just before the timed
    // edit and cleared right after it.
    KelMixPageBlink* page = nullptr;
};

struct Bench {
    Bench()
    {
        program.registry.SetGraphicsEditSink(&sink);
        owner = new wxFrame(nullptr, wxID_ANY, "bench");
    }
    ~Bench() { owner->Destroy(); }

    // Declared before program, so it is destroyed after it: the registry inside program keeps a
    // pointer to this sink.
    BlinkTabSink sink;
    BenchBlockProgram program;
    wxFrame* owner = nullptr;
};

Bench* g_bench = nullptr;

void Type(KelPropertyPage& page, int id, std::uint32_t value)
{
    // The id must belong to a KelNumEdit that already exists, since the result of the cast is used
    // directly.
    dynamic_cast<KelNumEdit*>(page.FindControl(id))->SetValue(wxString::Format("%u", value));
}

void PlainSetters(Document& doc)
{
    // The scope closes when the function returns, so finishing the undo step is part of the
    // baseline time, along with the 40,000 setter calls.
    KelUndoScope step(doc.root, 25028);
    for (KelEvent* event : doc.events) {
        auto* object = dynamic_cast<KelDisplayObject*>(event);
        object->SetBlinkDesignation(1);
        object->SetBlinkDisplayTime(kDisplayTime);
        object->SetBlinkNonDisplayTime(kNonDisplayTime);
        object->SetBlinkCount(kCount);
    }
}

bool Applied(const Document& doc)
{
    for (const KelEvent* event : doc.events) {
        const auto* object = dynamic_cast<const KelDisplayObject*>(event);
        if (object->GetBlinkDesignation() != 1 || object->GetBlinkDisplayTime() != kDisplayTime ||
            object->GetBlinkCount() != kCount) {
            return false;
        }
    }
    // Exactly one undo group must exist, so building the document may leave none behind and the
    // edit must not split into one step per block.
    return doc.root.GetGroupCount(1) == 1;
}

void MixBlinkApply(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double stepSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Both documents are new each time: a reused one would already hold the values and a
        // second undo group, and Applied would prove nothing.
        auto target = std::make_unique<Document>();
        auto plain = std::make_unique<Document>();
        KelMixPageBlink page;
        KelAccessGuard lent(&page, target->track);
        page.LoadFromEvents(target->events, &target->root, target->track);
        page.SetLifetimeLimit(5000);
        auto sheet = std::make_unique<KelPropertySheetOnTop>(g_bench->owner, "Multiple Events");
        sheet->AddPage(&page);
        // The controls are looked up by id below, so the pages are built first; leaving the tab
        // comes last, once all values are typed.
        sheet->BuildPages();
        auto* check = dynamic_cast<wxCheckBox*>(page.FindControl(kKelEffectCheckId));
        check->Set3StateValue(wxCHK_CHECKED);
        Type(page, 1080, kDisplayTime);
        Type(page, 1081, kNonDisplayTime);
        Type(page, 1082, kCount);
        page.OnKillActive();
        g_bench->sink.page = &page;
        state.ResumeTiming();

        const auto t0 = Clock::now();
        KelGraphicsEventOperator(*target->track, nullptr).EditAttributes(nullptr, target->events, {});
        const auto t1 = Clock::now();
        PlainSetters(*plain);
        const auto t2 = Clock::now();

        state.PauseTiming();
        // Cleared before the check, so that leaving the loop early does not keep a pointer to a
        // page that is gone.
        g_bench->sink.page = nullptr;
        if (!Applied(*target) || !Applied(*plain)) {
            state.SkipWithError("the edit did not write every event in one step");
            break;
        }
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
        // The sheet goes while its page still exists, and both documents are torn down with the
        // library's timer paused.
        sheet.reset();
        target.reset();
        plain.reset();
        state.ResumeTiming();
    }
    // A ratio of sums, not a mean of ratios: 30 against 10 and then 50 against 30 gives 80 / 40 =
    // 2.
    state.counters["ratio"] = stepSeconds / baselineSeconds;
}

// The count is fixed because the untimed setup dominates: five iterations already build ten
// documents, 100,000 events.
BENCHMARK(MixBlinkApply)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return KelRunWxBenchmarks(argc, argv, g_bench);
}
