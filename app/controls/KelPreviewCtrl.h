#pragma once
// A black static that shows a registered image or bitmap scaled into itself: a larger picture is scaled
// down with its proportions kept, a smaller one keeps its size; either is centred. It keeps the number
// and looks the object up in the track each time it paints, so an object deleted or replaced meanwhile
// is never drawn from a stale pointer (a number without an object shows black).

#include <wx/window.h>

#include <cstdint>

class KelGraphicsTrackLink;
class KelPixelCanvas;

class KelPreviewCtrl : public wxWindow {
public:
    KelPreviewCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    // The track the numbers are looked up in; null shows nothing.
    void SetTrack(const KelGraphicsTrackLink* track);
    // Each shows its object and clears the other; -1 shows nothing.
    void SetImage(std::int32_t number);
    void SetBitmap(std::int32_t number);
    std::int32_t GetImageNumber() const { return m_image; }
    std::int32_t GetBitmapNumber() const { return m_bitmap; }
    // Whether the shown number finds an object now.
    bool HasPicture() const;

    // What a paint shows: black, with the object fitted into the canvas.
    void Render(KelPixelCanvas& canvas) const;

    // Where a picture of the size lands in the area.
    static wxRect FitRect(const wxSize& picture, const wxRect& area);

private:
    void OnPaint(wxPaintEvent& event);

    const KelGraphicsTrackLink* m_track = nullptr;
    std::int32_t m_image = -1;
    std::int32_t m_bitmap = -1;
};
