#pragma once
// A black static that shows a registered image or bitmap scaled into itself: a larger picture is scaled
// down with its proportions kept, a smaller one keeps its size; either is centred.

#include <wx/window.h>

class KelPreviewImage;

class KelPreviewCtrl : public wxWindow {
public:
    KelPreviewCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    // Each shows its picture and clears the other; null shows nothing.
    void SetImage(const KelPreviewImage* image);
    void SetBitmap(const KelPreviewImage* bitmap);
    const KelPreviewImage* GetShown() const { return m_image != nullptr ? m_image : m_bitmap; }

    // Where a picture of the size lands in the area.
    static wxRect FitRect(const wxSize& picture, const wxRect& area);

private:
    void OnPaint(wxPaintEvent& event);

    const KelPreviewImage* m_image = nullptr;
    const KelPreviewImage* m_bitmap = nullptr;
};
