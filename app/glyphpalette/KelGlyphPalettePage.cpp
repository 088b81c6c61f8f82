/*
 * Turns an owner's glyph callbacks into one sheet of ready pixels and paints a palette grid from
 * it. The build step walks the glyph indexes, skips those the enabled callback refuses and gives
 * each of the others the next cell, 16 to a row. Painting addresses the same sheet by cell number,
 * while the cell lookup repeats the walk to turn a cell back into a glyph index. The two agree
 * only as long as the enabled callback keeps giving the answers it gave at build time.
 */
#include "app/glyphpalette/KelGlyphPalettePage.h"

#include "core/KelEdition.h"
#include "core/font/KelMonoGlyph.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

bool Admits(const KelGlyphCallbacks& callbacks, int index)
{
    return !callbacks.enabled || callbacks.enabled(index);
}

// Asks for a 12 by 12 image on white from the font call that belongs to the edition; an edition
// without one gives false, and the caller leaves that cell as it was reset.
bool DrawPictogram(KelFont& font, std::int32_t edition, int set, int code, KelPictogramRequest& request)
{
    request.pageWord = static_cast<std::uint16_t>(set);
    request.code = static_cast<std::uint32_t>(code);
    request.width = 12;
    request.height = 12;
    request.background = 0xFFFFFF;
    switch (edition) {
    case kKelEditionPellinor:
        return font.GetPictogramImageJ(request);
    case kKelEditionArvo:
        return font.GetPictogramImageK(request);
    case kKelEditionZandrel:
        return font.GetPictogramImageE(request);
    default:
        return false;
    }
}

} // namespace

bool KelBuildGlyphPalettePage(const KelFontDescription& header, const KelGlyphCallbacks& callbacks,
                              std::int32_t edition, KelGlyphPalettePage& page)
{
    if (!callbacks.glyph) {
        return false;
    }
    // Clears an earlier selection and scroll too. The size check below can still return false with
    // the counts already filled, so callers must go by the result.
    page = {};
    page.header = header;
    page.callbacks = callbacks;
    page.pictograms = static_cast<bool>(callbacks.image);
    page.glyphCount = std::max(callbacks.glyph(-1, nullptr), 0);
    int shown = 0;
    for (int i = 0; i < page.glyphCount; ++i) {
        shown += Admits(callbacks, i) ? 1 : 0;
    }
    page.shownCount = shown;
    const int w = std::max(header.charWidth, 0);
    const int h = std::max(header.charHeight, 0);
    // Rounds up to a multiple of 8, so a width of 12 gives a step of 16.
    page.cellStep = (w + 7) / 8 * 8;
    const int rows = (shown + kKelPaletteSheetColumns - 1) / kKelPaletteSheetColumns;
    // Multiplied in 64 bits so that large counts or heights do not wrap before the limit of 2^26
    // pixels is tested.
    if (static_cast<long long>(page.cellStep) * kKelPaletteSheetColumns * h * rows > (1LL << 26)) {
        return false;
    }
    page.sheet.Reset(page.cellStep * kKelPaletteSheetColumns, h * rows, page.pictograms ? 0xFFFFFF : 0);
    int cell = 0;
    std::array<std::uint8_t, kKelGlyphBitsSize> bits{};
    for (int i = 0; i < page.glyphCount; ++i) {
        if (!Admits(callbacks, i)) {
            continue;
        }
        const int x0 = (cell % kKelPaletteSheetColumns) * page.cellStep;
        const int y0 = (cell / kKelPaletteSheetColumns) * h;
        // Counted before drawing, so a picture that fails leaves a gap and does not shift the
        // later cells.
        ++cell;
        if (page.pictograms) {
            int set = 0;
            int code = 0;
            KelFont* font = nullptr;
            callbacks.image(i, &set, &code, &font);
            KelPictogramRequest request;
            if (!font || !DrawPictogram(*font, edition, set, code, request) || request.pixels.size() < 144u) {
                continue;
            }
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 12; ++x) {
                    // The image's rows come bottom-up.
                    page.sheet.SetPixel(x0 + x, y0 + y,
                                        request.pixels[static_cast<std::size_t>((11 - y) * 12 + x)]);
                }
            }
        } else {
            // The buffer is shared by the glyphs; bits the callback leaves unset must not come
            // from the previous one.
            bits.fill(0);
            callbacks.glyph(i, bits.data());
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (KelGlyphBit(bits, w, x, y)) {
                        page.sheet.SetPixel(x0 + x, y0 + y, 1);
                    }
                }
            }
        }
    }
    return true;
}

int KelGlyphOfPaletteCell(const KelGlyphPalettePage& page, int cell)
{
    if (cell < 0) {
        return -1;
    }
    int count = 0;
    for (int i = 0; i < page.glyphCount; ++i) {
        // The count moves on only for admitted indexes: with 0, 2 and 3 admitted, cell 1 gives
        // index 2.
        if (Admits(page.callbacks, i) && count++ == cell) {
            return i;
        }
    }
    return -1;
}

void KelRenderGlyphPalette(KelPixelCanvas& canvas, const KelGlyphPalettePage& page, int columns,
                           const KelPaletteColours& colours)
{
    canvas.ResetClip();
    canvas.FillRect({0, 0, canvas.GetWidth(), canvas.GetHeight()}, colours.window);
    if (columns <= 0) {
        return;
    }
    const int boxW = page.CellWidth() + 2;
    const int boxH = page.CellHeight() + 2;
    const int w = std::min(page.GlyphWidth(), page.CellWidth());
    const int h = std::min(page.GlyphHeight(), page.CellHeight());
    const int originX = std::max(page.header.glyphX, 0);
    const int originY = std::max(page.header.glyphY, 0);
    int cell = page.scroll * columns;
    // A row is drawn only when it fits whole: boxes 18 high in a canvas of 100 give five rows.
    for (int top = 0; top + boxH <= canvas.GetHeight() && cell < page.shownCount; top += boxH) {
        for (int c = 0; c < columns && cell < page.shownCount; ++c, ++cell) {
            const int left = c * boxW;
            const bool selected = cell == page.selectedCell;
            const std::uint32_t paper = selected ? colours.highlight : colours.window;
            const std::uint32_t ink = selected ? colours.highlightText : colours.windowText;
            if (selected) {
                canvas.FillRect({left, top, left + boxW, top + boxH}, colours.highlight);
            }
            // The sheet keeps 16 columns whatever the grid shows, so cell 20 lies in column 4 of
            // row 1.
            const int sx = (cell % kKelPaletteSheetColumns) * page.cellStep + originX;
            const int sy = (cell / kKelPaletteSheetColumns) * page.GlyphHeight() + originY;
            if (page.pictograms) {
                canvas.Blit(left + 1, top + 1, page.sheet, {sx, sy, sx + w, sy + h});
                continue;
            }
            const std::uint32_t* pixels = page.sheet.GetPixels();
            const int sheetW = page.sheet.GetWidth();
            for (int y = 0; y < h && sy + y < page.sheet.GetHeight(); ++y) {
                const std::uint32_t* row =
                    pixels + static_cast<std::size_t>(sy + y) * static_cast<std::size_t>(sheetW);
                for (int x = 0; x < w && sx + x < sheetW; ++x) {
                    canvas.SetPixel(left + 1 + x, top + 1 + y, row[sx + x] ? ink : paper);
                }
            }
        }
    }
}
