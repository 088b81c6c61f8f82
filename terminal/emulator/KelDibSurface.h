#pragma once
// The emulator's terminal display: a 32-bit canvas (0x00RRGGBB) of the terminal's effective display
// area, into which the emulator library's display callbacks write, and from which the owner (the
// emulator view) copies to the screen, scaled and centred in the target rectangle. It also carries the
// terminal configuration from which the player fills the library's initialisation record.
//
// The callbacks run on the library's threads: they write the canvas under the surface's lock and then
// ask the owner to repaint; the owner copies under the same lock (WithPixels).

#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigFonts.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class KelDibSurface;

// The window a surface belongs to. Both calls may come on any thread.
class KelDibSurfaceOwner {
public:
    virtual ~KelDibSurfaceOwner() = default;
    // The canvas region (0, 0, sourceWidth, sourceHeight) is to be stretched onto `destination` of the
    // owner's client area.
    virtual void PresentFrame(const KelDibSurface& surface, int sourceWidth, int sourceHeight,
                              const KelDisplayConfig::Rect& destination) = 0;
    // The whole window is to be repainted with its background erased.
    virtual void InvalidateAll() = 0;
};

class KelDibSurface {
public:
    static constexpr std::uint32_t kWhite = 0xFFFFFF;
    static constexpr std::uint32_t kClearColor = 0x00FF00;

    // The owner may be null (nothing is asked to repaint).
    KelDibSurface(KelDibSurfaceOwner* owner, const KelDisplayConfig& config, int width, int height,
                  const KelDisplayConfig::Rect& rect, int zoom);
    virtual ~KelDibSurface();
    KelDibSurface(const KelDibSurface&) = delete;
    KelDibSurface& operator=(const KelDibSurface&) = delete;

    // False when the canvas could not be made (a non-positive or too large size).
    bool IsValid() const { return !m_pixels.empty(); }
    KelDibSurfaceOwner* GetOwner() const { return m_owner; }
    KelDisplayConfig::Size GetSize() const { return {m_width, m_height}; }
    const KelDisplayConfig& GetDisplayConfig() const { return m_config; }
    const KelDisplayFontTable& GetFontTable() const { return m_fonts; }
    int GetZoom() const;
    KelDisplayConfig::Rect GetRect() const;

    void Clear();
    void MoveTo(int x, int y);
    void SetZoom(int zoom);
    KelDisplayConfig::Rect SetRect(const KelDisplayConfig::Rect& rect);

    // The pixel at column x, row y from the top; 0 outside.
    std::uint32_t Pixel(int x, int y) const;
    // Runs `reader` with the canvas (rows from the top, width pixels each) under the lock.
    void
    WithPixels(const std::function<void(const std::uint32_t* pixels, int width, int height)>& reader) const;

    // The context the display callbacks receive: the player puts it into the open record.
    void* DrawingContext() { return this; }

    // The display callbacks given to the library.
    static void LcdSizeCallback(void* context, std::int32_t width, std::int32_t height,
                                std::uint16_t* outWidth, std::uint16_t* outHeight);
    static void LcdClearCallback(void* context, std::int32_t width, std::int32_t height);
    static void LcdDrawCallback(void* context, std::int32_t frameWidth, std::int32_t frameHeight,
                                std::int32_t, std::int32_t, const std::uint16_t* pixels,
                                std::int32_t blockWidth, std::int32_t blockHeight);

    // A library pixel (red bits 10-14, green 5-9, blue 0-4) as 0x00RRGGBB.
    static constexpr std::uint32_t ColorOf(std::uint16_t v)
    {
        const auto widen = [](std::uint32_t f) { return (f << 3) | (f >> 2); };
        return widen((v >> 10) & 0x1F) << 16 | widen((v >> 5) & 0x1F) << 8 | widen(v & 0x1F);
    }

private:
    void Draw(int frameWidth, int frameHeight, const std::uint16_t* pixels, int blockWidth, int blockHeight);
    void ClearBlock(int width, int height);

    KelDibSurfaceOwner* m_owner;
    KelDisplayConfig m_config;
    KelDisplayFontTable m_fonts;
    int m_width = 0;
    int m_height = 0;
    mutable std::mutex m_lock;
    std::vector<std::uint32_t> m_pixels;
    KelDisplayConfig::Rect m_rect;
    int m_zoom = 1;
};
