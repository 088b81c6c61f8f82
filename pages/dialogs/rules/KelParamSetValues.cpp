/*
 * Translates between a parameter set and the plain values a dialog edits. FromSet unpacks the set
 * and WriteTo packs the editable part again, so a field added to one usually needs its counterpart
 * in the other. Attributes travel as list indices, through the two lookups over kKelAttributeRows.
 */
#include "pages/dialogs/rules/KelParamSetValues.h"

#include "core/font/KelFont.h"

#include <cstdio>

// The values are not consecutive, so the index has to be searched for: value 4 is row 3, value 8
// is row 4.
int KelAttributeIndexOf(std::int32_t value)
{
    for (int i = 0; i < static_cast<int>(std::size(kKelAttributeRows)); ++i) {
        if (kKelAttributeRows[i].value == value) {
            return i;
        }
    }
    return -1;
}

std::int32_t KelAttributeValueAt(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(kKelAttributeRows))
               ? kKelAttributeRows[index].value
               : 0;
}

KelParamSetValues KelParamSetValues::FromSet(const KelParamType& set)
{
    KelParamSetValues values;
    values.name = set.name;
    values.kind = set.number;
    char kind[8];
    // Kind 0 gives "00h" and 26 gives "1ah"; the dialog compares against the first.
    std::snprintf(kind, sizeof kind, "%02xh", static_cast<unsigned>(set.number));
    values.kindText = kind;
    // A set without a font leaves the name empty.
    if (set.font) {
        values.fontName = set.font->GetName();
    }
    values.fontSize = set.fontSize;
    values.direction = set.direction;
    values.attributeIndex = KelAttributeIndexOf(set.attribute);
    // X sits in bits 2 and 3, Y in bits 0 and 1: flags of 6 give X system 1 and Y system 2.
    values.xSystem = (set.coordinateFlags >> 2) & 3;
    values.ySystem = set.coordinateFlags & 3;
    // The order has to be that of KelParamColor and of the targets in WriteTo; a swap in one place
    // would exchange two colours.
    values.colors = {set.textColor.GetValue(),       set.textChangedColor.GetValue(),
                     set.backgroundColor.GetValue(), set.backgroundChangedColor.GetValue(),
                     set.edgeColor.GetValue(),       set.edgeChangedColor.GetValue(),
                     set.backdropColor.GetValue(),   set.transparentColor.GetValue()};
    values.transparent = set.transparent;
    return values;
}

void KelParamSetValues::WriteTo(KelParamType& set) const
{
    set.name = name;
    set.fontSize = fontSize;
    set.attribute = KelAttributeValueAt(attributeIndex);
    set.direction = direction;
    // The shift binds tighter than the |, so only the X code moves up two bits.
    set.coordinateFlags = (ySystem & 3) | (xSystem & 3) << 2;
    KelColor* targets[] = {
        &set.textColor, &set.textChangedColor, &set.backgroundColor, &set.backgroundChangedColor,
        &set.edgeColor, &set.edgeChangedColor, &set.backdropColor,   &set.transparentColor};
    for (int i = 0; i < kKelParamColorCount; ++i) {
        targets[i]->SetColor(colors[static_cast<std::size_t>(i)]);
    }
    set.transparent = transparent;
}

bool KelParamSetValues::IsFontSizeInRange(long long size)
{
    return size >= kKelSmallestParamFontSize && size <= kKelLargestParamFontSize;
}
