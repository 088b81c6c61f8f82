// The chart's editing of XV and audio events by synthesised mouse and keys, checking the document after
// each step and after Undo.
#include "SoundViewsFixture.h"

#include "app/commands/KelCommandIds.h"
#include "app/drawing/KelPainter.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreChartRows.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/KelXvScript.h"
#include "sound/score/KelScoreViewHost.h"
#include "sound/KelXvScriptHost.h"
#include "tests/support/KelMemoryClipboard.h"
#include "tests/support/KelTestRegistry.h"

#include <wx/uiaction.h>

namespace {

constexpr int kZoom = 4; // ms per pixel
constexpr int kMargin = 25;
constexpr int kBandTop = 24; // below the settings band of a score track numbered 6

// The sheets answer as told and record what they were opened with.
class SheetStandIn : public KelScoreViewHost {
public:
    SheetStandIn() { m_registry->SetScoreViewHost(this); }
    bool ShowXvSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& out) override
    {
        opened.push_back({'x', context.time, context.channel});
        out = choice;
        if (out.time == 0) {
            out.time = context.time;
        }
        if (out.channel == -1) {
            out.channel = context.channel;
        }
        return ok;
    }
    bool ShowWaveSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& out) override
    {
        opened.push_back({'w', context.time, context.channel});
        out = choice;
        out.time = context.time;
        out.channel = context.channel;
        return ok;
    }
    int GetChartMode() const override { return 0; }
    int GetChartTimeMode() const override { return 1; }
    std::uint32_t GetCursorTime() const override { return 0; }
    void RestartNewEventTimer() override {}
    void UpdateMixerWindow() override {}
    void RepaintLowerPanes() override {}

    struct Opened {
        char kind;
        std::uint32_t time;
        int channel;
    };
    bool ok = true;
    KelScoreSheetChoice choice;
    std::vector<Opened> opened;

private:
    KelRegistryOverlay m_registry;
};

// Every script plays for 200 ms.
class PlayingXvHost : public KelXvScriptHost {
public:
    PlayingXvHost() { m_registry->SetXvScriptHost(this); }
    bool IsLibraryReady() const override { return true; }
    std::int32_t CountScript(XvsScriptRecord&) override { return 200; }

private:
    KelRegistryOverlay m_registry;
};

// Installed before the fixture's data root, which keeps the registry it was made under.
struct ClipboardRegistry {
    ClipboardRegistry() { registry->SetClipboard(&clipboard); }
    KelRegistryOverlay registry;
    KelMemoryClipboard clipboard;
};

class ChartEditingTest : public ClipboardRegistry, public SoundViewsTest {
protected:
    void SetUp() override
    {
        SoundViewsTest::SetUp();
        KelContentsInfoOf(root).contentsType = 52;
        // The events of a track numbered 6 are the chart's items only within the loop range.
        SetPlayRange(root, 0, 1000);
        std::vector<std::uint8_t> wave(3 + 3200, 0x80);
        wave[0] = 0x01;
        wave[1] = 0x1F;
        wave[2] = 0x40;
        auto item = std::make_unique<KelAudioWave>();
        item->SetData(wave.data(), wave.size());
        KelAudioWaveTableOf(root).SetAt(0, std::move(item));
        KelAudioWaveTableOf(root).AddAudioChannel(2);
        auto script = std::make_unique<KelXvScript>();
        script->SetBytes("XV#Jab");
        KelXvEventTableOf(root).SetAt(1, std::move(script));
    }

