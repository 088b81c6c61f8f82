/*
 * Computes cells, marker places and picked colours from a client size, and paints the pickers'
 * pixels. Sizes come from integer division, so a few pixels can be left over at the edges. The
 * picking functions clamp positions and raise their divisors to at least 1, so a pointer dragged
 * outside or a tiny window still gives a valid result. Palette colours are 8-bit codes with the
 * column in the top three bits and the row in the lower five. The renderers paint the shades first
 * and the marker last, so that it stays on top.
 */
#include "app/colorctl/KelColorGeometry.h"

#include <algorithm>

KelRect KelColorGridGeometry::CellRect(int column, int row) const
{
    return {36 + column * Dx(), 20 + row * Dy(), 36 + (column + 1) * Dx(), 20 + (row + 1) * Dy()};
}

KelRect KelColorGridGeometry::ColumnHeaderRect(int column) const
{
    return {36 + column * Dx(), 0, 36 + (column + 1) * Dx(), 19};
}

// Row 1 lines up with cell row 0, hence the row - 1.
KelRect KelColorGridGeometry::RowHeaderRect(int row) const
{
    return {0, 20 + (row - 1) * Dy(), 35, 20 + row * Dy()};
}

// The colour is reduced to its palette code first, so one that is not in the palette is marked on
// the cell it maps to. At 241 x 345 cells are 25 x 10 and the half-cell offsets are 12 and 5; code
// 77 is column 2, row 13, so its centre is (98, 155).
KelPoint KelColorGridGeometry::MarkerCentre(KelColorRef selected) const
{
    const int code = ColorToRgb332(selected);
    return {36 + Dx() * (code >> 5) + (width - 41) / 16, 20 + Dy() * (code & 31) + (height - 25) / 64};
}

KelRect KelColorGridGeometry::MarkerSquare(KelPoint centre)
{
    return {centre.x - 4, centre.y - 4, centre.x + 5, centre.y + 5};
}

// Divides the position into a column, a group of four rows and a row within that group. At 241 x
// 345, point (100, 150) gives column 64 / 25 = 2, green 130 / 40 = 3 and blue 10 / 10 = 1, so the
// row is 13 and the code 77.
KelColorRef KelColorGridGeometry::Pick(int x, int y, KelColorRef selected) const
{
    const int dx = std::max(Dx(), 1);
    const int dy = std::max(Dy(), 1);
    const int old = ColorToRgb332(selected);
    int column = std::clamp((x - 36) / dx, 0, 7);
    int green = (y - 20) / (4 * dy);
    int blue = std::clamp(((y - 20) - 4 * dy * green) / dy, 0, 3);
    if (green < 0) {
        // Below the palette blue has to become 3 together with green 7, so that the pick stays on
        // the last row, 31, rather than on another row of the last group.
        green = 0;
    } else if (green >= 8) {
        green = 7;
        blue = 3;
    }
    // Left of the cells only the row follows the pointer, and above them only the column. In the
    // corner where both headers meet, the palette code stays as it was.
    if (x < 36) {
        column = old >> 5;
    }
    int row = green * 4 + blue;
    if (y < 20) {
        row = old & 31;
    }
    return Rgb332ToColor(static_cast<std::uint8_t>((column << 5) | row));
}

// Hue runs from left to right and saturation from bottom to top. With W and H of 192, hue 0.5 and
// saturation 0.25 give (96, 144). The result is the ring's top left corner; as the field starts at
// (4, 4), the ring's centre falls on the colour.
KelPoint KelHueSatGeometry::MarkerForColor(KelColorRef c) const
{
    double hue = 0, saturation = 0;
    RgbToHsv(c, &hue, &saturation, nullptr);
    return {static_cast<int>(W() * hue), static_cast<int>(H() - H() * saturation)};
}

// Taking off 4 centres the 9 x 9 ring on the pointer, and the clamp keeps its centre on the field
// while the mouse is dragged outside.
KelPoint KelHueSatGeometry::MarkerForPointer(int x, int y) const
{
    return {std::clamp(x - 4, 0, std::max(W(), 0)), std::clamp(y - 4, 0, std::max(H(), 0))};
}

