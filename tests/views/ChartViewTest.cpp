/*
 * Checks a chart view inside a real frame: scroll range and position, painting, mouse drags, focus
 * rectangle, tracking tip, transport keys and the timed refresh. The probe view paints a pattern
 * whose colours follow from the time scale, so buffer pixels can be compared with computed ones
 * after scrolling. Every test starts with a new frame and view at zoom 10 with a 24 pixel header.
 * Mouse and key events are built by hand and given to the view, while tests that depend on posted
 * events or timers pump the application or run a loop themselves. A fake document counts the
 * refresh calls.
 */
#include "app/controls/KelTrackingToolTip.h"
#include "app/controls/KelTransportMessages.h"
#include "app/document/KelChartDocument.h"
#include "app/views/KelChartView.h"
#include "tests/support/KelFixedTempoMap.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kHeader = 24;
constexpr int kGridMs = 1000;
// Paper, header and grid line differ in colour, so a single pixel tells which of them was drawn
// last at that place.
const wxColour kPaper(255, 255, 255);
const wxColour kHeaderInk(0, 0, 200);
const wxColour kGridInk(200, 0, 0);

// Draws what a derived chart view would: a header band that stays at the top of the view, white rows and
// a vertical line at every grid second, all placed through the time scale.
class ProbeChartView : public KelChartView {
public:
    explicit ProbeChartView(wxWindow* parent)
        : KelChartView(parent, wxID_ANY, wxPoint(0, 0), wxSize(420, 260))
    {
    }

    void DrawMsMode(wxDC& dc, const wxRect& clip) override
    {
        ++msDraws;
        // Clips arrive in document coordinates but are kept in client coordinates, so tests can
        // compare them with the header height at any scroll position.
        clips.push_back(DocToClientRect(clip));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kPaper));
        dc.DrawRectangle(clip);
        dc.SetPen(wxPen(kGridInk));
        // Starts up to a second before the clip's left edge, so that rounding between pixels and
        // time can't lose a line at the edge. A left edge at 2500 ms gives (2500 - 1000) / 1000 =
        // 1, so drawing begins at 1000 ms; near zero the start is held at 0.
        const std::int64_t first = std::max<std::int32_t>(PixelToTime(clip.GetLeft()) - kGridMs, 0) / kGridMs;
        for (std::int64_t t = first * kGridMs; TimeToPixel(t) <= clip.GetRight(); t += kGridMs) {
            // DrawLine leaves out its end point, hence the extra pixel that takes the line to the
            // bottom of the clip.
            dc.DrawLine(TimeToPixel(t), clip.GetTop(), TimeToPixel(t), clip.GetBottom() + 1);
        }
        // The header is placed at the scroll position, which is the top of the view in document
        // coordinates. It is painted last because it has to cover the grid lines that run through
        // it.
        const int headerTop = GetScrollPosition().y;
        const wxRect header(clip.x, headerTop, clip.width, GetHeaderHeight());
        if (header.Intersects(clip)) {
            dc.SetBrush(wxBrush(kHeaderInk));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(header);
        }
    }
    void DrawTickMode(wxDC&, const wxRect&) override { ++tickDraws; }

    void HandleMouseMove(wxMouseEvent& event) override
    {
        // Must be read before the base class handles the move: a drag outside the view can scroll
        // it, and the same client point would then stand for another time.
        timeUnderMouse = PixelToTime(ClientToDocPoint(event.GetPosition()).x);
        KelChartView::HandleMouseMove(event);
    }
    wxString GetTrackingTipText() const override { return "Time: 1000 msec"; }

    int msDraws = 0;
    int tickDraws = 0;
    std::vector<wxRect> clips;
    std::int32_t timeUnderMouse = -1;
};

