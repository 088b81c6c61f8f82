// Dragging on the page at the current time: moving an event in one undo step, a right press or a lost
// capture cancelling, the coordinate limit, the tip, resizing a rectangle, the move steps following the
// event by the "Synchronize With Drag" flag, and dragging a move step.
#include "PageTestSupport.h"

#include "graphics/KelEffectRecords.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

namespace {

// These tests press, move and release the mouse on a page opened at time 100, then compare the
// events, the tip and the number of undo steps with what the drag should give. Positions come from
// the fixture's conversions, so tests name page points while the view gets window points, two
// window pixels to a page pixel. A drag changes the document only on release, so the undo count is
// read before the drag and compared afterwards. The last test leaves its drag running and compares
// pixels of the window with the page's own buffer.
class PageDragTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        block = AddBlock(0, 5000);
    }
    std::size_t UndoSteps() const { return root.GetGroupCount(kKelUndoStack); }

    KelGraphicsBlock* block = nullptr;
};

TEST_F(PageDragTest, AMovedEventChangesInOneStepAndUndoPutsItBack)
{
    KelTextEvent* text = AddText(block, "Hello", 10, 20);
    Open(100);
    // Counted once the page is open, so the difference below belongs to the drag alone.
    const std::size_t steps = UndoSteps();
    const wxPoint from = Middle(*text);
    view->PressLeft(0, from);
    EXPECT_EQ(view->GetCurrentEvent(), text);
    EXPECT_EQ(view->GetTargetBlock(), block);
    EXPECT_TRUE(text->IsSelected());
    EXPECT_TRUE(view->IsSplitTimerRunning()) << "a text can be split by holding the button";
    // A window move of (20, 10) is (10, 5) on the page at magnification 2, so the event at (10,
    // 20) is shown at (20, 25) while the button is still down.
    view->MoveMouse(from + wxPoint(20, 10));
    EXPECT_EQ(view->GetTipText(), "Std X:20  Std Y:25") << "the dragged position in the event's systems";
    wxString tip;
    EXPECT_EQ(view->GetCursorTip(view, tip), 1);
    EXPECT_EQ(tip, view->GetTipText());
    // A marker value, so that the second call proves it left the string alone as well as answering
    // 0.
    tip = "kept";
    EXPECT_EQ(view->GetCursorTip(frame, tip), 0) << "only the page's own window has the tip";
    EXPECT_EQ(tip, "kept");
    view->ReleaseLeft(from + wxPoint(20, 10));
    EXPECT_EQ(text->GetCoordinates(), (KelPoint{20, 25})) << "10 and 5 page pixels at magnification 2";
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_FALSE(view->IsSplitTimerRunning());

    // Undo and Redo put back the block's events as they were: the event is found again in its block.
    auto coordinates = [&] {
        // Looks the event up at each call because Undo and Redo may put other objects in the
        // block, so the pointer in text is not used after them. The block holds one event, which
        // makes front() the right one.
        return dynamic_cast<KelTextEvent&>(*block->GetEvents().front()).GetCoordinates();
    };
    view->RunCommand(57643);
    EXPECT_EQ(coordinates(), (KelPoint{10, 20}));
    view->RunCommand(57644);
    EXPECT_EQ(coordinates(), (KelPoint{20, 25}));
}

TEST_F(PageDragTest, ARightPressOrALostCaptureLeavesTheEventWhereItWas)
{
    KelRectangleEvent* rect = AddRectangle(block, 30, 30, 20, 20);
    Open(100);
    const std::size_t steps = UndoSteps();
    // Both rounds use the same rectangle: the second can start from (30, 30) only because the
    // first left it there.
    for (const bool lostCapture : {false, true}) {
        SCOPED_TRACE(lostCapture ? "capture lost" : "right press");
        const wxPoint from = Middle(*rect);
        view->PressLeft(0, from);
        view->MoveMouse(from + wxPoint(40, 40));
        if (lostCapture) {
            // The loss is sent straight to the view's handler, so the test does not depend on the
            // display really taking the mouse away.
            wxMouseCaptureLostEvent lost(view->GetId());
            lost.SetEventObject(view);
            view->GetEventHandler()->ProcessEvent(lost);
        } else {
            view->PressRight(from + wxPoint(40, 40));
        }
        // The button still comes up after the cancel, and this late release must neither move the
        // event nor add an undo step.
        view->ReleaseLeft(from + wxPoint(40, 40));
        EXPECT_EQ(rect->GetCoordinates(), (KelPoint{30, 30}));
        EXPECT_EQ(UndoSteps(), steps);
    }
}

