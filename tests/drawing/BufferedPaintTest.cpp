/*
 * Checks that a buffered window paints only the part of the clip inside its client area, and that
 * pixel values keep their channels on the way to a bitmap. The window is painted onto a white
 * bitmap larger than itself, so that stray drawing shows when the pixels are read back.
 */
#include "app/drawing/KelBufferedStatic.h"
#include "app/drawing/KelBufferedWnd.h"
#include "app/drawing/KelCanvasDraw.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

namespace {

// Counts its draws and keeps the last clip, so a test can tell a skipped draw from one that left
// no mark.
class FillingStatic : public KelBufferedStatic {
public:
    using KelBufferedStatic::KelBufferedStatic;
    int calls = 0;
    wxRect lastClip;

protected:
    void DrawBuffer(wxDC& dc, const wxRect& clip) override
    {
        ++calls;
        lastClip = clip;
        // Client coordinates: a red pixel at client (12, 7).
        dc.SetBrush(*wxBLUE_BRUSH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(clip);
        dc.SetPen(*wxRED_PEN);
        dc.DrawPoint(12, 7);
    }
};

wxImage PaintOnto(KelBufferedStatic* window, const wxRect& clip, bool* painted)
{
    wxBitmap target(40, 30);
    {
        // The context must let go of the bitmap before it is converted.
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        *painted = window->PaintInto(dc, clip);
    }
    return target.ConvertToImage();
}

} // namespace

TEST(BufferedPaint, DrawsTheClipInClientCoordinatesAndNothingOutside)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "t");
    auto* window = new FillingStatic(frame, wxID_ANY, wxPoint(0, 0), wxSize(30, 20));
    window->SetSize(30, 20);

    bool painted = false;
    wxImage image = PaintOnto(window, wxRect(10, 5, 100, 100), &painted);
    EXPECT_TRUE(painted);
    // From x 10 to the edge at 30 leaves 20; from y 5 to 20 leaves 15.
    EXPECT_EQ(window->lastClip, wxRect(10, 5, 20, 15)); // cut to the client area
    EXPECT_EQ(image.GetRed(12, 7), 255);
    EXPECT_EQ(image.GetBlue(12, 7), 0);
    EXPECT_EQ(image.GetBlue(11, 7), 255);
    // Green tells white from the blue and red drawn here, which have none.
    EXPECT_EQ(image.GetGreen(9, 7), 255);  // left of the clip: untouched white
    EXPECT_EQ(image.GetGreen(31, 7), 255); // beyond the client area

    window->calls = 0;
    // Starts past the 30x20 client area, so nothing is left to draw.
    image = PaintOnto(window, wxRect(35, 25, 5, 5), &painted);
    EXPECT_FALSE(painted);
    EXPECT_EQ(window->calls, 0);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(image.GetGreen(x, y), 255);
        }
    }
    // Takes the child window with it.
    frame->Destroy();
}

TEST(BufferedPaint, CanvasBlitKeepsChannels)
{
    KelPixelCanvas canvas(3, 1);
    // Three different bytes, so swapped channels would show.
    canvas.SetPixel(0, 0, 0x123456);
    canvas.SetPixel(1, 0, 0xFF0000);
    wxBitmap target(3, 1);
    {
        wxMemoryDC dc(target);
        KelDrawCanvas(dc, 0, 0, canvas);
    }
    const wxImage image = target.ConvertToImage();
    EXPECT_EQ(image.GetRed(0, 0), 0x12);
    EXPECT_EQ(image.GetGreen(0, 0), 0x34);
    EXPECT_EQ(image.GetBlue(0, 0), 0x56);
    EXPECT_EQ(image.GetRed(1, 0), 0xFF);
    EXPECT_EQ(image.GetBlue(1, 0), 0x00);
    EXPECT_EQ(KelWxToPixel(KelPixelToWx(0x123456)), 0x123456u);
}