// Owns one frame per test, with the probe view as its child. The view goes away with the frame, so
// tests don't delete it.
class ChartViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(640, 480));
        // A second child keeps the frame from stretching the view over its client area.
        new wxWindow(frame, wxID_ANY, wxPoint(600, 440), wxSize(1, 1));
        view = new ProbeChartView(frame);
        frame->Show();
        // The transport key test binds its handlers to this frame and expects the view's messages
        // there, so the frame has to be the application's top window.
        wxTheApp->SetTopWindow(frame);
        view->SetTimeMode(KelTimeScale::kMsMode);
        view->SetZoom(10, false);
        view->SetHeaderHeight(kHeader, false);
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        wxTheApp->SetTopWindow(nullptr);
        frame->Destroy();
        // Destroying a frame only queues it for deletion; handling the pending events here gets
        // rid of it before the next test builds its own.
        wxTheApp->ProcessPendingEvents();
    }

    // Builds a move with the left button held, in client coordinates. Points outside the client
    // area are allowed, and the auto-scroll cases rely on them.
    wxMouseEvent Drag(int x, int y) const
    {
        wxMouseEvent event(wxEVT_MOTION);
        event.SetPosition(wxPoint(x, y));
        event.SetLeftDown(true);
        event.SetEventObject(view);
        return event;
    }

    wxFrame* frame = nullptr;
    ProbeChartView* view = nullptr;
};

// Uses a plain view instead of the fixture's, whose zoom and header height have already been
// changed.
TEST_F(ChartViewTest, StartsWithMarginRowsAndDefaults)
{
    auto* fresh = new KelChartView(frame, wxID_ANY);
    EXPECT_EQ(fresh->GetLeftMargin(), 25);
    EXPECT_EQ(fresh->GetHeaderHeight(), 0);
    EXPECT_EQ(fresh->GetRowCount(), 255);
    EXPECT_EQ(fresh->GetSnap(), 0);
    EXPECT_EQ(fresh->GetGridStep(), 1);
    EXPECT_TRUE(fresh->DrawsRowLines());
    EXPECT_TRUE(fresh->GetRulerFont().IsOk());
    EXPECT_EQ(fresh->GetRowTop(2), 192);
    fresh->Destroy();
}

TEST_F(ChartViewTest, ScrollSizesCountHeaderRowsAndTheTimeAxis)
{
    // The setters return the previous value, or -1 for a rejected one, which leaves the old value
    // in place. A count of 0 is accepted.
    EXPECT_EQ(view->SetRowCount(3, false), 255);
    // The height is 24 for the header, 3 rows of 24 and one closing pixel: 24 + 72 + 1 = 97. The
    // width is the left margin of 25 plus 30001 for the time axis.
    EXPECT_EQ(view->RecalcScrollSizes(), wxSize(25 + 30001, 97));
    EXPECT_EQ(view->SetRowCount(-1, false), -1);
    EXPECT_EQ(view->GetRowCount(), 3);
    EXPECT_EQ(view->SetRowCount(0, false), 3);
    EXPECT_EQ(view->GetTotalSize(), wxSize(25 + 30001, kHeader + 1));
    EXPECT_EQ(view->SetHeaderHeight(0, false), kHeader);
    EXPECT_EQ(view->GetTotalSize().y, 1);
    EXPECT_EQ(view->SetZoom(200, false), 10);
    // A zoom of 200 is not refused but cut to 70.
    EXPECT_EQ(view->GetZoom(), 70);
}

