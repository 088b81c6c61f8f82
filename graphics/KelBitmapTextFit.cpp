/*
 * Turns a set of font values into a renderer font to measure one text or find the widest among
 * events, and limits a chosen size.
 */
#include "graphics/KelBitmapTextFit.h"

#include "graphics/KelBitmapTextEvent.h"

#include <algorithm>

namespace {

constexpr std::int32_t kSmallestSize = 2;

} // namespace

KelDesktopFontSpec KelBitmapTextFontSpec(const KelBitmapTextFont& font)
{
    KelDesktopFontSpec spec;
    spec.faceName = font.faceName;
    spec.height = font.size;
    spec.weight = font.weight;
    spec.italic = font.italic;
    spec.underline = font.underline;
    spec.strikeOut = font.strikeOut;
    spec.charSet = font.charSet;
    return spec;
}

KelSize KelMeasureBitmapText(const std::string& text, const KelBitmapTextFont& font)
{
    KelDesktopFont renderer;
    if (!renderer.Create(KelBitmapTextFontSpec(font))) {
        return {0, 0};
    }
    return renderer.GetTextExtent(KelCodePageToCodePoints(text));
}

// Opens the font once for all events. The height returned belongs to the widest text and need not
// be the greatest; on equal widths the first one stays.
KelSize KelMeasureWidestBitmapText(std::span<KelEvent* const> events, const KelBitmapTextFont& font)
{
    KelDesktopFont renderer;
    KelSize widest{0, 0};
    if (!renderer.Create(KelBitmapTextFontSpec(font))) {
        return widest;
    }
    for (KelEvent* event : events) {
        const auto* text = dynamic_cast<const KelBitmapTextEvent*>(event);
        if (!text || event->GetKind() != kKelEventKindBitmapText) {
            continue;
        }
        const KelSize extent = renderer.GetTextExtent(KelCodePageToCodePoints(text->GetTextString()));
        if (extent.cx > widest.cx) {
            widest = extent;
        }
    }
    return widest;
}

// With a largest size of 16, 20 gives 16 and 12 stays 12. The small case returns before `largest`
// is looked at, so 1 gives 2 whatever the limit.
std::int32_t KelBitmapTextSizeOfPoints(int points, std::int32_t largest)
{
    if (points <= 1) {
        return kSmallestSize;
    }
    return std::min<std::int32_t>(points, largest);
}
