// The graphics track view's pixels over a document of many labelled bars, wipes, sequences, hidden
// planes, selected events and backdrop entries: a buffer scrolled step by step shows what one drawing of
// the whole client area shows, the drawing through cairo gives the pixels of the toolkit's calls, and so
// does the rubber band's frame drawn from its learnt dots.
#include "GfxTestObjects.h"

#include "app/drawing/KelPainter.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "views/graphics/KelBandFrame.h"
#include "views/graphics/KelGraphicsTrackView.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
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
    // A ground of every kind of pixel, so that a corner that depends on what lies under it shows it.
    const wxSize size(1100, 760);
    wxImage ground(size);
    unsigned seed = 12345;
    for (int i = 0; i < size.x * size.y * 3; ++i) {
        seed = seed * 1103515245u + 12345u;
        ground.GetData()[i] = static_cast<unsigned char>(seed >> 16);
    }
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

} // namespace
