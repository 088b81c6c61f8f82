// The graphics track view in the main window's pane (0,1) over a real document: what it shows, scrolling
// with the bar and the wheel, the zoom bar, the ruler's right click, a foreign edit and its Undo, and
// another document.
#include "GraphicsFrameFixture.h"

#include "DocumentTestSupport.h"
#include "app/bars/KelTimeDisplay.h"
#include "app/document/KelDocument.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "core/KelAccessGuard.h"
#include "core/KelUndoScope.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/graphics/pane/KelTimeRulerPane.h"

#include <wx/image.h>
#include <wx/imagpng.h>

#include <cstdlib>

namespace {

TEST_F(FrameGraphicsViewTest, ShowsScrollsZoomsAndFollowsTheDocument)
{
    frame = &Open();
    frame->SetSize(1100, 800);
    frame->Show();
    KelDocument* doc = NewDocument();
    Fill(doc->GetDataRoot());
    ASSERT_TRUE(Shows(2));
    KelGraphicsTrackView* view = View();
    KelGraphicsTrackPane& pane = *view->GetTrackPane();
    EXPECT_EQ(pane.GetEventItemCount(), 4);
    EXPECT_EQ(pane.GetBackdropItems().GetCount(), 3);

    view->Refresh();
    view->FlushBuffer();
    const wxImage image = view->GetBuffer().ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    if (const char* dir = std::getenv("VOSK_SHOT_DIR")) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(wxString(dir) + "/main_window_graphics_view.png", wxBITMAP_TYPE_PNG);
        // The document too, to open it in the program.
        EXPECT_TRUE(doc->OnSaveDocument(wxString(dir) + "/graphics_view.kel"));
    }
    // The second block overlaps the first in time: it lies below it.
    const KelRowRect upper = pane.FindBlockRow(first)->GetRect();
    EXPECT_EQ(upper.top, 8);
    KelForEach(pane.GetBlockRows(), [&](const KelBlockRow& row) {
        if (&row.GetBlock() != first) {
            EXPECT_EQ(row.GetRect().top, upper.bottom + 8);
        }
    });

    // The scroll bar's and the wheel's scrolling.
    const int before = view->GetScrollPosition().x;
    wxScrollWinEvent bar(wxEVT_SCROLLWIN_THUMBTRACK, 300, wxHORIZONTAL);
    bar.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(bar);
    EXPECT_EQ(view->GetScrollPosition().x, 300);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_HORIZONTAL;
    wheel.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_GT(view->GetScrollPosition().x, 300);
    view->ScrollToPosition(wxPoint(before, 0));

    // The zoom bar's choice lays the rows out again.
    const int zoom = view->GetZoom();
    const int right = pane.FindBlockRow(first)->GetRect().right;
    const int closer = std::max(1, zoom / 2);
    frame->OnZoomChosen(closer);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(view->GetZoom(), closer);
    EXPECT_GT(view->GetTrackPane()->FindBlockRow(first)->GetRect().right, right);

    // A right click on the ruler moves the time cursor and the frame's time display.
    view->RightClickRuler(wxPoint(25 + 100, 10));
    EXPECT_EQ(view->GetCurrentTime(), view->PixelToTime(100));
    EXPECT_EQ(frame->GetTimeDisplay()->GetTime(), view->GetCurrentTime());

    // Another editor moves the first block; the view follows, and again after Undo.
    KelDataRoot& r = doc->GetDataRoot();
    const int left = view->GetTrackPane()->FindBlockRow(first)->GetRect().left;
    KelOwnerLink editor;
    {
        KelUndoScope step(r, 25028);
        KelAccessGuard guard(first, &editor);
        first->SetStartTime(8000, false);
    }
    ASSERT_TRUE(Settles([&] {
        const KelBlockRow* row = View()->GetTrackPane()->FindBlockRow(first);
        return !View()->IsRefreshPending() && row && row->GetRect().left != left;
    }));
    EXPECT_EQ(View()->GetTrackPane()->FindBlockRow(first)->GetRect().left, view->TimeToPixel(8000));
    EXPECT_EQ(first->GetStartTime(), 8000u);
    r.Undo();
    EXPECT_EQ(first->GetStartTime(), 0u);
    ASSERT_TRUE(Settles([&] {
        const KelBlockRow* row = View()->GetTrackPane()->FindBlockRow(first);
        return !View()->IsRefreshPending() && row && row->GetRect().left == left;
    }));

    // Another document: the view rebuilds for it.
    doc->Modify(false);
    KelDocument* other = NewDocument();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(Shows(0));
    auto* track =
        dynamic_cast<KelGraphicsTrack*>(other->GetDataRoot().FindTrackOfType(kKelTrackTypeGraphics));
    ASSERT_NE(track, nullptr);
}

} // namespace

TEST_F(FrameGraphicsViewTest, TheRulerSeeksThePlayerExceptWhilePlaying)
{
    AddTrack();
    frame = &Open();
    frame->SetSize(1100, 800);
    frame->Show();
    KelDocument* doc = NewDocument();
    Fill(doc->GetDataRoot());
    ASSERT_TRUE(Shows(2));
    KelTimeRulerPane& ruler = *View()->GetRulerPane();
    const int x = 300;
    const std::int64_t time = ruler.GetSeekTimeAt(x);
    ASSERT_GT(time, 0);

    ruler.SeekToPixel(x);
    EXPECT_EQ(player.GetPosition(), time);
    EXPECT_EQ(ruler.GetPlayMarker(), time);
    EXPECT_EQ(frame->GetPlayBarTimeDisplay()->GetTime(), time);

    Command(kCmdPlay);
    ASSERT_EQ(player.state, 1);
    ruler.SeekToPixel(x + 200);
    EXPECT_EQ(player.GetPosition(), time) << "no seek while playing";
    Command(kCmdStop);
}