TEST_F(PageDragTest, FarLeftStopsAtTheCoordinateLimit)
{
    KelRectangleEvent* rect = AddRectangle(block, 30, 30, 20, 20);
    Open(100);
    const wxPoint from = Middle(*rect);
    // 9000 window pixels are 4500 page pixels, which would put x at 30 - 4500 = -4470; it stops at
    // -2048 and y is untouched.
    Drag(from, from + wxPoint(-9000, 0));
    EXPECT_EQ(rect->GetCoordinates(), (KelPoint{-2048, 30}));
}

TEST_F(PageDragTest, AResizedRectangleKeepsAtLeastOnePixel)
{
    KelRectangleEvent* rect = AddRectangle(block, 30, 30, 20, 10);
    Open(100);
    // The bottom-right handle, then to the left edge: no width left.
    const wxPoint corner = At(49, 39);
    // The rectangle covers 30 to 49 across and 30 to 39 down, since its right and bottom edges, 50
    // and 40, are exclusive. The point (49, 39) is thus its last pixel.
    view->PressLeft(0, corner);
    // The size runs from the fixed corner (30, 30) to the pointer: 40 - 30 = 10 wide and 45 - 30 =
    // 15 high.
    view->MoveMouse(At(40, 45));
    EXPECT_EQ(view->GetTipText(), "Std X:30  Std Y:30  Width:10  Height:15");
    view->MoveMouse(At(30, 45));
    view->ReleaseLeft(At(30, 45));
    // The pointer at x 30 leaves a width of 30 - 30 = 0, which is raised to 1; the height keeps
    // its 15.
    EXPECT_EQ(rect->GetSize(), (KelSize{1, 15}));
    EXPECT_EQ(rect->GetCoordinates(), (KelPoint{30, 30}));
}

TEST_F(PageDragTest, MoveStepsFollowTheEventOnlyWithSynchronizeWithDrag)
{
    KelRectangleEvent* rect = AddRectangle(block, 30, 30, 20, 20);
    rect->AddMoveStep(std::make_unique<KelMoveEntry>(KelMoveEntry{0, 70, 80, 500}));
    Open(100);
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "on" : "off");
        host.dragMode = follow;
        const KelPoint before = rect->GetCoordinates();
        // A copy, not a reference, because the drag may change the entry in the list. First round:
        // the event goes from (30, 30) to (35, 33) and the step from (70, 80) to (75, 83). Second
        // round: the event goes on to (40, 36) and the step stays at (75, 83).
        const KelMoveEntry step = *rect->GetMoveStepList().front();
        const wxPoint from = Middle(*rect);
        Drag(from, from + wxPoint(10, 6));
        EXPECT_EQ(rect->GetCoordinates(), (KelPoint{before.x + 5, before.y + 3}));
        const KelMoveEntry& now = *rect->GetMoveStepList().front();
        EXPECT_EQ(now.x, follow ? step.x + 5 : step.x);
        EXPECT_EQ(now.y, follow ? step.y + 3 : step.y);
    }
}

