#include "app/controls/KelPreviewCtrl.h"

#include "app/controls/KelPreviewImage.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>

#include <algorithm>

KelPreviewCtrl::KelPreviewCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KelPreviewCtrl::OnPaint, this);
}

void KelPreviewCtrl::SetImage(const KelPreviewImage* image)
{
    m_image = image;
    m_bitmap = nullptr;
    Refresh();
}

void KelPreviewCtrl::SetBitmap(const KelPreviewImage* bitmap)
{
    m_bitmap = bitmap;
    m_image = nullptr;
    Refresh();
}

wxRect KelPreviewCtrl::FitRect(const wxSize& picture, const wxRect& area)
{
    wxSize shown = picture;
    if (picture.x > area.width || picture.y > area.height) {
        // Scaled by the tighter axis; 64-bit products so that big pictures cannot overflow.
        if (static_cast<long long>(picture.x) * area.height >=
            static_cast<long long>(picture.y) * area.width) {
            shown.x = area.width;
            shown.y =
                static_cast<int>(static_cast<long long>(picture.y) * area.width / std::max(picture.x, 1));
        } else {
            shown.y = area.height;
            shown.x =
                static_cast<int>(static_cast<long long>(picture.x) * area.height / std::max(picture.y, 1));
        }
    }
    return wxRect(area.x + (area.width - shown.x) / 2, area.y + (area.height - shown.y) / 2, shown.x,
                  shown.y);
}

void KelPreviewCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect client = GetClientRect();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(client);
    const KelPreviewImage* shown = GetShown();
    if (shown == nullptr || shown->GetPreviewPixels() == nullptr) {
        return;
    }
    const int width = shown->GetPreviewWidth();
    const int height = shown->GetPreviewHeight();
    if (width <= 0 || height <= 0) {
        return;
    }
    wxImage picture(width, height, false);
    unsigned char* rgb = picture.GetData();
    const std::uint32_t* pixels = shown->GetPreviewPixels();
    for (long i = 0; i < static_cast<long>(width) * height; ++i) {
        rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
    }
    const wxRect target = FitRect(wxSize(width, height), client);
    if (target.width <= 0 || target.height <= 0) {
        return;
    }
    if (target.width != width || target.height != height) {
        picture.Rescale(target.width, target.height, wxIMAGE_QUALITY_NORMAL);
    }
    dc.DrawBitmap(wxBitmap(picture), target.GetTopLeft());
}
