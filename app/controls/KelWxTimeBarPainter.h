#pragma once
// The time bar's rows painted on a wx device context. A font request becomes a desktop font of the same
// pixel height and weight: a named face the system lacks takes the face its character set falls back
// to, a fixed-pitch request without a name the monospaced face.

#include "views/graphics/timebar/KelTimeBarPainter.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <map>
#include <tuple>

class KelWxTimeBarPainter : public KelTimeBarPainter {
public:
    explicit KelWxTimeBarPainter(wxDC& dc) : m_dc(dc) {}

    KelTimeBarExtent MeasureText(const std::string& text, const KelTimeBarFont& font) override;
    KelColorRef GetSysColor(KelTimeBarSysColor which) const override;
    void FillRect(const KelRect& rect, KelColorRef color) override;
    void FrameRect(const KelRect& rect, KelColorRef color) override;
    void DrawLine(int x0, int y0, int x1, int y1, KelColorRef color, KelTimeBarPen pen) override;
    void DrawText(const std::string& text, const KelTimeBarFont& font, const KelRect& box, KelColorRef color,
                  KelTimeBarAlign align) override;

    // The desktop font a request is drawn in.
    static wxFont MakeFont(const KelTimeBarFont& font);

private:
    const wxFont& FontOf(const KelTimeBarFont& font);

    wxDC& m_dc;
    std::map<std::tuple<std::string, int, int, int, bool>, wxFont> m_fonts;
};

wxColour KelColorRefToWx(KelColorRef color);
