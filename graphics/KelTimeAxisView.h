#pragma once
// What the event and block bars need of the view they are drawn in (the time edit view, the graphics
// track view's chart rows, the page views): its time axis, rows, client area, its wipe marker bitmaps
// and its text drawing. The views implement it; the model draws on their pixel canvas through it.

#include "core/KelPixelCanvas.h"

#include <cstdint>
#include <string>

// Text format flags, with the values the drawing calls take.
constexpr unsigned kKelTextCenter = 0x1;
constexpr unsigned kKelTextVCenter = 0x4;
constexpr unsigned kKelTextSingleLine = 0x20;
constexpr unsigned kKelTextNoClip = 0x100;
constexpr unsigned kKelTextNoPrefix = 0x800;

enum class KelTextFont : std::uint8_t {
    View,          // the view's own font
    MovePathLabel, // the small sans-serif face of the move path labels (0.7 of the menu height)
};

struct KelTextStyle {
    std::uint32_t textRgb = 0;     // 0x00RRGGBB
    bool opaque = false;           // with the background colour behind the text
    std::uint32_t backRgb = 0xFFFFFF;
    unsigned format = 0;
    KelTextFont font = KelTextFont::View;
};

class KelCanvasTextDrawer {
public:
    virtual ~KelCanvasTextDrawer() = default;
    // `text` is in the document's code page.
    virtual void DrawText(KelPixelCanvas& canvas, const KelRect& rect, const std::string& text,
                          const KelTextStyle& style) const = 0;
};

class KelTimeAxisView : public KelCanvasTextDrawer {
public:
    // The view's x of an absolute time in ms.
    virtual int TimeToX(std::int64_t ms) const = 0;
    // The view's y of a chart row.
    virtual int RowToY(int row) const = 0;
    // The x from which the view clips bars (bars reach at most 30000 pixels beyond it).
    virtual int GetClipReference() const = 0;
    // The client rectangle as the view adjusts it.
    virtual KelRect GetClientRect() const = 0;
    // 7 x 12 and 3 x 12 pixels; null when the view has none.
    virtual const KelPixelCanvas* GetWipeMarker() const = 0;
    virtual const KelPixelCanvas* GetWipeSequenceMarker() const = 0;
};