    // Channel 2 plays audio (bank 125) with wave notes at 400 and 800 ms; channel 3 holds an XV event at
    // 1200 ms; channel 5 normal notes at 400 ms. Every event lasts 64 ms.
    KelScoreTrack* AddEditableScore()
    {
        const Bytes seq = {0x00, 0xB2, 0x00, 125, 0x00, 0xC2, 0x00,  // channel 2 to audio
                           100,  0x82, 0x00, 0x10,                    // wave note at 400
                           0x00, 0x85, 0x40, 0x10,                    // a normal note at 400
                           100,  0x82, 0x00, 0x10,                    // wave note at 800
                           100,  0xD3, 0x01};                         // XV slot 1 at 1200
        score = AddScore(6, seq);
        for (KelTrackItem* i : score->GetItems()) {
            if (auto* e = KelAsScoreEvent(i); e != nullptr && e->GetType() == KelScoreEvent::kNote && e->GetChannel() == 2) {
                e->SetWaveNote(true);
            }
        }
        Attach();
        chart->SetZoom(kZoom, true);
        return score;
    }
    // The client point inside the row of a channel at a time.
    static wxPoint At(int channel, int ms) { return wxPoint(kMargin + ms / kZoom + 1, kBandTop + channel * 24 + 12); }
    std::vector<std::uint32_t> Times(int channel, bool xv = false) const
    {
        std::vector<std::uint32_t> out;
        for (KelTrackItem* i : score->GetItems()) {
            const auto* e = KelAsScoreEvent(i);
            if (e != nullptr && e->GetChannel() == channel &&
                (xv ? e->GetType() == KelScoreEvent::kXvEvent : (e->GetType() == KelScoreEvent::kNote))) {
                out.push_back(e->GetTime());
            }
        }
        return out;
    }
    void Mouse(wxEventType type, const wxPoint& client, bool ctrl = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(client);
        event.m_leftDown = type != wxEVT_LEFT_UP;
        event.m_controlDown = ctrl;
        event.SetEventObject(chart);
        chart->GetEventHandler()->ProcessEvent(event);
    }
    void Drag(const wxPoint& from, const wxPoint& to, bool ctrl = false)
    {
        Mouse(wxEVT_LEFT_DOWN, from, ctrl);
        Mouse(wxEVT_MOTION, wxPoint((from.x + to.x) / 2, from.y), ctrl);
        Mouse(wxEVT_MOTION, to, ctrl);
        Mouse(wxEVT_LEFT_UP, to, ctrl);
    }
    void Key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(chart);
        chart->GetEventHandler()->ProcessEvent(event);
    }
    int UndoSteps()
    {
        int steps = 0;
        while (root.HasGroups(kKelUndoStack) && steps < 10) {
            root.Undo();
            ++steps;
        }
        return steps;
    }
    void Paint()
    {
        chart->Refresh();
        chart->Update();
        wxTheApp->ProcessPendingEvents();
    }

    PlayingXvHost xvHost;
    KelScoreTrack* score = nullptr;
};

TEST_F(ChartEditingTest, APressOnAnAudioEventStartsTheDragAndADeadZoneDropChangesNothing)
{
    AddEditableScore();
    Mouse(wxEVT_LEFT_DOWN, At(2, 400));
    ASSERT_TRUE(chart->IsDraggingEvents());
    ASSERT_EQ(chart->GetDragOutlines().size(), 1u);
    EXPECT_EQ(chart->GetTooltipText(), "400 msec");
    Mouse(wxEVT_MOTION, At(2, 400) + wxPoint(12, 0));
    EXPECT_EQ(chart->GetDropTime(), 400) << "inside the 12 px the events stay";
    Mouse(wxEVT_LEFT_UP, At(2, 400) + wxPoint(12, 0));
    EXPECT_FALSE(chart->IsDraggingEvents());
    EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{400, 800}));
    EXPECT_FALSE(root.HasGroups(kKelUndoStack));
    EXPECT_EQ(chart->GetPlayCursorTime(), 0) << "a press on an event is no plain click";

    // A press on the normal note of channel 5 hits nothing: a plain click.
    Mouse(wxEVT_LEFT_DOWN, At(5, 400));
    EXPECT_FALSE(chart->IsDraggingEvents());
    Mouse(wxEVT_LEFT_UP, At(5, 400));
    EXPECT_NEAR(chart->GetPlayCursorTime(), 400, kZoom);
}

