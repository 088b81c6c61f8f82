/*
 * Paints list rows through two caches, so that an unchanged row costs little more than one bitmap
 * draw. Paint looks up the row's finished picture and, when it is stale, has PaintDirect draw a
 * new one into a memory bitmap. PaintDirect lays out the columns and takes the scaled picture from
 * Thumbnail, whose entries outlast changes of text or selection. Both caches are keyed by object
 * addresses they do not own, so Forget has to run before an address can come to mean another
 * object.
 */
#include "graphics/gui/KelObjectRowPainter.h"

#include "app/drawing/KelCanvasDraw.h"
#include "graphics/gui/KelObjectArt.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

namespace {

// Each edge is two lines: shadow on the last pixel but one, highlight on the last. A cell 30 by
// 100 at the origin gets shadow at x 28 and y 98, highlight at x 29 and y 99. The + 1 is there
// because DrawLine leaves out its end point. Highlight goes second so that it wins where the lines
// cross.
void DrawBumpEdges(wxDC& dc, const wxRect& r, bool right)
{
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    dc.DrawLine(r.GetLeft(), r.GetBottom() - 1, r.GetRight() + 1, r.GetBottom() - 1);
    if (right) {
        dc.DrawLine(r.GetRight() - 1, r.GetTop(), r.GetRight() - 1, r.GetBottom() + 1);
    }
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
    dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetRight() + 1, r.GetBottom());
    if (right) {
        dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom() + 1);
    }
}

wxBitmap CanvasBitmap(const KelPixelCanvas& canvas)
{
    // Passing false skips clearing the pixels, which is fine only while the loop below writes
    // every byte.
    wxImage image(canvas.GetWidth(), canvas.GetHeight(), false);
    unsigned char* rgb = image.GetData();
    const std::uint32_t* pixels = canvas.GetPixels();
    const std::size_t count =
        static_cast<std::size_t>(canvas.GetWidth()) * static_cast<std::size_t>(canvas.GetHeight());
    for (std::size_t i = 0; i < count; ++i) {
        // Red sits in bits 16 to 23: 0x123456 becomes the bytes 0x12, 0x34, 0x56.
        rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
    }
    return wxBitmap(image);
}

} // namespace

const std::pair<wxRect, wxBitmap>& KelObjectRowPainter::Thumbnail(const KelObjectRow& row, const wxRect& cell)
{
    const void* object = row.kind == KelObjectRow::kImage ? static_cast<const void*>(row.image.get())
                                                          : static_cast<const void*>(row.bitmap.get());
    const auto key = std::make_pair(object, std::make_pair(cell.width, cell.height));
    auto found = m_thumbnails.find(key);
    if (found != m_thumbnails.end()) {
        return found->second;
    }
    const KelRect picture = row.GetRect();
    const KelRect into{0, 0, cell.width, cell.height};
    KelRect placement = row.kind == KelObjectRow::kImage
                            ? KelImageData::FitPlacement(into, picture.Width(), picture.Height())
                            : KelBitmapData::FitRect(into, picture.Width(), picture.Height());
    wxBitmap bitmap;
    // An empty placement leaves the bitmap invalid; that result is cached too, and PaintDirect
    // tests IsOk before drawing it.
    if (!placement.IsEmpty()) {
        KelPixelCanvas canvas(placement.Width(), placement.Height(), 0xFFFFFF);
        // The canvas is only as large as the fitted picture, so drawing starts at its origin; the
        // offset inside the cell travels in the returned rect.
        KelRect whole{0, 0, placement.Width(), placement.Height()};
        if (row.kind == KelObjectRow::kImage && row.image) {
            row.image->Draw(canvas, whole, true, false, 0);
        } else if (row.bitmap) {
            row.bitmap->Draw(canvas, whole, true);
        }
        bitmap = CanvasBitmap(canvas);
    }
    const wxRect at(placement.left, placement.top, placement.Width(), placement.Height());
    // The reference stays valid while other entries are added, as map nodes do not move; Forget
    // ends it.
    return m_thumbnails.emplace(key, std::make_pair(at, bitmap)).first->second;
}

