#include "app/views/KelClientBufferScrollView.h"
#include "app/views/KelScrollView.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dc.h>
#include <wx/frame.h>

#include <vector>

namespace {

// A generic scroll view with both bands set, recording where it is asked to draw.
class BandedView : public KelScrollView {
public:
    explicit BandedView(wxWindow* parent) : KelScrollView(parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 200))
    {
        m_leftMargin = 40;
        m_headerHeight = 20;
    }
    wxSize RecalcScrollSizes() override
    {
        SetScrollSizes(wxSize(5000, 5000));
        return GetTotalSize();
    }
    void DrawBuffer(wxDC& dc, const wxRect& clip) override
    {
        clips.push_back(DocToClientRect(clip));
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(clip);
    }
    std::vector<wxRect> clips;
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(500, 400));
        new wxWindow(frame, wxID_ANY, wxPoint(490, 390), wxSize(1, 1));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    wxFrame* frame = nullptr;
};

TEST_F(ScrollViewTest, EachAxisLeavesItsBandAlone)
{
    auto* view = new BandedView(frame);
    view->OnInitialUpdate();
    view->FlushBuffer();
    struct Case {
        const char* what;
        wxSize step;
        bool horizontal;
    };
    const std::vector<Case> cases = {
        {"right", {30, 0}, true},
        {"left", {-10, 0}, true},
        {"down", {0, 25}, false},
        {"up", {0, -5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->clips.clear();
        ASSERT_TRUE(view->OnScrollBy(c.step, true));
        view->FlushBuffer();
        ASSERT_FALSE(view->clips.empty());
        for (const wxRect& clip : view->clips) {
            if (c.horizontal) {
                EXPECT_GE(clip.GetLeft(), view->GetLeftMargin());
            } else {
                EXPECT_GE(clip.GetTop(), view->GetHeaderHeight());
            }
        }
    }
    // Asking without scrolling answers and leaves the position.
    const wxPoint at = view->GetScrollPosition();
    EXPECT_TRUE(view->OnScrollBy({5, 5}, false));
    EXPECT_EQ(view->GetScrollPosition(), at);
    view->ScrollToPosition({0, 0});
    EXPECT_FALSE(view->OnScrollBy({-5, -5}, true));
}

TEST_F(ScrollViewTest, EnsureVisibleAndCenterOnMoveOnlyForHiddenPoints)
{
    auto* view = new BandedView(frame);
    view->OnInitialUpdate();
    const wxSize client = view->GetClientSize();
    view->CenterOn(10, 10);
    EXPECT_EQ(view->GetScrollPosition(), wxPoint(0, 0));
    view->CenterOn(1000, 1000);
    EXPECT_EQ(view->GetScrollPosition(), wxPoint(1000 - client.x / 2, 1000 - client.y / 2));
    view->ScrollToPosition({0, 0});
    view->EnsureVisible(client.x + 9, 5);
    EXPECT_EQ(view->GetScrollPosition(), wxPoint(10, 0));
}

TEST_F(ScrollViewTest, ClientBufferViewDrawsOnlyTheVisiblePart)
{
    auto* view = new KelClientBufferScrollView(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
    view->OnInitialUpdate();
    EXPECT_EQ(view->GetTotalSize(), wxSize(100, 100));
    EXPECT_EQ(view->RecalcScrollSizes(), view->GetClientSize());
    view->SetScrollSizes(wxSize(2000, 2000));
    view->Scroll(300, 400);
    const wxRect visible = view->GetVisibleDocRect();
    EXPECT_EQ(visible.GetTopLeft(), wxPoint(300, 400));
    EXPECT_EQ(view->VisibleClip(wxRect(0, 0, 5000, 5000)), visible);
    EXPECT_TRUE(view->VisibleClip(wxRect(0, 0, 100, 100)).IsEmpty());
}

} // namespace