TEST_F(PageDragTest, ADraggedMoveStepIsStoredInOneStep)
{
    KelRectangleEvent* rect = AddRectangle(block, 30, 30, 20, 20);
    rect->AddMoveStep(std::make_unique<KelMoveEntry>(KelMoveEntry{0, 70, 80, 500}));
    Open(100);
    // A press and release on one spot selects the rectangle without moving it.
    view->PressLeft(0, Middle(*rect));
    view->ReleaseLeft(Middle(*rect));
    ASSERT_TRUE(rect->IsSelected()) << "only a selected event's steps can be taken";
    const std::size_t steps = UndoSteps();
    // The step's own point, well outside the rectangle, which ends at 50 on both axes, so the
    // press cannot take the event itself.
    view->PressLeft(0, At(70, 80));
    view->MoveMouse(At(90, 60));
    EXPECT_EQ(view->GetTipText().BeforeFirst(' '), "Std") << view->GetTipText();
    view->ReleaseLeft(At(90, 60));
    ASSERT_EQ(rect->GetMoveStepCount(), 1);
    EXPECT_EQ(rect->GetMoveStepList().front()->x, 90);
    EXPECT_EQ(rect->GetMoveStepList().front()->y, 60);
    EXPECT_EQ(rect->GetMoveStepList().front()->time, 500u);
    // The link works one way: the flag is on by default in the test host, yet dragging the step
    // leaves the event in place.
    EXPECT_EQ(rect->GetCoordinates(), (KelPoint{30, 30}));
    EXPECT_EQ(UndoSteps(), steps + 1);
}

} // namespace

TEST_F(PageDragTest, OnlyTheLatestOutlineShowsOverThePage)
{
    KelRectangleEvent* rect = AddRectangle(block, 30, 30, 20, 20);
    Open(100);
    // The check reads pixels off the window itself, so the frame is brought to the front first.
    frame->Raise();
    const wxPoint from = Middle(*rect);
    view->PressLeft(0, from);
    view->MoveMouse(from + wxPoint(20, 14));
    // Both outlines are kept by value, as the next move changes what the view returns.
    const KelRect earlier = view->GetDragRect();
    view->MoveMouse(from + wxPoint(50, 36));
    const KelRect latest = view->GetDragRect();
    const wxSize size = view->GetClientSize();
    const auto readWindow = [&] {
        wxBitmap shown(size);
        {
            // Both device contexts end with this inner scope, because the bitmap must be released
            // by the memory one before it is converted to an image.
            wxClientDC window(view);
            wxMemoryDC copy(shown);
            copy.Blit(0, 0, size.x, size.y, &window, 0, 0);
        }
        return shown.ConvertToImage();
    };
    // Covers the whole box of the latest outline with one pixel of margin, inside as well as
    // border. The two outlines may overlap there, and a difference would not tell which of them
    // drew it.
    const auto onLatest = [&](int x, int y) {
        return x >= latest.left - 1 && x <= latest.right + 1 && y >= latest.top - 1 && y <= latest.bottom + 1;
    };
    // The earlier outline's left and bottom sides, where the tip (at the pointer's right) never lies.
    std::vector<wxPoint> sides;
    for (int y = earlier.top; y < earlier.bottom; ++y) {
        sides.emplace_back(earlier.left, y);
    }
    for (int x = earlier.left; x < earlier.right; ++x) {
        sides.emplace_back(x, earlier.bottom - 1);
    }
    const auto earlierPixelsLeft = [&] {
        // Window and buffer are both read again at each call, since a repaint may have come
        // between two calls.
        const wxImage screen = readWindow();
        const wxImage page = view->GetBuffer().ConvertToImage();
        int left = 0;
        for (const wxPoint& p : sides) {
            if (!onLatest(p.x, p.y) && (screen.GetRed(p.x, p.y) != page.GetRed(p.x, p.y) ||
                                        screen.GetGreen(p.x, p.y) != page.GetGreen(p.x, p.y) ||
                                        screen.GetBlue(p.x, p.y) != page.GetBlue(p.x, p.y))) {
                ++left;
            }
        }
        return left;
    };
    // The toolkit paints on its own clock, late on a loaded display: give the repaint two seconds.
    int left = 0;
    // At most 100 rounds with a 20 ms sleep each, left at the first reading without leftovers, so
    // a quick display does not wait the full time.
    for (int i = 0; i < 100; ++i) {
        Pump();
        view->Update();
        left = earlierPixelsLeft();
        if (left == 0) {
            break;
        }
        wxMilliSleep(20);
    }
    EXPECT_EQ(left, 0) << "pixels of the earlier outline still on the window";
    // Cancels the drag that is still running, so the release changes nothing and the fixture
    // closes a page with no drag in progress.
    view->PressRight(from);
    view->ReleaseLeft(from);
}
