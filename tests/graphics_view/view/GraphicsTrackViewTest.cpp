// The graphics track view in a window under Xvfb, over the graphics tests' stand-in document: what it
// paints, scrolling and its range, zoom, the ruler's right click, and its hints.
#include "GfxTestObjects.h"

#include "app/base/KelAssertFilter.h"
#include "app/controls/KelTransportMessages.h"
#include "core/KelOwnerLink.h"
#include "core/KelViewHint.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventBase.h"
#include "sound/KelSoundParts.h"
#include "tests/support/KelTestRegistry.h"
#include "views/graphics/KelGraphicsTrackView.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// Runs the event loop for at least the given time, so that posted events, timers and deferred
// deletions get their turn. Yield(true) returns quietly when a yield is already under way, and the
// short sleep keeps the loop from spinning.
void Pump(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A document of two overlapping blocks shown in a real frame. Event times count from their block's
// start: "Sequence" lies at 1000 in a block that starts at 1500, so it begins at 2500 ms. At the
// zoom of 10 set here that is pane pixel 250.
class GraphicsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context menu carries the main frame's command ids.
        KelInstallMenuIdAssertFilter();
        doc.block->SetName("Opening");
        auto* second = new KelGraphicsBlock(&doc.root, doc.track, 1500, 4000);
        second->SetName("Titles");
        doc.track->AddEntryTail(second, false);
        Add(doc.block, 200, 1500, 0x40002, "Hello")->SetTextColor(KelColor(0x40C0FF));
        StandInEvent* wiped = Add(doc.block, 900, 1800, 0x40002, "Wiped text");
        KelWipeRecord wipe;
        wipe.designation = 1;
        wipe.time = 900;
        wipe.textColorAfter = KelColor(0x2020FF);
        wiped->SetWipeRecord(wipe);
        wiped->SetTextColor(KelColor(0xFFFFFF));
        wiped->SetTrackViewRow(25, false);
        StandInEvent* hidden = Add(second, 0, 2500, 0x40010, "Hidden plane");
        hidden->SetSecondFlag(false);
        StandInEvent* sequence = Add(second, 1000, 2500, 0x40002, "Sequence");
        sequence->SetWipeSequenceList({400, 600, 500});
        sequence->SetWipeSequenceDesignation(1);
        sequence->SetTrackViewRow(25, false);
        // At 10 ms a pixel these three markers stand at pane pixels 0, 250 and 420; the marker
        // drag further down takes hold of the second one.
        for (auto [time, colour] : {std::pair{0u, 0x303060u}, {2500u, 0x306030u}, {4200u, 0x603030u}}) {
            auto* entry = new KelBackdropColorEvent(KelColor(colour));
            entry->MoveTo(time, true);
            doc.track->InsertItemSorted(entry, false);
        }
        // The frame comes after the document is filled, so InitialUpdate finds all blocks, events
        // and markers in place.
        frame = new wxFrame(nullptr, wxID_ANY, "graphics view", wxDefaultPosition, wxSize(900, 420));
        view = new KelGraphicsTrackView(frame, wxID_ANY);
        frame->Show();
        view->InitialUpdate(&doc.root);
        view->SetZoom(10);
        Pump(50);
    }
    void TearDown() override
    {
        // The context outlives the temporary object it is set through. A test that stopped halfway
        // with it set would otherwise leave the next one looking busy.
        KelOwnerLink().SetCurrentContext(0);
        frame->Destroy();
        // Destroying a frame is deferred by wxWidgets. Pumping here lets the view go while the
        // document, a member of the fixture, still exists.
        Pump(10);
    }
    StandInEvent* Add(KelBlock* block, std::uint32_t time, std::uint32_t life, std::uint32_t type,
                      const char* text)
    {
        // The block is left holding the event; the returned pointer is for further setting up. The
        // time is set before the sorted insert, which needs it to find the place.
        auto* event = new StandInEvent(&doc.root, block, type);
        event->SetDisplayTime(time, false, nullptr);
        event->SetLifetime(life);
        event->m_description = text;
        block->InsertEventSorted(event, false, true);
        return event;
    }
    // A bare key event for calling the view's key handlers directly, without going through the
    // window's event dispatch.
    static wxKeyEvent Key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        return event;
    }
    // Refresh only marks the window as dirty and Update paints it at once. The image then comes
    // from the view's own buffer, so what covers the window on the screen does not matter.
    wxImage Shown()
    {
        view->Refresh();
        view->Update();
        view->FlushBuffer();
        return view->GetBuffer().ConvertToImage();
    }

    GfxDocumentFixture doc;
    wxFrame* frame = nullptr;
    KelGraphicsTrackView* view = nullptr;
};

