/*
 * Sorts fills, straight lines, frames and line groups into waiting batches of one colour and one
 * way of drawing, and draws single slanting lines, framed fills, gradients, texts and bitmaps at
 * once. The picture has to look as if each shape had been drawn in call order, so Add opens a new
 * batch, and Before flushes, when a shape touches one that waits in its way. Flush draws the
 * batches oldest first, each through KelShapePixels or else as one cairo path. Without a cairo
 * context nothing waits and the calls go to the wxDC.
 */
#include "app/drawing/KelPainter.h"

#include "app/drawing/KelShapePixels.h"
#include "app/drawing/KelTextLayouts.h"

#include <wx/graphics.h>

#include <cairo.h>

#include <algorithm>

namespace {

bool g_toolkitCalls = false;
// Past this many batches waiting, they are drawn: each new shape is checked against all of them.
constexpr std::size_t kMostBatches = 16;

// Asked once, by the constructor, so switching UseToolkitCalls affects only painters made
// afterwards. The renderer is compared before the cast because the native context is a cairo_t
// only under the Cairo renderer.
cairo_t* CairoOf(wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (g_toolkitCalls || gc == nullptr || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) {
        return nullptr;
    }
    return static_cast<cairo_t*>(gc->GetNativeContext());
}

void SetSource(cairo_t* cr, const wxColour& c)
{
    // As the toolkit applies its pens and brushes.
    cairo_set_source_rgba(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0, c.Alpha() / 255.0);
}

// The context is shared with the toolkit, so the whole pen state is set before each stroke. Round
// caps reach half a pixel past the ends: a line from x 2 to x 6 is stroked from 2.5 to 6.5 and its
// caps end at 2 and 7, covering pixels 2 and 6 only in part.
void SetPenShape(cairo_t* cr)
{
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// The toolkit strokes a 1-pixel pen half a pixel in, so that it covers whole pixels.
void AddFramePath(cairo_t* cr, int x, int y, int w, int h)
{
    // For a frame 10 wide and 4 high at 0, 0 the path runs from 0.5 to 9.5 and from 0.5 to 3.5, so
    // the stroke stays within the rectangle's own pixels.
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
}

wxRect Inside(const wxRect& ring)
{
    return wxRect(ring.x + 1, ring.y + 1, ring.width - 2, ring.height - 2);
}

// A ring 2 pixels wide has an inside of width 0, and one 1 pixel wide an inside of width -1. The
// size test makes such a ring hold nothing, so it counts as solid.
bool Holds(const wxRect& outer, const wxRect& inner)
{
    return outer.width > 0 && outer.height > 0 && outer.Contains(inner);
}

} // namespace

void KelPainter::UseToolkitCalls(bool on)
{
    g_toolkitCalls = on;
}

KelPainter::KelPainter(wxDC& dc) : m_dc(dc), m_cr(CairoOf(dc))
{
    // The clipping box is read only here, so the context's clipping has to be set before the
    // painter is made. With no box, or an empty one, m_clipped stays false: IsVisible then accepts
    // everything and IsSolid nothing.
    m_clipped = m_cr != nullptr && dc.GetClippingBox(m_clip) && !m_clip.IsEmpty();
}

KelPainter::~KelPainter()
{
    // Shapes still waiting reach the context here at the latest, so the wxDC has to outlive the
    // painter.
    Flush();
}

// Exactly one coordinate pair must agree, which rules out slanting lines and single points. With a
// clip covering x 0 to 99, a line from (-5, 10) to (200, 10) qualifies, but one from (0, 10) does
// not, as its left cap shows.
bool KelPainter::IsSolid(int x1, int y1, int x2, int y2) const
{
    // The round ends are the only pixels a straight line covers in part.
    return m_clipped && (x1 == x2) != (y1 == y2) && !m_clip.Contains(x1, y1) && !m_clip.Contains(x2, y2);
}

bool KelPainter::IsVisible(const wxRect& rect) const
{
    return !m_clipped || rect.Intersects(m_clip);
}

wxDC& KelPainter::GetDc()
{
    Flush();
    return m_dc;
}

void KelPainter::Flush()
{
    // Creation order keeps a later shape above the earlier one it touches. The group lines are
    // forgotten only after the loop, since the waiting Kind::Lines shapes refer to them by index.
    for (const Batch& batch : m_batches) {
        DrawBatch(batch);
    }
    m_batches.clear();
    m_groupLines.clear();
}

// Turns the batch into the plain arrays KelShapePixels takes. Both arrays are members so that
// their storage is reused from batch to batch; for a fill batch m_frames carries the filled
// rectangles.
bool KelPainter::DrawInMemory(const Batch& batch)
{
    m_segments.clear();
    m_frames.clear();
    if (!batch.stroke) {
        for (const Shape& s : batch.shapes) {
            m_frames.emplace_back(s.a, s.b, s.c, s.d);
        }
        return KelShapePixels::Fill(m_cr, batch.colour, m_frames.data(), m_frames.size());
    }
    for (const Shape& s : batch.shapes) {
        switch (s.kind) {
        case Kind::Line:
            m_segments.push_back({s.a, s.b, s.c, s.d});
            break;
        case Kind::Frame:
            m_frames.emplace_back(s.a, s.b, s.c, s.d);
            break;
        case Kind::Lines:
            for (int i = s.a; i < s.a + s.b; ++i) {
                const GroupLine& l = m_groupLines[static_cast<std::size_t>(i)];
                m_segments.push_back({l.x1, l.y1, l.x2, l.y2});
            }
            break;
        // Fills are added only with stroke false, so a stroke batch holds none; should one appear,
        // the batch is left to the cairo path.
        case Kind::Fill:
            return false;
        }
    }
    return KelShapePixels::Stroke(m_cr, batch.colour, m_segments.data(), m_segments.size(), m_frames.data(),
                                  m_frames.size());
}

void KelPainter::DrawBatch(const Batch& batch)
{
    if (DrawInMemory(batch)) {
        return;
    }
    // Drops any path left on the shared context, which would otherwise be painted together with
    // this batch.
    cairo_new_path(m_cr);
    for (const Shape& s : batch.shapes) {
        switch (s.kind) {
        case Kind::Fill:
            cairo_rectangle(m_cr, s.a, s.b, s.c, s.d);
            break;
        case Kind::Line:
            cairo_move_to(m_cr, s.a + 0.5, s.b + 0.5);
            cairo_line_to(m_cr, s.c + 0.5, s.d + 0.5);
            break;
        case Kind::Frame:
            AddFramePath(m_cr, s.a, s.b, s.c, s.d);
            break;
        case Kind::Lines:
            for (int i = s.a; i < s.a + s.b; ++i) {
                const GroupLine& l = m_groupLines[static_cast<std::size_t>(i)];
                cairo_move_to(m_cr, l.x1 + 0.5, l.y1 + 0.5);
                cairo_line_to(m_cr, l.x2 + 0.5, l.y2 + 0.5);
            }
            break;
        }
    }
    SetSource(m_cr, batch.colour);
    if (batch.stroke) {
        SetPenShape(m_cr);
        cairo_stroke(m_cr);
    } else {
        // Fills of one colour may overlap: their union is filled once, as each alone would fill it.
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(m_cr);
    }
}

namespace {

// Whether a shape waiting changes a pixel of the footprint (a ring: a frame, which leaves its inside
// alone).
bool Touches(const wxRect& shape, bool shapeRing, const wxRect& footprint, bool ring)
{
    if (!shape.Intersects(footprint)) {
        return false;
    }
    // A waiting 20 by 20 frame at 0, 0 has the inside (1, 1, 18, 18): a 4 by 4 fill at 5, 5 leaves
    // it alone, while the same fill at 0, 5 crosses its left side.
    if (shapeRing && Holds(Inside(shape), footprint)) {
        return false;
    }
    // The same test the other way round: a new frame may surround a waiting shape without touching
    // it.
    return !(ring && Holds(Inside(footprint), shape));
}

} // namespace

bool KelPainter::Meets(const Shape& waiting, const Shape& other) const
{
    // A cheap rejection only. A group's footprint is the box around all its lines, so overlapping
    // it proves nothing: lines at y 0 and y 50 share a box that a fill at y 20 to 30 meets, though
    // it touches neither line. Hence the comparison line by line below, where either shape may be
    // a group.
    if (!waiting.footprint.Intersects(other.footprint)) {
        return false;
    }
    // A group of lines meets what one of its lines meets.
    const auto anyPart = [this](const Shape& s, const auto& meets) {
        if (s.kind != Kind::Lines) {
            return meets(s.footprint, s.kind == Kind::Frame);
        }
        for (int i = s.a; i < s.a + s.b; ++i) {
            if (meets(m_groupLines[static_cast<std::size_t>(i)].footprint, false)) {
                return true;
            }
        }
        return false;
    };
    return anyPart(waiting, [&](const wxRect& a, bool aRing) {
        return anyPart(other, [&](const wxRect& b, bool bRing) { return Touches(a, aRing, b, bRing); });
    });
}

bool KelPainter::Waits(const Shape& shape) const
{
    for (const Batch& batch : m_batches) {
        // The box encloses each footprint in the batch, so missing it clears the whole batch
        // without looking at its shapes.
        if (!batch.box.Intersects(shape.footprint)) {
            continue;
        }
        for (const Shape& s : batch.shapes) {
            if (Meets(s, shape)) {
                return true;
            }
        }
    }
    return false;
}

void KelPainter::Before(const wxRect& footprint)
{
    // The probe needs only a kind and a footprint, as Meets reads the numbers of groups alone. One
    // touching shape flushes all batches, not just its own, which keeps their order among
    // themselves.
    if (Waits({Kind::Fill, 0, 0, 0, 0, footprint})) {
        Flush();
    }
}

void KelPainter::Add(bool stroke, const wxColour& colour, const Shape& shape)
{
    if (!IsVisible(shape.footprint)) {
        return;
    }
    // The latest batch of the colour takes the shape when nothing that waits after it, nor (for a pen,
    // whose overlapping strokes would blend once instead of twice) in it, touches the shape: drawn with
    // it, the shape keeps its order against everything it touches.
    for (std::size_t i = m_batches.size(); i-- > 0;) {
        Batch& batch = m_batches[i];
        if (batch.stroke != stroke || batch.colour != colour) {
            continue;
        }
        bool free = true;
        // With a red and then a blue fill batch waiting, a new red fill joins the first batch if
        // it touches nothing blue; otherwise it opens a third batch and is drawn above the blue.
        // For a pen the search starts at the batch itself.
        for (std::size_t j = stroke ? i : i + 1; j < m_batches.size() && free; ++j) {
            if (!m_batches[j].box.Intersects(shape.footprint)) {
                continue;
            }
            for (const Shape& s : m_batches[j].shapes) {
                if (Meets(s, shape)) {
                    free = false;
                    break;
                }
            }
        }
        if (free) {
            batch.shapes.push_back(shape);
            batch.box.Union(shape.footprint);
            return;
        }
        // An older batch of the same colour need not be tried: whatever stood in the way here also
        // comes after that one.
        break;
    }
    // This flush must not happen while a line group is being added, as it would empty m_groupLines
    // under the new shape. Lines prevents it by bringing the number of batches below the limit
    // before it collects its lines.
    if (m_batches.size() >= kMostBatches) {
        Flush();
    }
    m_batches.push_back({stroke, colour, shape.footprint, {shape}});
}

void KelPainter::FillRect(const wxRect& rect, const wxColour& colour)
{
    // Empty and negative sizes are left to the toolkit, so its own treatment of them is kept;
    // GetDc draws the waiting shapes first to hold the order.
    if (m_cr == nullptr || rect.width <= 0 || rect.height <= 0) {
        wxDC& dc = GetDc();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(rect);
        return;
    }
    Add(false, colour, {Kind::Fill, rect.x, rect.y, rect.width, rect.height, rect});
}

void KelPainter::Line(int x1, int y1, int x2, int y2, const wxColour& colour)
{
    if (m_cr == nullptr) {
        m_dc.SetPen(wxPen(colour));
        m_dc.DrawLine(x1, y1, x2, y2);
        return;
    }
    // The round ends cover the end pixels.
    wxRect footprint(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
    // As a fill the line can join a batch that it overlaps, which a stroke cannot. From (-5, 10)
    // to (200, 10) it becomes a rectangle 206 wide and 1 high.
    if (IsSolid(x1, y1, x2, y2)) {
        Add(false, colour, {Kind::Fill, footprint.x, footprint.y, footprint.width, footprint.height, footprint});
        return;
    }
    if (x1 == x2 || y1 == y2) {
        Add(true, colour, {Kind::Line, x1, y1, x2, y2, footprint});
        return;
    }
    // A slanting line's edges blend into the pixels beside it, and a path of several such lines blends
    // them a little otherwise than each stroked alone: it goes out at once.
    footprint.Inflate(1);
    if (!IsVisible(footprint)) {
        return;
    }
    // A flush sets its own path and source on the same context, so it has to come before this
    // line's path is begun.
    Before(footprint);
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(m_cr, x2 + 0.5, y2 + 0.5);
    SetSource(m_cr, colour);
    SetPenShape(m_cr);
    cairo_stroke(m_cr);
}

void KelPainter::Lines(const std::vector<wxPoint>& starts, const std::vector<wxPoint>& ends,
                       const wxColour& colour)
{
    // Points beyond the shorter of the two vectors are ignored.
    const std::size_t count = std::min(starts.size(), ends.size());
    if (count == 0) {
        return;
    }
    if (m_cr == nullptr) {
        m_dc.SetPen(wxPen(colour));
        wxGraphicsContext* gc = m_dc.GetGraphicsContext();
        if (gc == nullptr) {
            for (std::size_t i = 0; i < count; ++i) {
                m_dc.DrawLine(starts[i], ends[i]);
            }
            return;
        }
        std::vector<wxPoint2DDouble> from(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(count));
        std::vector<wxPoint2DDouble> to(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(count));
        gc->StrokeLines(count, from.data(), to.data());
        return;
    }
    // Drawn before the group's lines are kept: a flush forgets the lines of the groups it drew.
    if (m_batches.size() >= kMostBatches) {
        Flush();
    }
    // For a group, a is the index of its first line in m_groupLines and b the count, raised as
    // lines are kept; c and d go unused. The lines must stay contiguous there, since DrawBatch and
    // Meets walk from a to a + b.
    Shape group{Kind::Lines, static_cast<int>(m_groupLines.size()), 0, 0, 0, wxRect()};
    std::vector<wxRect> solid;
    for (std::size_t i = 0; i < count; ++i) {
        const wxPoint a = starts[i];
        const wxPoint b = ends[i];
        wxRect footprint(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x) + 1, std::abs(b.y - a.y) + 1);
        if (a.x != b.x && a.y != b.y) {
            footprint.Inflate(1);
        }
        if (!IsVisible(footprint)) {
            continue;
        }
        if (IsSolid(a.x, a.y, b.x, b.y)) {
            // Where it shows it covers whole pixels: one colour over anything, in the path or not.
            solid.push_back(footprint);
            continue;
        }
        m_groupLines.push_back({a.x, a.y, b.x, b.y, footprint});
        // Two lines from x 0 to 9 at y 0 and y 5 have footprints of 10 by 1 each and give the
        // group one of 10 by 6.
        group.footprint = group.b == 0 ? footprint : group.footprint.Union(footprint);
        ++group.b;
    }
    // The group stays empty when its lines were all out of sight or solid.
    if (group.b > 0) {
        Add(true, colour, group);
    }
    for (const wxRect& r : solid) {
        Add(false, colour, {Kind::Fill, r.x, r.y, r.width, r.height, r});
    }
}

void KelPainter::Frame(const wxRect& rect, const wxColour& colour)
{
    if (m_cr == nullptr || rect.width <= 0 || rect.height <= 0) {
        wxDC& dc = GetDc();
        dc.SetPen(wxPen(colour));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect);
        return;
    }
    // With its four round corners out of sight, what shows of it covers whole pixels: its sides are fills.
    if (rect.width >= 3 && rect.height >= 3 && m_clipped && !m_clip.Contains(rect.GetTopLeft()) &&
        !m_clip.Contains(rect.GetTopRight()) && !m_clip.Contains(rect.GetBottomLeft()) &&
        !m_clip.Contains(rect.GetBottomRight())) {
        // The upright sides stop one row short of the top and bottom ones, so no pixel is listed
        // twice: a 10 by 5 frame gives two sides of 10 by 1 and two of 1 by 3. Add drops the sides
        // that are out of sight.
        const wxRect sides[] = {{rect.x, rect.y, rect.width, 1},
                                {rect.x, rect.GetBottom(), rect.width, 1},
                                {rect.x, rect.y + 1, 1, rect.height - 2},
                                {rect.GetRight(), rect.y + 1, 1, rect.height - 2}};
        for (const wxRect& side : sides) {
            Add(false, colour, {Kind::Fill, side.x, side.y, side.width, side.height, side});
        }
        return;
    }
    Add(true, colour, {Kind::Frame, rect.x, rect.y, rect.width, rect.height, rect});
}

