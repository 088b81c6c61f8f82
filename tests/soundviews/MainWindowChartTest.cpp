// The track chart in the main window over a document of the document manager: a score track numbered 6,
// an audio-less master track and the graphics view above, used by mouse as a user uses them.
#include "ScoreTestSupport.h"

#include "app/base/KelAssertFilter.h"
#include "app/base/KelMessageBox.h"
#include "app/document/KelDocument.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/mainframe/KelTrackChartPaneSlot.h"
#include "app/settings/KelAppSettings.h"
#include "app/commands/KelCommandIds.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "content/monitor/KelLoadMonitor.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelChartTrack.h"
#include "sound/KelMasterTrack.h"
#include "terminal/emulator/KelEmulatorController.h"
#include "tests/settings/KelTestHome.h"
#include "tests/support/KelTestRegistry.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/sound/KelTrackChartInfoView.h"
#include "views/sound/KelTrackChartView.h"
#include "views/sound/pages/KelSoundPagesUi.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>

#include <memory>

namespace {

class PlainView : public wxView {
public:
    void OnDraw(wxDC*) override {}
};

class MainWindowChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelInstallMenuIdAssertFilter();
        KelMessageBox::SetHook([this](const KelMessageBoxRequest& r) {
            messages.push_back(r.stringId);
            return kKelAnswerOk;
        });
        for (const char* code : {"EN", "AV", "PL", "ZN", "KR", "SC"}) {
            KelTempDir::WriteBytes(m_home / (std::string("program/") + code + "/Vosk.ini"), "[Setting]\r\n");
        }
        settings = std::make_unique<KelAppSettings>(m_home / "data-in", m_home / "program");
        settings->SetEdition(16);
        context.settings = settings.get();
        context.editionCode = 16;
        context.loadMonitor = &monitor;
        context.controller = &controller;

        document = new KelDocument;
        manager.AddDocument(document);
        view = new PlainView;
        view->SetDocument(document);
        manager.ActivateView(view, true);
        KelDataRoot& root = document->GetDataRoot();
        score = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", Join({{0x00, 0x83, 0x40, 0x10}, kEnd}))}));
        auto* master = new KelMasterTrack(&root);
        Bytes body = {0, 0, 0, 0};
        const Bytes sub = SubChunk("Mssq", {0x00, 0xB9, 0x03});
        body.insert(body.end(), sub.begin(), sub.end());
        master->SetTrackData(body);
        root.AddTrackTail(master, false);
        for (KelTrack* track : root.GetTracks()) {
            if (auto* lanes = dynamic_cast<KelChartTrack*>(track)) {
                lanes->SetViewMode(0, KelTimeScale::kMsMode);
            }
        }

        // The program's sheet host, which asks the chart what the score track asks of it.
        m_registry->SetScoreViewHost(&sheetHost);
        frame = new CMainFrame(&manager, context);
        frame->SetSize(1200, 900);
        frame->Show();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxTheApp->ProcessIdle();
        chart = KelGetTrackChartView(frame->GetPane11());
        info = KelGetTrackChartInfoView(frame->GetPane10());
        graphics = KelGetGraphicsTrackView(frame->GetPane01());
    }
    void TearDown() override
    {
        delete frame;
        wxTheApp->ProcessPendingEvents();
        document->Modify(false);
        manager.CloseDocuments(true);
        KelMessageBox::SetHook(nullptr);
    }
    static void Send(wxWindow* window, wxEventType type, const wxPoint& client)
    {
        wxMouseEvent event(type);
        event.SetPosition(client);
        event.m_leftDown = type != wxEVT_LEFT_UP;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    std::vector<int> Channels() const
    {
        std::vector<int> channels;
        for (int i = 0; const KelTrackChartLane* row = score->GetRowByIndex(i); ++i) {
            channels.push_back(row->GetChannel());
        }
        return channels;
    }

    std::vector<std::uint32_t> messages;
    KelSoundSheetHost sheetHost;
    KelRegistryOverlay m_registry;
    KelTestHome m_home;
    std::unique_ptr<KelAppSettings> settings;
    KelLoadMonitor monitor;
    KelEmulatorController controller;
    wxDocManager manager;
    KelMainFrameContext context;
    KelDocument* document = nullptr;
    PlainView* view = nullptr;
    KelScoreTrack* score = nullptr;
    CMainFrame* frame = nullptr;
    KelTrackChartView* chart = nullptr;
    KelTrackChartInfoView* info = nullptr;
    KelGraphicsTrackView* graphics = nullptr;
};