TEST_F(GraphicsViewTest, PaintsRulerBandsRowsAndBars)
{
    const wxImage image = Shown();
    ASSERT_TRUE(image.IsOk());
    // The picture is written only when the variable is set; the checks do not depend on it. The
    // PNG handler is added once, as handlers are shared by the whole process.
    if (const char* dir = std::getenv("VOSK_SHOT_DIR")) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(wxString(dir) + "/graphics_view.png", wxBITMAP_TYPE_PNG);
    }
    KelGraphicsTrackPane& pane = *view->GetTrackPane();
    ASSERT_EQ(pane.GetBlockRowCount(), 2);
    // Two events in each of the two blocks; the one whose second flag is off counts as well.
    ASSERT_EQ(pane.GetEventItemCount(), 4);
    // The ruler band at the top is the button face, not a backdrop colour.
    EXPECT_NE(wxColour(image.GetRed(400, 5), image.GetGreen(400, 5), image.GetBlue(400, 5)),
              wxColour(0x30, 0x30, 0x60));
    // Below the rows the first backdrop colour (red over blue: 0x303060 holds red in its low byte) shows,
    // as near as the entry's 8-bit colour keeps it.
    const int y = 27 + pane.GetHeight() + 20;
    // Guards the pixel reads below, which need a window tall enough to show some ground under the
    // last row.
    ASSERT_LT(y, image.GetHeight());
    EXPECT_NEAR(image.GetRed(25 + 5 + 3, y), 0x60, 8);
    EXPECT_NEAR(image.GetBlue(25 + 5 + 3, y), 0x30, 8);
    // The row body's dark fill inside the first block's frame.
    const KelRowRect row = pane.FindBlockRow(doc.block)->GetRect();
    // The probe lies 4 pixels in from the row's right edge and 12 up from its bottom. The added 25
    // and 27 turn pane coordinates into window ones.
    const int rx = 25 + row.right - 4;
    const int ry = 27 + row.bottom - 12;
    EXPECT_EQ(image.GetRed(rx, ry), 0x40);
}

TEST_F(GraphicsViewTest, ScrollingRightGrowsTheRangeAndLeftShrinksIt)
{
    const std::int64_t start = view->GetHorizontalExtent();
    EXPECT_EQ(start, 25 + 30001);
    const int client = view->GetClientSize().x;
    // The furthest position that stays within the range. If the client were 880 wide, it would be
    // 30026 - 880 = 29146; scrolling 500 further puts the right edge 500 past the end, and the
    // range grows by just that.
    const int limit = static_cast<int>(start - client);
    view->OnScrollBy(wxSize(limit + 500, 0));
    EXPECT_EQ(view->GetHorizontalExtent(), start + 500);
    EXPECT_EQ(view->GetScrollPosition().x, limit + 500);
    // Asks for 100 pixels more than there are to the left, so the position has to stop at 0 while
    // the range falls back to its first size.
    view->OnScrollBy(wxSize(-(limit + 500) - 100, 0));
    EXPECT_EQ(view->GetHorizontalExtent(), start);
    EXPECT_EQ(view->GetScrollPosition().x, 0);
}

// However far the author scrolls, at any zoom the right edge stays a time the document can hold.
TEST_F(GraphicsViewTest, TheRightEdgeNeverPassesTheLastTime)
{
    for (const int zoom : {1, 10, view->GetMaxZoom()}) {
        SCOPED_TRACE(zoom);
        view->SetZoom(zoom);
        // Back to the left end, so that each zoom is tried from the same place.
        view->OnScrollBy(wxSize(-view->GetScrollPosition().x, 0));
        // Sixty-four steps of about 2^30 pixels add up to some 2^36, far beyond a 32-bit position.
        // The steps therefore have to be clamped as they come, not summed first.
        for (int step = 0; step < 64; ++step) {
            view->OnScrollBy(wxSize(0x3FFFFFFF, 0));
        }
        const int x = view->GetScrollPosition().x;
        EXPECT_LE(x, KelGraphicsTrackView::kMaxScrollPos);
        // Taking off the 25-pixel margin gives the pane pixel at the window's right edge. A time
        // that had wrapped round would come out negative, hence the lower bound as well.
        const std::int64_t rightEdge = view->PixelToTime(view->GetClientSize().x + x - 25);
        EXPECT_GE(rightEdge, 0);
        EXPECT_LE(rightEdge, KelGraphicsTrackView::kMaxRightTime);
    }
}

