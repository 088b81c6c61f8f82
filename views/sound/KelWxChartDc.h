#pragma once
// The sound model's drawing device over a wx device context: the model's viewport origin is an offset
// added to every coordinate (the context's own origin already maps document coordinates), and the
// desktop colours are looked up here.

#include "sound/KelChartDrawing.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <string>
#include <vector>

class KelWxChartDc : public KelChartDc {
public:
    explicit KelWxChartDc(wxDC& dc) : m_dc(dc), m_gc(dc.GetGraphicsContext()) {}
    // Drawing reaches only the clip, in the context's coordinates.
    KelWxChartDc(wxDC& dc, const wxRect& clip) : m_dc(dc), m_gc(dc.GetGraphicsContext()), m_clip(clip) {}
    ~KelWxChartDc() override { StrokeLines(); }
    KelWxChartDc(const KelWxChartDc&) = delete;
    KelWxChartDc& operator=(const KelWxChartDc&) = delete;

    static wxColour ToColour(KelChartColor color);
    static wxString ToWx(const std::string& text);

    KelChartPoint GetViewportOrigin() const override { return m_origin; }
    void SetViewportOrigin(KelChartPoint origin) override { m_origin = origin; }
    bool GetClipBox(KelChartRect& box) const override;

    void Line(int x1, int y1, int x2, int y2, KelChartColor color) override;
    void FillRect(const KelChartRect& rect, KelChartColor color) override;
    void Gradient(const KelChartRect& rect, KelChartColor top, KelChartColor bottom) override;
    void Frame(const KelChartRect& rect, KelChartColor color) override;
    void Frame3d(const KelChartRect& rect, KelChartColor topLeft, KelChartColor bottomRight) override;
    void Text(const KelChartRect& rect, const std::string& text, KelChartColor color, int flags) override;

    wxDC& GetDc()
    {
        StrokeLines();
        return m_dc;
    }

private:
    wxRect ToRect(const KelChartRect& rect) const;
    // A pen is made only when the colour changes: a ruler draws hundreds of lines of one.
    void UsePen(KelChartColor color);
    // Lines of one pen wait and are stroked as one path: one stroke for a ruler's ticks instead of one
    // a tick. Anything else drawn strokes them first, so the order of what is drawn stays.
    void StrokeLines();

    wxDC& m_dc;
    wxGraphicsContext* m_gc;
    std::vector<wxPoint2DDouble> m_lineStarts;
    std::vector<wxPoint2DDouble> m_lineEnds;
    wxRect m_clip;
    KelChartPoint m_origin;
    bool m_hasPen = false;
    KelChartColor m_pen;
};
