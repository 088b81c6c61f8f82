/*
 * Paints the colour pickers, turns mouse input into colours and reports picks to the parent
 * window. A button press reaches Press, which starts tracking; moves and the button's release
 * count only while m_tracking is set, and losing the capture clears it without a pick. Layout
 * comes from the geometry structs, built afresh from the client size at each use, and painting
 * runs the matching render function on a canvas as large as the clip. SetColor repaints but sends
 * no event, so an owner can call it from its own pick handler without starting a loop.
 */
#include "app/colorctl/KelColorControls.h"

#include "app/drawing/KelCanvasDraw.h"
#include "core/KelEdition.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

wxDEFINE_EVENT(KEL_EVT_COLOR_PICK, wxCommandEvent);

namespace {

wxRect ToWx(const KelRect& r)
{
    return wxRect(r.left, r.top, r.Width(), r.Height());
}

// Renders into a canvas of the clip's size in client coordinates and blits it to the buffer.
template <typename Render> void DrawThroughCanvas(wxDC& dc, const wxRect& clip, Render&& render)
{
    KelPixelCanvas canvas(clip.width, clip.height);
    // The origin is the negated clip corner, so a renderer keeps using client coordinates: with a
    // clip at (30, 50), client pixel (30, 50) lands on canvas pixel (0, 0).
    canvas.SetOrigin(-clip.x, -clip.y);
    render(canvas);
    KelDrawCanvas(dc, clip.x, clip.y, canvas);
}

} // namespace

KelColorPicker::KelColorPicker(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : KelBufferedStatic(parent, id, pos, size)
{
    Bind(wxEVT_LEFT_DOWN, &KelColorPicker::OnLeftDown, this);
    Bind(wxEVT_MOTION, &KelColorPicker::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &KelColorPicker::OnLeftUp, this);
    // wxWidgets requires a window that captures the mouse to handle this event, because the system
    // may take the capture away at any time.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KelColorPicker::OnCaptureLost, this);
}

// ProcessEvent runs the parent's handler before it returns, and that handler reads the new colour
// back from this control. Callers therefore store the picked state before they call this.
void KelColorPicker::NotifyPick()
{
    wxWindow* parent = GetParent();
    if (!parent) {
        return;
    }
    wxCommandEvent event(KEL_EVT_COLOR_PICK, kKelColorPickId);
    event.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(event);
}

void KelColorPicker::BeginTracking()
{
    // A window that is not on screen yet has nothing to capture with.
    if (!HasCapture() && IsShownOnScreen()) {
        CaptureMouse();
    }
    // Set even when nothing was captured, so that Press, Drag and Release also work on a window
    // that is not shown.
    m_tracking = true;
}

// The capture is released only if this window holds it, since Press may have started tracking
// without one.
void KelColorPicker::EndTracking()
{
    if (HasCapture()) {
        ReleaseMouse();
    }
    m_tracking = false;
}

void KelColorPicker::RefreshKelRect(const KelRect& r)
{
    RefreshRect(ToWx(r), false);
}

std::uint32_t KelColorPicker::ButtonFacePixel() const
{
    return KelWxToPixel(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

void KelColorPicker::OnLeftDown(wxMouseEvent& event)
{
    Press(event.GetX(), event.GetY());
}

void KelColorPicker::OnMotion(wxMouseEvent& event)
{
    // Both tests are needed: a button pressed elsewhere and moved over this control has LeftIsDown
    // but no tracking, and must not pick.
    if (event.LeftIsDown() && m_tracking) {
        Drag(event.GetX(), event.GetY());
    }
}

void KelColorPicker::OnLeftUp(wxMouseEvent& event)
{
    if (m_tracking) {
        Release(event.GetX(), event.GetY());
    }
}

// The capture is already gone here, so ReleaseMouse must not be called. The last colour stays, and
// a later Drag or Release does nothing until the next Press.
void KelColorPicker::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_tracking = false;
}

// ---- palette grid

KelColorGrid::KelColorGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : KelColorPicker(parent, id, pos, size)
{
    const bool plain = !KelEditionHasPictograms(KelGetCurrentEdition());
    // The height is 10 pixels, with width 0 leaving the width to the font. Editions with
    // pictograms get the heavier weight of 600.
    m_headerFont = wxFont(
        wxFontInfo(wxSize(0, 10)).Family(wxFONTFAMILY_TELETYPE).Weight(plain ? wxFONTWEIGHT_NORMAL : 600));
}

void KelColorGrid::PickColor(KelColorRef c)
{
    const KelColorGridGeometry g = Geometry();
    // The old marker's square has to be invalidated before m_color changes, because its place is
    // computed from m_color. Both squares are repainted by DrawBuffer later, with the new colour
    // only.
    RefreshKelRect(KelColorGridGeometry::MarkerSquare(g.MarkerCentre(m_color)));
    m_color = c;
    RefreshKelRect(KelColorGridGeometry::MarkerSquare(g.MarkerCentre(m_color)));
}

void KelColorGrid::SetColor(KelColorRef c)
{
    PickColor(c);
}

void KelColorGrid::Press(int x, int y)
{
    // The current colour goes in as well, because a press in a header keeps that colour's column
    // or row.
    PickColor(Geometry().Pick(x, y, m_color));
    BeginTracking();
}

void KelColorGrid::Drag(int x, int y)
{
    if (m_tracking) {
        PickColor(Geometry().Pick(x, y, m_color));
    }
}

// Takes the colour under the final position and only then notifies, so the parent sees one pick
// for a whole drag and GetColor already returns its result.
void KelColorGrid::Release(int x, int y)
{
    if (!m_tracking) {
        return;
    }
    EndTracking();
    PickColor(Geometry().Pick(x, y, m_color));
    NotifyPick();
}

void KelColorGrid::DrawBuffer(wxDC& dc, const wxRect& clip)
{
    const KelColorGridGeometry g = Geometry();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    DrawThroughCanvas(dc, clip, [&](KelPixelCanvas& canvas) {
        const std::uint32_t facePixel = KelWxToPixel(face);
        // The face bands overlap the palette, so they are filled first and the cells painted over
        // them. At 241 x 345, Dy is 10 and the lower band starts at 329, while the last cells
        // reach down to 340.
        canvas.FillRect({0, 0, g.width, 36}, facePixel);
        canvas.FillRect({0, 33 * g.Dy() - 1, g.width, 33 * g.Dy() - 1 + 36}, facePixel);
        canvas.FillRect({0, 0, 36, g.height}, facePixel);
        KelRenderColorGridCells(canvas, g, m_color);
    });
    // Headers are text in the window's font, drawn over the buffer.
    dc.SetFont(m_headerFont);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.SetTextBackground(face);
    auto header = [&](const KelRect& r, const wxString& text) {
        const wxRect box = ToWx(r);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT)));
        // DrawLine leaves out its end point, so the four lines run head to tail and each one
        // starts on the corner the previous one left out. Light left and top edges with dark right
        // and bottom ones make the header look raised.
        dc.DrawLine(box.GetLeft(), box.GetBottom(), box.GetLeft(), box.GetTop());
        dc.DrawLine(box.GetLeft(), box.GetTop(), box.GetRight(), box.GetTop());
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
        dc.DrawLine(box.GetRight(), box.GetTop(), box.GetRight(), box.GetBottom());
        dc.DrawLine(box.GetRight(), box.GetBottom(), box.GetLeft(), box.GetBottom());
        dc.DrawLabel(text, box, wxALIGN_CENTER);
    };
    for (int i = 0; i < 8; ++i) {
        header(g.ColumnHeaderRect(i), wxString(static_cast<char>('A' + i)));
    }
    // Row headers count from 1 while cell rows count from 0, so header 1 stands beside cell row 0.
    for (int r = 1; r <= 32; ++r) {
        header(g.RowHeaderRect(r), wxString::Format("%d", r));
    }
}

