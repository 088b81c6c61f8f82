// The chart's drawing device keeps lines of one colour back to stroke them together: what is drawn
// after them must still land on top, and what was drawn before them below.
#include "views/sound/KelWxChartDc.h"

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
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        KelWxChartDc device(dc, wxRect(0, 0, 20, 20));
        draw(device);
    }
    const wxImage image = picture.ConvertToImage();
    return wxColour(image.GetRed(5, 5), image.GetGreen(5, 5), image.GetBlue(5, 5));
}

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
             d.Line(5, 0, 5, 20, kGreen);
         }, *wxGREEN},
        {"a gradient over a line", [](KelWxChartDc& d) {
             d.Line(0, 5, 20, 5, kRed);
             d.Gradient({0, 0, 20, 20}, kBlue, kBlue);
         }, *wxBLUE},
        {"a line kept under a frame of another colour", [](KelWxChartDc& d) {
             d.Line(0, 5, 20, 5, kRed);
             d.Frame({5, 0, 15, 20}, kGreen);
         }, *wxGREEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Drawn(c.draw), c.expected);
    }
}

} // namespace