void KelPainter::FramedFill(const wxRect& rect, const wxColour& pen, const wxColour& brush)
{
    if (m_cr == nullptr || rect.width <= 0 || rect.height <= 0) {
        wxDC& dc = GetDc();
        dc.SetPen(wxPen(pen));
        dc.SetBrush(wxBrush(brush));
        dc.DrawRectangle(rect);
        return;
    }
    if (!IsVisible(rect)) {
        return;
    }
    // The fill and the frame overlap and differ in colour, so the pair is drawn at once instead of
    // being split over two batches.
    Before(rect);
    // The toolkit fills the rectangle short of its last column and row, then strokes its frame.
    const wxRect inside(rect.x, rect.y, rect.width - 1, rect.height - 1);
    if (!KelShapePixels::Fill(m_cr, brush, &inside, 1)) {
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, inside.x, inside.y, inside.width, inside.height);
        SetSource(m_cr, brush);
        cairo_fill(m_cr);
    }
    // The stroke covers the column and row that the fill left out: for 10 by 4 the fill is 9 by 3.
    // Each of the two steps falls back to cairo on its own.
    if (KelShapePixels::Stroke(m_cr, pen, nullptr, 0, &rect, 1)) {
        return;
    }
    cairo_new_path(m_cr);
    AddFramePath(m_cr, rect.x, rect.y, rect.width, rect.height);
    SetSource(m_cr, pen);
    SetPenShape(m_cr);
    cairo_stroke(m_cr);
}