// ---- strip of basic colours

KelBasicColorStrip::KelBasicColorStrip(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size)
    : KelColorGrid(parent, id, pos, size)
{
}

// A colour outside the eight basic ones has no marker, so there is nothing to repaint. The square
// matches the 9 x 9 marker that KelRenderBasicStrip draws.
void KelBasicColorStrip::RefreshMarker(KelColorRef c)
{
    const int row = KelBasicStripGeometry::RowOf(c);
    if (row >= 0) {
        const KelPoint at = StripGeometry().MarkerTopLeft(row);
        RefreshKelRect({at.x, at.y, at.x + 9, at.y + 9});
    }
}

// A colour that is not in the strip is stored too; the old marker then disappears and no new one
// is drawn.
void KelBasicColorStrip::SetColor(KelColorRef c)
{
    RefreshMarker(m_color);
    m_color = c;
    RefreshMarker(m_color);
}

void KelBasicColorStrip::Press(int x, int y)
{
    (void)x;
    SetColor(KelBasicStripGeometry::kColors[StripGeometry().RowAt(y)]);
    BeginTracking();
}

void KelBasicColorStrip::Drag(int x, int y)
{
    (void)x;
    if (m_tracking) {
        SetColor(KelBasicStripGeometry::kColors[StripGeometry().RowAt(y)]);
    }
}

// The release position is ignored: the pick is the colour that the last Press or Drag stored.
void KelBasicColorStrip::Release(int, int)
{
    if (!m_tracking) {
        return;
    }
    EndTracking();
    RefreshMarker(m_color);
    NotifyPick();
}

void KelBasicColorStrip::DrawBuffer(wxDC& dc, const wxRect& clip)
{
    const KelBasicStripGeometry g = StripGeometry();
    DrawThroughCanvas(dc, clip, [&](KelPixelCanvas& canvas) { KelRenderBasicStrip(canvas, g, m_color); });
}

