/*
 * Measures a text event's characters and draws them cell by cell onto a pixel canvas. The text is
 * parsed into characters, and DrawText asks KelCellSourceOf where each one's picture comes from,
 * fetches it from the event's font and passes it to one of three cell drawers. The two glyph
 * drawers share the colour rules of PutPixel, while the pictogram drawer applies its own.
 * Direction 0 lays the cells out to the right and direction 1 downwards. Columns and positions are
 * unzoomed at the interface and multiplied by the zoom inside.
 */
#include "core/font/KelGlyphRenderer.h"

#include "core/KelEdition.h"
#include "core/KelTextString.h"
#include "core/font/KelCellSource.h"
#include "core/font/KelMonoGlyph.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kPlaceholderWord = 0x2442; // "$B"
constexpr std::uint16_t kPlaceholderCode = 0x222E;
constexpr std::uint16_t kFullWidthSpace = 0x8140;

int AdvanceWidth(const KelTextChar& c, KelSize cell)
{
    // With a cell 12 wide this gives 12 or 6; an odd width rounds down, so 13 gives 6.
    return (c.IsDoubleByte() || c.IsSegmentChar()) ? cell.cx : cell.cx / 2;
}

} // namespace

KelGlyphRenderer::KelGlyphRenderer(const KelTextEventSource& event)
    : m_event(event), m_text(event.GetTextString())
{
}

// Draws the given text in place of the event's own, while font, direction and colours still come
// from the event.
KelGlyphRenderer::KelGlyphRenderer(const std::string& text, const KelTextEventSource& event)
    : m_event(event), m_text(text)
{
}

KelSize KelGlyphRenderer::GetCellSize() const
{
    const KelFont* font = m_event.GetFont();
    return font ? font->GetCellSize() : KelSize{};
}

void KelGlyphRenderer::GetFontDescription(KelFontDescription* out) const
{
    if (!out) {
        return;
    }
    const int s = m_event.GetFontSize();
    // The character size is one less than the cell but at least 1: size 16 gives characters of 15
    // in cells of 16.
    const int c = s < 2 ? 1 : s - 1;
    *out = {0, c, c, 0, 0, s, s};
}

int KelGlyphRenderer::CountChars() const
{
    return KelTextString(m_text).CountChars();
}

std::string KelGlyphRenderer::GetControlNotation() const
{
    return KelTextString(m_text).ToControlNotation();
}

KelSize KelGlyphRenderer::GetTextExtent() const
{
    const KelFont* font = m_event.GetFont();
    const int direction = m_event.GetParamValueA();
    if (!font || (direction != 0 && direction != 1)) {
        return {};
    }
    const KelSize cell = font->GetCellSize();
    // The side across the text is one cell from the start, so an empty text still has a height
    // (direction 0) or a width (direction 1). In a 12 x 12 cell, one double-byte and one
    // single-byte character measure 18 x 12 in direction 0 and 12 x 24 in direction 1.
    KelSize extent = direction == 0 ? KelSize{0, cell.cy} : KelSize{cell.cx, 0};
    for (const KelTextChar& c : KelTextString(m_text).ParseChars()) {
        if (direction == 0) {
            extent.cx += AdvanceWidth(c, cell);
        } else {
            extent.cy += cell.cy;
        }
    }
    return extent;
}

namespace {

// The colour rules shared by every cell operation. lx, ly count drawing pixels from the cell's origin.
void PutPixel(KelPixelCanvas& canvas, int px, int py, int lx, int ly, KelColorRef color, bool blend,
              bool halftone, const KelTextDisplayRecord& record)
{
    // Tested before halftone and blend, so a transparent pixel keeps what the canvas holds and
    // gets no black dot either.
    if (record.transparent && color == record.transparentColor) {
        return;
    }
    std::uint32_t pixel = KelColorToPixel(color);
    // Every other pixel turns black in a checkerboard counted from the cell's own origin, on ink
    // and background alike.
    if (halftone && ((lx + ly) & 1) != 0) {
        pixel = 0x000000;
    }
    // Blending comes last, so the black halftone dots are mixed with the canvas too.
    if (blend) {
        pixel = BlendColor(pixel, canvas.GetPixel(px, py), 48);
    }
    canvas.SetPixel(px, py, pixel);
}

bool ColumnVisible(int deviceColumn, int zoom, int first, int end)
{
    // The limits are unzoomed columns with the end excluded: at zoom 2, device columns 4 and 5 are
    // both column 2. The zoom must be at least 1.
    const int column = deviceColumn / zoom;
    return column >= first && column < end;
}

} // namespace