TEST_F(ChartEditingTest, ADragMovesTheSelectionByTheDropInOneUndoStep)
{
    AddEditableScore();
    // Select the XV event too (Ctrl adds), then drag the wave note at 400 by +50 px (200 ms).
    Mouse(wxEVT_LEFT_DOWN, At(3, 1200), true);
    Mouse(wxEVT_LEFT_UP, At(3, 1200), true);
    Mouse(wxEVT_LEFT_DOWN, At(2, 400));
    Mouse(wxEVT_LEFT_UP, At(2, 400));
    Mouse(wxEVT_LEFT_DOWN, At(3, 1200), true);
    Mouse(wxEVT_LEFT_UP, At(3, 1200), true);
    Drag(At(2, 400), At(2, 600));
    EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{600, 800}));
    EXPECT_EQ(Times(3, true), (std::vector<std::uint32_t>{1400}));
    Paint();
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{400, 800}));
    EXPECT_EQ(Times(3, true), (std::vector<std::uint32_t>{1200}));
    Paint();
}

TEST_F(ChartEditingTest, OutlinesStopAtTimeZeroAndCtrlDuplicates)
{
    AddEditableScore();
    Mouse(wxEVT_LEFT_DOWN, At(2, 400));
    Mouse(wxEVT_MOTION, At(2, 400) - wxPoint(300, 0));
    EXPECT_EQ(chart->GetDropTime(), 0);
    EXPECT_EQ(chart->GetDragOutlines().front().GetLeft(), kMargin - 1) << "the outline stops at time 0";
    Key(WXK_DELETE);
    EXPECT_EQ(Times(2).size(), 2u) << "keys do nothing during a drag";
    Key(WXK_ESCAPE);
    EXPECT_FALSE(chart->IsDraggingEvents());
    Mouse(wxEVT_LEFT_UP, At(2, 100));
    EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{400, 800})) << "Esc ends the drag with nothing changed";
    EXPECT_FALSE(root.HasGroups(kKelUndoStack));

    // The note at 400 is still selected: both go, 800 ms later, and the originals stay; what the
    // author copied before stays on the clipboard.
    clipboard.text = "copied before";
    clipboard.hasText = true;
    Drag(At(2, 800), At(2, 1600), true);
    EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{400, 800, 1200, 1600}));
    EXPECT_TRUE(clipboard.hasText);
    EXPECT_FALSE(clipboard.hasEventData);
    EXPECT_EQ(clipboard.emptied, 0);
    root.Undo();
    EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{400, 800}));
}

TEST_F(ChartEditingTest, ArrowsNudgeByTheTickAndDeleteAndDDelete)
{
    AddEditableScore();
    Mouse(wxEVT_LEFT_DOWN, At(2, 400));
    Mouse(wxEVT_LEFT_UP, At(2, 400));
    const std::uint32_t tick = static_cast<std::uint32_t>(score->GetGateTimeBase());
    ASSERT_GT(tick, 0u);
    Key(WXK_RIGHT);
    Key(WXK_RIGHT);
    Key(WXK_LEFT);
    EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{400 + tick, 800}));
    EXPECT_EQ(UndoSteps(), 3) << "one step each";
    EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{400, 800}));

    for (int key : {static_cast<int>(WXK_DELETE), static_cast<int>('D')}) {
        SCOPED_TRACE(key);
        Mouse(wxEVT_LEFT_DOWN, At(2, 800));
        Mouse(wxEVT_LEFT_UP, At(2, 800));
        Key(key);
        EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{400}));
        Paint(); // the rows no longer show the event that went
        root.Undo();
        EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{400, 800}));
        score->RefreshRowItems();
        Paint();
    }
}