// A drag outside the view scrolls 20 pixels sideways or 10 up and down, however far out the mouse
// is. Moving back needs room for the whole step: from 15 the view stays at 15, from 20 it reaches
// 0.
TEST_F(ChartViewTest, DragAutoScrollMovesFixedStepsAndNeedsRoomToMoveBack)
{
    const wxSize client = view->GetClientSize();
    struct Case {
        const char* what;
        wxPoint start;
        wxPoint mouse;
        wxPoint end;
    };
    const std::vector<Case> cases = {
        {"right of the view", {0, 0}, {client.x + 5, 10}, {20, 0}},
        {"left with 15 px left", {15, 0}, {-5, 10}, {15, 0}},
        {"left with 20 px left", {20, 0}, {-5, 10}, {0, 0}},
        {"left with 40 px left", {40, 0}, {-5, 10}, {20, 0}},
        {"below the view", {0, 0}, {10, client.y + 5}, {0, 10}},
        {"above with 9 px left", {0, 9}, {10, -5}, {0, 9}},
        {"above with 30 px left", {0, 30}, {10, -5}, {0, 20}},
        {"both axes", {100, 100}, {-1, client.y + 1}, {80, 110}},
        {"inside", {50, 50}, {10, 10}, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->ScrollToPosition(c.start);
        // Makes sure the start was really reached; a limited scroll position would make the
        // expected end meaningless.
        ASSERT_EQ(view->GetScrollPosition(), c.start);
        wxMouseEvent drag = Drag(c.mouse.x, c.mouse.y);
        view->HandleMouseMove(drag);
        EXPECT_EQ(view->GetScrollPosition(), c.end);
    }
    // Without the left button nothing scrolls.
    view->ScrollToPosition({0, 0});
    wxMouseEvent hover = Drag(client.x + 5, client.y + 5);
    hover.SetLeftDown(false);
    view->HandleMouseMove(hover);
    EXPECT_EQ(view->GetScrollPosition(), wxPoint(0, 0));
}

TEST_F(ChartViewTest, ClampedClientRectStaysOnTheTimeAxis)
{
    // The left edge is raised to -1 while the right edge stays at -30 + 50 = 20, so the width
    // becomes 21.
    EXPECT_EQ(view->DocToClientRectClamped(wxRect(-30, 5, 50, 10)), wxRect(-1, 5, 21, 10));
    const wxRect far = view->DocToClientRectClamped(wxRect(30000, 5, 500, 10));
    EXPECT_EQ(far.GetLeft(), 30000);
    // The right edge would be at 30500 and is cut to the document width of 30026, leaving 26 of
    // the 500 pixels.
    EXPECT_EQ(far.GetLeft() + far.GetWidth(), 25 + 30001);
    view->ScrollToPosition({100, 40});
    EXPECT_EQ(view->ClientToDocPoint({5, 6}), wxPoint(105, 46));
    EXPECT_EQ(view->DocToClientRect(wxRect(105, 46, 3, 4)), wxRect(5, 6, 3, 4));
}

TEST_F(ChartViewTest, BringingPointsAndRectsIntoTheRowBand)
{
    const wxSize client = view->GetClientSize();
    // The point is already visible, so not even centring moves the view.
    view->CenterOn(50, kHeader + 20);
    EXPECT_EQ(view->GetScrollPosition(), wxPoint(0, 0));
    view->EnsureVisible(client.x + 99, 10 + kHeader);
    // The scroll is the smallest that shows the point: with x at 100, column client.x + 99 becomes
    // client.x - 1, the last one visible.
    EXPECT_EQ(view->GetScrollPosition(), wxPoint(100, 0));
    view->EnsureVisible(50, kHeader + 20);
    // A point hidden on the left comes to the first column, so the scroll x equals the point's own
    // x.
    EXPECT_EQ(view->GetScrollPosition(), wxPoint(50, 0));
    // A rectangle sticking out below is brought in by the amount it sticks out.
    view->ScrollToPosition({0, 0});
    view->EnsureRectVisible(wxRect(10, client.y - 5, 20, 30));
    EXPECT_EQ(view->GetScrollPosition(), wxPoint(0, 25));
    // A rectangle wider than the band, wholly to the right: its left comes to the band's centre.
    view->ScrollToPosition({0, 0});
    view->EnsureRectVisible(wxRect(5000, kHeader + 1, 2 * client.x, 5));
    EXPECT_EQ(view->GetScrollPosition(), wxPoint(5000 - client.x / 2, 0));
}

TEST_F(ChartViewTest, DrawBufferDispatchesOnTheTimeMode)
{
    view->FlushBuffer();
    const int drawn = view->msDraws;
    EXPECT_GT(drawn, 0);
    view->SetTimeMode(KelTimeScale::kTickMode);
    view->FlushBuffer();
    EXPECT_EQ(view->tickDraws, 1);
    // Mode 2 is neither milliseconds nor ticks. The flush then calls neither drawing method, and
    // both counts stay as they were.
    view->SetTimeMode(2);
    view->FlushBuffer();
    EXPECT_EQ(view->msDraws, drawn);
    EXPECT_EQ(view->tickDraws, 1);
}

// The colour a column of the row band must have: a grid line where the time scale puts a grid second.
wxColour ExpectedColumn(const ProbeChartView& view, int clientX)
{
    const int docX = clientX + view.GetScrollPosition().x;
    // Turning a pixel into a time may round to just below a grid second, so the second before and
    // the one after are both tried. For t = 2990 these are 2000 and 3000, and the column is a line
    // if either maps back to it.
    const std::int32_t t = view.PixelToTime(docX);
    for (std::int64_t grid :
         {std::int64_t{t} / kGridMs * kGridMs, std::int64_t{t} / kGridMs * kGridMs + kGridMs}) {
        if (view.TimeToPixel(grid) == docX) {
            return kGridInk;
        }
    }
    return kPaper;
}

TEST_F(ChartViewTest, ScrollingAlongTheTimeLineKeepsHeaderAndAgreesWithTheTimeScale)
{
    view->FlushBuffer();
    const wxSize client = view->GetClientSize();
    ASSERT_GT(client.x, 100);
    ASSERT_GT(client.y, kHeader + 20);
    const int rowY = kHeader + 30;
    // Mixes short steps, where old pixels can be reused, with long ones, and goes both ways. The
    // step of 100000 asks for more than the 30026 pixel wide document has, and the step after it
    // comes back from the far end.
    const std::vector<wxSize> steps = {{137, 0}, {0, 50},    {4000, 0},   {-53, 0},
                                       {0, -20}, {9000, 35}, {100000, 0}, {-2500, 0}};
    for (const wxSize& step : steps) {
        SCOPED_TRACE("step " + std::to_string(step.x) + "," + std::to_string(step.y));
        const wxPoint before = view->GetScrollPosition();
        // Drops the clips of earlier drawing, so that the header check below sees just what this
        // step caused.
        view->clips.clear();
        view->OnScrollBy(step, true);
        view->FlushBuffer();
        if (step.x == 0) {
            // A vertical scroll leaves the header band alone: nothing above the rows is drawn again.
            EXPECT_NE(view->GetScrollPosition().y, before.y);
            for (const wxRect& clip : view->clips) {
                EXPECT_GE(clip.GetTop(), kHeader);
            }
        }
        const wxImage shown = view->GetBuffer().ConvertToImage();
        for (int x = 0; x < client.x; x += 1) {
            const wxColour want = ExpectedColumn(*view, x);
            const wxColour got(shown.GetRed(x, rowY), shown.GetGreen(x, rowY), shown.GetBlue(x, rowY));
            ASSERT_EQ(got, want) << "column " << x << " at scroll " << view->GetScrollPosition().x;
            // Row 3 lies inside the 24 pixel header, which must cover every column, grid lines
            // included, after each step.
            ASSERT_EQ(wxColour(shown.GetRed(x, 3), shown.GetGreen(x, 3), shown.GetBlue(x, 3)), kHeaderInk)
                << "header column " << x;
            if (want == kGridInk) {
                // The time under the mouse at a grid line is the line's time.
                wxMouseEvent hover(wxEVT_MOTION);
                hover.SetPosition(wxPoint(x, rowY));
                view->HandleMouseMove(hover);
                EXPECT_EQ(view->timeUnderMouse % kGridMs, 0);
                EXPECT_EQ(view->TimeToPixel(view->timeUnderMouse) - view->GetScrollPosition().x, x);
            }
        }
    }
}

TEST_F(ChartViewTest, BufferAfterScrollingEqualsAFreshDrawing)
{
    view->FlushBuffer();
    view->OnScrollBy({333, 47}, true);
    view->OnScrollBy({-21, -5}, true);
    view->FlushBuffer();
    const wxImage scrolled = view->GetBuffer().ConvertToImage();
    // Invalidates the whole view, so the second image owes nothing to pixels moved by the scrolls.
    // Both images are taken at the same scroll position.
    view->Refresh();
    view->FlushBuffer();
    const wxImage fresh = view->GetBuffer().ConvertToImage();
    ASSERT_EQ(scrolled.GetSize(), fresh.GetSize());
    // wxImage keeps three bytes per pixel, red, green and blue, without padding between rows.
    const long bytes = 3L * fresh.GetWidth() * fresh.GetHeight();
    EXPECT_TRUE(std::equal(scrolled.GetData(), scrolled.GetData() + bytes, fresh.GetData()));
}

TEST_F(ChartViewTest, FocusRectangleSpansAnchorAndPointWhileTheButtonIsDown)
{
    view->ScrollToPosition({10, 0});
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(60, 80));
    down.SetLeftDown(true);
    view->HandleLeftDown(down);
    // Until the mouse moves the rectangle is empty, and an empty one meets nothing, not even an
    // area that surrounds the anchor.
    EXPECT_FALSE(view->IntersectsFocusRect(wxRect(0, 0, 1000, 1000)));
    wxMouseEvent move = Drag(30, 100);
    view->HandleMouseMove(move);
    // The rectangle is kept in document coordinates. With the view at x 10 the anchor is (70, 80)
    // and the mouse (40, 100), so dragging leftwards still gives a positive size: x 40 to 70, y 80
    // to 100.
    EXPECT_EQ(view->GetFocusRect(), wxRect(40, 80, 30, 20));
    EXPECT_TRUE(view->IntersectsFocusRect(wxRect(65, 90, 2, 2)));
    EXPECT_FALSE(view->IntersectsFocusRect(wxRect(75, 90, 2, 2)));
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(30, 100));
    view->HandleLeftUp(up);
    EXPECT_TRUE(view->GetFocusRect().IsEmpty());
    EXPECT_FALSE(view->HasCapture());
}

