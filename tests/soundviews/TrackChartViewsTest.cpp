/*
 * Drives the track chart and its information pane with made-up mouse, menu and command events and
 * checks the layout, row order, selection, scrolling and menus that result. Tests that need tracks
 * add them to the root before Attach, because Attach sets the view mode only on the tracks it
 * finds there and then hands the root to both views. Effects are read back from the tracks, from
 * either view or from the recording services. The select bar tests build a bar over the same root
 * without Attach, so they set the score track's view mode themselves.
 */
#include "SoundViewsFixture.h"

#include "app/commands/KelCommandIds.h"
#include "core/KelDataRoot.h"
#include "sound/KelChartLayout.h"
#include "views/sound/KelChartMenus.h"
#include "app/controls/KelTabStrip.h"
#include "views/sound/KelScoreTrackSelectBar.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <cstring>

namespace {

// Gives the channels in the rows' present order, top to bottom, which is how the drag tests see a
// move. The loop needs no row count: it ends at the first index for which GetRowByIndex returns
// null.
std::vector<int> Channels(const KelScoreTrack& track)
{
    std::vector<int> channels;
    for (int i = 0; const KelTrackChartLane* row = track.GetRowByIndex(i); ++i) {
        channels.push_back(row->GetChannel());
    }
    return channels;
}

TEST_F(SoundViewsTest, OnlyAGraphicsTrackGivesNoBandsAndTheClientHeight)
{
    root.AddTrackTail(new KelUnknownTrack(&root), false);
    Attach();
    EXPECT_TRUE(chart->GetLayout().GetBands().empty());
    // With no band to add up, the height comes from the client area, plus one pixel.
    EXPECT_EQ(chart->GetTotalSize().y, chart->GetClientSize().y + 1);
    EXPECT_TRUE(info->GetSettingsText().empty());
}

// Number 6 puts a 24 px settings band above the track's rows, so its first row starts at 24 and
// not at 0.
TEST_F(SoundViewsTest, ScoreTrackSixAddsTheSettingsBandWithItsGain)
{
    KelScoreTrack* score = AddScore(6, NoteOn(3));
    AddMaster();
    Attach();
    EXPECT_EQ(chart->GetTrackTop(score), 24);
    EXPECT_EQ(info->GetSettingsText(), "Setting... Score Track:-4dB");
    // 16 rows of 24 px, then the master row.
    EXPECT_EQ(chart->GetLayout().GetTotalHeight(), 24 + 16 * 24 + 24);
    // Both views must place the track at the same y, since a header in the pane stands beside its
    // row in the chart.
    EXPECT_EQ(info->GetTrackTop(score), chart->GetTrackTop(score));
}

// The same track under number 1 gets no settings band: its rows begin at 0 and the pane has no
// settings text.
TEST_F(SoundViewsTest, ScoreTrackOfAnotherNumberHasNoSettingsBand)
{
    KelScoreTrack* score = AddScore(1, NoteOn(3));
    Attach();
    EXPECT_EQ(chart->GetTrackTop(score), 0);
    EXPECT_TRUE(info->GetSettingsText().empty());
}

TEST_F(SoundViewsTest, PressOnAHeaderSelectsTrackAndRowAndARowDragMovesIt)
{
    KelScoreTrack* score = AddScore(6, NoteOn(3));
    KelMasterTrack* master = AddMaster();
    Attach();
    ASSERT_EQ(Channels(*score).front(), 0);
    // Row 0 of the score band (24..48): press, drag into the lower half of row 3, release.
    Send(info, wxEVT_LEFT_DOWN, wxPoint(20, 30));
    EXPECT_TRUE(score->IsSelected());
    EXPECT_FALSE(master->IsSelected());
    // The press picks a row as well as the track. y 30 lies in 24..48, which is row 0, still
    // holding channel 0.
    ASSERT_NE(score->GetSelectedRow(), nullptr);
    EXPECT_EQ(score->GetSelectedRow()->GetChannel(), 0);
    ASSERT_TRUE(info->IsDragging());
    // Row 3 covers 96..120 and its middle is 108. The pointer at 24 + 72 + 20 = 116 is in the
    // lower half, so the row is to go after row 3.
    Send(info, wxEVT_MOTION, wxPoint(20, 24 + 3 * 24 + 20));
    // The frame stays inside the band however far the pointer goes.
    Send(info, wxEVT_MOTION, wxPoint(20, 2000));
    EXPECT_LE(info->GetDragFrame().GetTop(), info->GetDragLimit().GetBottom());
    // Brings the pointer back from 2000 to row 3, so that the drop is judged there and not at the
    // band's end.
    Send(info, wxEVT_MOTION, wxPoint(20, 24 + 3 * 24 + 20));
    Send(info, wxEVT_LEFT_UP, wxPoint(20, 24 + 3 * 24 + 20), false);
    EXPECT_FALSE(info->IsDragging());
    const std::vector<int> order = Channels(*score);
    // Channel 0 leaves the first place and lands behind channel 3; channel 4 and the rows below it
    // keep their places.
    EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 5)), (std::vector<int>{1, 2, 3, 0, 4}));
    // Rows are stacked again from the band's top.
    EXPECT_EQ(score->GetRowByIndex(3)->GetTop(), 3 * 24);

    // A press on the master band selects it and clears the score track's rows.
    Send(info, wxEVT_LEFT_DOWN, wxPoint(20, chart->GetTrackTop(master) + 5));
    // The release ends the press on the master band before the selection is read; only one of the
    // two tracks may remain selected.
    Send(info, wxEVT_LEFT_UP, wxPoint(20, chart->GetTrackTop(master) + 5), false);
    EXPECT_TRUE(master->IsSelected());
    EXPECT_FALSE(score->IsSelected());
    EXPECT_EQ(score->GetSelectedRow(), nullptr);
}