namespace {

// The glyph size describes the bitmap as stored and so fixes its row layout; it may differ from
// the cell. For an already zoomed glyph it is in device pixels, while the cell size stays
// unzoomed.
struct GlyphCellArgs {
    const std::uint8_t* bits;
    int glyphWidth;
    int glyphHeight;
    int cellWidth; // unzoomed
    int cellHeight;
};

// drawWidth may be less than the bitmap's width: at zoom 2 in a cell 12 wide, a half-width
// character has a bitmap 24 wide, of which only the left 12 columns are drawn.
void DrawZoomedGlyphCell(KelPixelCanvas& canvas, const GlyphCellArgs& g, int x, int y, int zoom, int first,
                         int end, bool blend, bool halftone, const KelTextDisplayRecord& record,
                         int drawWidth)
{
    // The glyph is already zoomed: one bit per device pixel.
    const int rows = zoom * g.cellHeight;
    const int top = std::max((rows - g.glyphHeight) / 2, 0);
    std::span<const std::uint8_t> bits(g.bits, KelGlyphByteSize(g.glyphWidth, g.glyphHeight));
    for (int ly = 0; ly < rows; ++ly) {
        for (int lx = 0; lx < drawWidth; ++lx) {
            if (!ColumnVisible(lx, zoom, first, end)) {
                continue;
            }
            const int gy = ly - top;
            // The range tests stand before KelGlyphBit so that it is asked only for bits inside
            // the bitmap; the rest of the cell is background.
            const bool ink =
                gy >= 0 && gy < g.glyphHeight && lx < g.glyphWidth && KelGlyphBit(bits, g.glyphWidth, lx, gy);
            PutPixel(canvas, x + lx, y + ly, lx, ly, ink ? record.textColor : record.backColor, blend,
                     halftone, record);
        }
    }
}

void DrawGlyphCell(KelPixelCanvas& canvas, const GlyphCellArgs& g, int x, int y, int zoom, int first, int end,
                   bool blend, bool halftone, const KelTextDisplayRecord& record)
{
    // Centres the glyph vertically, with an odd spare row going below: 12 rows in a cell of 15
    // start at row 1. A glyph taller than the cell starts at row 0 and loses its bottom rows.
    const int top = std::max((g.cellHeight - g.glyphHeight) / 2, 0);
    std::span<const std::uint8_t> bits(g.bits, KelGlyphByteSize(g.glyphWidth, g.glyphHeight));
    for (int cy = 0; cy < g.cellHeight; ++cy) {
        for (int cx = 0; cx < g.cellWidth; ++cx) {
            if (cx < first || cx >= end) {
                continue;
            }
            const int gy = cy - top;
            const bool ink =
                gy >= 0 && gy < g.glyphHeight && cx < g.glyphWidth && KelGlyphBit(bits, g.glyphWidth, cx, gy);
            const KelColorRef color = ink ? record.textColor : record.backColor;
            // Each glyph pixel becomes a zoom x zoom block: at zoom 2, column 3 covers device
            // columns 6 and 7. The halftone still works on single device pixels, as lx and ly are
            // zoomed.
            for (int sy = 0; sy < zoom; ++sy) {
                for (int sx = 0; sx < zoom; ++sx) {
                    const int lx = cx * zoom + sx;
                    const int ly = cy * zoom + sy;
                    PutPixel(canvas, x + lx, y + ly, lx, ly, color, blend, halftone, record);
                }
            }
        }
    }
}

void DrawImageCell(KelPixelCanvas& canvas, const KelPictogramRequest& image, int cellHeight, int x, int y,
                   int zoom, int first, int end, bool blend, bool halftone,
                   const KelTextDisplayRecord& record)
{
    const int top = std::max((cellHeight - image.height) / 2, 0);
    // Pixels under the mask's zeros are left alone only if the transparent colour is the
    // background colour; otherwise the image's own background is painted.
    const bool keepUnder = record.transparent && record.transparentColor == record.backColor;
    for (int iy = 0; iy < image.height; ++iy) {
        for (int ix = 0; ix < image.width; ++ix) {
            if (ix < first || ix >= end) {
                continue;
            }
            // Pixels are bottom-up, the mask top-down.
            const std::size_t at = static_cast<std::size_t>((image.height - 1 - iy) * image.width + ix);
            // For a 12 x 12 image, the left pixel of the top row is pixel 132 but mask byte 0.
            const std::size_t maskAt = static_cast<std::size_t>(iy * image.width + ix);
            // An image without a mask counts as opaque throughout.
            const bool opaque = image.mask.empty() || image.mask[maskAt] != 0;
            if (keepUnder && !opaque) {
                continue;
            }
            for (int sy = 0; sy < zoom; ++sy) {
                for (int sx = 0; sx < zoom; ++sx) {
                    const int lx = ix * zoom + sx;
                    const int ly = (top + iy) * zoom + sy;
                    std::uint32_t pixel = image.pixels[at];
                    // Unlike in glyph cells, the halftone darkens only the background here, so the
                    // pictogram itself stays whole.
                    if (halftone && !opaque && ((lx + ly) & 1) != 0) {
                        pixel = 0x000000;
                    }
                    const int px = x + lx;
                    const int py = y + ly;
                    canvas.SetPixel(px, py, blend ? BlendColor(pixel, canvas.GetPixel(px, py), 48) : pixel);
                }
            }
        }
    }
}

} // namespace

