#include "views/graphics/KelBandFrame.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cairo.h>

#include <array>
#include <cstdint>

namespace {

// Frames narrower or lower than this are stroked as they are; it is also the least size of the frames
// the pattern is learnt from, so that their corners lie apart.
constexpr int kLeast = 12;
constexpr int kPeriod = 4;

// A pixel's place on the frame's path: the toolkit's path goes from the top-left corner right, down,
// left and up again, and its dots follow it from there.
int PathStep(const wxRect& r, int x, int y)
{
    const int w = r.width - 1;
    const int h = r.height - 1;
    if (y == r.y)
        return x - r.x;
    if (x == r.GetRight())
        return w + (y - r.y);
    if (y == r.GetBottom())
        return w + h + (r.GetRight() - x);
    return 2 * w + h + (r.GetBottom() - y);
}

bool IsCorner(const wxRect& r, int x, int y)
{
    return (x == r.x || x == r.GetRight()) && (y == r.y || y == r.GetBottom());
}

bool OnFrame(const wxRect& r, int x, int y)
{
    return r.Contains(x, y) && (x == r.x || x == r.GetRight() || y == r.y || y == r.GetBottom());
}

// Away from the corners every pixel of the frame takes one colour of its place in the dots' period,
// whatever lay under it (the dark pen covers it wholly, the light dots cover it the same on every
// frame). The colours are learnt from small frames the toolkit draws over a black and a white ground,
// one for each width and height modulo the period; where any pixel breaks the rule (another toolkit),
// nothing is learnt and every frame is stroked.
struct BandPattern {
    bool learnt = false;
    std::array<wxColour, kPeriod> colours;
};

BandPattern Learn()
{
    BandPattern pattern;
    std::array<bool, kPeriod> seen{};
    for (int a = 0; a < kPeriod; ++a) {
        for (int b = 0; b < kPeriod; ++b) {
            const wxRect frame(4, 4, kLeast + a, kLeast + b);
            std::array<wxImage, 2> drawn;
            for (int ground = 0; ground < 2; ++ground) {
                wxBitmap bitmap(frame.width + 8, frame.height + 8, 24);
                {
                    wxMemoryDC dc(bitmap);
                    const unsigned char v = ground == 0 ? 0 : 255;
                    dc.SetBackground(wxBrush(wxColour(v, v, v)));
                    dc.Clear();
                    KelStrokeBandFrame(dc, frame);
                }
                drawn[ground] = bitmap.ConvertToImage();
            }
            for (int y = 0; y < drawn[0].GetHeight(); ++y) {
                for (int x = 0; x < drawn[0].GetWidth(); ++x) {
                    const wxColour black(drawn[0].GetRed(x, y), drawn[0].GetGreen(x, y),
                                         drawn[0].GetBlue(x, y));
                    const wxColour white(drawn[1].GetRed(x, y), drawn[1].GetGreen(x, y),
                                         drawn[1].GetBlue(x, y));
                    if (!OnFrame(frame, x, y)) {
                        if (black != *wxBLACK || white != *wxWHITE)
                            return {};
                        continue;
                    }
                    if (IsCorner(frame, x, y))
                        continue;
                    const int phase = PathStep(frame, x, y) % kPeriod;
                    if (black != white || (seen[phase] && pattern.colours[phase] != black))
                        return {};
                    pattern.colours[phase] = black;
                    seen[phase] = true;
                }
            }
        }
    }
    for (bool s : seen) {
        if (!s)
            return {};
    }
    pattern.learnt = true;
    return pattern;
}

cairo_t* CairoOf(wxGraphicsContext* gc)
{
    if (gc == nullptr || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return nullptr;
    return static_cast<cairo_t*>(gc->GetNativeContext());
}

// Fills a side without its corners with its dots: the path step is x or y plus or minus a constant
// along a side, so a pixel's colour follows its coordinate modulo the period, and the side is one fill
// from a repeating tile of the period.
void FillSide(cairo_t* cr, const BandPattern& pattern, const wxRect& frame, const wxRect& side)
{
    if (side.IsEmpty())
        return;
    const bool across = side.height == 1;
    cairo_surface_t* tile =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, across ? kPeriod : 1, across ? 1 : kPeriod);
    cairo_surface_flush(tile);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(tile));
    const int stride = cairo_image_surface_get_stride(tile) / 4;
    for (int k = 0; k < kPeriod; ++k) {
        // The side's first pixel and the period's place of each coordinate modulo the period.
        const int along = across ? side.x : side.y;
        const int at = along + ((k - along) % kPeriod + kPeriod) % kPeriod;
        const int step = across ? PathStep(frame, at, side.y) : PathStep(frame, side.x, at);
        const wxColour& c = pattern.colours[static_cast<std::size_t>(step % kPeriod)];
        pixels[across ? k : k * stride] = (static_cast<std::uint32_t>(c.Red()) << 16) |
                                          (static_cast<std::uint32_t>(c.Green()) << 8) | c.Blue();
    }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* source = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_source(cr, source);
    cairo_rectangle(cr, side.x, side.y, side.width, side.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(source);
    cairo_surface_destroy(tile);
}

} // namespace

void KelStrokeBandFrame(wxDC& dc, const wxRect& rect)
{
    static const wxPen frame(*wxBLACK, 1);
    static const wxPen dots(*wxWHITE, 1, wxPENSTYLE_DOT);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(frame);
    dc.DrawRectangle(rect);
    dc.SetPen(dots);
    dc.DrawRectangle(rect);
}

void KelDrawBandFrame(wxDC& dc, const wxRect& r)
{
    static const BandPattern pattern = Learn();
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    cairo_t* cr = CairoOf(gc);
    if (!pattern.learnt || cr == nullptr || r.width < kLeast || r.height < kLeast) {
        KelStrokeBandFrame(dc, r);
        return;
    }
    // The sides without their corners are the same pixels over every ground.
    FillSide(cr, pattern, r, wxRect(r.x + 1, r.y, r.width - 2, 1));
    FillSide(cr, pattern, r, wxRect(r.GetRight(), r.y + 1, 1, r.height - 2));
    FillSide(cr, pattern, r, wxRect(r.x + 1, r.GetBottom(), r.width - 2, 1));
    FillSide(cr, pattern, r, wxRect(r.x, r.y + 1, 1, r.height - 2));
    // A corner's pixels depend on what lies under it: each is stroked from a small frame whose dots
    // meet that corner at the same place of the period, clipped to the corner.
    const int smallW = kLeast + (r.width - kLeast) % kPeriod;
    const int smallH = kLeast + (r.height - kLeast) % kPeriod;
    const struct {
        wxPoint corner;
        wxPoint frame;
    } corners[] = {{r.GetTopLeft(), r.GetTopLeft()},
                   {r.GetTopRight(), wxPoint(r.GetRight() - smallW + 1, r.y)},
                   {r.GetBottomRight(), wxPoint(r.GetRight() - smallW + 1, r.GetBottom() - smallH + 1)},
                   {r.GetBottomLeft(), wxPoint(r.x, r.GetBottom() - smallH + 1)}};
    for (const auto& c : corners) {
        gc->PushState();
        gc->Clip(c.corner.x, c.corner.y, 1, 1);
        KelStrokeBandFrame(dc, wxRect(c.frame, wxSize(smallW, smallH)));
        gc->PopState();
    }
}
