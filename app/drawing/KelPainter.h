#pragma once
// Drawing on a device context with the pixels of the toolkit's own calls, for much less. Each shape
// below draws what the call named beside it draws with a 1-pixel solid pen and a solid brush of the
// colour (text on a transparent background). On a cairo-backed context (every one of GTK 3) the shapes
// go to cairo as the toolkit sends them, without its pen, brush and path objects: fills and lines of one
// colour wait and go out together as one path where none of them touches another shape that waits,
// texts are shown from layouts kept for them (KelTextLayouts.h), and shapes that fall wholly outside the
// context's clipping box are left out. Anything else drawn on the context goes through GetDc, which
// first draws what waits.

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

    // The context, with everything that waits drawn.
    wxDC& GetDc();
    void Flush();

    // Tests compare with the toolkit's calls themselves: every shape then goes through them.
    static void UseToolkitCalls(bool on);

private:
    enum class Kind : std::uint8_t { Fill, Line, Frame };
    struct Shape {
        Kind kind;
        int a, b, c, d;   // a rectangle (x, y, w, h) or a line's two ends
        wxRect footprint; // the pixels it may change
    };
    struct Batch {
        bool stroke;
        wxColour colour;
        wxRect box;
        std::vector<Shape> shapes;
    };

    void Add(bool stroke, const wxColour& colour, const Shape& shape);
    // Whether anything waiting changes a pixel of the footprint; `ring` for a frame's footprint, whose
    // inside it leaves alone.
    bool Waits(const wxRect& footprint, bool ring) const;
    // Draws what waits when it changes a pixel of the footprint, for a shape drawn at once.
    void Before(const wxRect& footprint);
    void DrawBatch(const Batch& batch);
    int CharHeightFromDc(const wxFont& font);

    wxDC& m_dc;
    _cairo* m_cr = nullptr;
    bool m_clipped = false;
    wxRect m_clip;
    std::vector<Batch> m_batches;
};