// firstColumn and endColumn bound the visible part, counted along the text from its start. The
// result is the unzoomed position after the last character, whether or not the characters were
// visible, so a following text can continue from it. Without a font, or with text setting A at 0,
// nothing is drawn and the start comes back.
KelPoint KelGlyphRenderer::DrawText(KelPixelCanvas& canvas, int firstColumn, int endColumn, int zoom, int x,
                                    int y, bool blend, bool halftone)
{
    KelFont* font = m_event.GetFont();
    if (!font || m_event.GetTextSettingA() == 0) {
        return {x, y};
    }
    // Also keeps the divisions by the zoom, here and in ColumnVisible, away from zero.
    const int z = std::max(zoom, 1);
    const int direction = m_event.GetParamValueA();
    const KelSize cell = font->GetCellSize();
    const KelTextDisplayRecord record = m_event.GetDisplayRecord();
    const std::int32_t edition = KelGetCurrentEdition();
    const KelFontGlyphTable* table = font->GetGlyphTable();
    int px = x * z;
    int py = y * z;
    int first = firstColumn;
    int end = endColumn;

    // Both buffers are reused for each character and hold a full cell, since half-width characters
    // fetch a full-cell bitmap as well.
    std::vector<std::uint8_t> zoomed(KelGlyphByteSize(z * cell.cx, z * cell.cy));
    std::vector<std::uint8_t> plain(KelGlyphByteSize(cell.cx, cell.cy) + 64);

    for (const KelTextChar& c : KelTextString(m_text).ParseChars()) {
        // Vertical cells are clipped whole, along the text; horizontal ones column by column.
        const int width = direction == 1 ? cell.cy : AdvanceWidth(c, cell);
        const int cellFirst = direction == 1 ? 0 : first;
        const int cellEnd = direction == 1 ? (end > 0 ? 0x7FFFFFFF : 0) : end;
        // A cell wholly outside the visible part is not fetched, but the steps after this block
        // still move past it.
        if (first < width && end > 0) {
            auto drawZoomed = [&](std::uint32_t code, int cellWidth) {
                font->GetZoomedGlyph(code, zoomed.data(), zoomed.size(), z);
                DrawZoomedGlyphCell(canvas, {zoomed.data(), z * cell.cx, z * cell.cy, cell.cx, cell.cy}, px,
                                    py, z, cellFirst, cellEnd, blend, halftone, record, z * cellWidth);
            };
            auto drawFilled = [&](std::uint16_t word, std::uint16_t code) {
                // Without a table there is no user glyph to look up, so the placeholder is
                // requested from the start; if filling fails, the scaled placeholder is used.
                if (!table) {
                    word = kPlaceholderWord;
                    code = kPlaceholderCode;
                }
                // Clears what the previous character left in the shared buffer.
                std::fill(plain.begin(), plain.end(), 0);
                if (!font->GetUserGlyphFilled(word, code, plain.data(), plain.size())) {
                    font->GetScaledGlyph(0, kPlaceholderCode, plain.data(), plain.size());
                }
                DrawGlyphCell(canvas, {plain.data(), cell.cx, cell.cy, cell.cx, cell.cy}, px, py, z,
                              cellFirst, cellEnd, blend, halftone, record);
            };
            auto drawImage = [&](bool (KelFont::*get)(KelPictogramRequest&) const, std::uint16_t word,
                                 std::uint32_t code) {
                KelPictogramRequest request;
                request.pageWord = word;
                request.code = code;
                request.width = cell.cx;
                request.height = cell.cy;
                request.background = KelColorToPixel(record.backColor);
                request.wantMask = true;
                // If the font gives no image, the cell stays unpainted and the text still
                // advances.
                if ((font->*get)(request) && !request.pixels.empty()) {
                    DrawImageCell(canvas, request, cell.cy, px, py, z, cellFirst, cellEnd, blend, halftone,
                                  record);
                }
            };
            switch (KelCellSourceOf(c, edition)) {
            case KelCellSource::SystemFont:
                drawZoomed(c.code, width);
                break;
            case KelCellSource::PictogramJ:
                drawImage(&KelFont::GetPictogramImageJ, c.page, c.code);
                break;
            case KelCellSource::PictogramK:
                drawImage(&KelFont::GetPictogramImageK, 0, c.code);
                break;
            case KelCellSource::PictogramE:
                drawImage(&KelFont::GetPictogramImageE, 0, c.code);
                break;
            case KelCellSource::ForeignPictogram:
                drawFilled(c.page, c.code);
                break;
            case KelCellSource::UserFont: {
                const int tableWidth = table ? table->GetFontValue(0) : 12;
                // User glyphs are drawn only in cells as wide as the table's first value, or 12
                // without a table. At another width a full-width space is drawn, which paints the
                // cell in the background colour.
                if (cell.cx != tableWidth) {
                    drawZoomed(kFullWidthSpace, cell.cx);
                    break;
                }
                const int gw = table ? table->GetGlyphWidth() : cell.cx;
                const int gh = table ? table->GetGlyphHeight() : cell.cy;
                // Sized for the larger of glyph and cell in each direction, because the
                // placeholder fallback writes a cell-sized glyph into the same buffer.
                std::vector<std::uint8_t> glyph(
                    KelGlyphByteSize(std::max(gw, cell.cx), std::max(gh, cell.cy)) + 64);
                int drawW = gw;
                int drawH = gh;
                if (!font->GetUserGlyph(0, c.code, glyph.data(), glyph.size())) {
                    font->GetScaledGlyph(0, kPlaceholderCode, glyph.data(), glyph.size());
                    // The drawn size has to follow the fallback, since the bitmap's width decides
                    // where each row begins.
                    drawW = cell.cx;
                    drawH = cell.cy;
                }
                // The glyph keeps its own size at the cell's left edge: one 11 wide in a cell 12
                // wide leaves column 11 as background.
                DrawGlyphCell(canvas, {glyph.data(), drawW, drawH, tableWidth, cell.cy}, px, py, z, cellFirst,
                              cellEnd, blend, halftone, record);
                break;
            }
            }
        }
        // The limits move instead of a text position, so they are always relative to the next
        // cell. With 12-wide cells and limits 8 to 20, the first cell shows columns 8 to 11; the
        // limits become -4 and 8, and the second shows 0 to 7.
        first -= width;
        end -= width;
        if (direction == 0) {
            px += width * z;
        } else if (direction == 1) {
            py += cell.cy * z;
        }
    }
    // The division is exact, as the start and each step are multiples of the zoom.
    return {px / z, py / z};
}