// Both results stay within 0 to 1, ends included; the top edge is full saturation. With a height
// of 201, row 48 gives (192 - 48) / 192 = 0.75.
void KelHueSatGeometry::HueSatAtPointer(int x, int y, double* hue, double* saturation) const
{
    const int w = std::max(W(), 1);
    const int h = std::max(H(), 1);
    *hue = static_cast<double>(std::clamp(x, 0, w)) / w;
    *saturation = static_cast<double>(h - std::clamp(y, 0, h)) / h;
}

void KelHueSatGeometry::HueSatAtMarker(KelPoint marker, double* hue, double* saturation) const
{
    HueSatAtPointer(marker.x, marker.y, hue, saturation);
}

KelRect KelHueSatGeometry::MarkerArea(KelPoint marker)
{
    return {marker.x - 4, marker.y - 4, marker.x + 20, marker.y + 20};
}

// The bar starts at row 4 with value 1 and falls to 0 at the bottom. With a height of 201, row 52
// gives 1 - 48 / 192 = 0.75.
double KelValueBarGeometry::ValueAt(int y) const
{
    const int h = std::max(H(), 1);
    return 1.0 - static_cast<double>(std::clamp(y - 4, 0, h)) / h;
}

// The row is clamped like the one in ValueAt, so a pointer beyond the bar still dirties the band
// at its end.
KelRect KelValueBarGeometry::DirtyBand(int y) const
{
    const int yy = std::clamp(y - 4, 0, std::max(H(), 0));
    return {4, yy - 5, width + 4, yy + 13};
}

int KelValueBarGeometry::ArrowTop(double value) const
{
    return static_cast<int>((1.0 - value) * H());
}

const KelColorRef KelBasicStripGeometry::kColors[8] = {0xFFFFFF, 0x000000, 0x0000FF, 0x00FFFF,
                                                       0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF};

// With a height of 168 rows are 21 high, so y = 50 is row 2. The upper limit also takes in pixels
// left over by the division and positions below the strip, which keeps the index valid for
// kColors.
int KelBasicStripGeometry::RowAt(int y) const
{
    if (y < 0) {
        return 0;
    }
    const int rh = std::max(RowHeight(), 1);
    return std::min(y / rh, 7);
}

// Only an exact match counts; a colour close to a basic one gives -1.
int KelBasicStripGeometry::RowOf(KelColorRef c)
{
    for (int i = 0; i < 8; ++i) {
        if (kColors[i] == c) {
            return i;
        }
    }
    return -1;
}

// The height / 16 is half a row. At 28 x 168, row 2 gives x = 14 - 4 = 10 and y = 42 + 10 - 4 =
// 48.
KelPoint KelBasicStripGeometry::MarkerTopLeft(int row) const
{
    return {width / 2 - 4, row * RowHeight() + height / 16 - 4};
}

void KelDrawColorMarker(KelPixelCanvas& canvas, int left, int top)
{
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // Distance to the nearest edge of the square: 0 is the black rim, 1 the white one, and
            // from 2 on the picked colour stays visible.
            const int ring = std::min({x, y, 8 - x, 8 - y});
            if (ring == 0) {
                canvas.SetPixel(left + x, top + y, 0x000000);
            } else if (ring == 1) {
                canvas.SetPixel(left + x, top + y, 0xFFFFFF);
            }
        }
    }
}

void KelInvertValueArrow(KelPixelCanvas& canvas, int left, int top)
{
    // Two triangles pointing at the bar from either side, joined by the value line.
    for (int y = 0; y < 9; ++y) {
        // The triangles widen from one pixel at the top and bottom rows to five in the middle: row
        // 2 has a reach of 2 and inverts x = 0 to 2 and 14 to 16.
        const int reach = 4 - std::abs(y - 4);
        for (int x = 0; x < 17; ++x) {
            const bool leftTip = x <= reach;
            const bool rightTip = x >= 16 - reach;
            // One combined test inverts each pixel once. Drawing the triangles and the line
            // separately would invert their overlap twice and so restore it.
            if (leftTip || rightTip || y == 4) {
                canvas.ForEachPixel({left + x, top + y, left + x + 1, top + y + 1},
                                    [](int, int, std::uint32_t& p) { p ^= 0xFFFFFF; });
            }
        }
    }
}

