// The graphics track view's pixels over a document of many labelled bars, wipes, sequences, hidden
// planes, selected events and backdrop entries: a buffer scrolled step by step shows what one drawing of
// the whole client area shows, the drawing through cairo gives the pixels of the toolkit's calls, and so
// do the rubber band's frame drawn from its learnt dots and the drag outlines written into memory.
#include "GfxTestObjects.h"

#include "app/drawing/KelPainter.h"
#include "app/views/KelBufferPixels.h"
#include "app/views/KelRingBuffers.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "views/graphics/KelBandFrame.h"
#include "views/graphics/KelGraphicsPaneDraw.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/graphics/KelOutlineFrame.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A stand-in event whose bar carries a label, as text and bitmap events do.
class LabelledEvent : public StandInEvent {
public:
    using StandInEvent::StandInEvent;
    void GetShortDescription(std::string& out) const override { out = m_description; }
};

void PumpFor(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int Differences(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize()) {
        return -1;
    }
    int count = 0;
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i) {
        count += !std::equal(a.GetData() + 3 * i, a.GetData() + 3 * i + 3, b.GetData() + 3 * i);
    }
    return count;
}

// A ground of every kind of pixel, so that a corner that depends on what lies under it shows it.
wxImage RandomGround(const wxSize& size, unsigned seed)
{
    wxImage ground(size);
    for (int i = 0; i < size.x * size.y * 3; ++i) {
        seed = seed * 1103515245u + 12345u;
        ground.GetData()[i] = static_cast<unsigned char>(seed >> 16);
    }
    return ground;
}

class GraphicsViewPixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelBlock* block = doc.block;
        for (int b = 0; b < 14; ++b) {
            if (b > 0) {
                block = new KelGraphicsBlock(&doc.root, doc.track, b * 1700u, 6000);
                doc.track->AddEntryTail(block, false);
            }
            block->SetName("Block " + std::to_string(b));
            for (int e = 0; e < 6; ++e) {
                const int n = b * 6 + e;
                const std::uint32_t type = e == 5 ? 0x40010 : 0x40002;
                auto* event = new LabelledEvent(&doc.root, block, type);
                event->SetDisplayTime(e * 400u, false, nullptr);
                event->SetLifetime(900 + 150 * (n % 4));
                event->m_description = "Text " + std::to_string(n);
                if (n % 9 == 2) {
                    KelWipeRecord wipe;
                    wipe.designation = 1;
                    wipe.time = e * 400u + 300;
                    wipe.textColorAfter = KelColor(0x2020FF);
                    event->SetWipeRecord(wipe);
                }
                if (n % 11 == 4) {
                    event->SetWipeSequenceList({200, 300, 250});
                    event->SetWipeSequenceDesignation(1);
                }
                if (type == 0x40010 && b % 2 == 1) {
                    event->SetSecondFlag(false);
                }
                event->SetTrackViewRow(n % 3 * 25, false);
                block->InsertEventSorted(event, false, true);
            }
        }
        for (int i = 0; i < 8; ++i) {
            auto* entry =
                new KelBackdropColorEvent(KelColor(0x302010u + 0x1C0818u * static_cast<unsigned>(i)));
            entry->MoveTo(i * 3100u, true);
            doc.track->InsertItemSorted(entry, false);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "graphics view", wxDefaultPosition, wxSize(900, 420));
        // A second child keeps the frame from stretching the view over its client area.
        new wxWindow(frame, wxID_ANY, wxPoint(880, 400), wxSize(1, 1));
        view = new KelGraphicsTrackView(frame, wxID_ANY);
        view->SetSize(0, 0, 760, 200);
        frame->Show();
        view->InitialUpdate(&doc.root);
        view->SetZoom(10);
        PumpFor(50);
        // Every fifth event selected, and one row's block alone.
        int n = 0;
        KelForEach(view->GetTrackPane()->GetEventItems(), [&](const KelEventItem& item) {
            if (n++ % 5 == 1)
                const_cast<KelEventItem&>(item).SetSelected(true);
        });
        view->GetTrackPane()->SyncRowSelection();
        view->Refresh(false);
    }
    void TearDown() override
    {
        KelPainter::UseToolkitCalls(false);
        KelRingBuffers::UseToolkitCopies(false);
        frame->Destroy();
        PumpFor(10);
    }

    // One drawing of the whole client area at the view's position.
    wxImage Fresh()
    {
        const wxSize client = view->GetClientSize();
        wxBitmap bitmap(client.x, client.y, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetDeviceOrigin(-view->GetScrollPosition().x, -view->GetScrollPosition().y);
            view->DrawBuffer(dc, wxRect(view->GetScrollPosition(), client));
        }
        return bitmap.ConvertToImage();
    }
    // What a paint of the whole window shows: the buffer and what is drawn over it.
    wxImage Painted()
    {
        const wxSize client = view->GetClientSize();
        wxBitmap bitmap(client.x, client.y, 24);
        {
            wxMemoryDC dc(bitmap);
            view->PaintFrame(dc, wxRect(wxPoint(0, 0), client));
        }
        return bitmap.ConvertToImage();
    }

    GfxDocumentFixture doc;
    wxFrame* frame = nullptr;
    KelGraphicsTrackView* view = nullptr;
};