TEST_F(MainWindowChartTest, TheChartAndItsPaneWorkTogetherWithTheGraphicsView)
{
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(frame->GetPane11()->GetViewName(), "KelTrackChartView");
    EXPECT_EQ(frame->GetPane10()->GetViewName(), "KelTrackChartInfoView");
    ASSERT_EQ(chart->GetDataRoot(), &document->GetDataRoot());
    EXPECT_EQ(chart->GetTrackTop(score), 24);

    // A press on a row header selects the track and the row; dragged below row 2 it goes after it.
    Send(info, wxEVT_LEFT_DOWN, wxPoint(20, 30));
    EXPECT_TRUE(score->IsSelected());
    Send(info, wxEVT_MOTION, wxPoint(20, 24 + 2 * 24 + 20));
    Send(info, wxEVT_LEFT_UP, wxPoint(20, 24 + 2 * 24 + 20));
    const std::vector<int> order = Channels();
    EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 3)), (std::vector<int>{1, 2, 0}));

    // A plain click in the chart moves the graphics view's time cursor and the chart's play cursor.
    Send(chart, wxEVT_LEFT_DOWN, wxPoint(225, 40));
    Send(chart, wxEVT_LEFT_UP, wxPoint(225, 40));
    EXPECT_GT(graphics->GetCurrentTime(), 0);
    EXPECT_EQ(chart->GetPlayCursorTime(), graphics->GetCurrentTime());

    // Scrolling the chart takes the graphics view along, and the other way round.
    chart->OnScrollBy(wxSize(300, 0), true);
    EXPECT_EQ(chart->GetScrollPosition().x, 300);
    EXPECT_EQ(graphics->GetScrollPosition().x, 300);
    graphics->OnScrollBy(wxSize(-100, 0), true);
    EXPECT_EQ(chart->GetScrollPosition().x, 200);
    chart->OnScrollBy(wxSize(0, 50), true);
    EXPECT_EQ(info->GetScrollPosition().y, chart->GetScrollPosition().y);

    // The selected track goes with 59469 in one step, and Undo brings it back with its rows.
    wxCommandEvent remove(wxEVT_MENU, KelTrackChartView::kCmdDeleteTrack);
    chart->GetEventHandler()->ProcessEvent(remove);
    KelDataRoot& root = document->GetDataRoot();
    ASSERT_EQ(root.GetTrackCount(), 1);
    EXPECT_EQ(root.GetGroupCount(kKelUndoStack), 1u);
    root.Undo();
    ASSERT_EQ(root.GetTrackCount(), 2);
    auto* back = dynamic_cast<KelScoreTrack*>(root.GetTrack(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRowCount(), 16);
}

TEST_F(MainWindowChartTest, TheScoreTrackAsksTheChartForItsModesAndTheGraphicsViewsTime)
{
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(sheetHost.GetChartPart(), nullptr);
    graphics->SetCurrentTime(2500);
    EXPECT_EQ(sheetHost.GetCursorTime(), 2500u) << "a paste at the cursor lands at the graphics view's time";
    EXPECT_EQ(sheetHost.GetChartMode(), chart->GetDisplayKind());
    EXPECT_EQ(sheetHost.GetChartTimeMode(), chart->GetTimeMode());
    delete frame;
    frame = nullptr;
    EXPECT_EQ(sheetHost.GetChartPart(), nullptr) << "the chart's part goes with the chart";
    EXPECT_EQ(sheetHost.GetCursorTime(), 0u);
}

TEST_F(MainWindowChartTest, UndoFromTheChartUndoesAChartEdit)
{
    ASSERT_NE(chart, nullptr);
    KelDataRoot& root = document->GetDataRoot();
    KelContentsInfoOf(root).contentsType = 52;
    // The events of a track numbered 6 are the chart's items only within the loop range.
    SetPlayRange(root, 0, 1000);
    KelScoreEvent* note = nullptr;
    for (KelTrackItem* item : score->GetItems()) {
        if (auto* e = KelAsScoreEvent(item); e != nullptr && e->GetType() == KelScoreEvent::kNote) {
            note = e;
        }
    }
    ASSERT_NE(note, nullptr);
    note->SetWaveNote(true);
    score->RefreshRowItems();

    // The note of channel 3 at time 0 is selected by a press on it, then nudged right.
    const wxPoint onNote(25, 24 + 3 * 24 + 12);
    Send(chart, wxEVT_LEFT_DOWN, onNote);
    Send(chart, wxEVT_LEFT_UP, onNote);
    ASSERT_NE(score->FindFirstAudioEvent(), nullptr);
    wxKeyEvent right(wxEVT_KEY_DOWN);
    right.m_keyCode = WXK_RIGHT;
    chart->GetEventHandler()->ProcessEvent(right);
    ASSERT_EQ(note->GetTime(), static_cast<std::uint32_t>(score->GetGateTimeBase()));
    // A nudge leaves the score parts to the deferred refresh's second pass, over the document.
    EXPECT_EQ(chart->GetRefreshTimerId(), KelChartView::kSecondPassTimer);
    EXPECT_TRUE(chart->IsRefreshTimerRunning());
    for (int i = 0; i < 50 && chart->GetRefreshTimerId() != 0; ++i) {
        wxMilliSleep(5);
        wxTheApp->Yield();
    }
    EXPECT_EQ(chart->GetRefreshTimerId(), 0);
    EXPECT_EQ(note->GetTime(), static_cast<std::uint32_t>(score->GetGateTimeBase()));

    // Undo goes to the graphics view, which performs it.
    wxCommandEvent undo(wxEVT_MENU, kCmdEditUndo);
    chart->GetEventHandler()->ProcessEvent(undo);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(note->GetTime(), 0u);
    EXPECT_FALSE(root.HasGroups(kKelUndoStack));
    EXPECT_TRUE(root.HasGroups(kKelRedoStack));
}