TEST_F(ChartViewTest, TrackingTipAsksTheViewAndGoesWithTheButton)
{
    view->ShowTrackingTip(wxPoint(100, 100));
    ASSERT_NE(view->GetTrackingTip(), nullptr);
    EXPECT_EQ(view->GetTrackingTip()->GetTipText(), "Time: 1000 msec");
    view->MoveTrackingTip(wxPoint(120, 100));
    // The tip stands 19 pixels above the mouse, in screen coordinates: 100 - 19 = 81.
    EXPECT_EQ(view->GetTrackingTip()->GetPosition(), view->ClientToScreen(wxPoint(120, 81)));
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    view->HandleRightDown(right);
    EXPECT_EQ(view->GetTrackingTip(), nullptr);
}

TEST_F(ChartViewTest, TrackingTipFollowsTheWindowWhenItMovesDuringTheDrag)
{
    view->ShowTrackingTip(wxPoint(100, 100));
    ASSERT_NE(view->GetTrackingTip(), nullptr);
    view->MoveTrackingTip(wxPoint(110, 100));
    const wxPoint before = view->ClientToScreen(wxPoint(0, 0));
    frame->Move(frame->GetPosition() + wxPoint(37, 23));
    // The move reaches the window through the display.
    for (int i = 0; i < 50 && view->ClientToScreen(wxPoint(0, 0)) == before; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    wxTheApp->Yield(true);
    view->MoveTrackingTip(wxPoint(120, 100));
    EXPECT_EQ(view->GetTrackingTip()->GetPosition(), view->ClientToScreen(wxPoint(120, 81)));
    view->DestroyTrackingTip();
}

TEST_F(ChartViewTest, PlayKeysPostTheirTransportMessagesToTheMainWindow)
{
    std::vector<int> received;
    for (int message = kKelMsgPlayPause; message <= kKelMsgMarkPlayPosition; ++message) {
        const wxEventType type = KelTransportEventType(message);
        // Numbers in the range without an event type are passed over, since there is nothing to
        // bind for them.
        if (type != wxEVT_NULL) {
            frame->Bind(wxEventTypeTag<wxCommandEvent>(type),
                        [&received](wxCommandEvent& e) { received.push_back(e.GetInt()); });
        }
    }
    struct Case {
        const char* what;
        int key;
        bool control;
        int message; // 0: none
    };
    const std::vector<Case> cases = {
        {"Enter", WXK_RETURN, false, kKelMsgPlay},
        {"Space", WXK_SPACE, false, kKelMsgPlayPause},
        {"Ctrl+I", 'I', true, kKelMsgMarkPlayPosition},
        {"I", 'I', false, 0},
        {"pad 0", WXK_NUMPAD0, false, kKelMsgStop},
        {"pad 1", WXK_NUMPAD1, false, kKelMsgGoToStart},
        {"pad 2", WXK_NUMPAD2, false, kKelMsgPause},
        {"pad 3", WXK_NUMPAD3, false, 0},
        {"pad 4", WXK_NUMPAD4, false, kKelMsgRewind},
        {"pad 5", WXK_NUMPAD5, false, kKelMsgStepBack},
        {"pad 6", WXK_NUMPAD6, false, kKelMsgStepForward},
        {"pad +", WXK_NUMPAD_ADD, false, kKelMsgForward},
        {"letter", 'A', false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        received.clear();
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c.key;
        key.m_controlDown = c.control;
        key.SetEventObject(view);
        // Goes through the event handler rather than a method of the view, so the event bindings
        // are tested too.
        view->GetEventHandler()->ProcessEvent(key);
        // The key goes on to default processing as well.
        EXPECT_TRUE(key.GetSkipped());
        // The message is posted, not sent, and reaches the frame only when pending events are
        // handled.
        wxTheApp->ProcessPendingEvents();
        if (c.message == 0) {
            EXPECT_TRUE(received.empty());
        } else {
            EXPECT_EQ(received, std::vector<int>{c.message});
        }
    }
}

// Counts the refresh steps by name. It offers a score track for Xv events unless told otherwise
// and never one for audio, so the audio part must not be rebuilt.
class FakeChartDocument : public KelChartDocument {
public:
    KelScoreTrack* GetScoreTrackForNewXvEvent() override { return hasXv ? xvTrack() : nullptr; }
    KelScoreTrack* GetScoreTrackForNewAudioEvent() override { return nullptr; }
    bool HasTrack(std::uint32_t typeCode) override
    {
        return typeCode == kGraphicsTrackType || typeCode == kScoreTrackType;
    }
    bool RefreshXvPart(KelScoreTrack&) override { return calls["xv"]++, true; }
    bool RebuildAudioPart(KelScoreTrack&) override { return calls["audio"]++, true; }
    void RefreshChartRows(KelScoreTrack& track) override
    {
        calls["rows"]++;
        rowsOnXv = &track == xvTrack();
    }
    void LoadMixerSettings() override { calls["mixer"]++; }
    void UpdateTrackViewMode() override { calls["viewmode"]++; }
    void RefreshFramePanes() override
    {
        calls["panes"]++;
        if (loop != nullptr) {
            // Ends the test's loop once the refresh has come this far. Exit doesn't cut off the
            // handler that is running, so steps after this one are still counted.
            loop->Exit();
        }
    }
    // Gives an address to compare, not a real track: the integer behind it must never be used as a
    // KelScoreTrack.
    KelScoreTrack* xvTrack() { return reinterpret_cast<KelScoreTrack*>(&storage); }

    bool hasXv = true;
    bool rowsOnXv = false;
    int storage = 0;
    std::map<std::string, int> calls;
    wxEventLoopBase* loop = nullptr;
};

TEST_F(ChartViewTest, SchedulingARefreshTwiceLeavesOneTimerThatRunsOnce)
{
    FakeChartDocument document;
    view->SetChartDocument(&document);
    view->ScheduleRefresh(false);
    EXPECT_EQ(view->GetRefreshTimerId(), KelChartView::kFirstPassTimer);
    // The second request replaces the first, whose timer must not fire as well; the counts of 1
    // below prove it.
    view->ScheduleRefresh(true);
    EXPECT_EQ(view->GetRefreshTimerId(), KelChartView::kSecondPassTimer);
    EXPECT_TRUE(view->IsRefreshTimerRunning());

    wxGUIEventLoop loop;
    document.loop = &loop;
    // Ends the wait should the refresh never come.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    guard.StartOnce(5000);
    loop.Run();
    guard.Stop();

    EXPECT_EQ(document.calls["panes"], 1);
    EXPECT_EQ(document.calls["xv"], 1);
    EXPECT_EQ(document.calls["audio"], 0);
    EXPECT_EQ(document.calls["rows"], 1);
    EXPECT_TRUE(document.rowsOnXv);
    EXPECT_EQ(document.calls["mixer"], 1);
    // Only the first pass updates the track view mode.
    EXPECT_EQ(document.calls["viewmode"], 0);
    EXPECT_EQ(view->GetRefreshTimerId(), 0);
    EXPECT_FALSE(view->IsRefreshTimerRunning());
    // The document is a local of this test while the view lives until TearDown, so the view has to
    // let go of it here.
    view->SetChartDocument(nullptr);
}

TEST_F(ChartViewTest, RefreshWithoutAScoreTrackOnlyCancels)
{
    FakeChartDocument document;
    view->SetChartDocument(&document);
    view->ScheduleRefresh(true);
    ASSERT_TRUE(view->IsRefreshTimerRunning());
    document.hasXv = false;
    // With a timer already pending, a request that finds no score track stops it instead of
    // leaving the old one to fire.
    view->ScheduleRefresh(false);
    EXPECT_FALSE(view->IsRefreshTimerRunning());
    EXPECT_EQ(view->GetRefreshTimerId(), 0);
    view->SetChartDocument(nullptr);
    view->ScheduleRefresh(true);
    EXPECT_FALSE(view->IsRefreshTimerRunning());
}

} // namespace