void KelPainter::GradientDown(const wxRect& rect, const wxColour& top, const wxColour& bottom)
{
    if (m_cr == nullptr || rect.width <= 0 || rect.height <= 0) {
        GetDc().GradientFillLinear(rect, top, bottom, wxSOUTH);
        return;
    }
    if (!IsVisible(rect)) {
        return;
    }
    Before(rect);
    if (KelShapePixels::GradientDown(m_cr, rect, top, bottom)) {
        return;
    }
    // The gradient ends at the lower edge, not at the last row. Pixels are sampled at their
    // centres, so with a height of 10 the first row lies at 0.05 and the last at 0.95 of the way.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(rect.x, rect.y, rect.x, rect.y + rect.height);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.Red() / 255.0, top.Green() / 255.0, top.Blue() / 255.0,
                                      top.Alpha() / 255.0);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.Red() / 255.0, bottom.Green() / 255.0,
                                      bottom.Blue() / 255.0, bottom.Alpha() / 255.0);
    cairo_new_path(m_cr);
    cairo_set_source(m_cr, pattern);
    cairo_rectangle(m_cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(m_cr);
    // The context holds its own reference to the pattern, so this gives up only the one created
    // here.
    cairo_pattern_destroy(pattern);
}

void KelPainter::Text(const wxString& text, int x, int y, const wxFont& font, const wxColour& colour)
{
    KelTextLayouts::Entry* entry = KelTextLayouts::Get().Find(m_cr, text, font);
    if (entry == nullptr) {
        if (text.empty()) {
            return;
        }
        wxDC& dc = GetDc();
        dc.SetFont(font);
        dc.SetTextForeground(colour);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(text, x, y);
        return;
    }
    // The ink box is relative to the text's origin: ink (1, 3, 40, 9) drawn at 100, 50 changes
    // pixels in (101, 53, 40, 9).
    const wxRect footprint(entry->ink.x + x, entry->ink.y + y, entry->ink.width, entry->ink.height);
    if (!IsVisible(footprint)) {
        return;
    }
    Before(footprint);
    KelTextLayouts::Show(m_cr, *entry, x, y, colour);
}

