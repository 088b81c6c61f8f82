/*
 * Fills areas of a canvas the helper refers to but does not own. Colour arguments are converted to
 * pixels once, before the loops, and no state is kept between calls.
 */
#include "core/pixeldraw/KelDcHelper.h"

void KelDcHelper::FillHalftoneRect(int left, int top, int right, int bottom)
{
    const int ox = m_canvas.GetOriginX();
    const int oy = m_canvas.GetOriginY();
    m_canvas.ForEachPixel({left, top, right, bottom}, [&](int x, int y, std::uint32_t& pixel) {
        // Adding the origin ties the pattern to the device, so fills made under different origins
        // still join up.
        if (((x + ox + y + oy) & 1) == 0) {
            pixel = 0;
        }
    });
}

void KelDcHelper::FillCheckerBlend(int x, int y, int width, int height, KelColorRef color, int weight,
                                   int cellSize)
{
    // A step of zero or less would keep the loops below from advancing.
    if (cellSize <= 0) {
        return;
    }
    const int half = cellSize == 1 ? 0 : cellSize / 2;
    const std::uint32_t pixelColor = KelColorToPixel(color);
    bool rowFlag = (y / 2) == 0;
    for (int cy = y; cy < y + height; cy += cellSize) {
        bool flag = rowFlag;
        for (int cx = x; cx < x + width; cx += cellSize) {
            const std::uint32_t source = flag ? 0x000000 : pixelColor;
            // One sample near the cell's centre stands for the whole cell, and it must be read
            // before FillRect overwrites it.
            const std::uint32_t under = m_canvas.GetPixel(cx + half, cy + half);
            m_canvas.FillRect({cx, cy, cx + cellSize, cy + cellSize}, BlendColor(source, under, weight));
            if ((x + width - cx) % cellSize == 0) {
                flag = !flag;
            }
        }
        rowFlag = !rowFlag;
    }
}

void KelDcHelper::GradientRect(const KelRect& rect, KelColorRef top, KelColorRef bottom, int)
{
    const int rows = rect.bottom - rect.top;
    if (rows <= 0) {
        return;
    }
    const std::uint32_t a = KelColorToPixel(top);
    const std::uint32_t b = KelColorToPixel(bottom);
    for (int i = 0; i < rows; ++i) {
        std::uint32_t rgb = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int ca = static_cast<int>((a >> shift) & 0xFF);
            const int cb = static_cast<int>((b >> shift) & 0xFF);
            // Divides by rows, not rows - 1, so the last row stops one step short of bottom: 0 to
            // 200 over 4 rows gives 0, 50, 100, 150.
            const int c = ca + (cb - ca) * i / rows;
            rgb |= static_cast<std::uint32_t>(c) << shift;
        }
        m_canvas.FillRect({rect.left, rect.top + i, rect.right, rect.top + i + 1}, rgb);
    }
}