TEST_F(GraphicsViewPixelsTest, ScrolledStepByStepTheBufferShowsAFreshDrawing)
{
    ASSERT_GT(view->GetScrollLimit().y, 30) << "the rows must be taller than the client area";
    const std::vector<wxSize> steps = {{40, 0},    {40, 0},    {1, 0},    {-7, 0},  {0, 20},
                                       {0, -5},    {13, 9},    {300, 0},  {0, 200}, {-3, 1},
                                       {-2000, 0}, {900, -60}, {0, -400}, {2, 2}};
    for (int zoom : {10, 3}) {
        view->SetZoom(zoom);
        view->ScrollToPosition({0, 0});
        view->FlushBuffer();
        for (const wxSize& step : steps) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " step " << step.x << "," << step.y);
            view->OnScrollBy(step, true);
            view->FlushBuffer();
            EXPECT_EQ(Differences(view->GetBuffer().ConvertToImage(), Fresh()), 0);
        }
    }
}

TEST_F(GraphicsViewPixelsTest, DrawingThroughCairoGivesTheToolkitsPixels)
{
    struct Place {
        int zoom;
        wxPoint at;
    };
    for (const Place& place :
         {Place{10, {0, 0}}, Place{10, {1234, 40}}, Place{3, {500, 0}}, Place{view->GetMaxZoom(), {0, 0}}}) {
        SCOPED_TRACE(testing::Message()
                     << "zoom " << place.zoom << " at " << place.at.x << "," << place.at.y);
        view->SetZoom(place.zoom);
        view->ScrollToPosition(place.at);
        view->SetCursorTime(view->PixelToTime(place.at.x + 300));
        view->Refresh(false);
        const wxImage fast = Painted();
        KelPainter::UseToolkitCalls(true);
        view->Refresh(false);
        const wxImage toolkit = Painted();
        KelPainter::UseToolkitCalls(false);
        EXPECT_EQ(Differences(fast, toolkit), 0);
    }
}

TEST(GraphicsBandFrameTest, TheFrameGivesTheToolkitsPixelsOverAnyGround)
{
    const wxSize size(1100, 760);
    const wxImage ground = RandomGround(size, 12345);
    const auto drawn = [&](const wxRect& frame, bool stroked) {
        // What the frame can reach and a margin: small frames are compared over a small ground.
        const wxSize reach(std::clamp(frame.GetRight() + 10, 50, size.x),
                           std::clamp(frame.GetBottom() + 10, 50, size.y));
        wxBitmap bitmap(ground.GetSubImage(wxRect(reach)));
        {
            wxMemoryDC dc(bitmap);
            if (stroked)
                KelStrokeBandFrame(dc, frame);
            else
                KelDrawBandFrame(dc, frame);
        }
        return bitmap.ConvertToImage();
    };
    std::vector<wxRect> frames;
    for (int w = 10; w < 20; ++w) {
        for (int h = 10; h < 20; ++h)
            frames.emplace_back(30 + w, 40 + h, w, h);
    }
    // Long sides, every width and height modulo four, partly outside, too small for the dots' pattern.
    for (const wxRect& r : {wxRect(5, 7, 1001, 701), wxRect(20, 30, 1002, 13), wxRect(20, 30, 14, 703),
                            wxRect(3, 3, 1003, 702), wxRect(-40, -17, 600, 400), wxRect(700, 500, 600, 400),
                            wxRect(100, 100, 1, 1), wxRect(100, 100, 2, 50), wxRect(100, 100, 50, 3)})
        frames.push_back(r);
    for (const wxRect& frame : frames) {
        SCOPED_TRACE(testing::Message()
                     << frame.x << "," << frame.y << " " << frame.width << " x " << frame.height);
        EXPECT_EQ(Differences(drawn(frame, false), drawn(frame, true)), 0);
    }
}

