#pragma once
// Draws the text of a text or text-block event on the pixel canvas as the phone terminal shows it: cell
// by cell in the event's font, horizontally or vertically, with the event's colours and transparency, at
// a zoom, clipped to a range of columns, optionally blended or half-toned. Also measures and counts the
// text.

#include "core/KelColor.h"
#include "core/KelPixelCanvas.h"
#include "core/font/KelFont.h"

#include <cstdint>
#include <string>

// What the renderer reads of a text event (the event classes answer it).
struct KelTextDisplayRecord {
    KelColorRef textColor = 0;
    KelColorRef backColor = 0xFFFFFF;
    bool transparent = false;
    KelColorRef transparentColor = 0;
};

class KelTextEventSource {
public:
    virtual ~KelTextEventSource() = default;
    virtual KelFont* GetFont() const = 0;
    virtual int GetFontSize() const = 0;
    // 0 horizontal, 1 vertical, anything else: no advance.
    virtual int GetParamValueA() const = 0;
    // The display-configuration link; nothing is drawn while it is 0.
    virtual std::uintptr_t GetTextSettingA() const = 0;
    virtual KelTextDisplayRecord GetDisplayRecord() const = 0;
    virtual const std::string& GetTextString() const = 0;
};

class KelGlyphRenderer {
public:
    explicit KelGlyphRenderer(const KelTextEventSource& event);
    KelGlyphRenderer(const std::string& text, const KelTextEventSource& event);
    virtual ~KelGlyphRenderer() = default;

    // Returns the point after the text, in unzoomed units.
    virtual KelPoint DrawText(KelPixelCanvas& canvas, int firstColumn, int endColumn, int zoom, int x, int y,
                              bool blend, bool halftone);
    virtual KelSize GetTextExtent() const;

    KelSize GetCellSize() const;
    void GetFontDescription(KelFontDescription* out) const;
    // Characters as the text string counts them, and the text with its controls and pictograms written
    // as markers.
    int CountChars() const;
    std::string GetControlNotation() const;

private:
    const KelTextEventSource& m_event;
    std::string m_text;
};
