#pragma once
// A page of the glyph palette without a window: the owner's callbacks, the counts, the selection and the
// glyph sheet built once when the page is added, so that painting and scrolling only copy from it.

#include "core/KelPixelCanvas.h"
#include "core/font/KelFont.h"

#include <cstdint>
#include <functional>

// What an owner gives the palette for one kind of glyph. Index -1 asks the glyph callback for the
// number of glyphs, -2 for the number shown; from 0 it fills `out` (128 bytes) with the glyph's bits.
struct KelGlyphCallbacks {
    std::function<void(int index)> insert;
    std::function<int(int index, std::uint8_t* out)> glyph;
    std::function<bool(int index)> enabled;
    std::function<int(int index, int* set, int* code, KelFont** font)> image;
};

constexpr int kKelGlyphBitsSize = 128;

struct KelGlyphPalettePage {
    KelFontDescription header;
    KelGlyphCallbacks callbacks;
    int glyphCount = 0;
    int shownCount = 0;
    int selectedCell = -1;
    int selectedGlyph = -1;
    int scroll = 0;
    bool pictograms = false;
    // One cell per shown glyph, 16 to a row; external characters as ink (1) and paper (0), pictograms
    // as their pixels.
    KelPixelCanvas sheet;
    int cellStep = 0;

    int CellWidth() const { return header.cellWidth; }
    int CellHeight() const { return header.cellHeight; }
    int GlyphWidth() const { return header.charWidth; }
    int GlyphHeight() const { return header.charHeight; }
};

constexpr int kKelPaletteSheetColumns = 16;

// Builds the page; false when the callbacks give nothing to build from or the sheet cannot be made.
// The shown glyphs are exactly those the enabled callback admits, whatever the count -2 says.
bool KelBuildGlyphPalettePage(const KelFontDescription& header, const KelGlyphCallbacks& callbacks,
                              std::int32_t edition, KelGlyphPalettePage& page);
// The glyph index shown in a cell: the walk over the indexes the enabled callback admits; -1 past them.
int KelGlyphOfPaletteCell(const KelGlyphPalettePage& page, int cell);

struct KelPaletteColours {
    std::uint32_t window = 0xFFFFFF;
    std::uint32_t windowText = 0x000000;
    std::uint32_t highlight = 0x3399FF;
    std::uint32_t highlightText = 0xFFFFFF;
};

// Paints the visible rows from the page's scroll position into a canvas of the grid's size.
void KelRenderGlyphPalette(KelPixelCanvas& canvas, const KelGlyphPalettePage& page, int columns,
                           const KelPaletteColours& colours);
