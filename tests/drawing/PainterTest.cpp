// The painter against the toolkit's own calls: every shape, text and mix of them must give the same
// pixels, with the context's origin moved and a clipping box set as a scroll view's buffer has them.
#include "app/drawing/KelPainter.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const wxSize kSize(160, 90);
const wxColour kInk(30, 120, 220);
const wxColour kPaper(250, 240, 200);

struct Origin {
    // Added to a logical position to get the bitmap pixel; either part may be negative.
    wxPoint device; // the context's device origin
    wxRect clip;    // in logical coordinates; empty for none
};

// In the second entry the clip's corner (40, -10) lands on bitmap pixel (3, 3), and in the third
// (10, 25) lands on (15, 5). Both boxes therefore begin inside the bitmap although the origins
// point partly out of it.
const Origin kOrigins[] = {
    {{0, 0}, {}},
    {{-37, 13}, {40, -10, 150, 80}},
    {{5, -20}, {10, 25, 60, 50}},
};

// A background of every shade, so that what blends shows.
void Background(wxDC& dc)
{
    for (int y = 0; y < kSize.y; ++y) {
        // Over 90 rows the red climbs to 178 and the blue falls to 161, so both casts fit a byte.
        // A height above 128 would make the red wrap.
        dc.SetPen(
            wxPen(wxColour(static_cast<unsigned char>(y * 2), 90, static_cast<unsigned char>(250 - y))));
        dc.DrawLine(0, y, kSize.x, y);
    }
}

// Draws on a fresh bitmap under the given origin and clip and returns the pixels. Both sides of a
// comparison go through here, so they start from the same background and context state.
wxImage Render(const Origin& origin, const std::function<void(wxDC&)>& draw)
{
    wxBitmap bitmap(kSize.x, kSize.y, 24);
    {
        wxMemoryDC dc(bitmap);
        // Comes before the origin and the clip are set, so the background covers the whole bitmap
        // in each case.
        Background(dc);
        dc.SetDeviceOrigin(origin.device.x, origin.device.y);
        if (!origin.clip.IsEmpty()) {
            dc.SetClippingRegion(origin.clip);
        }
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

// How many pixels differ.
int Differences(const wxImage& a, const wxImage& b)
{
    // Both images must be kSize, since the loop indexes their data by it at three bytes a pixel. A
    // pixel counts once, however many of its channels differ.
    int count = 0;
    for (int i = 0; i < kSize.x * kSize.y; ++i) {
        count += a.GetData()[3 * i] != b.GetData()[3 * i] ||
                 a.GetData()[3 * i + 1] != b.GetData()[3 * i + 1] ||
                 a.GetData()[3 * i + 2] != b.GetData()[3 * i + 2];
    }
    return count;
}

// The zero width leaves the character width to the toolkit; only the pixel height is asked for.
wxFont Font(int pixels, wxFontWeight weight = wxFONTWEIGHT_NORMAL)
{
    return wxFont(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_TELETYPE).Weight(weight));
}

// A shape drawn once by the painter and once by the toolkit's call it stands for.
struct Pair {
    // Labels the shape in the trace when it is compared alone.
    std::string name;
    std::function<void(KelPainter&)> painted;
    std::function<void(wxDC&)> toolkit;
};

// Like the other makers below, captures its arguments by value: the returned functions run long
// after the references passed in have ended.
Pair FillRect(const wxRect& r, const wxColour& c)
{
    return {"fill " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                std::to_string(r.height),
            [=](KelPainter& p) { p.FillRect(r, c); },
            [=](wxDC& dc) {
                // With a pen set, DrawRectangle would also draw an outline, which a plain fill
                // does not have.
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(c));
                dc.DrawRectangle(r);
            }};
}

Pair Line(int x1, int y1, int x2, int y2, const wxColour& c)
{
    return {"line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                std::to_string(y2),
            [=](KelPainter& p) { p.Line(x1, y1, x2, y2, c); },
            [=](wxDC& dc) {
                dc.SetPen(wxPen(c));
                dc.DrawLine(x1, y1, x2, y2);
            }};
}