// Past the end every wheel step grows the range; the step itself stays three lines of 100 pixels.
TEST_F(GraphicsViewTest, WheelStepsStayTheSameWhileTheRangeGrows)
{
    EXPECT_EQ(view->GetLineSize(), wxSize(100, 17));
    EXPECT_EQ(view->GetPageSize(), view->GetClientSize());
    // Scrolling by the whole extent puts the view past the old end, where the next steps have to
    // enlarge the range.
    view->OnScrollBy(wxSize(static_cast<int>(view->GetHorizontalExtent()), 0));
    for (int step = 0; step < 10; ++step) {
        const int before = view->GetScrollPosition().x;
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelAxis = wxMOUSE_WHEEL_HORIZONTAL;
        // One notch: a rotation of 120 over a delta of 120, times 3 lines of 100 pixels, makes the
        // 300 expected below.
        wheel.m_wheelRotation = 120;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        view->GetEventHandler()->ProcessEvent(wheel);
        EXPECT_EQ(view->GetScrollPosition().x - before, 300) << "step " << step;
    }
}

TEST_F(GraphicsViewTest, ScrolledDownTheRulerStaysOnTop)
{
    view->SetZoom(1);
    view->GetTrackPane()->CalcLayout();
    // With 40 pixels scrolled away the pane's top lies at 27 - 40 = -13, so its contents reach
    // under the ruler, and the ruler has to cover them.
    view->OnScrollBy(wxSize(0, 40));
    const wxImage image = Shown();
    // Ruler face (light) at the top whatever lies under it.
    EXPECT_GT(image.GetRed(300, 3), 0xA0);
    EXPECT_GT(image.GetGreen(300, 3), 0xA0);
}

TEST_F(GraphicsViewTest, ZoomRelaysTheRowsOut)
{
    const int before = view->GetTrackPane()->FindBlockRow(doc.block)->GetRect().right;
    // Twice the time per pixel halves the distance: a right edge at 300 moves to 150. The rows
    // must be laid out again by SetZoom itself, since nothing else is called in between.
    view->SetZoom(20);
    EXPECT_EQ(view->GetTrackPane()->FindBlockRow(doc.block)->GetRect().right, before / 2);
}

// A document with its own tempo map (no finder registered, as in the program) keeps the time-signature
// display and its zoom range: the bar of a 3000 ms block at 120 bpm is 6 beats, 6000 / 135 pixels.
TEST(GraphicsViewTempoMapTest, TheDocumentsTempoMapKeepsTheTimeSignatureDisplay)
{
    // The overlay is filled before the document is made, so the sound parts are registered by the
    // time the document needs its tempo map.
    KelRegistryOverlay overlay;
    KelRegisterSoundParts(overlay.Get());
    GfxDocumentFixture doc;
    ASSERT_NE(KelFindRootTempoMap(doc.root), nullptr);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "graphics view", wxDefaultPosition, wxSize(900, 420));
    auto* view = new KelGraphicsTrackView(frame, wxID_ANY);
    frame->Show();
    view->InitialUpdate(&doc.root);
    view->SetTimeMode(KelTimeScale::kTickMode);
    view->SetZoom(135);
    EXPECT_EQ(view->GetTimeMode(), KelTimeScale::kTickMode);
    EXPECT_EQ(view->GetZoom(), 135);
    // Six beats count 6000 units here, so a beat is 1000 of them, and the integer division gives
    // 44.
    EXPECT_EQ(view->GetTrackPane()->FindBlockRow(doc.block)->GetRect().right, 6000 / 135);
    // The grid below the rows: a dark line where measure 4 starts (beat 12), a light one at beat 13,
    // nothing between them.
    view->Refresh();
    view->Update();
    view->FlushBuffer();
    const wxImage image = view->GetBuffer().ConvertToImage();
    const int y = 27 + view->GetTrackPane()->GetHeight() + 20;
    ASSERT_LT(y, image.GetHeight());
    // TimeToPixel is given milliseconds here although the view shows beats. At 120 bpm a beat
    // lasts 500 ms, so 6000 ms is beat 12 and 6500 ms beat 13. They lie at about 12000 / 135 = 88
    // and 13000 / 135 = 96 pixels, which leaves room between the lines for the third probe.
    const int measure = 25 + view->TimeToPixel(6000);
    const int beat = 25 + view->TimeToPixel(6500);
    EXPECT_EQ(image.GetRed(measure, y), 0x80);
    EXPECT_EQ(image.GetRed(beat, y), 0xC0);
    EXPECT_EQ(image.GetRed((measure + beat) / 2, y), 0xFF);
    // A plain TEST has no TearDown, so the frame is destroyed and pumped out here, before the
    // local document goes.
    frame->Destroy();
    Pump(10);
}

TEST_F(GraphicsViewTest, RightClickOnTheRulerMovesTheTimeCursor)
{
    // Pixel 150 past the margin is 1500 ms at zoom 10; y 10 lies within the ruler band.
    view->RightClickRuler(wxPoint(25 + 150, 10));
    EXPECT_EQ(view->GetCurrentTime(), 1500);
    // The menu comes back as a raw pointer that no window has taken over, so the test deletes it.
    std::unique_ptr<wxMenu> menu(view->CreateContextMenu());
    EXPECT_NE(menu->FindItem("Zoom In"), wxNOT_FOUND);
}