TEST_F(MainWindowChartTest, TheMainMenusDeleteReachesTheChartWhileItHoldsTheFocus)
{
    ASSERT_NE(chart, nullptr);
    KelDataRoot& root = document->GetDataRoot();
    KelContentsInfoOf(root).contentsType = 52;
    // The events of a track numbered 6 are the chart's items only within the loop range.
    SetPlayRange(root, 0, 1000);
    for (KelTrackItem* item : score->GetItems()) {
        if (auto* e = KelAsScoreEvent(item); e != nullptr && e->GetType() == KelScoreEvent::kNote) {
            e->SetWaveNote(true);
        }
    }
    score->RefreshRowItems();
    const wxPoint onNote(25, 24 + 3 * 24 + 12);
    Send(chart, wxEVT_LEFT_DOWN, onNote);
    Send(chart, wxEVT_LEFT_UP, onNote);
    ASSERT_NE(score->FindFirstAudioEvent(), nullptr);
    // The focus as the press gives it (the shared display may not hand it over itself).
    wxFocusEvent focus(wxEVT_SET_FOCUS);
    focus.SetEventObject(chart);
    chart->GetEventHandler()->ProcessEvent(focus);
    const int before = score->GetItemCount();

    wxUpdateUIEvent state(kCmdEditDelete);
    frame->GetEventHandler()->ProcessEvent(state);
    EXPECT_TRUE(state.GetEnabled());
    wxCommandEvent remove(wxEVT_MENU, kCmdEditDelete);
    frame->GetEventHandler()->ProcessEvent(remove);
    EXPECT_EQ(score->GetItemCount(), before - 1);

    // The graphics view takes the focus: Delete is its own again and leaves the chart's events alone.
    root.Undo();
    score->RefreshRowItems();
    Send(chart, wxEVT_LEFT_DOWN, onNote);
    Send(chart, wxEVT_LEFT_UP, onNote);
    ASSERT_NE(score->FindFirstAudioEvent(), nullptr);
    wxFocusEvent leave(wxEVT_KILL_FOCUS);
    leave.SetEventObject(chart);
    leave.SetWindow(graphics);
    chart->GetEventHandler()->ProcessEvent(leave);
    frame->GetEventHandler()->ProcessEvent(remove);
    EXPECT_EQ(score->GetItemCount(), before);
}

// The rows of a track added later take the unit the chart draws in, not the pane's scale: with the
// scale in ticks and the chart in milliseconds, a new audio event's rows counted in ticks and showed
// the event at twice its time.
TEST_F(MainWindowChartTest, NewRowsCountInTheChartsOwnTimeMode)
{
    ASSERT_NE(chart, nullptr);
    KelPanePlaceholder* pane = frame->GetPane11();
    for (int mode : {KelTimeScale::kMsMode, KelTimeScale::kTickMode}) {
        chart->SetTimeMode(mode);
        pane->GetTimeScale().SetTimeMode(mode == KelTimeScale::kMsMode ? KelTimeScale::kTickMode
                                                                       : KelTimeScale::kMsMode);
        EXPECT_EQ(KelLowerPaneTimeMode(pane), mode);
    }
    EXPECT_EQ(KelLowerPaneTimeMode(nullptr), KelTimeScale::kMsMode);
}

TEST_F(MainWindowChartTest, TheChartOpensInTheTimeModeOfTheGraphicsViewAboveIt)
{
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(graphics, nullptr);
    // The frame's default axis is the time signature's: both panes count in it, or their columns part.
    EXPECT_EQ(graphics->GetTimeMode(), KelTimeScale::kTickMode);
    EXPECT_EQ(chart->GetTimeMode(), graphics->GetTimeMode());
    EXPECT_EQ(chart->GetTempoMap(), graphics->GetTempoMap());
}

} // namespace
