#pragma once
// Drawing on a device context with the pixels of the toolkit's own calls, for much less. Each shape
// below draws what the call named beside it draws with a 1-pixel solid pen and a solid brush of the
// colour (text on a transparent background). On a cairo-backed context (every one of GTK 3) the shapes
// go to cairo as the toolkit sends them, without its pen, brush and path objects: fills and lines of one
// colour wait and go out together as one path where none of them touches another shape that waits,
// texts are shown from layouts kept for them (KelTextLayouts.h), and shapes that fall wholly outside the
// context's clipping box are left out. Fills, gradients, straight lines and frames are written into the
// memory of the surface drawn on, with cairo's pixels, where they can be (KelShapePixels.h). Anything
// else drawn on the context goes through GetDc, which first draws what waits.

#include "app/drawing/KelShapePixels.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>

#include <cstdint>
#include <vector>

struct _cairo;

class KelPainter {
public:
    explicit KelPainter(wxDC& dc);
    ~KelPainter();
    KelPainter(const KelPainter&) = delete;
    KelPainter& operator=(const KelPainter&) = delete;

    void FillRect(const wxRect& rect, const wxColour& colour);         // DrawRectangle, no pen
    void Line(int x1, int y1, int x2, int y2, const wxColour& colour); // DrawLine
    // wxGraphicsContext::StrokeLines with a 1-pixel pen: the lines are one path, so where they meet
    // they blend once, not once a line.
    void Lines(const std::vector<wxPoint>& starts, const std::vector<wxPoint>& ends, const wxColour& colour);
    void Frame(const wxRect& rect, const wxColour& colour);            // DrawRectangle, no brush
    void FramedFill(const wxRect& rect, const wxColour& pen, const wxColour& brush); // DrawRectangle
    // GradientFillLinear from the top colour down to the bottom one.
    void GradientDown(const wxRect& rect, const wxColour& top, const wxColour& bottom);
    void Text(const wxString& text, int x, int y, const wxFont& font, const wxColour& colour); // DrawText
    // The text within the clipping rectangle (as inside a wxDCClipper of it).
    void Text(const wxString& text, int x, int y, const wxFont& font, const wxColour& colour,
              const wxRect& clip);
    void Bitmap(const wxBitmap& bitmap, int x, int y); // DrawBitmap without a mask

    // As wxDC::GetTextExtent and wxDC::GetCharHeight with the font.
    wxSize TextExtent(const wxString& text, const wxFont& font);
    int CharHeight(const wxFont& font);
    // Whether anything drawn in the rectangle could show (it meets the clipping box).
    bool IsVisible(const wxRect& rect) const;
    // False where every shape goes through the toolkit's calls (no cairo context, or in tests).
    bool IsDirect() const { return m_cr != nullptr; }

    // The context, with everything that waits drawn.
    wxDC& GetDc();
    void Flush();

    // Tests compare with the toolkit's calls themselves: every shape then goes through them.
    static void UseToolkitCalls(bool on);

private:
    enum class Kind : std::uint8_t { Fill, Line, Frame, Lines };
    struct Shape {
        Kind kind;
        int a, b, c, d;   // a rectangle (x, y, w, h), a line's two ends, or the first and count of lines
        wxRect footprint; // the pixels it may change (around all of a group's lines)
    };
    // A line of a group (Kind::Lines): its two ends and the pixels it may change.
    struct GroupLine {
        int x1, y1, x2, y2;
        wxRect footprint;
    };
    struct Batch {
        bool stroke;
        wxColour colour;
        wxRect box;
        std::vector<Shape> shapes;
    };

    void Add(bool stroke, const wxColour& colour, const Shape& shape);
    // Whether the shape that waits changes a pixel that the other may change.
    bool Meets(const Shape& waiting, const Shape& other) const;
    // Whether anything waiting changes a pixel the shape may change.
    bool Waits(const Shape& shape) const;
    // Whether a line between the points is straight across or down with both its ends out of sight.
    bool IsSolid(int x1, int y1, int x2, int y2) const;
    // Draws what waits when it changes a pixel of the footprint, for a shape drawn at once.
    void Before(const wxRect& footprint);
    void DrawBatch(const Batch& batch);
    // A batch of fills, or of straight lines and frames, written into the surface's memory
    // (KelShapePixels.h); false where cairo draws it.
    bool DrawInMemory(const Batch& batch);
    int CharHeightFromDc(const wxFont& font);

    wxDC& m_dc;
    _cairo* m_cr = nullptr;
    bool m_clipped = false;
    wxRect m_clip;
    std::vector<Batch> m_batches;
    std::vector<GroupLine> m_groupLines; // of the groups that wait
    std::vector<KelShapePixels::Segment> m_segments;
    std::vector<wxRect> m_frames;
};