void KelObjectRowPainter::Paint(wxDC& dc, const wxRect& rect, const KelObjectRow& row, bool selected,
                                int clientRight)
{
    // A row is painted once into its own picture and blitted after, until anything it shows changes.
    const void* object = row.kind == KelObjectRow::kImage ? static_cast<const void*>(row.image.get())
                                                          : static_cast<const void*>(row.bitmap.get());
    const int width = std::max(rect.width, clientRight - rect.x);
    RowPicture& picture = m_rowPictures[object];
    std::string text = row.GetText();
    // A new entry has an invalid bitmap and so is painted at once. Font and column widths are not
    // compared, so call Forget after changing either.
    if (!picture.bitmap.IsOk() || picture.text != text || picture.referred != row.referred ||
        picture.selected != selected || picture.bitmap.GetWidth() != width ||
        picture.bitmap.GetHeight() != rect.height) {
        picture.bitmap = wxBitmap(width, rect.height, 24);
        wxMemoryDC memory(picture.bitmap);
        // Inside the picture the row starts at 0, so the picture's width serves as clientRight.
        PaintDirect(memory, wxRect(0, 0, rect.width, rect.height), row, selected, width);
        memory.SelectObject(wxNullBitmap);
        picture.text = std::move(text);
        picture.referred = row.referred;
        picture.selected = selected;
    }
    dc.DrawBitmap(picture.bitmap, rect.x, rect.y, false);
}

void KelObjectRowPainter::PaintDirect(wxDC& dc, const wxRect& rect, const KelObjectRow& row, bool selected,
                                      int clientRight)
{
    // GetRight is the last pixel inside a cell, hence the + 1 below: widths 30, 150 and 275 from x
    // 0 start the cells at 0, 30 and 180.
    const wxRect icon(rect.x, rect.y, m_widths[0], rect.height);
    const wxRect thumb(icon.GetRight() + 1, rect.y, m_widths[1], rect.height);
    const wxRect text(thumb.GetRight() + 1, rect.y, m_widths[2], rect.height);
    const wxRect rest(text.GetRight() + 1, rect.y, std::max(0, clientRight - text.GetRight()), rect.height);

    const wxColour background =
        wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_ACTIVECAPTION : wxSYS_COLOUR_WINDOW);
    const wxColour foreground =
        wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_CAPTIONTEXT : wxSYS_COLOUR_WINDOWTEXT);
    dc.SetBrush(wxBrush(background));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(wxRect(rect.x, rect.y, std::max(rect.width, clientRight - rect.x), rect.height));
    if (m_font.IsOk()) {
        dc.SetFont(m_font);
    }
    dc.SetTextForeground(foreground);
    dc.SetTextBackground(background);
    for (const wxRect& cell : {icon, thumb, text}) {
        DrawBumpEdges(dc, cell, true);
    }
    DrawBumpEdges(dc, rest, false);

    // Four pixels off each side keep the thumbnail clear of the bump edges: 150 by 100 becomes 142
    // by 92.
    wxRect inner = wxRect(thumb).Deflate(4);
    if (inner.width > 4 && inner.height > 0) {
        const auto& [at, picture] = Thumbnail(row, inner);
        if (picture.IsOk()) {
            dc.DrawBitmap(picture, inner.x + at.x, inner.y + at.y, false);
        }
    }

    wxRect words = text;
    if (words.width >= 5) {
        words.x += 4;
        words.width -= 8;
    }
    if (words.height >= 5) {
        words.y += 4;
        words.height -= 8;
    }
    {
        // The block ends the clipping before the state cell is drawn, which lies outside the text
        // area.
        wxDCClipper clip(dc, words);
        const int lineHeight = dc.GetCharHeight();
        int y = words.y;
        // Empty tokens are kept so that a blank line still moves y down by one line.
        wxStringTokenizer lines(wxString::FromUTF8(row.GetText()), "\n", wxTOKEN_RET_EMPTY_ALL);
        while (lines.HasMoreTokens()) {
            dc.DrawText(lines.GetNextToken(), words.x, y);
            y += lineHeight;
        }
    }

    const int cellX = row.referred ? KelObjectArt::kStateReferredX : KelObjectArt::kStateUnusedX;
    wxMemoryDC cells;
    cells.SelectObjectAsSource(KelObjectArt::StateCells());
    // Centred for 16 pixels: an icon cell of 30 by 100 puts it 7 across and 42 down.
    dc.Blit(icon.x + (icon.width - 16) / 2, icon.y + (icon.height - 16) / 2, KelObjectArt::kStateCell,
            KelObjectArt::kStateCell, &cells, cellX, 0);
}