TEST_F(SoundViewsTest, RowsDroppedInTheUpperHalfGoBeforeAndAboveTheFirstRowFirst)
{
    KelScoreTrack* score = AddScore(6, NoteOn(3));
    Attach();
    // Row 5 dropped in the upper half of row 2: before it.
    Send(info, wxEVT_LEFT_DOWN, wxPoint(20, 24 + 5 * 24 + 10));
    // Row 2 covers 72..96 with its middle at 84. The pointer at 75 is in the upper half, so the
    // drop goes before it.
    Send(info, wxEVT_MOTION, wxPoint(20, 24 + 2 * 24 + 3));
    Send(info, wxEVT_LEFT_UP, wxPoint(20, 24 + 2 * 24 + 3), false);
    std::vector<int> order = Channels(*score);
    EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 4)), (std::vector<int>{0, 1, 5, 2}));
    // Dragged far above the band: before the first row.
    Send(info, wxEVT_LEFT_DOWN, wxPoint(20, 24 + 7 * 24 + 10));
    // The first drop only reordered places 2 to 5, so the row pressed at index 7 still holds
    // channel 7.
    Send(info, wxEVT_MOTION, wxPoint(20, -300));
    Send(info, wxEVT_LEFT_UP, wxPoint(20, -300), false);
    order = Channels(*score);
    EXPECT_EQ(order.front(), 7);
}

// A drag refers to a row, and setting the view mode makes the rows anew. The next motion must
// notice this and end the drag, as the row it began with is gone.
TEST_F(SoundViewsTest, ARowDragEndsWithNothingMovedWhenTheRowsAreMadeAnew)
{
    KelScoreTrack* score = AddScore(6, NoteOn(3));
    Attach();
    Send(info, wxEVT_LEFT_DOWN, wxPoint(20, 30));
    ASSERT_TRUE(info->IsDragging());
    score->SetViewMode(0, KelTimeScale::kMsMode);
    // Read after the rows are made anew, so the comparison covers only what the motion and the
    // release do.
    const std::vector<int> before = Channels(*score);
    Send(info, wxEVT_MOTION, wxPoint(20, 24 + 6 * 24 + 20));
    EXPECT_FALSE(info->IsDragging());
    Send(info, wxEVT_LEFT_UP, wxPoint(20, 24 + 6 * 24 + 20), false);
    EXPECT_EQ(Channels(*score), before);
}

TEST_F(SoundViewsTest, APlainClickInTheChartMovesTheGraphicsCursorOrThePlayCursor)
{
    AddScore(6, NoteOn(3));
    Attach();
    // x 125 less a 25 px margin leaves 100 px, which at 10 ms a pixel is a play cursor time of
    // 1000. y 40 falls in the score track's first row, so that track also becomes the current one.
    Send(chart, wxEVT_LEFT_DOWN, wxPoint(125, 40));
    Send(chart, wxEVT_LEFT_UP, wxPoint(125, 40), false);
    // Without a graphics view the chart moves its own cursor: 100 px past the margin at 10 ms a pixel.
    EXPECT_EQ(chart->GetPlayCursorTime(), 100 * chart->KelTimeScale::GetZoom());
    EXPECT_EQ(chart->GetCurrentTrack(), chart->TrackAtY(40));
}

