#pragma once
// The sound model's drawing device over a wx device context: the model's viewport origin is an offset
// added to every coordinate (the context's own origin already maps document coordinates), and the
// desktop colours are looked up here. It draws through a painter (app/drawing/KelPainter.h): the
// toolkit's pixels straight through cairo, with texts shown from layouts kept for them.

#include "app/drawing/KelPainter.h"
#include "sound/KelChartDrawing.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>

#include <string>
#include <vector>

class KelWxChartDc : public KelChartDc {
public:
    explicit KelWxChartDc(wxDC& dc) : m_dc(dc), m_painter(dc) {}
    // Drawing reaches only the clip, in the context's coordinates.
    KelWxChartDc(wxDC& dc, const wxRect& clip) : m_dc(dc), m_painter(dc), m_clip(clip) {}
    ~KelWxChartDc() override { EndLines(); }
    KelWxChartDc(const KelWxChartDc&) = delete;
    KelWxChartDc& operator=(const KelWxChartDc&) = delete;

    static wxColour ToColour(KelChartColor color);
    // Sets the font unless the context has this very font already: views keep their contexts from one
    // drawing to the next, and a new font costs the toolkit a lookup (and so does comparing two fonts).
    static void UseFont(wxDC& dc, const wxFont& font)
    {
        if (!dc.GetFont().IsSameAs(font)) {
            dc.SetFont(font);
        }
    }
    static wxString ToWx(const std::string& text);

    KelChartPoint GetViewportOrigin() const override { return m_origin; }
    void SetViewportOrigin(KelChartPoint origin) override { m_origin = origin; }
    bool GetClipBox(KelChartRect& box) const override;

    void Line(int x1, int y1, int x2, int y2, KelChartColor color) override;
    void FillRect(const KelChartRect& rect, KelChartColor color) override;
    void Gradient(const KelChartRect& rect, KelChartColor top, KelChartColor bottom) override;
    void Frame(const KelChartRect& rect, KelChartColor color) override;
    void Frame3d(const KelChartRect& rect, KelChartColor topLeft, KelChartColor bottomRight) override;
    // In the context's current font.
    void Text(const KelChartRect& rect, const std::string& text, KelChartColor color, int flags) override;

    // The rectangle in the context's coordinates; the colour, the desktop's looked up once a device.
    wxRect ToRect(const KelChartRect& rect) const;
    wxColour Colour(KelChartColor color);
    // The context's font, which texts are drawn in.
    const wxFont& GetFont() const { return m_dc.GetFont(); }
    // A picture (no mask) with its top left at the point of the context's coordinates.
    void Picture(const wxBitmap& picture, int x, int y)
    {
        EndLines();
        m_painter.Bitmap(picture, x, y);
    }

    // For drawing in the context's coordinates in turn with the device.
    KelPainter& GetPainter()
    {
        EndLines();
        return m_painter;
    }
    wxDC& GetDc()
    {
        EndLines();
        return m_painter.GetDc();
    }

private:
    // Lines of one colour drawn one after another wait and are stroked as one path: one stroke for a
    // ruler's ticks instead of one a tick. Anything else drawn ends them first.
    void EndLines();

    wxDC& m_dc;
    KelPainter m_painter;
    std::vector<wxPoint> m_lineStarts;
    std::vector<wxPoint> m_lineEnds;
    wxRect m_clip;
    KelChartPoint m_origin;
    KelChartColor m_lineColor;
    wxColour m_system[4];
};