// Lines stroked as one path: where they meet they blend once.
Pair Lines(const std::vector<wxPoint>& starts, const std::vector<wxPoint>& ends, const wxColour& c)
{
    // Needs at least one line, as front() is read for the name.
    return {"lines from " + std::to_string(starts.front().x) + "," + std::to_string(starts.front().y),
            [=](KelPainter& p) { p.Lines(starts, ends, c); },
            [=](wxDC& dc) {
                dc.SetPen(wxPen(c));
                std::vector<wxPoint2DDouble> from(starts.begin(), starts.end());
                std::vector<wxPoint2DDouble> to(ends.begin(), ends.end());
                // Joins each start to the end at the same index. The count is taken from the
                // starts, so both lists must have the same length. One StrokeLines call makes a
                // single path, where separate DrawLine calls would blend each line by itself.
                dc.GetGraphicsContext()->StrokeLines(from.size(), from.data(), to.data());
            }};
}

Pair Frame(const wxRect& r, const wxColour& c)
{
    return {"frame " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                std::to_string(r.height),
            [=](KelPainter& p) { p.Frame(r, c); },
            [=](wxDC& dc) {
                dc.SetPen(wxPen(c));
                // Leaves the inside as it was, so the background must still show through the
                // frame.
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawRectangle(r);
            }};
}

Pair FramedFill(const wxRect& r, const wxColour& pen, const wxColour& brush)
{
    return {"framed fill " + std::to_string(r.width) + "x" + std::to_string(r.height),
            [=](KelPainter& p) { p.FramedFill(r, pen, brush); },
            [=](wxDC& dc) {
                dc.SetPen(wxPen(pen));
                dc.SetBrush(wxBrush(brush));
                dc.DrawRectangle(r);
            }};
}

Pair Gradient(const wxRect& r, const wxColour& top, const wxColour& bottom)
{
    // wxDOWN runs the first colour at the top edge to the second at the bottom.
    return {"gradient " + std::to_string(r.width) + "x" + std::to_string(r.height),
            [=](KelPainter& p) { p.GradientDown(r, top, bottom); },
            [=](wxDC& dc) { dc.GradientFillLinear(r, top, bottom, wxDOWN); }};
}

Pair Text(const wxString& text, int x, int y, const wxFont& font, const wxColour& c)
{
    return {"text " + text.utf8_string(), [=](KelPainter& p) { p.Text(text, x, y, font, c); },
            [=](wxDC& dc) {
                dc.SetFont(font);
                dc.SetTextForeground(c);
                // Only the glyphs are drawn, so their edges blend with what lies beneath.
                dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
                dc.DrawText(text, x, y);
            }};
}

Pair ClippedText(const wxString& text, int x, int y, const wxRect& clip)
{
    const wxFont font = Font(12);
    return {"clipped text at " + std::to_string(clip.x) + "," + std::to_string(clip.y) + " " +
                std::to_string(clip.width) + "x" + std::to_string(clip.height),
            [=](KelPainter& p) { p.Text(text, x, y, font, kInk, clip); },
            [=](wxDC& dc) {
                // Cuts within the clip that Render has set, and is undone when the lambda ends, so
                // shapes later in a list are not cut by it.
                wxDCClipper clipper(dc, clip);
                dc.SetFont(font);
                dc.SetTextForeground(kInk);
                dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
                dc.DrawText(text, x, y);
            }};
}

// Draws the whole list twice under each origin, by the toolkit and by one painter kept for all the
// shapes, and allows no differing pixel. Sharing the painter brings what it carries from one shape
// to the next into the comparison.
void ExpectSame(const std::vector<Pair>& shapes, const char* what)
{
    for (const Origin& origin : kOrigins) {
        SCOPED_TRACE(testing::Message()
                     << what << " with origin " << origin.device.x << "," << origin.device.y);
        const wxImage toolkit = Render(origin, [&](wxDC& dc) {
            for (const Pair& s : shapes) {
                s.toolkit(dc);
            }
        });
        const wxImage painted = Render(origin, [&](wxDC& dc) {
            // The painter ends with the lambda, while the context is still alive and before Render
            // reads the bitmap.
            KelPainter painter(dc);
            for (const Pair& s : shapes) {
                s.painted(painter);
            }
        });
        EXPECT_EQ(Differences(toolkit, painted), 0);
    }
}