TEST_F(ChartEditingTest, TheSelectionOutlivesARebuildOfTheRows)
{
    AddEditableScore();
    Mouse(wxEVT_LEFT_DOWN, At(2, 800));
    Mouse(wxEVT_LEFT_UP, At(2, 800));
    ASSERT_NE(score->FindFirstAudioEvent(), nullptr);
    // The time mode builds every row anew.
    chart->SetTimeMode(KelTimeScale::kMsMode);
    score->SetChartMode(0);
    ASSERT_NE(score->GetSelectedRow(), nullptr);
    EXPECT_EQ(score->GetSelectedRow()->GetChannel(), 2);
    ASSERT_NE(score->FindFirstAudioEvent(), nullptr);
    EXPECT_EQ(score->FindFirstAudioEvent()->GetTime(), 800u);
    Key(WXK_DELETE);
    EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{400}));
    Paint();
}

TEST_F(ChartEditingTest, CopyPasteAndTheirRules)
{
    AddEditableScore();
    Mouse(wxEVT_LEFT_DOWN, At(2, 400));
    Mouse(wxEVT_LEFT_UP, At(2, 400));
    EXPECT_TRUE(chart->IsEditCommandEnabled(kCmdEditCopy));
    EXPECT_TRUE(chart->IsEditCommandEnabled(kCmdEventAttribute));
    EXPECT_FALSE(chart->IsEditCommandEnabled(kCmdEditPaste)) << "a selected event stops Paste";
    chart->RunEditCommand(kCmdEditCut);
    EXPECT_EQ(Times(2), (std::vector<std::uint32_t>{800}));
    // A press on an empty place of channel 2 keeps the row and clears the selection.
    Mouse(wxEVT_LEFT_DOWN, At(2, 2000));
    Mouse(wxEVT_LEFT_UP, At(2, 2000));
    EXPECT_FALSE(chart->IsEditCommandEnabled(kCmdEditCopy));
    ASSERT_TRUE(chart->IsEditCommandEnabled(kCmdEditPaste));
    const int before = score->GetItemCount();
    chart->RunEditCommand(kCmdEditPaste);
    EXPECT_EQ(score->GetItemCount(), before + 1);
    // The XV row is no place for audio events while two rows could not take them.
    Mouse(wxEVT_LEFT_DOWN, At(5, 2000));
    Mouse(wxEVT_LEFT_UP, At(5, 2000));
    EXPECT_FALSE(chart->IsEditCommandEnabled(kCmdEditPaste)) << "channel 5 holds normal notes";
}

TEST_F(ChartEditingTest, DoubleClickAndNewEventsOpenTheirPages)
{
    SheetStandIn sheets;
    AddEditableScore();
    ASSERT_TRUE(score->SetStartDelay(100));
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    dclick.SetPosition(At(3, 2000));
    dclick.SetEventObject(chart);
    chart->GetEventHandler()->ProcessEvent(dclick);
    ASSERT_EQ(sheets.opened.size(), 1u);
    EXPECT_EQ(sheets.opened[0].kind, 'x');
    EXPECT_NEAR(sheets.opened[0].time, 2000, kZoom);
    EXPECT_EQ(Times(3, true).size(), 2u) << "OK inserts the new event";
    EXPECT_EQ(UndoSteps(), 1);

    dclick.SetPosition(At(5, 2000));
    chart->GetEventHandler()->ProcessEvent(dclick);
    EXPECT_EQ(sheets.opened.size(), 1u) << "a channel of normal notes opens nothing";

    // New XV event at the play cursor, raised to the start delay; Cancel leaves nothing.
    chart->SetPlayCursorTime(40);
    sheets.ok = false;
    chart->RunEditCommand(kCmdNewXv);
    ASSERT_EQ(sheets.opened.size(), 2u);
    EXPECT_EQ(sheets.opened[1].time, 100u);
    EXPECT_EQ(Times(3, true).size(), 1u);
    EXPECT_FALSE(root.HasGroups(kKelUndoStack));
    sheets.ok = true;
    chart->SetPlayCursorTime(3000);
    chart->RunEditCommand(kCmdNewAudio);
    ASSERT_EQ(sheets.opened.size(), 3u);
    EXPECT_EQ(sheets.opened[2].kind, 'w');
    EXPECT_EQ(sheets.opened[2].time, 3000u);
    EXPECT_EQ(UndoSteps(), 1);
}