TEST_F(SoundViewsTest, VerticalScrollTakesTheInformationPaneAlong)
{
    AddScore(6, NoteOn(3));
    AddMaster();
    // The content is 24 + 16 * 24 + 24 = 432 px high, so panes of 200 px leave room for the full
    // 100 px scroll.
    info->SetSize(0, 0, 200, 200);
    chart->SetSize(200, 0, 600, 200);
    Attach();
    chart->OnScrollBy(wxSize(0, 100), true);
    EXPECT_EQ(chart->GetScrollPosition().y, 100);
    EXPECT_EQ(info->GetScrollPosition().y, 100);
}

TEST_F(SoundViewsTest, DeletingTheSelectedTrackIsOneUndoStep)
{
    KelScoreTrack* score = AddScore(6, NoteOn(3));
    AddMaster();
    Attach();
    Send(chart, wxEVT_LEFT_DOWN, wxPoint(100, 40));
    Send(chart, wxEVT_LEFT_UP, wxPoint(100, 40), false);
    ASSERT_TRUE(score->IsSelected());
    ASSERT_TRUE(chart->CanDeleteTracks());
    wxCommandEvent command(wxEVT_MENU, KelTrackChartView::kCmdDeleteTrack);
    chart->GetEventHandler()->ProcessEvent(command);
    ASSERT_EQ(root.GetTrackCount(), 1);
    // The chart must let go of the deleted track, or it would go on naming one that is no longer
    // in the root.
    EXPECT_EQ(chart->GetCurrentTrack(), nullptr);
    EXPECT_TRUE(chart->CanUndoRedo(kCmdEditUndo));
    EXPECT_EQ(root.GetGroupCount(kKelUndoStack), 1u);
    // Undo is called on the root itself, because the chart only passes the command on, as the end
    // of this test shows.
    root.Undo();
    ASSERT_EQ(root.GetTrackCount(), 2);
    auto* back = dynamic_cast<KelScoreTrack*>(root.GetTrack(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRowCount(), 16);
    // Undo and Redo are the graphics track view's to perform.
    wxCommandEvent undo(wxEVT_MENU, kCmdEditUndo);
    chart->GetEventHandler()->ProcessEvent(undo);
    EXPECT_EQ(services.graphicsCommands, std::vector<int>{kCmdEditUndo});
}

TEST_F(SoundViewsTest, ContextMenusLoseTheAacItemsWithoutABoardAndNoneWhileBusy)
{
    AddScore(6, NoteOn(3));
    Attach();
    // Only play mode 1 offers the AAC items, in both menus; play information stays in the chart's
    // menu in all three modes.
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        services.playMode = mode;
        std::unique_ptr<wxMenu> menu = chart->MakeContextMenu(wxPoint(100, 40));
        ASSERT_TRUE(menu);
        for (const int id : {kCmdDeleteAac, kCmdAacInformation, kCmdImportAac}) {
            EXPECT_EQ(menu->FindItem(id) != nullptr, mode == 1) << id;
        }
        EXPECT_NE(menu->FindItem(kCmdPlayInformation), nullptr);
        std::unique_ptr<wxMenu> infoMenu = info->MakeContextMenu(wxPoint(20, 40));
        for (const int id : {kCmdDeleteAac, kCmdAacInformation, kCmdImportAac}) {
            EXPECT_EQ(infoMenu->FindItem(id) != nullptr, mode == 1) << id;
        }
        EXPECT_EQ(infoMenu->FindItem(kCmdEditCut), nullptr);
    }
    // One busy track is enough for the chart to give no menu at all. ReleaseBusy pairs with
    // AddBusy, so the count is back where it was.
    root.GetTrack(0)->AddBusy();
    EXPECT_FALSE(chart->MakeContextMenu(wxPoint(100, 40)));
    root.GetTrack(0)->ReleaseBusy();
}

TEST_F(SoundViewsTest, DoubleClicksOpenPlayInformationOnTheBandAndAacInformationOnTheAacTrack)
{
    AddScore(6, NoteOn(3));
    auto* aac = new KelUnknownTrack(&root);
    aac->SetTypeCode(kKelTrackTypeAac);
    root.AddTrackTail(aac, false);
    Attach();
    // y 10 is inside the settings band (0..24), above the first score row, so the double click
    // belongs to the band and not to a track.
    Send(info, wxEVT_LEFT_DCLICK, wxPoint(20, 10));
    EXPECT_EQ(services.posted, std::vector<int>{kCmdPlayInformation});
    Send(info, wxEVT_LEFT_DCLICK, wxPoint(20, chart->GetTrackTop(aac) + 5));
    EXPECT_EQ(services.aacDialogs, 1);
}

