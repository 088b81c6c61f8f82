/*
 * Builds the drag tip by formatting each axis with the name of its coordinate system, then adding
 * the size for the kinds that have one, and cutting the result to length. An example is "Std X:10
 * Lay Y:-4".
 */
#include "editors/page/model/KelCursorTip.h"

#include "graphics/KelDisplayObject.h"
#include "graphics/KelEvent.h"

#include <cstdio>

namespace {

constexpr std::size_t kTipBuffer = 80;

std::string AxisText(std::uint32_t system, char axis, int value)
{
    static const char* const kNames[] = {"Std", "Sym", "Lay"};
    // The names cover systems 0 to 2; another value would read past the table, so it yields an
    // empty axis text.
    if (system > 2) {
        return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%s %c:%d", kNames[system], axis, value);
    return text;
}

} // namespace

std::string KelCursorTipText(const KelCursorTipValues& v)
{
    const std::string x = AxisText(KelXSystem(v.coordinateCode), 'X', v.x);
    const std::string y = AxisText(KelYSystem(v.coordinateCode), 'Y', v.y);
    std::string text = x + "  " + y;
    if (!v.draggingSteps && (v.kind == kKelEventKindRectangle || v.kind == kKelEventKindTextBlock)) {
        text += "  Width:" + std::to_string(v.width) + "  Height:" + std::to_string(v.height);
        if (v.kind == kKelEventKindTextBlock) {
            text += "  LineSpace:" + std::to_string(v.lineSpace);
        }
    }
    // One of the 80 places is kept for a terminating NUL, which leaves 79 characters.
    if (text.size() >= kTipBuffer) {
        text.resize(kTipBuffer - 1);
    }
    return text;
}