// ---- hue-saturation field

KelHueSatField::KelHueSatField(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : KelColorPicker(parent, id, pos, size)
{
}

// The old area is invalidated before m_marker is overwritten, otherwise the previous ring would
// stay on screen.
void KelHueSatField::MoveMarker(KelPoint marker)
{
    RefreshKelRect(KelHueSatGeometry::MarkerArea(m_marker));
    m_marker = marker;
    RefreshKelRect(KelHueSatGeometry::MarkerArea(m_marker));
}

// The exact hue and saturation are kept beside the marker, whose whole pixels would round them.
// The colour's value is not needed here, hence the null argument.
void KelHueSatField::SetColor(KelColorRef c)
{
    RgbToHsv(c, &m_hue, &m_saturation, nullptr);
    MoveMarker(Geometry().MarkerForColor(c));
}

void KelHueSatField::GetHueSat(double* hue, double* saturation) const
{
    *hue = m_hue;
    *saturation = m_saturation;
}

// Marker, hue and saturation are all stored before NotifyPick, because the parent's handler calls
// GetHueSat.
void KelHueSatField::Press(int x, int y)
{
    const KelHueSatGeometry g = Geometry();
    BeginTracking();
    MoveMarker(g.MarkerForPointer(x, y));
    g.HueSatAtPointer(x, y, &m_hue, &m_saturation);
    NotifyPick();
}

void KelHueSatField::Drag(int x, int y)
{
    if (!m_tracking) {
        return;
    }
    const KelHueSatGeometry g = Geometry();
    MoveMarker(g.MarkerForPointer(x, y));
    g.HueSatAtMarker(m_marker, &m_hue, &m_saturation);
    NotifyPick();
}

void KelHueSatField::Release(int x, int y)
{
    if (!m_tracking) {
        return;
    }
    // Drag picks and notifies only while tracking, so it has to run before EndTracking.
    Drag(x, y);
    EndTracking();
}

void KelHueSatField::DrawBuffer(wxDC& dc, const wxRect& clip)
{
    const KelHueSatGeometry g = Geometry();
    const std::uint32_t face = ButtonFacePixel();
    DrawThroughCanvas(dc, clip,
                      [&](KelPixelCanvas& canvas) { KelRenderHueSatField(canvas, g, m_marker, face); });
}

// ---- value bar

KelValueBar::KelValueBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : KelColorPicker(parent, id, pos, size)
{
}

// The whole bar is repainted, as its shades depend on hue and saturation and not just the arrow on
// the value.
void KelValueBar::SetColor(KelColorRef c)
{
    RgbToHsv(c, &m_hue, &m_saturation, &m_value);
    Refresh(false);
}

// Leaves m_value and so the arrow's place alone; only the shades change.
void KelValueBar::SetHueSat(double hue, double saturation)
{
    m_hue = hue;
    m_saturation = saturation;
    Refresh(false);
}

void KelValueBar::PickAt(int y)
{
    const KelValueBarGeometry g = Geometry();
    // DirtyBand expects a pointer row, which lies 4 below the arrow's top, so the 4 is added back.
    // With a height of 201 and a value of 0.75, ArrowTop is 48 and the band is that of pointer row
    // 52.
    RefreshKelRect(g.DirtyBand(4 + g.ArrowTop(m_value)));
    m_value = g.ValueAt(y);
    NotifyPick();
    RefreshKelRect(g.DirtyBand(y));
}

void KelValueBar::Press(int, int y)
{
    BeginTracking();
    PickAt(y);
}

void KelValueBar::Drag(int, int y)
{
    if (m_tracking) {
        PickAt(y);
    }
}

void KelValueBar::Release(int, int y)
{
    if (!m_tracking) {
        return;
    }
    // The last pick comes before EndTracking here, and the parent is notified while IsTracking
    // still returns true.
    PickAt(y);
    EndTracking();
}

void KelValueBar::DrawBuffer(wxDC& dc, const wxRect& clip)
{
    const KelValueBarGeometry g = Geometry();
    const std::uint32_t face = ButtonFacePixel();
    DrawThroughCanvas(dc, clip, [&](KelPixelCanvas& canvas) {
        KelRenderValueBar(canvas, g, m_hue, m_saturation, m_value, face);
    });
}

// ---- swatch

KelColorSwatch::KelColorSwatch(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, style)
{
    // Tells wxWidgets that OnPaint covers the whole client area, so the background is not erased
    // first and does not flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KelColorSwatch::OnPaint, this);
}

void KelColorSwatch::SetColor(KelColorRef c)
{
    m_color = c;
    Refresh(false);
}

void KelColorSwatch::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxColour colour = KelPixelToWx(KelColorToPixel(m_color));
    // The pen has the fill's colour too, otherwise DrawRectangle would leave an outline in another
    // colour.
    dc.SetPen(wxPen(colour));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
}
