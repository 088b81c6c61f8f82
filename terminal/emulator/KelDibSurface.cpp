/*
 * Holds the emulator picture: library callbacks convert 15-bit pixels into a 32-bit canvas, and
 * the owner is then told where to show it. A draw goes from LcdDrawCallback to Draw, which writes
 * the block under m_lock, works out the destination from m_rect and then calls PresentFrame. The
 * lock is not recursive, so the owner is called after it is released. A canvas of refused size
 * stays empty, and drawing into it does nothing.
 */
#include "terminal/emulator/KelDibSurface.h"

#include <algorithm>

namespace {

// A canvas larger than any terminal display is refused rather than allocated.
constexpr int kMaxSide = 4096;

// One pixel as masks and shifts of the whole word, which the compiler turns into vector code: each
// field goes to its place in the 8-bit channel and its top bits repeat below it.
inline std::uint32_t WidenPixel(std::uint32_t v)
{
    // The second term of each field copies its top three bits into the channel's low three, so
    // full intensity becomes 255. Red 16 is 0x4000: shifted by 9 it gives 0x800000, by 4 it gives
    // 0x040000, together 0x840000, a red of 132. Bit 15 is masked out.
    return ((v & 0x7C00) << 9) | ((v & 0x7000) << 4) | ((v & 0x03E0) << 6) | ((v & 0x0380) << 1) |
           ((v & 0x001F) << 3) | ((v & 0x001C) >> 2);
}

// One row; on x86-64 also built for AVX2, chosen at run time, which converts twice the pixels a step.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void WidenRow(const std::uint16_t* __restrict from, std::uint32_t* __restrict to, int count)
{
    for (int j = 0; j < count; ++j) {
        to[j] = WidenPixel(from[j]);
    }
}

} // namespace

KelDibSurface::KelDibSurface(KelDibSurfaceOwner* owner, const KelDisplayConfig& config, int width, int height,
                             const KelDisplayConfig::Rect& rect, int zoom)
    : m_owner(owner), m_config(config)
{
    KelDisplayConfigFonts(m_config).GetFontTable(m_fonts);
    // A refused size leaves the canvas empty and its sides 0, which IsValid reports; the
    // configuration and fonts can still be read. The largest canvas, 4096 by 4096, takes 64 MiB.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return;
    }
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhite);
    m_width = width;
    m_height = height;
    m_rect = rect;
    m_zoom = zoom;
}

KelDibSurface::~KelDibSurface() = default;

int KelDibSurface::GetZoom() const
{
    std::lock_guard guard(m_lock);
    return m_zoom;
}

KelDisplayConfig::Rect KelDibSurface::GetRect() const
{
    std::lock_guard guard(m_lock);
    return m_rect;
}

void KelDibSurface::Clear()
{
    {
        std::lock_guard guard(m_lock);
        std::fill(m_pixels.begin(), m_pixels.end(), kWhite);
    }
    if (m_owner) {
        m_owner->InvalidateAll();
    }
}

void KelDibSurface::MoveTo(int x, int y)
{
    std::lock_guard guard(m_lock);
    // Right and bottom come first, from the old left and top, so the size survives the move.
    m_rect.right = x + (m_rect.right - m_rect.left);
    m_rect.bottom = y + (m_rect.bottom - m_rect.top);
    m_rect.left = x;
    m_rect.top = y;
}

void KelDibSurface::SetZoom(int zoom)
{
    std::lock_guard guard(m_lock);
    // Integer division finds the size at zoom 1, which is then multiplied: a width of 640 at zoom
    // 2 gives 320, and zoom 3 makes it 960. An old zoom of 0 leaves the rect as it is.
    if (m_zoom != 0) {
        m_rect.right = m_rect.left + zoom * ((m_rect.right - m_rect.left) / m_zoom);
        m_rect.bottom = m_rect.top + zoom * ((m_rect.bottom - m_rect.top) / m_zoom);
    }
    m_zoom = zoom;
}

KelDisplayConfig::Rect KelDibSurface::SetRect(const KelDisplayConfig::Rect& rect)
{
    std::lock_guard guard(m_lock);
    const KelDisplayConfig::Rect old = m_rect;
    m_rect = rect;
    return old;
}

std::uint32_t KelDibSurface::Pixel(int x, int y) const
{
    std::lock_guard guard(m_lock);
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return 0;
    }
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

