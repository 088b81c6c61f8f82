/*
 * Checks the scrolling base classes without any chart: which parts are redrawn after a scroll, how
 * the position follows requests to show a point, and what the client buffer view reports as
 * visible. The central test scrolls a patterned view step by step and compares its buffer, pixel
 * by pixel, with a drawing made from scratch at the same position. Views are created by the tests
 * as children of the fixture's frame. OnInitialUpdate comes before any scrolling, and FlushBuffer
 * brings the buffer up to date before it is read.
 */
#include "app/views/KelClientBufferScrollView.h"
#include "app/views/KelRingBuffers.h"
#include "app/views/KelScrollView.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A generic scroll view with both bands set, recording where it is asked to draw.
class BandedView : public KelScrollView {
public:
    explicit BandedView(wxWindow* parent) : KelScrollView(parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 200))
    {
        // Bands of 40 pixels on the left and 20 on top, so that a clip reaching into either one
        // shows in the recorded rectangles.
        m_leftMargin = 40;
        m_headerHeight = 20;
    }
    wxSize RecalcScrollSizes() override
    {
        // A fixed size far larger than the 300 by 200 view leaves room to scroll on both axes.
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
        // A frame fits a single child to its client area, which would undo the size the view asks
        // for; this second child prevents that.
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
        // Without this an empty list would pass the loop below, though nothing had been drawn.
        ASSERT_FALSE(view->clips.empty());
        for (const wxRect& clip : view->clips) {
            if (c.horizontal) {
                // A sideways scroll must not redraw the left band, nor a vertical one the header:
                // each band keeps its pixels on the axis it doesn't follow.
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
    // At the origin there is no room to move back on either axis, so the answer is false.
    EXPECT_FALSE(view->OnScrollBy({-5, -5}, true));
}

// Draws tiles and words at fixed document places, a header band that follows the view sideways and a
// left band that follows it up and down, each tile's colour its own: a pixel shown at the wrong place or
// left stale shows.
class PatternView : public BandedView {
public:
    using BandedView::BandedView;
    static wxColour Tile(int tx, int ty, int band)
    {
        // Sums beyond 255 wrap in the cast, so red for tx 7 in band 0 is 259 - 256 = 3.
        // Neighbouring tiles still differ, by 37 in red sideways and by 59 in green downwards.
        return wxColour(static_cast<unsigned char>(tx * 37 + band * 101), static_cast<unsigned char>(ty * 59),
                        static_cast<unsigned char>((tx + ty) * 13 + band * 60));
    }
    void DrawBuffer(wxDC& dc, const wxRect& clip) override
    {
        clips.push_back(DocToClientRect(clip));
        dc.SetPen(*wxTRANSPARENT_PEN);
        // Fills the part of an area inside the clip with tiles counted from the document origin,
        // not from the clip, so a tile looks the same however the drawing is split. With a part
        // starting at x 30 and tiles 13 wide, tx starts at 2, and that tile, from 26 on, is
        // trimmed to begin at 30.
        const auto tiles = [&](const wxRect& area, int w, int h, int band) {
            const wxRect part = area.Intersect(clip);
            if (part.IsEmpty()) {
                return;
            }
            for (int ty = part.y / h; ty * h <= part.GetBottom(); ++ty) {
                for (int tx = part.x / w; tx * w <= part.GetRight(); ++tx) {
                    dc.SetBrush(wxBrush(Tile(tx, ty, band)));
                    dc.DrawRectangle(wxRect(tx * w, ty * h, w, h).Intersect(part));
                }
            }
        };
        const wxPoint at = GetScrollPosition();
        tiles(clip, 13, 11, 0);
        dc.SetFont(*wxNORMAL_FONT);
        dc.SetTextForeground(*wxWHITE);
        // The division picks the cell holding the clip's corner, so a word that starts before the
        // clip but reaches into it is drawn too.
        for (int ty = clip.y / 40; ty * 40 <= clip.GetBottom(); ++ty) {
            for (int tx = clip.x / 70; tx * 70 <= clip.GetRight(); ++tx) {
                dc.DrawText("w" + std::to_string(tx) + "," + std::to_string(ty), tx * 70 + 3, ty * 40 + 2);
            }
        }
        // The bands come after the tiles and words they cover, and the corner last. A tile size of
        // 1000 keeps a band's colours unchanged along the axis it doesn't follow. A small scroll
        // across a multiple of 1000 would change them, so the steps tested below keep clear of
        // that.
        tiles(wxRect(clip.x, at.y, clip.width, m_headerHeight), 9, 1000, 1);
        tiles(wxRect(at.x, clip.y, m_leftMargin, clip.height), 1000, 7, 2);
        tiles(wxRect(at.x, at.y, m_leftMargin, m_headerHeight), 1000, 1000, 3);
    }
    // What one drawing of the whole client area gives.
    wxImage Fresh()
    {
        const wxSize client = GetClientSize();
        wxBitmap bitmap(client.x, client.y, 24);
        {
            wxMemoryDC dc(bitmap);
            // Shifts the origin so that document coordinates land in a bitmap the size of the
            // client area, just as the scrolled view shows them.
            dc.SetDeviceOrigin(-GetScrollPosition().x, -GetScrollPosition().y);
            DrawBuffer(dc, wxRect(GetScrollPosition(), client));
        }
        // Read after the inner block, because the memory DC has to release the bitmap first.
        return bitmap.ConvertToImage();
    }
};

int Differences(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize()) {
        // Different sizes can't be compared pixel by pixel; -1 still fails a test that expects 0.
        return -1;
    }
    int count = 0;
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i) {
        count += !std::equal(a.GetData() + 3 * i, a.GetData() + 3 * i + 3, b.GetData() + 3 * i);
    }
    return count;
}