void KelPainter::Text(const wxString& text, int x, int y, const wxFont& font, const wxColour& colour,
                      const wxRect& clip)
{
    KelTextLayouts::Entry* entry = KelTextLayouts::Get().Find(m_cr, text, font);
    if (entry == nullptr) {
        if (text.empty() || clip.IsEmpty()) {
            return;
        }
        // GetDc comes before the clipper, so that the shapes that wait are drawn without being cut
        // to this text's rectangle. The inner Text call then finds nothing left to flush.
        wxDC& dc = GetDc();
        wxDCClipper clipper(dc, clip);
        Text(text, x, y, font, colour);
        return;
    }
    const wxRect footprint(entry->ink.x + x, entry->ink.y + y, entry->ink.width, entry->ink.height);
    if (!footprint.Intersects(clip) || !IsVisible(footprint.Intersect(clip))) {
        return;
    }
    // Has to precede cairo_clip below, or a flush would draw the waiting shapes through the text's
    // clipping.
    Before(footprint);
    if (clip.Contains(footprint)) {
        // Nothing it draws falls outside: the clipping would change no pixel.
        KelTextLayouts::Show(m_cr, *entry, x, y, colour);
        return;
    }
    // cairo_clip can only narrow the clipping, so the earlier one comes back through the saved
    // state.
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(m_cr);
    KelTextLayouts::Show(m_cr, *entry, x, y, colour);
    cairo_restore(m_cr);
}

