#pragma once
// Paints one row of the object list: background, bump edges, the state cell, the thumbnail fitted into
// its cell and the text block. Thumbnails are decoded once per object and size and kept until the
// painter is told the rows changed.

#include "graphics/KelObjectRegistration.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>

#include <array>
#include <map>
#include <string>
#include <utility>

class KelObjectRowPainter {
public:
    static constexpr int kRowHeight = 100;

    // Column widths: state icon, thumbnail, text.
    void SetColumnWidths(const std::array<int, 3>& widths) { m_widths = widths; }
    const std::array<int, 3>& GetColumnWidths() const { return m_widths; }
    void SetFont(const wxFont& font) { m_font = font; }
    void Paint(wxDC& dc, const wxRect& rect, const KelObjectRow& row, bool selected, int clientRight);
    // Draws the row itself, without the row pictures.
    void PaintDirect(wxDC& dc, const wxRect& rect, const KelObjectRow& row, bool selected, int clientRight);
    void Forget()
    {
        m_thumbnails.clear();
        m_rowPictures.clear();
    }
    std::size_t GetThumbnailCount() const { return m_thumbnails.size(); }

private:
    // The placement inside the cell and the picture.
    const std::pair<wxRect, wxBitmap>& Thumbnail(const KelObjectRow& row, const wxRect& cell);

    std::array<int, 3> m_widths{30, 150, 275};
    wxFont m_font;
    std::map<std::pair<const void*, std::pair<int, int>>, std::pair<wxRect, wxBitmap>> m_thumbnails;
    struct RowPicture {
        std::string text;
        bool referred = false;
        bool selected = false;
        wxBitmap bitmap;
    };
    std::map<const void*, RowPicture> m_rowPictures;
};
