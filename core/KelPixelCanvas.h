#pragma once
// A 32-bit pixel surface (0x00RRGGBB) on which everything the phone shows is drawn: glyphs, pictograms,
// events and the emulator screen. It needs no display, so drawing is tested by reading pixels; views blit
// it to their windows. Every write is clipped to the canvas and to its clip rectangle; coordinates are
// logical and become device pixels by adding the origin, as a device context's viewport origin does.

#include <cstdint>
#include <vector>

struct KelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const KelPoint&) const = default;
};

struct KelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    KelRect Intersect(const KelRect& other) const;
    KelRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const KelRect&) const = default;
};

class KelPixelCanvas {
public:
    KelPixelCanvas() = default;
    KelPixelCanvas(int width, int height, std::uint32_t fill = 0);

    // Resizes to width x height filled with `fill`; the clip becomes the whole canvas, the origin 0.
    void Reset(int width, int height, std::uint32_t fill = 0);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // Logical (0, 0) lies at device (originX, originY).
    void SetOrigin(int originX, int originY);
    int GetOriginX() const { return m_originX; }
    int GetOriginY() const { return m_originY; }

    // The clip in device pixels, always inside the canvas.
    void SetClip(const KelRect& deviceRect);
    void ResetClip();
    const KelRect& GetClip() const { return m_clip; }

    // Pixel access in logical coordinates; reads outside the canvas answer 0, writes outside the clip do
    // nothing.
    std::uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t rgb);
    void FillRect(const KelRect& logical, std::uint32_t rgb);

    // Calls fn(x, y, pixel&) for every pixel of the logical rectangle inside the clip, with logical x, y.
    template <typename Fn> void ForEachPixel(const KelRect& logical, Fn&& fn)
    {
        const KelRect device = ClipDevice(logical);
        for (int dy = device.top; dy < device.bottom; ++dy) {
            std::uint32_t* row = &m_pixels[static_cast<std::size_t>(dy) * static_cast<std::size_t>(m_width)];
            for (int dx = device.left; dx < device.right; ++dx) {
                fn(dx - m_originX, dy - m_originY, row[dx]);
            }
        }
    }

    // Copies the source's device rectangle `from` with its top left at logical (x, y).
    void Blit(int x, int y, const KelPixelCanvas& source, const KelRect& from);

    // Rows top-down, width pixels each, no padding.
    const std::uint32_t* GetPixels() const { return m_pixels.data(); }
    bool operator==(const KelPixelCanvas& other) const
    {
        return m_width == other.m_width && m_height == other.m_height && m_pixels == other.m_pixels;
    }

private:
    KelRect ClipDevice(const KelRect& logical) const;

    int m_width = 0;
    int m_height = 0;
    int m_originX = 0;
    int m_originY = 0;
    KelRect m_clip;
    std::vector<std::uint32_t> m_pixels;
};