// What the view shows now against the whole client area drawn afresh through the toolkit's own calls
// (how the device drew before it had the painter); the view is left to be drawn afresh by the painter.
void ExpectTheToolkitsPixels(KelScrollView& view, const char* name)
{
    const wxImage painted = Shown(view);
    KelPainter::UseToolkitCalls(true);
    view.Refresh();
    const wxImage toolkit = Shown(view);
    KelPainter::UseToolkitCalls(false);
    view.Refresh();
    ASSERT_EQ(painted.GetSize(), toolkit.GetSize());
    int differing = 0;
    wxPoint first(-1, -1);
    const unsigned char* a = painted.GetData();
    const unsigned char* b = toolkit.GetData();
    for (int i = 0; i < painted.GetWidth() * painted.GetHeight(); ++i) {
        if (a[3 * i] != b[3 * i] || a[3 * i + 1] != b[3 * i + 1] || a[3 * i + 2] != b[3 * i + 2]) {
            if (differing++ == 0) {
                first = wxPoint(i % painted.GetWidth(), i / painted.GetWidth());
            }
        }
    }
    EXPECT_EQ(differing, 0) << name << ", first at " << first.x << "," << first.y;
}

// The chart and its pane drawn through cairo against the same drawing through the toolkit's own calls:
// rulers, length bars, spans, XV and wave bars with their labels, a selected event and track, header
// cells and the settings band, also after scrolls that turn the buffer's rings.
TEST_F(ChartEditingTest, ThePainterGivesTheToolkitsPixelsInTheChartAndItsPane)
{
    AddMaster();
    AddEditableScore();
    Mouse(wxEVT_LEFT_DOWN, At(2, 400));
    Mouse(wxEVT_LEFT_UP, At(2, 400));
    for (const wxSize step : {wxSize(0, 0), wxSize(37, 0), wxSize(0, 29), wxSize(-23, 51)}) {
        SCOPED_TRACE(testing::Message() << step.x << "," << step.y);
        chart->OnScrollBy(step, true);
        ExpectTheToolkitsPixels(*chart, "chart");
        ExpectTheToolkitsPixels(*info, "pane");
    }
}

// A scroll draws only the strip it exposes, the ruler ticks and frames written into the buffer's memory:
// by a little and by a page, down, up and sideways, the chart and its pane then show what the whole
// client area drawn afresh shows.
TEST_F(ChartEditingTest, AScrolledStripGivesThePixelsOfTheWholeViewDrawnAfresh)
{
    AddMaster();
    AddEditableScore();
    Mouse(wxEVT_LEFT_DOWN, At(2, 400));
    Mouse(wxEVT_LEFT_UP, At(2, 400));
    info->SetSize(0, 0, 200, 170);
    chart->SetSize(200, 0, 600, 170);
    const wxSize client = chart->GetClientSize();
    const int page = client.y - KelChartView::kRowScrollHeight;
    const wxSize steps[] = {
        {0, page}, {0, 24}, {40, 0}, {client.x - 40, 0}, {-37, -page}, {0, -24}, {-(client.x - 40), 7}};
    for (const wxSize step : steps) {
        SCOPED_TRACE(testing::Message() << step.x << "," << step.y);
        Shown(*chart);
        Shown(*info);
        const wxPoint before = chart->GetScrollPosition();
        chart->OnScrollBy(step, true);
        ASSERT_NE(chart->GetScrollPosition(), before);
        ExpectTheToolkitsPixels(*chart, "chart");
        ExpectTheToolkitsPixels(*info, "pane");
    }
}

} // namespace