// The reader must not call this surface's locking methods, such as Pixel or GetRect, which would
// lock the same mutex twice. The pointer holds only during the call, and library draws wait
// meanwhile.
void KelDibSurface::WithPixels(
    const std::function<void(const std::uint32_t* pixels, int width, int height)>& reader) const
{
    std::lock_guard guard(m_lock);
    reader(m_pixels.data(), m_width, m_height);
}

void KelDibSurface::LcdSizeCallback(void*, std::int32_t width, std::int32_t height, std::uint16_t* outWidth,
                                    std::uint16_t* outHeight)
{
    if (outWidth) {
        *outWidth = static_cast<std::uint16_t>(width);
    }
    if (outHeight) {
        *outHeight = static_cast<std::uint16_t>(height);
    }
}

void KelDibSurface::LcdClearCallback(void* context, std::int32_t width, std::int32_t height)
{
    if (context) {
        static_cast<KelDibSurface*>(context)->ClearBlock(width, height);
    }
}

void KelDibSurface::LcdDrawCallback(void* context, std::int32_t frameWidth, std::int32_t frameHeight,
                                    std::int32_t, std::int32_t, const std::uint16_t* pixels,
                                    std::int32_t blockWidth, std::int32_t blockHeight)
{
    if (context && pixels) {
        static_cast<KelDibSurface*>(context)->Draw(frameWidth, frameHeight, pixels, blockWidth, blockHeight);
    }
}

// Fills from the canvas's top left corner, not centred as Draw does, and asks for no repaint.
// Sizes are cut to the canvas, so negative ones fill nothing.
void KelDibSurface::ClearBlock(int width, int height)
{
    std::lock_guard guard(m_lock);
    const int w = std::clamp(width, 0, m_width);
    const int h = std::clamp(height, 0, m_height);
    for (int row = 0; row < h; ++row) {
        std::uint32_t* line = m_pixels.data() + static_cast<std::size_t>(row) * m_width;
        std::fill(line, line + w, kClearColor);
    }
}

void KelDibSurface::Draw(int frameWidth, int frameHeight, const std::uint16_t* pixels, int blockWidth,
                         int blockHeight)
{
    if (blockWidth <= 0 || blockHeight <= 0) {
        return;
    }
    KelDisplayConfig::Rect destination;
    {
        std::lock_guard guard(m_lock);
        if (m_pixels.empty()) {
            return;
        }
        // The block is centred in the frame; a pixel is written only inside the canvas, by column and
        // by row, so a wide block never wraps into the next row.
        const int offsetX = (frameWidth - blockWidth) / 2;
        const int offsetY = (frameHeight - blockHeight) / 2;
        // A 300 wide block in a 200 wide frame has offsetX -50; on a 240 wide canvas its columns
        // 50 to 289 are taken and land on 0 to 239.
        const int firstColumn = std::max(0, -offsetX);
        const int lastColumn = std::min(blockWidth, m_width - offsetX);
        const int firstRow = std::max(0, -offsetY);
        const int lastRow = std::min(blockHeight, m_height - offsetY);
        for (int i = firstRow; i < lastRow; ++i) {
            const std::uint16_t* from = pixels + static_cast<std::size_t>(i) * blockWidth;
            std::uint32_t* to = m_pixels.data() + static_cast<std::size_t>(i + offsetY) * m_width + offsetX;
            if (lastColumn > firstColumn) {
                WidenRow(from + firstColumn, to + firstColumn, lastColumn - firstColumn);
            }
        }
        const int rectWidth = m_rect.right - m_rect.left;
        const int rectHeight = m_rect.bottom - m_rect.top;
        // Only whole scales are used: a 320 wide canvas in a 700 wide rect gives 2, so a 240 wide
        // frame becomes 480 wide with 110 left on each side. A non-empty canvas has positive
        // sides, so neither division is by zero.
        const int scaleX = rectWidth / m_width;
        const int scaleY = rectHeight / m_height;
        const int width = frameWidth * scaleX;
        const int height = frameHeight * scaleY;
        destination.left = m_rect.left + (rectWidth - width) / 2;
        destination.top = m_rect.top + (rectHeight - height) / 2;
        destination.right = destination.left + width;
        destination.bottom = destination.top + height;
    }
    // The owner may call WithPixels from here, which takes the lock again; destination is a local
    // copy.
    if (m_owner) {
        m_owner->PresentFrame(*this, frameWidth, frameHeight, destination);
    }
}