TEST(GraphicsOutlineFrameTest, OutlinesWrittenIntoMemoryGiveTheToolkitsPixelsOverAnyGround)
{
    const wxSize size(700, 500);
    const wxImage ground = RandomGround(size, 777);
    // Every width and height modulo four from the least written size on, long sides, frames partly
    // outside, and frames over one another (a later corner blends with an earlier frame's pixels).
    std::vector<wxRect> frames;
    for (int w = 12; w < 20; ++w) {
        for (int h = 12; h < 20; ++h)
            frames.emplace_back(20 + (w - 12) * 30, 20 + (h - 12) * 30, w, h);
    }
    for (const wxRect& r : {wxRect(5, 300, 650, 40), wxRect(300, 5, 13, 480), wxRect(-6, 260, 80, 30),
                            wxRect(640, 450, 90, 70), wxRect(-20, -20, 40, 40), wxRect(310, 320, 100, 22),
                            wxRect(330, 330, 100, 22), wxRect(350, 309, 100, 22), wxRect(2, 2, 696, 496)})
        frames.push_back(r);
    for (const wxRect& r : frames)
        ASSERT_TRUE(KelCanWriteOutlineFrame(r.GetSize())) << r.width << " x " << r.height;
    ASSERT_FALSE(KelCanWriteOutlineFrame(wxSize(11, 40)));
    ASSERT_FALSE(KelCanWriteOutlineFrame(wxSize(40, 2)));
    wxBitmap stroked(ground);
    {
        wxMemoryDC dc(stroked);
        for (const wxRect& r : frames)
            KelStrokeOutlineFrame(dc, r);
    }
    wxBitmap written(ground);
    wxMemoryDC dc(written);
    cairo_surface_t* surface = cairo_get_target(static_cast<cairo_t*>(dc.GetGraphicsContext()->GetNativeContext()));
    KelBufferPixels pixels(surface);
    ASSERT_TRUE(pixels.IsOk());
    for (const wxRect& r : frames)
        KelWriteOutlineFrame(pixels, r);
    pixels.MarkDirty();
    EXPECT_EQ(Differences(written.ConvertToImage(), stroked.ConvertToImage()), 0);
    // Restore gives the ground back (read from the memory itself: the bitmap keeps the picture it
    // converted).
    pixels.Restore();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int changed = 0;
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            std::uint32_t p = 0;
            std::memcpy(&p, data + y * stride + 4 * x, 4);
            changed += (p & 0xFFFFFFu) != ((static_cast<std::uint32_t>(ground.GetRed(x, y)) << 16) |
                                            (static_cast<std::uint32_t>(ground.GetGreen(x, y)) << 8) |
                                            ground.GetBlue(x, y));
        }
    }
    EXPECT_EQ(changed, 0);
}

TEST(GraphicsOutlineFrameTest, TheTimeMarkerWrittenIntoMemoryGivesTheToolkitsPixelsOverAnyGround)
{
    const wxSize size(300, 60);
    const wxImage ground = RandomGround(size, 4242);
    // Near both edges, one over another, and wholly outside. Cut by an edge, the toolkit's polygon has
    // other pixels near the cut: such a marker is not written.
    const std::vector<wxPoint> places = {{7, 0}, {292, 0}, {150, 20}, {154, 23}, {90, 30}, {-20, 0}, {320, 9}};
    const wxRect bounds(wxPoint(0, 0), size);
    EXPECT_FALSE(KelCanWriteTimeMarker(bounds, 2, 0));
    EXPECT_FALSE(KelCanWriteTimeMarker(bounds, 297, 0));
    EXPECT_FALSE(KelCanWriteTimeMarker(bounds, 100, 40));
    wxBitmap drawn(ground);
    {
        wxMemoryDC dc(drawn);
        for (const wxPoint& at : places)
            KelDrawTimeMarker(dc, at.x, at.y);
    }
    wxBitmap written(ground);
    wxMemoryDC dc(written);
    KelBufferPixels pixels(cairo_get_target(static_cast<cairo_t*>(dc.GetGraphicsContext()->GetNativeContext())));
    ASSERT_TRUE(pixels.IsOk());
    for (const wxPoint& at : places) {
        ASSERT_TRUE(KelCanWriteTimeMarker(bounds, at.x, at.y)) << at.x << "," << at.y;
        KelWriteTimeMarker(pixels, at.x, at.y);
    }
    pixels.MarkDirty();
    EXPECT_EQ(Differences(written.ConvertToImage(), drawn.ConvertToImage()), 0);
}