void KelRenderColorGridCells(KelPixelCanvas& canvas, const KelColorGridGeometry& g, KelColorRef selected)
{
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 32; ++r) {
            const KelColorRef color = Rgb332ToColor(static_cast<std::uint8_t>((c << 5) | r));
            canvas.FillRect(g.CellRect(c, r), KelColorToPixel(color));
        }
    }
    const KelPoint centre = g.MarkerCentre(selected);
    KelDrawColorMarker(canvas, centre.x - 4, centre.y - 4);
}

void KelRenderHueSatField(KelPixelCanvas& canvas, const KelHueSatGeometry& g, KelPoint marker,
                          std::uint32_t buttonFace)
{
    const int w = g.W();
    const int h = g.H();
    canvas.FillRect({0, 0, 4, g.height}, buttonFace);
    canvas.FillRect({0, 0, g.width, 4}, buttonFace);
    canvas.FillRect({0, g.height - 4, g.width, g.height}, buttonFace);
    canvas.FillRect({g.width - 5, 0, g.width, g.height}, buttonFace);
    const int cw = w / 96;
    const int ch = h / 96;
    // Below 96 pixels in either direction a step would be 0, and with cw at 0 the x loop would
    // never end. The field then shows only its border and marker.
    if (cw > 0 && ch > 0) {
        for (int k = 0; k < 96; ++k) {
            const double saturation = static_cast<double>(h - k * ch) / h;
            for (int x = 0; x < w; x += cw) {
                // The round trip through the palette code shows the colours a pick can really
                // return, not a smooth gradient. Value is fixed at 1, as the bar beside the field
                // chooses it.
                const KelColorRef c =
                    Rgb332ToColor(ColorToRgb332(HsvToRgb(static_cast<double>(x) / w, saturation, 1.0)));
                canvas.FillRect({4 + x, 4 + k * ch, 4 + x + cw, 4 + (k + 1) * ch}, KelColorToPixel(c));
            }
        }
    }
    KelDrawColorMarker(canvas, marker.x, marker.y);
}

void KelRenderValueBar(KelPixelCanvas& canvas, const KelValueBarGeometry& g, double hue, double saturation,
                       double value, std::uint32_t buttonFace)
{
    canvas.FillRect({0, 0, g.width, g.height}, buttonFace);
    const int h = g.H();
    const int ch = h / 96;
    if (ch > 0) {
        for (int k = 0; k < 96; ++k) {
            // Uses the same scale as ValueAt: with h at 192, step 48 starts 96 rows down and has
            // the value 0.5.
            const double v = static_cast<double>(h - k * ch) / h;
            const KelColorRef c = Rgb332ToColor(ColorToRgb332(HsvToRgb(hue, saturation, v)));
            canvas.FillRect({4, 4 + k * ch, g.width - 5, 4 + (k + 1) * ch}, KelColorToPixel(c));
        }
    }
    // Inverting needs the finished bar beneath it, and works once per rendering because the fills
    // above repaint the bar first.
    KelInvertValueArrow(canvas, 0, g.ArrowTop(value));
}

void KelRenderBasicStrip(KelPixelCanvas& canvas, const KelBasicStripGeometry& g, KelColorRef selected)
{
    const int rh = g.RowHeight();
    for (int i = 0; i < 8; ++i) {
        canvas.FillRect({0, i * rh, g.width, (i + 1) * rh},
                        KelColorToPixel(KelBasicStripGeometry::kColors[i]));
    }
    const int row = KelBasicStripGeometry::RowOf(selected);
    if (row >= 0) {
        const KelPoint at = g.MarkerTopLeft(row);
        KelDrawColorMarker(canvas, at.x, at.y);
    }
}