TEST_F(GraphicsViewTest, ForeignChangesInAnEditorRebuildOnceAtTheTick)
{
    StandInEvent* event = static_cast<StandInEvent*>(doc.block->GetEventAt(0));
    const int rebuilds = view->GetRebuildCount();
    // The view's own change does nothing.
    event->ExchangeLink(view->GetOwnerLink());
    // The hint is used for both halves of the test. Only the link stored on the event changes, and
    // by it the view tells its own edits from those of others.
    const KelEventHint changed(kKelHintEventChanged, event, 0);
    view->HandleHint(&changed);
    EXPECT_FALSE(view->IsRefreshPending());
    EXPECT_EQ(view->GetRebuildCount(), rebuilds);

    // Another editor's, while it is busy: items go at once, one rebuild follows.
    event->ExchangeLink(12345);
    KelOwnerLink().SetCurrentContext(7);
    // Five hints in a row must end in a single rebuild, which is why the count below may rise by
    // one only.
    for (int i = 0; i < 5; ++i)
        view->HandleHint(&changed);
    EXPECT_TRUE(view->IsRefreshPending());
    // The rows are gone before the rebuild has run, so a pane with no rows is a normal state while
    // a refresh is pending.
    EXPECT_EQ(view->GetTrackPane()->GetBlockRowCount(), 0);
    KelOwnerLink().SetCurrentContext(0);
    // Long enough for the tick that does the rebuild, now that the context is back at 0.
    Pump(400);
    EXPECT_FALSE(view->IsRefreshPending());
    EXPECT_EQ(view->GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ(view->GetTrackPane()->GetBlockRowCount(), 2);

    const KelViewHint replaced(kKelHintContentsReplaced);
    view->HandleHint(&replaced);
    EXPECT_EQ(view->GetTrackPane()->GetBlockRowCount(), 0);
}

TEST_F(GraphicsViewTest, RepeatCountStopsAtHundredAndResetsOnKeyUp)
{
    // 120 presses with no release between them, as a held key sends them; the count has to stop at
    // 100 and then stay there.
    for (int i = 0; i < 120; ++i)
        view->HandleKeyDown(Key(WXK_LEFT));
    EXPECT_EQ(view->GetTrackPane()->GetKeyRepeat(), 100);
    view->HandleKeyUp();
    EXPECT_EQ(view->GetTrackPane()->GetKeyRepeat(), 1);
    // Without a selection the arrows are left to the play keys.
    EXPECT_FALSE(view->HandleKeyDown(Key(WXK_LEFT)));
}

TEST_F(GraphicsViewTest, EnterWithoutASelectedEventIsAPlayKey)
{
    int plays = 0;
    frame->Bind(wxEventTypeTag<wxCommandEvent>(KelTransportEventType(kKelMsgPlay)),
                [&](wxCommandEvent&) { ++plays; });
    EXPECT_TRUE(view->HandleKeyDown(Key(WXK_RETURN)));
    // Gives a command that was queued rather than sent directly the time to reach the frame's
    // handler.
    Pump(20);
    EXPECT_EQ(plays, 1);
    // With a selected event Enter and A are the attribute command, never the play key.
    doc.block->GetEventAt(0)->SetSelected(true);
    // The return value is true for both uses of Enter, so only the play count tells the attribute
    // command from the play key.
    EXPECT_TRUE(view->HandleKeyDown(Key(WXK_RETURN)));
    EXPECT_TRUE(view->HandleKeyDown(Key('A')));
    Pump(20);
    EXPECT_EQ(plays, 1);
}

// With Ctrl held, A and C are left to the menus' accelerators (Select All, Copy): the view neither opens
// the attribute sheet nor centres.
TEST_F(GraphicsViewTest, CtrlAAndCtrlCAreTheMenusKeys)
{
    // With an event selected a plain A is taken by the view, so a false result below can only be
    // due to Ctrl.
    doc.block->GetEventAt(0)->SetSelected(true);
    for (int code : {'A', 'C'}) {
        wxKeyEvent key = Key(code);
        key.SetControlDown(true);
        EXPECT_FALSE(view->HandleKeyDown(key)) << static_cast<char>(code);
    }
}

TEST_F(GraphicsViewTest, NewEventAtMarkHoldsTheTrackOnlyWhileTheDialogRuns)
{
    // Indexed by the chooser's answer: 0 gives 0x40002 and 7 gives 0x40010. An answer of -1 means
    // the dialog was cancelled, and the result is then 0.
    const std::uint32_t types[] = {0x40002, 0x40020, 0x40400, 0x40008, 0x40040, 0x40004, 0x40080, 0x40010};
    for (int choice = -1; choice < 8; ++choice) {
        SCOPED_TRACE(choice);
        // Starts at -1, a value that neither check accepts, so a chooser that was not called makes
        // the test fail.
        int busyInside = -1;
        int modeAsked = -1;
        // Captures the loop's locals by reference. That holds because the chooser is replaced at
        // the next round, and after the last one, before the view is asked again.
        view->SetNewEventChooser([&](wxWindow*, int mode) {
            busyInside = doc.track->GetBusyCount();
            modeAsked = mode;
            return choice;
        });
        EXPECT_EQ(view->NewEventAtMark(2000), choice < 0 ? 0u : types[choice]);
        EXPECT_EQ(busyInside, 1);
        EXPECT_EQ(modeAsked, 0);
        EXPECT_EQ(doc.track->GetBusyCount(), 0);
    }
    // A dialog that fails still lets go of the track.
    view->SetNewEventChooser([](wxWindow*, int) -> int { throw std::runtime_error("no dialog"); });
    EXPECT_THROW(view->NewEventAtMark(2000), std::runtime_error);
    EXPECT_EQ(doc.track->GetBusyCount(), 0);
}

// What the view asked of the main window's other panes and bars.
class RecordingNeighbours : public KelGraphicsViewNeighbours {
public:
    // Null pointers are recorded like others: a null block at the end of the list is how a cleared
    // status shows.
    void ShowEventStatus(KelEvent* event) override { events.push_back(event); }
    void ShowItemStatus(KelBlock* block) override { blocks.push_back(block); }
    void InvalidatePlayerContent() override { ++invalidations; }
    void ResetPlayer() override { ++resets; }
    // Keeps the repaint flag next to the time, because the two ways of moving the cursor differ
    // only in that flag.
    void SetPlayCursorTime(std::int64_t ms, bool repaint) override { chart.emplace_back(ms, repaint); }
    void SetTime(std::int64_t ms) override { times.push_back(ms); }
    std::vector<KelEvent*> events;
    std::vector<KelBlock*> blocks;
    std::vector<std::pair<std::int64_t, bool>> chart;
    std::vector<std::int64_t> times;
    int invalidations = 0;
    int resets = 0;
};

TEST_F(GraphicsViewTest, HintsReachTheNeighboursAndThePlayer)
{
    RecordingNeighbours n;
    view->SetNeighbours(&n);
    KelEvent* event = doc.block->GetEventAt(0);
    // A link that is not the view's own makes the event count as changed from elsewhere.
    event->ExchangeLink(12345);
    event->SetSelected(true);

    // A selection change from another view: its status; while this view is active, nothing.
    const KelEventHint selected(kKelHintEventSelection, event, 0);
    view->SetActiveView(true);
    view->HandleHint(&selected);
    EXPECT_TRUE(n.events.empty());
    view->SetActiveView(false);
    view->HandleHint(&selected);
    // An ASSERT, since the next line would read an empty vector if the status had not been passed
    // on.
    ASSERT_EQ(n.events.size(), 1u);
    EXPECT_EQ(n.events[0], event);

    // A change of the event, wherever it comes from, means the content is built anew.
    const KelEventHint changed(kKelHintEventChanged, event, 0);
    view->HandleHint(&changed);
    // Exactly one also shows that the two selection hints before it did not invalidate the
    // content.
    EXPECT_EQ(n.invalidations, 1);

    // The contents going stop the player and drop every item.
    const KelViewHint replaced(kKelHintContentsReplaced);
    view->HandleHint(&replaced);
    EXPECT_EQ(n.resets, 1);
    EXPECT_EQ(view->GetTrackPane()->GetBlockRowCount(), 0);
    ASSERT_FALSE(n.blocks.empty());
    EXPECT_EQ(n.blocks.back(), nullptr);
    // The recorder is local to this test while the view lives on until TearDown, so the pointer
    // must be taken back first.
    view->SetNeighbours(nullptr);
}

TEST_F(GraphicsViewTest, CursorTimeMovesTheChartCursorWithARepaint)
{
    RecordingNeighbours n;
    view->SetNeighbours(&n);
    // Pixel 120 is 1200 ms at zoom 10. Setting by pixel asks the chart for a repaint, while
    // SetCurrentTime below moves its cursor without one.
    view->SetCursorAtPixel(120);
    EXPECT_EQ(view->GetCurrentTime(), 1200);
    ASSERT_FALSE(n.chart.empty());
    EXPECT_EQ(n.chart.back(), (std::pair<std::int64_t, bool>{1200, true}));
    view->SetCurrentTime(300);
    EXPECT_EQ(n.chart.back(), (std::pair<std::int64_t, bool>{300, false}));
    EXPECT_EQ(n.times.back(), 300);
    view->SetNeighbours(nullptr);
}

// The mouse and keys as a user drives them, through the window's own handlers.
class GraphicsViewMouseTest : public GraphicsViewTest {
protected:
    // Turns pane coordinates into window ones: the pane starts 25 right and 27 down, less what is
    // scrolled away. Unscrolled, pane point (95, 40) is window point (120, 67).
    wxPoint Client(int paneX, int paneY) const
    {
        const wxPoint scroll = view->GetScrollPosition();
        return {paneX + 25 - scroll.x, paneY + 27 - scroll.y};
    }
    void Send(wxEventType type, const wxPoint& at, bool control = false, bool left = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetControlDown(control);
        event.SetLeftDown(left);
        event.SetEventObject(view);
        // ProcessEvent runs the handlers before it returns, so a test can check the outcome right
        // after sending.
        view->GetEventHandler()->ProcessEvent(event);
    }
    void Click(const wxPoint& at, bool control = false)
    {
        // The left button is reported as held for the press but not for the release, as a real
        // mouse does.
        Send(wxEVT_LEFT_DOWN, at, control, true);
        Send(wxEVT_LEFT_UP, at, control);
    }
    // Press, move in three steps, and (unless `release` is false) let go.
    void DragBy(const wxPoint& from, int dx, int dy, bool control = false, bool release = true)
    {
        Send(wxEVT_LEFT_DOWN, from, control, true);
        // A motion without any distance comes first. For dx = 30 the steps after it are 10, 20 and
        // 30; the last is exact even where the division by 3 is not, so the drag ends where the
        // button is released.
        Send(wxEVT_MOTION, from, control, true);
        for (int step = 1; step <= 3; ++step)
            Send(wxEVT_MOTION, from + wxPoint(dx * step / 3, dy * step / 3), control, true);
        if (release)
            Send(wxEVT_LEFT_UP, from + wxPoint(dx, dy), control);
    }
    void KeyDown(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(event);
        // The release follows at once, so successive calls count as separate presses and not as a
        // held key.
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = code;
        view->GetEventHandler()->ProcessEvent(up);
    }
    KelRowRect Bar(const KelEvent* event) const
    {
        const KelEventItem* item = view->GetTrackPane()->FindEventItem(event);
        // ASSERT macros need a function that returns void, so a missing item is reported by an
        // exception, which also fails the test.
        if (!item)
            throw std::runtime_error("no item for the event");
        return item->GetPaneBarRect();
    }
    KelRowRect Row(const KelBlock* block) const
    {
        return view->GetTrackPane()->FindBlockRow(block)->GetRect();
    }
    static wxPoint Middle(const KelRowRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    std::uint32_t Start(const KelEvent* event) const
    {
        // The accessor wants a non-const event; the cast only serves to read the time through it.
        return KelEventAccessor(const_cast<KelEvent&>(*event)).GetAbsoluteStartTime();
    }
    std::uint32_t End(const KelEvent* event) const
    {
        return KelEventAccessor(const_cast<KelEvent&>(*event)).GetAbsoluteEndTime();
    }
    // The second entry of the track, the block added in the base SetUp.
    KelBlock* Titles() const { return dynamic_cast<KelBlock*>(*std::next(doc.track->GetEntries().begin())); }
    // Below every row, where only backdrop markers are.
    int BelowRows() const
    {
        int bottom = 0;
        KelForEach(view->GetTrackPane()->GetBlockRows(),
                   [&](const KelBlockRow& row) { bottom = std::max(bottom, row.GetRect().bottom); });
        return bottom + 10;
    }
    void SetUp() override
    {
        GraphicsViewTest::SetUp();
        // The finest grid step, so that a coarser one does not round the times the drags below are
        // expected to give.
        view->SetGridStep(1);
        // Plain pointers to events in the document. Undo and Redo can put other objects in their
        // place, so tests that use them fetch the event again.
        hello = doc.block->GetEventAt(0);
        sequence = Titles()->GetEventAt(1);
    }
    KelEvent* hello = nullptr;    // 200..1700 ms, row 0 of "Opening"
    KelEvent* sequence = nullptr; // 2500..4000 ms in "Titles"
};

TEST_F(GraphicsViewMouseTest, ClickCtrlClickAndRubberBandSelect)
{
    const KelRowRect bar = Bar(hello);
    Click(Client(Middle(bar).x, Middle(bar).y));
    EXPECT_TRUE(hello->IsSelected());
    EXPECT_TRUE(doc.block->IsSelected());
    EXPECT_EQ(view->GetCurrentTime(), Middle(bar).x * 10); // the time cursor follows the click
    const wxPoint other = Middle(Bar(sequence));
    // A click with Ctrl adds to the selection and the same click again takes away only that event,
    // so the first event stays selected throughout.
    Click(Client(other.x, other.y), true);
    EXPECT_TRUE(hello->IsSelected());
    EXPECT_TRUE(sequence->IsSelected());
    Click(Client(other.x, other.y), true);
    EXPECT_FALSE(sequence->IsSelected());
    EXPECT_TRUE(hello->IsSelected());

    // A band from the row's empty left end over the bar's start selects that bar alone.
    DragBy(Client(5, bar.top + 2), bar.left + 20 - 5, 4);
    EXPECT_TRUE(hello->IsSelected());
    // This event lies in another track row, which the flat band does not reach.
    EXPECT_FALSE(doc.block->GetEventAt(1)->IsSelected());
    // Over empty space it unselects everything.
    DragBy(Client(1000, BelowRows()), 40, 5);
    EXPECT_FALSE(hello->IsSelected());
    EXPECT_FALSE(doc.block->IsSelected());
    EXPECT_FALSE(doc.root.HasGroups(1)); // selecting is no edit
}

TEST_F(GraphicsViewMouseTest, DragsCommitOneStepEachThatUndoPutsBack)
{
    KelBlock* titles = Titles();
    // Both rectangles are read once, before any gesture. They stay valid for the later ones
    // because each gesture is undone before the next begins.
    const KelRowRect opening = Row(doc.block);
    const KelRowRect titlesRow = Row(titles);
    // act performs the gesture, changed checks its effect and restored checks the state before it.
    // The checks run twice, so they must not leave anything altered in the document.
    struct Gesture {
        const char* name;
        std::function<void()> act;
        std::function<void()> changed;
        std::function<void()> restored;
    };
    // The lambdas capture by reference and look up bars when they run, not when the list is built,
    // so they see the layout and events of that moment.
    const std::vector<Gesture> gestures = {
        {"a bar 30 px right", [&] { DragBy(Client(Middle(Bar(hello)).x, Middle(Bar(hello)).y), 30, 0); },
         [&] { EXPECT_EQ(Start(hello = doc.block->GetEventAt(0)), 500u); },
         [&] { EXPECT_EQ(Start(hello = doc.block->GetEventAt(0)), 200u); }},
        {"its gate end 20 px right",
         [&] { DragBy(Client(Bar(hello).right - 3, Middle(Bar(hello)).y), 20, 0); },
         [&] { EXPECT_EQ(End(hello = doc.block->GetEventAt(0)), 1880u); },
         [&] { EXPECT_EQ(End(hello = doc.block->GetEventAt(0)), 1700u); }},
        {"the second block's header 20 px right",
         [&] { DragBy(Client(titlesRow.left + 5, titlesRow.top + 5), 20, 0); },
         [&] { EXPECT_EQ(titles->GetStartTime(), 1700u); },
         [&] { EXPECT_EQ(titles->GetStartTime(), 1500u); }},
        {"the first block's bottom-right corner 30 px right",
         [&] { DragBy(Client(opening.right - 3, opening.bottom - 3), 30, 0); },
         [&] {
             // Stretching the block scales the times inside it. For a row 300 wide pulled to 330,
             // the display time of 200 becomes 200 * 330 / 300 = 220.
             hello = doc.block->GetEventAt(0);
             EXPECT_EQ(hello->GetDisplayTime(),
                       200u * (opening.right + 30 - opening.left) / (opening.right - opening.left));
         },
         [&] { EXPECT_EQ((hello = doc.block->GetEventAt(0))->GetDisplayTime(), 200u); }},
        {"a backdrop marker 50 px right", [&] { DragBy(Client(250, BelowRows()), 50, 0); },
         [&] {
             // Checked before stepping to the second marker. It moves from pixel 250 to 300, thus
             // to 3000 ms, and is still second because the next one stands at 4200.
             ASSERT_EQ(doc.track->GetItemCount(), 3);
             EXPECT_EQ((*std::next(doc.track->GetItems().begin()))->GetTime(), 3000u);
         },
         [&] { EXPECT_EQ((*std::next(doc.track->GetItems().begin()))->GetTime(), 2500u); }},
        {"a Ctrl-drag of the bar",
         [&] { DragBy(Client(Middle(Bar(hello)).x, Middle(Bar(hello)).y), 30, 0, true); },
         [&] {
             // The copy is a third event: the original stays at 200, the copy follows at 500 and
             // "Wiped text" comes after both.
             ASSERT_EQ(doc.block->GetEventCount(), 3);
             EXPECT_EQ(Start(doc.block->GetEventAt(0)), 200u);
             EXPECT_EQ(Start(doc.block->GetEventAt(1)), 500u);
         },
         [&] {
             EXPECT_EQ(doc.block->GetEventCount(), 2);
             hello = doc.block->GetEventAt(0);
         }},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        g.act();
        // The outlines belong to the drag alone and must be gone as soon as the button is up.
        EXPECT_TRUE(view->GetTrackPane()->GetOutlines().empty());
        g.changed();
        doc.root.Undo();
        // The next rectangles are taken from the pane, so it has to be laid out again after the
        // document has changed under it.
        view->UpdateLayout();
        g.restored();
        EXPECT_FALSE(doc.root.HasGroups(1)); // the gesture was one step
        doc.root.Redo();
        view->UpdateLayout();
        g.changed();
        doc.root.Undo();
        view->UpdateLayout();
        g.restored(); // the events the next gesture works on are those Undo put back
    }
}

TEST_F(GraphicsViewMouseTest, RightButtonAndEscMidDragCancel)
{
    const wxPoint from = Client(Middle(Bar(hello)).x, Middle(Bar(hello)).y);
    DragBy(from, 60, 0, false, false);
    // Shows that the drag was really under way; without this the empty list further down would
    // prove nothing.
    EXPECT_FALSE(view->GetTrackPane()->GetOutlines().empty());
    Send(wxEVT_RIGHT_DOWN, from + wxPoint(60, 0), false, true);
    Send(wxEVT_RIGHT_UP, from + wxPoint(60, 0), false, true);
    EXPECT_TRUE(view->GetTrackPane()->GetOutlines().empty());
    // The left button comes up only after the cancel. This late release must not commit the move,
    // so the event still starts at 200.
    Send(wxEVT_LEFT_UP, from + wxPoint(60, 0));
    EXPECT_EQ(Start(doc.block->GetEventAt(0)), 200u);

    const KelRowRect titles = Row(Titles());
    DragBy(Client(titles.left + 5, titles.top + 5), 60, 0, false, false);
    KeyDown(WXK_ESCAPE);
    EXPECT_TRUE(view->GetTrackPane()->GetOutlines().empty());
    // Mode 0 is the state without a drag, so Esc has ended the gesture as well as removed its
    // outline.
    EXPECT_EQ(view->GetTrackPane()->GetDrag().mode, 0);
    Send(wxEVT_LEFT_UP, Client(titles.left + 65, titles.top + 5));
    EXPECT_EQ(Titles()->GetStartTime(), 1500u);
    // Checked once for both cancelled drags: neither may leave a step to undo.
    EXPECT_FALSE(doc.root.HasGroups(1));
}

TEST_F(GraphicsViewMouseTest, ArrowKeysNudgeTheSelection)
{
    Click(Client(Middle(Bar(hello)).x, Middle(Bar(hello)).y));
    KeyDown(WXK_RIGHT);
    // One pixel at zoom 10 is 10 ms, which takes the start from 200 to 210.
    EXPECT_EQ(Start(doc.block->GetEventAt(0)), 210u); // one pixel
    KeyDown(WXK_DOWN);
    const auto* moved = dynamic_cast<const KelGraphicsEventBase*>(doc.block->GetEventAt(0));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetTrackViewRow(), 1);
    // Two undos, one for each arrow key, as the two presses are separate steps.
    doc.root.Undo();
    doc.root.Undo();
    view->UpdateLayout();
    EXPECT_EQ(Start(doc.block->GetEventAt(0)), 200u);
}

TEST_F(GraphicsViewMouseTest, RulerMarksAndThePlayMarker)
{
    doc.root.InsertUIntValue(0);
    doc.root.InsertUIntValue(2000);
    int asked = 0;
    // Counts the calls and answers -1, the cancel, so that no event is created and the later
    // double clicks meet the same document.
    view->SetNewEventChooser([&](wxWindow*, int) {
        ++asked;
        return -1;
    });
    const auto doubleClick = [&](std::int64_t time) {
        // The inverse of the ruler's scale, with y 20 inside the ruler: a mark at 2000 ms is
        // clicked at 200 + 25 = 225 when nothing is scrolled.
        Send(wxEVT_LEFT_DCLICK, wxPoint(static_cast<int>(time / 10) + 25 - view->GetScrollPosition().x, 20));
    };
    doubleClick(0); // never at 0
    EXPECT_EQ(asked, 0);
    doubleClick(2000);
    EXPECT_EQ(asked, 1);
    doc.track->AddBusy(); // nor while a track is held
    doubleClick(2000);
    // Released before the check, so the track is free again even if the expectation fails.
    doc.track->ReleaseBusy();
    EXPECT_EQ(asked, 1);

    // A play position of 0 brings a view scrolled to the right back to its start.
    view->OnScrollBy(wxSize(400, 0));
    // The view must really have been scrolled, or a position of 0 afterwards would say nothing
    // about the play marker.
    ASSERT_GT(view->GetScrollPosition().x, 0);
    EXPECT_TRUE(view->SetPlayMarker(0));
    EXPECT_EQ(view->GetScrollPosition().x, 0);
}

} // namespace