TEST_F(GraphicsViewPixelsTest, ADragFrameWithOutlinesInTheBufferShowsTheToolkitsPixels)
{
    KelGraphicsTrackPane& pane = *view->GetTrackPane();
    const auto mouse = [&](wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = true;
        event.SetEventObject(view);
        return event;
    };
    struct Place {
        int zoom;
        wxPoint at;
        wxPoint move;
    };
    // Scrolled both ways, so that the buffer's rings are turned and rows lie under the ruler; at the
    // widest zoom the bars are long; at zoom 3 some outlines are too small to write.
    for (const Place& place : {Place{10, {0, 0}, {9, 3}}, Place{10, {37, 11}, {-14, 20}},
                               Place{view->GetMaxZoom(), {0, 0}, {23, -4}}, Place{view->GetMaxZoom(), {220, 25}, {5, 9}},
                               Place{3, {0, 0}, {7, 1}}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << place.zoom << " at " << place.at.x << "," << place.at.y);
        KelRingBuffers::UseToolkitCopies(false);
        // A new size lays the buffers out anew, with or without their memory.
        view->SetSize(0, 0, 761, 200);
        view->FlushBuffer();
        view->SetSize(0, 0, 760, 200);
        view->SetZoom(place.zoom);
        view->ScrollToPosition({0, 0});
        view->FlushBuffer();
        view->OnScrollBy(wxSize(place.at.x, place.at.y), true);
        view->SetCursorTime(view->PixelToTime(place.at.x + 200));
        // Press on a selected bar in sight and drag it.
        const KelRowRect visible = view->GetVisiblePaneRect();
        const KelEventItem* grip = nullptr;
        KelForEach(pane.GetEventItems(), [&](const KelEventItem& item) {
            const KelRowRect bar = item.GetPaneBarRect();
            if (grip == nullptr && item.IsSelected() && bar.left >= visible.left + 20 &&
                bar.right < visible.right - 40 && bar.top >= visible.top + 5 && bar.bottom < visible.bottom - 30)
                grip = &item;
        });
        ASSERT_NE(grip, nullptr);
        const KelRowRect bar = grip->GetPaneBarRect();
        const wxPoint press = view->DocToClientPoint(
            wxPoint((bar.left + bar.right) / 2 + KelGraphicsTrackView::kOriginX,
                    (bar.top + bar.bottom) / 2 + KelTimeRulerPane::kHeight));
        wxMouseEvent down = mouse(wxEVT_LEFT_DOWN, press);
        view->HandleLeftDown(down);
        wxMouseEvent move = mouse(wxEVT_MOTION, press + place.move + wxPoint(20, 0));
        view->HandleMouseMove(move);
        ASSERT_FALSE(pane.GetOutlines().empty());
        view->FlushBuffer();
        const wxImage buffer = view->GetBuffer().ConvertToImage();
        const wxImage fast = Painted();
        // The buffer keeps none of what was written into it for the paint.
        EXPECT_EQ(Differences(view->GetBuffer().ConvertToImage(), buffer), 0);
        KelRingBuffers::UseToolkitCopies(true);
        // A new size lays the buffers out anew, with or without their memory.
        view->SetSize(0, 0, 761, 200);
        view->FlushBuffer();
        view->SetSize(0, 0, 760, 200);
        const wxImage toolkit = Painted();
        EXPECT_EQ(Differences(fast, toolkit), 0);
        pane.CancelPress();
        view->ReleasePress();
        view->DestroyTrackingTip();
    }
}

} // namespace