TEST_F(ScrollViewTest, ScrolledBufferShowsWhatAFreshDrawingShows)
{
    // Steps of a pixel, of strips, of more than the client area, both ways and both axes at once, with
    // parts invalidated and parts shown between them; once with the buffers' memory copied directly and
    // once through the toolkit's bitmaps.
    struct Step {
        wxSize scroll;
        wxRect refresh;
        wxRect show;
    };
    // The sideways position runs 0, 1, 38, 33, 292, 305. The step of 259 leaves only a narrow
    // strip to reuse, and the steps of thousands leave none. An empty rectangle means that nothing
    // is refreshed or shown in that step.
    const std::vector<Step> steps = {
        {{1, 0}, {}, {}},
        {{0, 1}, {}, {}},
        {{37, 0}, {}, {}},
        {{0, 23}, {}, {}},
        {{-5, -3}, {}, {}},
        {{259, 0}, {}, {}},
        {{0, 170}, {}, {}},
        {{13, 17}, {50, 30, 60, 40}, {}},
        {{-400, 0}, {}, {}},
        {{7, 0}, {}, {60, 25, 100, 80}},
        {{0, -9}, {0, 0, 300, 30}, {45, 0, 120, 200}},
        {{3000, 2000}, {}, {}},
        {{-1, -1}, {}, {}},
        {{-3000, -2000}, {}, {}},
    };
    for (bool toolkit : {false, true}) {
        SCOPED_TRACE(toolkit ? "through the toolkit" : "memory");
        // The switch is static, so it is set before the view is made and put back after the loop
        // for whatever runs later.
        KelRingBuffers::UseToolkitCopies(toolkit);
        auto* view = new PatternView(frame);
        view->OnInitialUpdate();
        view->FlushBuffer();
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "step " << step.scroll.x << "," << step.scroll.y);
            view->OnScrollBy(step.scroll, true);
            if (!step.refresh.IsEmpty()) {
                view->Refresh(false, &step.refresh);
            }
            if (!step.show.IsEmpty()) {
                // Only what is shown is drawn; the rest waits and must still come out right.
                wxBitmap target(view->GetClientSize().x, view->GetClientSize().y, 24);
                wxMemoryDC dc(target);
                dc.SetBackground(*wxBLACK_BRUSH);
                dc.Clear();
                view->PaintTo(dc, step.show);
                // Frees the bitmap from the DC before its pixels are read.
                dc.SelectObject(wxNullBitmap);
                const wxImage shown = target.ConvertToImage();
                const wxImage fresh = view->Fresh();
                for (int y = 0; y < shown.GetHeight(); ++y) {
                    for (int x = 0; x < shown.GetWidth(); ++x) {
                        const bool inside = step.show.Contains(x, y);
                        const wxColour got(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y));
                        // Inside the shown rectangle the pixels must match a fresh drawing;
                        // outside it the black background must be untouched.
                        const wxColour want =
                            inside ? wxColour(fresh.GetRed(x, y), fresh.GetGreen(x, y), fresh.GetBlue(x, y))
                                   : *wxBLACK;
                        ASSERT_EQ(got, want) << "pixel " << x << "," << y;
                    }
                }
            }
            // Completes what PaintTo left undrawn, so the whole buffer can be compared after each
            // step.
            view->FlushBuffer();
            EXPECT_EQ(Differences(view->GetBuffer().ConvertToImage(), view->Fresh()), 0);
        }
        view->Destroy();
    }
    KelRingBuffers::UseToolkitCopies(false);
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
    // One pixel more than the 9 in the request: the last visible column is client.x - 1, so
    // showing client.x + 9 takes a scroll of 10.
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
    // A clip larger than the view is cut to the visible part, while one that ends before x 300
    // leaves nothing.
    EXPECT_EQ(view->VisibleClip(wxRect(0, 0, 5000, 5000)), visible);
    EXPECT_TRUE(view->VisibleClip(wxRect(0, 0, 100, 100)).IsEmpty());
}

} // namespace