TEST_F(SoundViewsTest, NotYetCommandsSayTheirMessage)
{
    Attach();
    wxCommandEvent command(wxEVT_MENU, KelTrackChartView::kCmdNotYetFirst);
    chart->GetEventHandler()->ProcessEvent(command);
    EXPECT_EQ(boxes, std::vector<std::string>{"Not yet, Sorry.|ERROR"});
}

TEST_F(SoundViewsTest, EmulatorMenuListsSixteenTerminalsWithLiteralAmpersands)
{
    Attach();
    for (int i = 0; i < 20; ++i) {
        // Even terminals are in use and odd ones have a window, so all 20 qualify for the list and
        // only its limit of 16 cuts it short. Number 1 alone carries the check mark.
        services.terminals.push_back({"R&D " + std::to_string(i), i % 2 == 0, i % 2 == 1, i == 1});
    }
    services.openWindows = 1;
    wxMenuBar bar;
    const char* titles[] = {"File", "Edit", "View", "Tools", "Emulator"};
    for (const char* title : titles) {
        auto* menu = new wxMenu;
        if (std::string(title) == "Emulator") {
            for (int i = 0; i < 9; ++i) {
                menu->Append(33000 + i, wxString::Format("item %d", i));
            }
            menu->Append(kKelEmulatorWindowCommand, "&Emulator Window...");
            menu->AppendSeparator();
            menu->Append(32825, "&Terminal Information...");
        }
        bar.Append(menu, title);
    }
    chart->BuildWindowsMenu(&bar);
    wxMenu* emulator = bar.GetMenu(4);
    // Nine items and the window command fill positions 0 to 9, so the list starts at 10, right
    // behind that command, and its sixteenth entry is at 25.
    EXPECT_EQ(emulator->FindItemByPosition(10)->GetId(), kKelEmulatorListFirstId);
    // The label keeps the ampersand doubled, since a single one would mark the next letter as a
    // menu mnemonic.
    EXPECT_EQ(emulator->FindItemByPosition(10)->GetItemLabel(), "R&&D 0");
    EXPECT_EQ(emulator->FindItemByPosition(25)->GetId(), kKelEmulatorListFirstId + 15);
    EXPECT_EQ(emulator->FindItem(kKelEmulatorListFirstId + 16), nullptr);
    EXPECT_TRUE(emulator->FindItem(kKelEmulatorListFirstId + 1)->IsChecked());
    EXPECT_FALSE(emulator->FindItem(kKelEmulatorWindowCommand)->IsEnabled());
    // Built again: the old list goes first.
    services.terminals.resize(2);
    services.openWindows = 0;
    chart->BuildWindowsMenu(&bar);
    // The menu had 12 items of its own: nine, the window command, a separator and the terminal
    // information. Two terminals make 14; entries left from the first build would raise the count.
    EXPECT_EQ(emulator->GetMenuItemCount(), 12u + 2u);
    EXPECT_TRUE(emulator->FindItem(kKelEmulatorWindowCommand)->IsEnabled());
}

TEST(ChartMenus, EmulatorItemsTakeTerminalsInUseOrWithAWindow)
{
    std::vector<KelTerminalWindowEntry> terminals = {
        {"A", false, false, false}, {"B", true, false, false}, {"C", false, true, true}};
    const std::vector<KelEmulatorMenuItem> items = KelEmulatorMenuItems(terminals);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].label, "B");
    // Ids follow the place in the list, not the terminal's index: A is skipped, so C, the third
    // terminal, takes the second id.
    EXPECT_EQ(items[1].id, kKelEmulatorListFirstId + 1);
    EXPECT_TRUE(items[1].checked);
    EXPECT_EQ(KelLiteralMenuText("&&a&"), "&&&&a&&");
}

TEST_F(SoundViewsTest, SelectBarTabsFollowTheRowsThatHoldNotes)
{
    KelScoreTrackSelectBar bar(frame, wxID_ANY);
    bar.FillEntries(&root);
    // The entry for all score tracks is there even with an empty root, so entries for rows start
    // at index 1.
    EXPECT_EQ(bar.GetEntries().size(), 1u);
    EXPECT_EQ(bar.GetStrip()->GetTab(0).text, "ALL Score Tracks");

    KelScoreTrack* score = AddScore(6, NoteOn(3));
    score->SetViewMode(0, KelTimeScale::kMsMode);
    bar.FillEntries(&root);
    ASSERT_EQ(bar.GetEntries().size(), 2u);
    EXPECT_EQ(bar.GetEntries()[1]->track, score);
    // Of the sixteen rows only channel 3 holds a note, so it alone gets a tab.
    EXPECT_EQ(bar.GetEntries()[1]->row->GetChannel(), 3);
    bar.SelectEntry(1);
    EXPECT_EQ(bar.GetSelectedIndex(), 1);
    // An index past the two entries falls back to entry 0, the one for all tracks.
    bar.SelectEntry(7);
    EXPECT_EQ(bar.GetSelectedIndex(), 0);
}