void KelPainter::Bitmap(const wxBitmap& bitmap, int x, int y)
{
    const wxRect footprint(x, y, bitmap.GetWidth(), bitmap.GetHeight());
    if (m_cr != nullptr) {
        if (!IsVisible(footprint)) {
            return;
        }
        Before(footprint);
    }
    // Uses m_dc and not GetDc, so batches the bitmap does not touch go on waiting.
    m_dc.DrawBitmap(bitmap, x, y, false);
}

wxSize KelPainter::TextExtent(const wxString& text, const wxFont& font)
{
    // Measuring changes no pixel, so neither this path nor the fallback flushes.
    KelTextLayouts::Entry* entry = m_cr != nullptr ? KelTextLayouts::Get().Find(m_cr, text, font) : nullptr;
    if (entry == nullptr) {
        wxCoord w = 0;
        wxCoord h = 0;
        m_dc.GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
        return wxSize(w, h);
    }
    return KelTextLayouts::Get().Extent(m_dc, *entry, text, font);
}

int KelPainter::CharHeight(const wxFont& font)
{
    // A font's character height is asked once; the device context answers it for its current font.
    struct Known {
        wxFont font;
        int height;
    };
    // Shared by all painters and kept between them. The list is bounded: a font not found while 32
    // are known empties it before being added.
    static std::vector<Known> known;
    if (m_cr == nullptr) {
        return CharHeightFromDc(font);
    }
    for (const Known& k : known) {
        if (k.font == font) {
            return k.height;
        }
    }
    if (known.size() >= 32) {
        known.clear();
    }
    known.push_back({font, CharHeightFromDc(font)});
    return known.back().height;
}

int KelPainter::CharHeightFromDc(const wxFont& font)
{
    const wxFont old = m_dc.GetFont();
    m_dc.SetFont(font);
    const int height = m_dc.GetCharHeight();
    // A context may have had no valid font before; only a valid one is put back.
    if (old.IsOk()) {
        m_dc.SetFont(old);
    }
    return height;
}
