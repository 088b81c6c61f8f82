#pragma once
// The colour sheet's pickers and the colour swatch. The grid, field, bar and strip tell their parent about
// a pick with one KEL_EVT_COLOR_PICK event whose id is 1057 and whose object is the control; pages tell
// the controls apart by the object. The grid and the strip report when the button is released, the field
// and the bar on press, every move while held, and release.
//
// Mouse handling is reachable as Press/Drag/Release (client coordinates) so that it is driven without a
// pointer; the mouse events only forward to them.

#include "app/colorctl/KelColorGeometry.h"
#include "app/drawing/KelBufferedStatic.h"

#include <wx/event.h>
#include <wx/font.h>

wxDECLARE_EVENT(KEL_EVT_COLOR_PICK, wxCommandEvent);
constexpr int kKelColorPickId = 1057;

// Base of the four pickers: routes the left button to Press/Drag/Release and sends the pick.
class KelColorPicker : public KelBufferedStatic {
public:
    KelColorPicker(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    virtual void Press(int x, int y) = 0;
    virtual void Drag(int x, int y) = 0;
    virtual void Release(int x, int y) = 0;
    bool IsTracking() const { return m_tracking; }

protected:
    void NotifyPick();
    void BeginTracking();
    void EndTracking();
    void RefreshKelRect(const KelRect& r);
    template <typename Geometry> Geometry ClientGeometry() const
    {
        const wxSize size = GetClientSize();
        return {size.x, size.y};
    }
    std::uint32_t ButtonFacePixel() const;

    bool m_tracking = false;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
};

class KelColorGrid : public KelColorPicker {
public:
    KelColorGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    virtual void SetColor(KelColorRef c);
    KelColorRef GetColor() const { return m_color; }

    void Press(int x, int y) override;
    void Drag(int x, int y) override;
    void Release(int x, int y) override;

protected:
    void DrawBuffer(wxDC& dc, const wxRect& clip) override;
    KelColorGridGeometry Geometry() const { return ClientGeometry<KelColorGridGeometry>(); }
    // Stores c and repaints the old and the new marker.
    void PickColor(KelColorRef c);

    KelColorRef m_color = 0xFFFFFF;
    wxFont m_headerFont;
};

class KelBasicColorStrip : public KelColorGrid {
public:
    KelBasicColorStrip(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize);

    void SetColor(KelColorRef c) override;
    void Press(int x, int y) override;
    void Drag(int x, int y) override;
    void Release(int x, int y) override;

protected:
    void DrawBuffer(wxDC& dc, const wxRect& clip) override;

private:
    KelBasicStripGeometry StripGeometry() const { return ClientGeometry<KelBasicStripGeometry>(); }
    void RefreshMarker(KelColorRef c);
};

class KelHueSatField : public KelColorPicker {
public:
    KelHueSatField(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    void SetColor(KelColorRef c);
    void GetHueSat(double* hue, double* saturation) const;
    KelPoint GetMarker() const { return m_marker; }

    void Press(int x, int y) override;
    void Drag(int x, int y) override;
    void Release(int x, int y) override;

protected:
    void DrawBuffer(wxDC& dc, const wxRect& clip) override;

private:
    KelHueSatGeometry Geometry() const { return ClientGeometry<KelHueSatGeometry>(); }
    void MoveMarker(KelPoint marker);

    double m_hue = 0.0;
    double m_saturation = 0.0;
    KelPoint m_marker;
};

class KelValueBar : public KelColorPicker {
public:
    KelValueBar(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void SetColor(KelColorRef c);
    void SetHueSat(double hue, double saturation);
    double GetValue() const { return m_value; }

    void Press(int x, int y) override;
    void Drag(int x, int y) override;
    void Release(int x, int y) override;

protected:
    void DrawBuffer(wxDC& dc, const wxRect& clip) override;

private:
    KelValueBarGeometry Geometry() const { return ClientGeometry<KelValueBarGeometry>(); }
    void PickAt(int y);

    double m_hue = 1.0;
    double m_saturation = 1.0;
    double m_value = 1.0;
};

// Shows one colour; its owner sets it.
class KelColorSwatch : public wxWindow {
public:
    KelColorSwatch(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0);

    void SetColor(KelColorRef c);
    KelColorRef GetColor() const { return m_color; }

private:
    void OnPaint(wxPaintEvent& event);

    KelColorRef m_color = 0;
};