// Keeps each filter the select bar sets, in order. A pair of nulls stands for no restriction, and
// kind is what the bar reads to decide whether to filter at all.
class RecordingFilter : public KelPianoRollFilterTarget {
public:
    int GetDisplayKind() const override { return kind; }
    void SetFilter(KelTrack* track, KelTrackChartLane* row) override { filters.push_back({track, row}); }
    int kind = 2;
    std::vector<std::pair<KelTrack*, KelTrackChartLane*>> filters;
};

TEST_F(SoundViewsTest, ASelectBarEntryOfRowsMadeAnewFiltersNothing)
{
    RecordingFilter filter;
    KelScoreTrackSelectBar::SetFilterTarget(&filter);
    KelScoreTrack* score = AddScore(6, NoteOn(3));
    score->SetViewMode(0, KelTimeScale::kMsMode);
    KelScoreTrackSelectBar bar(frame, wxID_ANY);
    bar.FillEntries(&root);
    bar.SelectEntry(1);
    ASSERT_EQ(filter.filters.size(), 1u);
    EXPECT_EQ(filter.filters[0].first, score);
    // A mode change frees the rows the entry names: it selects everything instead.
    score->SetViewMode(2, KelTimeScale::kMsMode);
    // The entry still names a row of the old mode. The bar must find that out without using the
    // freed row, and sets the filter to null for both track and row.
    bar.SelectEntry(1);
    ASSERT_EQ(filter.filters.size(), 2u);
    EXPECT_EQ(filter.filters[1].first, nullptr);
    EXPECT_EQ(filter.filters[1].second, nullptr);
    // Beside the chart no filter changes.
    filter.kind = 1;
    bar.SelectEntry(0);
    EXPECT_EQ(filter.filters.size(), 2u);
    // The target is set on the class, not on the bar, so it is taken back before the local filter
    // goes out of scope.
    KelScoreTrackSelectBar::SetFilterTarget(nullptr);
}

} // namespace

namespace {

// Compares two pictures after each scroll: one where only the exposed part was drawn anew, and one
// after Refresh, where everything was. A difference means the scroll left stale or misplaced
// pixels.
TEST_F(SoundViewsTest, AScrollDrawsWhatItExposesAsAWholeDrawingWouldInTheChartAndItsPane)
{
    // Notes on channels 3 and 5, and a master track, so rulers, length bars and bars are all shown.
    AddScore(6, Join({NoteOn(3), NoteOn(3, 40), NoteOn(5, 60), NoteOn(3, 90)}));
    AddMaster();
    // Lower than the rows, so they scroll up and down too.
    info->SetSize(0, 0, 200, 200);
    chart->SetSize(200, 0, 600, 200);
    Attach();
    chart->SetZoom(5, true);
    // The steps add up to positions that stay at or above zero on both axes (x 37, 26, 26, 26, 127
    // and y 0, 0, 29, 80, 67), so none is cut off at the edge and the exact move can be expected.
    for (const wxSize step : {wxSize(37, 0), wxSize(-11, 0), wxSize(0, 29), wxSize(0, 51), wxSize(101, -13)}) {
        SCOPED_TRACE(testing::Message() << step.x << "," << step.y);
        const wxPoint before = chart->GetScrollPosition();
        chart->OnScrollBy(step, true);
        ASSERT_EQ(chart->GetScrollPosition(), before + wxPoint(step.x, step.y));
        // The information pane follows the chart's rows.
        for (KelScrollView* view : {static_cast<KelScrollView*>(chart), static_cast<KelScrollView*>(info)}) {
            const wxImage scrolled = Shown(*view);
            view->Refresh();
            const wxImage whole = Shown(*view);
            // Equal sizes have to be certain before memcmp, which reads the same number of bytes
            // from both pictures, three for each pixel.
            ASSERT_EQ(scrolled.GetSize(), whole.GetSize());
            const std::size_t bytes = static_cast<std::size_t>(whole.GetWidth()) * whole.GetHeight() * 3;
            EXPECT_EQ(std::memcmp(scrolled.GetData(), whole.GetData(), bytes), 0) << (view == chart ? "chart" : "pane");
        }
    }
}

} // namespace
