// KelTextString::Draw lives with the fonts: the text string is core, its cells need a KelFont.
#include "core/KelEdition.h"
#include "core/KelTextString.h"
#include "core/font/KelCellSource.h"
#include "core/font/KelFont.h"
#include "core/font/KelMonoGlyph.h"
#include "core/font/KelTextDc.h"

#include <algorithm>
#include <array>

namespace {

// The stand-in for a pictogram the edition cannot draw: 12 x 12 bits, stretched to the cell.
constexpr int kPlaceholderSide = 12;
constexpr std::array<std::uint8_t, 24> kPlaceholderRows = {
    0xFF, 0xF0, 0xFF, 0xF0, 0x80, 0x10, 0x80, 0x10, 0x80, 0x10, 0xFF, 0xF0,
    0xFF, 0xF0, 0x80, 0x10, 0x80, 0x10, 0x80, 0x10, 0xFF, 0xF0, 0xFF, 0xF0,
};

// The placeholder as a continuous bit stream of 12-bit rows.
std::vector<std::uint8_t> PlaceholderGlyph()
{
    std::vector<std::uint8_t> bits(KelGlyphByteSize(kPlaceholderSide, kPlaceholderSide));
    for (int y = 0; y < kPlaceholderSide; ++y) {
        const std::span<const std::uint8_t> row(&kPlaceholderRows[static_cast<std::size_t>(2 * y)], 2);
        for (int x = 0; x < kPlaceholderSide; ++x) {
            if (KelGlyphBit(row, 16, x, 0)) {
                KelSetGlyphBit(bits, kPlaceholderSide, x, y);
            }
        }
    }
    return bits;
}

// Glyph rows centred vertically in the cell; set bits take the text colour, everything else of the
// cell's drawn width the background.
void DrawGlyphCell(KelTextDc& dc, std::span<const std::uint8_t> bits, int glyphWidth, int glyphHeight, int x,
                   int y, int drawWidth, int cellHeight)
{
    const std::uint32_t ink = KelColorToPixel(dc.textColor);
    const std::uint32_t paper = KelColorToPixel(dc.backColor);
    const int top = std::max((cellHeight - glyphHeight) / 2, 0);
    for (int cy = 0; cy < cellHeight; ++cy) {
        const int gy = cy - top;
        for (int cx = 0; cx < drawWidth; ++cx) {
            const bool set =
                gy >= 0 && gy < glyphHeight && cx < glyphWidth && KelGlyphBit(bits, glyphWidth, cx, gy);
            dc.canvas.SetPixel(x + cx, y + cy, set ? ink : paper);
        }
    }
}

void DrawImageCell(KelTextDc& dc, const KelFont& font, bool (KelFont::*get)(KelPictogramRequest&) const,
                   const KelTextChar& c, KelSize cell, int x, int y)
{
    KelPictogramRequest request;
    request.pageWord = c.page;
    request.code = c.code;
    request.width = cell.cx;
    request.height = cell.cy;
    request.background = KelColorToPixel(dc.backColor);
    if (!(font.*get)(request) || request.pixels.size() < static_cast<std::size_t>(cell.cx * cell.cy)) {
        return;
    }
    // The image comes bottom-up.
    for (int iy = 0; iy < cell.cy; ++iy) {
        const std::size_t row = static_cast<std::size_t>((cell.cy - 1 - iy) * cell.cx);
        for (int ix = 0; ix < cell.cx; ++ix) {
            dc.canvas.SetPixel(x + ix, y + iy, request.pixels[row + static_cast<std::size_t>(ix)]);
        }
    }
}

} // namespace

KelPoint KelTextString::Draw(const KelFont& font, KelTextDc& dc, int x, int y) const
{
    const KelSize cell = font.GetCellSize();
    const std::int32_t edition = KelGetCurrentEdition();
    // A cell glyph: cell width bits per row, in a buffer with room to spare as the font asks for.
    std::vector<std::uint8_t> glyph(static_cast<std::size_t>((cell.cx / 8 + 1) * cell.cy));
    int px = x;
    for (const KelTextChar& c : ParseChars()) {
        const int width = (c.IsDoubleByte() || c.IsSegmentChar()) ? cell.cx : cell.cx / 2;
        std::fill(glyph.begin(), glyph.end(), 0);
        switch (KelCellSourceOf(c, edition)) {
        case KelCellSource::SystemFont:
            font.GetScaledGlyph(0, c.code, glyph.data(), glyph.size());
            DrawGlyphCell(dc, glyph, cell.cx, cell.cy, px, y, width, cell.cy);
            break;
        case KelCellSource::UserFont:
            font.GetUserGlyphScaled(0, c.code, glyph.data(), glyph.size());
            DrawGlyphCell(dc, glyph, cell.cx, cell.cy, px, y, cell.cx, cell.cy);
            break;
        case KelCellSource::PictogramJ:
            DrawImageCell(dc, font, &KelFont::GetPictogramImageJ, c, cell, px, y);
            break;
        case KelCellSource::PictogramK:
            DrawImageCell(dc, font, &KelFont::GetPictogramImageK, c, cell, px, y);
            break;
        case KelCellSource::PictogramE:
            DrawImageCell(dc, font, &KelFont::GetPictogramImageE, c, cell, px, y);
            break;
        case KelCellSource::ForeignPictogram: {
            const std::vector<std::uint8_t> placeholder = PlaceholderGlyph();
            KelStretchGlyph(placeholder, kPlaceholderSide, kPlaceholderSide, glyph, cell.cx, cell.cy, 0, 0,
                            cell.cx, cell.cy);
            DrawGlyphCell(dc, glyph, cell.cx, cell.cy, px, y, cell.cx, cell.cy);
            break;
        }
        }
        px += width;
    }
    return {px, y};
}
