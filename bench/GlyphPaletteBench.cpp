// One scroll step of a full pictogram page of the character palette: the grid repainted from the
// page's prebuilt sheet, beside a plain copy of a picture of the grid's size.
#include "BenchVersus.h"

#include "app/glyphpalette/KelGlyphPalettePage.h"

namespace {

void PaletteScrollStep(benchmark::State& state)
{
    KelGlyphPalettePage page;
    page.header = {0, 12, 12, 0, 0, 12, 12};
    page.pictograms = true;
    page.glyphCount = page.shownCount = 485; // the six Pellinor rows
    page.cellStep = 16;
    const int sheetRows = (page.shownCount + kKelPaletteSheetColumns - 1) / kKelPaletteSheetColumns;
    page.sheet.Reset(page.cellStep * kKelPaletteSheetColumns, 12 * sheetRows);
    for (int y = 0; y < page.sheet.GetHeight(); ++y) {
        for (int x = 0; x < page.sheet.GetWidth(); ++x) {
            page.sheet.SetPixel(x, y, static_cast<std::uint32_t>(x * 2654435761u ^ y));
        }
    }
    page.selectedCell = 3;
    const int columns = 17;
    const int rows = 9;
    KelPixelCanvas grid(columns * 14 + 2, rows * 14 + 2);
    KelPixelCanvas picture(grid.GetWidth(), grid.GetHeight(), 0x123456);
    KelPixelCanvas copy(grid.GetWidth(), grid.GetHeight());
    const int lastRow = (page.shownCount + columns - 1) / columns - rows;
    const KelPaletteColours colours;
    BenchVersus(
        state,
        [&] {
            copy.Blit(0, 0, picture, {0, 0, picture.GetWidth(), picture.GetHeight()});
        },
        [&] {
            page.scroll = page.scroll >= lastRow ? 0 : page.scroll + 1;
            KelRenderGlyphPalette(grid, page, columns, colours);
            return grid.GetPixel(1, 1) != 0xFFFFFFFF;
        },
        "palette repaint failed");
}

} // namespace

BENCHMARK(PaletteScrollStep);
BENCHMARK_MAIN();
