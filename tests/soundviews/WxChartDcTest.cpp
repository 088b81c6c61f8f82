// The chart's drawing device keeps lines of one colour back to stroke them together: what is drawn
// after them must still land on top, and what was drawn before them below. Through cairo it gives the
// pixels of the toolkit's own calls.
#include "views/sound/KelWxChartDc.h"

#include "app/drawing/KelPainter.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <functional>

namespace {

const KelChartColor kRed = KelChartColor::Rgb(255, 0, 0);
const KelChartColor kBlue = KelChartColor::Rgb(0, 0, 255);
const KelChartColor kGreen = KelChartColor::Rgb(0, 255, 0);

// The colour at (5, 5) of a 20 x 20 picture, white at first, after the drawing.
wxColour Drawn(const std::function<void(KelWxChartDc&)>& draw)
{
    wxBitmap picture(20, 20, 24);
    {
        // This inner scope ends before the picture is read: the device goes first, while its DC
        // still lives, then the DC, which lets go of the bitmap so that ConvertToImage sees the
        // finished drawing.
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        KelWxChartDc device(dc, wxRect(0, 0, 20, 20));
        draw(device);
    }
    const wxImage image = picture.ConvertToImage();
    return wxColour(image.GetRed(5, 5), image.GetGreen(5, 5), image.GetBlue(5, 5));
}

// Each case is judged by the single pixel (5, 5), which its red line along y = 5 crosses, so the
// colour tells what ended on top. The first case makes no later call, so its line shows only if it
// is drawn by the time the device ends.
TEST(ChartDevice, WaitingLinesKeepTheOrderOfWhatIsDrawn)
{
    const struct {
        const char* name;
        std::function<void(KelWxChartDc&)> draw;
        wxColour expected;
    } cases[] = {
        {"a line alone", [](KelWxChartDc& d) { d.Line(0, 5, 20, 5, kRed); }, *wxRED},
        {"a fill over a line", [](KelWxChartDc& d) {
             d.Line(0, 5, 20, 5, kRed);
             d.FillRect({0, 0, 20, 20}, kBlue);
         }, *wxBLUE},
        {"a line before a fill elsewhere", [](KelWxChartDc& d) {
             // The fill starts at (10, 10) and misses the pixel, so red shows that the line was
             // not dropped when another shape came.
             d.Line(0, 5, 20, 5, kRed);
             d.FillRect({10, 10, 20, 20}, kBlue);
         }, *wxRED},
        {"a line before a frame elsewhere", [](KelWxChartDc& d) {
             d.Line(0, 5, 20, 5, kRed);
             d.Frame({10, 10, 20, 20}, kBlue);
         }, *wxRED},
        {"a line over a fill", [](KelWxChartDc& d) {
             d.FillRect({0, 0, 20, 20}, kBlue);
             d.Line(0, 5, 20, 5, kRed);
         }, *wxRED},
        {"a line of another colour over a line", [](KelWxChartDc& d) {
             d.Line(0, 5, 20, 5, kRed);
             // The two lines cross at exactly (5, 5), where the later green one must win.
             d.Line(5, 0, 5, 20, kGreen);
         }, *wxGREEN},
        {"a gradient over a line", [](KelWxChartDc& d) {
             d.Line(0, 5, 20, 5, kRed);
             d.Gradient({0, 0, 20, 20}, kBlue, kBlue);
         }, *wxBLUE},
        {"a line kept under a frame of another colour", [](KelWxChartDc& d) {
             d.Line(0, 5, 20, 5, kRed);
             // The frame's left edge runs down x = 5 and so covers the pixel.
             d.Frame({5, 0, 15, 20}, kGreen);
         }, *wxGREEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Drawn(c.draw), c.expected);
    }
}

// A picture over a ground of every shade (so that what blends shows), drawn on by the device through
// cairo or through the toolkit's calls.
wxImage DrawnWith(bool toolkit, const std::function<void(KelWxChartDc&)>& draw)
{
    wxBitmap picture(160, 60, 24);
    {
        wxMemoryDC dc(picture);
        for (int y = 0; y < 60; ++y) {
            dc.SetPen(wxPen(wxColour(static_cast<unsigned char>(y * 4), 90, static_cast<unsigned char>(250 - y * 3))));
            dc.DrawLine(0, y, 160, y);
        }
        // Set after the ground, which has to cover the whole bitmap. With this origin the clipping
        // rectangle below lies at x -5 to 144 and y 1 to 55 of the bitmap, so it passes the left
        // edge and leaves a strip of bare ground on the other sides.
        dc.SetDeviceOrigin(-7, 3);
        dc.SetClippingRegion(wxRect(2, -2, 150, 55));
        dc.SetFont(wxFont(wxFontInfo(wxSize(0, 12)).Family(wxFONTFAMILY_TELETYPE)));
        // The switch is shared by the whole program, not held by the device. It is set before the
        // device is made and put back after the inner scope has ended it, so that lines still held
        // back are drawn the same way as the rest.
        KelPainter::UseToolkitCalls(toolkit);
        {
            KelWxChartDc device(dc, wxRect(2, -2, 150, 55));
            device.SetViewportOrigin({4, 2});
            draw(device);
        }
        KelPainter::UseToolkitCalls(false);
    }
    return picture.ConvertToImage();
}

TEST(ChartDevice, DrawsTheToolkitsPixelsThroughCairo)
{
    const struct {
        const char* name;
        std::function<void(KelWxChartDc&)> draw;
    } cases[] = {
        {"a ruler: lines of one colour meeting one another", [](KelWxChartDc& d) {
             d.Line(5, 0, 100, 0, kRed);
             d.Line(5, 0, 5, 24, kRed);
             d.Line(5, 23, 100, 23, kRed);
             for (int x = 10; x < 100; x += 7) {
                 d.Line(x, 0, x, 3, kRed);
                 d.Line(x, 21, x, 24, kRed);
             }
         }},
        {"runs of one colour apart, meeting across another", [](KelWxChartDc& d) {
             d.Line(0, 5, 50, 5, kRed);
             d.Line(20, 0, 20, 30, kBlue);
             // The blue line parts the red ones into two runs. It must cover red at (20, 5), while
             // the later red line along y = 20 covers it at (20, 20).
             d.Line(10, 5, 10, 20, kRed);
             d.Line(0, 20, 60, 20, kRed);
             d.Line(3, 3, 40, 28, kRed);
         }},
        {"bars of a row", [](KelWxChartDc& d) {
             d.FillRect({0, 0, 150, 24}, KelChartColor::Sys(KelChartColor::kButtonFace));
             d.Gradient({10, 4, 60, 20}, KelChartColor::Rgb(176, 176, 176), KelChartColor::Rgb(0, 0, 0));
             d.Frame({10, 4, 61, 20}, KelChartColor::Rgb(0, 0, 0));
             d.Gradient({70, 4, 71, 20}, KelChartColor::Rgb(255, 255, 255), KelChartColor::Rgb(0, 0, 0));
             d.Line(70, 4, 72, 4, KelChartColor::Rgb(0, 0, 0));
             d.Line(70, 19, 72, 19, KelChartColor::Rgb(0, 0, 0));
             d.Text({14, 4, 60, 20}, "12", KelChartColor::Rgb(0, 0, 0), kKelTextLeft);
             d.Text({74, 4, 90, 20}, "1234567", KelChartColor::Rgb(0, 0, 0), kKelTextLeft);
         }},
        {"header cells", [](KelWxChartDc& d) {
             KelChartPaint::HeaderCell(d, {0, 0, 120, 24}, "Channel: 3 A&B", false);
             // Moves the origin down by 24, the height of a cell, so that the second cell sits
             // right below the first.
             d.SetViewportOrigin({4, 26});
             KelChartPaint::HeaderCell(d, {0, 0, 120, 24}, "XV", true);
             d.Text({0, 0, 120, 24}, "centred & cut by its rectangle", kGreen, kKelTextCentre);
             d.Text({30, 0, 35, 24}, "Mid", kBlue, kKelTextCentre);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage toolkit = DrawnWith(true, c.draw);
        const wxImage painted = DrawnWith(false, c.draw);
        int differing = 0;
        for (int i = 0; i < toolkit.GetWidth() * toolkit.GetHeight() * 3; ++i) {
            // Counts channel bytes, not pixels, out of 160 * 60 * 3 = 28800: a pixel wrong in red,
            // green and blue adds 3.
            differing += toolkit.GetData()[i] != painted.GetData()[i];
        }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