// Compares each shape alone, which names the one that fails, and then the full list, where a pen,
// font or clip left behind by one shape would spoil a later one.
TEST(Painter, EachShapeGivesTheToolkitsPixels)
{
    // Declared before the cases because the bitmap entry captures it by reference.
    const wxBitmap mark = [] {
        wxImage image(7, 5);
        image.SetRGB(wxRect(0, 0, 7, 5), 0x20, 0x40, 0xC0);
        // Leaves a border two pixels wide at the sides and one high above and below, so a shifted
        // bitmap shows.
        image.SetRGB(wxRect(2, 1, 3, 3), 0xFF, 0xE0, 0x40);
        return wxBitmap(image);
    }();
    // Besides ordinary shapes the list has the awkward ones: widths of zero and below, single
    // pixels, lines whose ends coincide, empty text, an ampersand, a line break, and a clip that
    // lies away from its text. What is right for them is whatever the toolkit draws, so no
    // expected pixels are written down.
    const std::vector<Pair> cases = {
        FillRect({10, 10, 50, 20}, kInk),
        FillRect({70, 5, 1, 1}, kInk),
        FillRect({80, 5, 0, 6}, kInk),
        FillRect({90, 5, -4, 6}, kInk),
        FillRect({-20, -20, 400, 30}, kPaper),
        Line(10, 40, 80, 40, kInk),
        Line(85, 60, 85, 10, kInk),
        Line(30, 50, 30, 50, kInk),
        Line(20, 55, 21, 55, kInk),
        Line(3, 3, 60, 80, kInk),
        Line(120, 70, 100, 72, kInk),
        // Ends out of the clipping box: what shows are whole pixels.
        Line(-5, 45, 170, 45, kInk),
        Line(62, 120, 62, -20, kPaper),
        Frame({-10, 15, 200, 60}, kInk),
        Frame({-10, 30, 200, 1}, kPaper),
        Lines({{5, 20}, {5, 20}, {12, 20}, {40, 8}}, {{60, 20}, {5, 45}, {12, 24}, {20, 30}}, kInk),
        Lines({{70, 30}, {70, 30}}, {{90, 30}, {70, 50}}, kPaper),
        // Ends meeting end to end, over another line and over each other, up and left, one line twice.
        Lines({{30, 62}, {30, 70}, {20, 66}, {45, 62}, {45, 80}, {58, 75}, {58, 75}, {40, 84}, {36, 84}},
              {{30, 70}, {30, 80}, {40, 66}, {45, 75}, {45, 70}, {48, 75}, {48, 75}, {36, 84}, {36, 70}},
              kInk),
        Frame({70, 62, 3, 3}, kInk),
        FramedFill({76, 62, 3, 4}, kPaper, kInk),
        Frame({20, 20, 40, 17}, kInk),
        Frame({100, 10, 1, 1}, kInk),
        Frame({104, 10, 2, 2}, kInk),
        Frame({108, 10, 1, 9}, kInk),
        Frame({112, 10, 9, 1}, kInk),
        Frame({125, 10, 0, 6}, kInk),
        FramedFill({40, 60, 14, 17}, wxColour(0x90, 0x90, 0x90), wxColour(0x30, 0x30, 0x30)),
        FramedFill({60, 60, 1, 1}, kInk, kPaper),
        Gradient({100, 30, 40, 17}, wxColour(200, 10, 90), *wxBLACK),
        Gradient({100, 50, 30, 1}, *wxWHITE, *wxBLACK),
        Gradient({145, 5, 3, 70}, kPaper, kInk),
        Text("Score Track   Channel: 12", 2, 70, Font(12), kInk),
        Text(wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E text"), 50, 2, Font(12), kInk),
        Text("A&B", 120, 80, Font(10, wxFONTWEIGHT_SEMIBOLD), *wxBLACK),
        Text("", 5, 5, Font(12), kInk),
        Text("two\nlines", 130, 40, Font(10), kInk),
        ClippedText("Event text 12", 30, 30, {35, 28, 30, 20}),
        ClippedText("Event text 13", 30, 50, {20, 40, 120, 30}),
        ClippedText("Event text 14", 30, 30, {100, 0, 10, 10}),
        {"bitmap", [&](KelPainter& p) { p.Bitmap(mark, 70, 44); },
         [&](wxDC& dc) { dc.DrawBitmap(mark, 70, 44); }},
    };
    for (const Pair& shape : cases) {
        ExpectSame({shape}, shape.name.c_str());
    }
    ExpectSame(cases, "all of them in turn");
}

TEST(Painter, ShapesDrawnOverEachOtherKeepTheirOrder)
{
    // Many small shapes of three colours over each other, touching and apart: whatever waits to go out
    // together must come out as if drawn one by one.
    const wxColour colours[] = {kInk, kPaper, wxColour(200, 30, 40)};
    const wxFont font = Font(10);
    // The seed decides the list, so a failure can be repeated from the seed named in its trace.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        // Both ends are included: pick(0, 2) reaches all three colours and pick(0, 9) gives ten
        // equally likely draws.
        const auto pick = [&](int from, int to) {
            return std::uniform_int_distribution<int>(from, to)(random);
        };
        std::vector<Pair> shapes;
        for (int i = 0; i < 150; ++i) {
            const wxColour& c = colours[pick(0, 2)];
            // Positions run from 10 before the bitmap to one past its last pixel, so some shapes
            // cross an edge or fall outside.
            const int x = pick(-10, kSize.x);
            const int y = pick(-10, kSize.y);
            // Fills, horizontal lines and vertical lines take two draws of ten each; frames,
            // gradients, text and slanted lines take one each.
            switch (pick(0, 9)) {
            case 0:
            case 1:
                shapes.push_back(FillRect({x, y, pick(1, 30), pick(1, 12)}, c));
                break;
            case 2:
            case 3:
                // The offset may be zero or negative, which gives lines without length and lines
                // drawn leftwards.
                shapes.push_back(Line(x, y, x + pick(-20, 20), y, c));
                break;
            case 4:
            case 5:
                shapes.push_back(Line(x, y, x, y + pick(-20, 20), c));
                break;
            case 6:
                shapes.push_back(Frame({x, y, pick(1, 25), pick(1, 20)}, c));
                break;
            case 7:
                shapes.push_back(Gradient({x, y, pick(1, 20), pick(1, 17)}, c, *wxBLACK));
                break;
            case 8:
                // The index makes each text different from the others in the list.
                shapes.push_back(Text("Ag" + std::to_string(i), x, y, font, c));
                break;
            default:
                shapes.push_back(Line(x, y, x + pick(-9, 9), y + pick(-9, 9), c));
                break;
            }
        }
        ExpectSame(shapes, ("seed " + std::to_string(seed)).c_str());
    }
}

TEST(Painter, MeasuresAsTheToolkitDoes)
{
    wxBitmap bitmap(kSize.x, kSize.y, 24);
    wxMemoryDC dc(bitmap);
    const wxFont font = Font(12);
    // Differs from the font asked about, so a painter that measured with the context's current
    // font would give the wrong size.
    dc.SetFont(Font(20));
    KelPainter painter(dc);
    for (const wxString text : {wxString("30"), wxString("Channel: 7"), wxString::FromUTF8("\xE6\x97\xA5")}) {
        wxCoord w = 0;
        wxCoord h = 0;
        // The font is passed in, so the context keeps its size 20 font while the painter is asked.
        dc.GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
        EXPECT_EQ(painter.TextExtent(text, font), wxSize(w, h)) << text;
        // Asked again, from what was kept.
        EXPECT_EQ(painter.TextExtent(text, font), wxSize(w, h)) << text;
    }
    // Asked before the context gets this font below. GetCharHeight takes no font, so the toolkit's
    // own answer needs it selected first.
    const int height = painter.CharHeight(font);
    dc.SetFont(font);
    EXPECT_EQ(height, dc.GetCharHeight());
}

} // namespace
