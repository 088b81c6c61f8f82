#pragma once
// The Change Parameter dialog's values of one parameter set: what it shows of the set, and what OK
// writes back. The kind and the font are shown only: writing never touches them.

#include "core/KelColor.h"
#include "graphics/KelParamType.h"

#include <array>
#include <cstdint>
#include <string>

// The attribute list, in its order: (value, string id).
struct KelAttributeRow {
    std::int32_t value;
    std::uint32_t stringId;
};
constexpr KelAttributeRow kKelAttributeRows[] = {{0, 2902}, {1, 2901}, {2, 2900}, {4, 2903}, {8, 2904}};
// The row of an attribute value, -1 for none; the value of a row, 0 for none.
int KelAttributeIndexOf(std::int32_t value);
std::int32_t KelAttributeValueAt(int index);

// The set's eight colours in the dialog's order.
enum KelParamColor : int {
    kKelParamText,
    kKelParamTextAfterWipe,
    kKelParamBackground,
    kKelParamBackgroundAfterWipe,
    kKelParamEdge,
    kKelParamEdgeAfterWipe,
    kKelParamBackdrop,
    kKelParamTransparent,
    kKelParamColorCount
};

constexpr int kKelSmallestParamFontSize = 1;
constexpr int kKelLargestParamFontSize = 255;
// The font a set shows when the program has no user font.
constexpr const char* kKelStandardFontName = "11 x 12 Standard Font";

struct KelParamSetValues {
    std::string name;
    std::string kindText; // the kind as "%02xh"
    std::uint8_t kind = 0;
    std::string fontName;
    std::int32_t fontSize = 0;
    int attributeIndex = -1;
    std::int32_t direction = 0;
    int xSystem = -1;
    int ySystem = -1;
    bool transparent = false;
    std::array<KelColorRef, kKelParamColorCount> colors{};

    static KelParamSetValues FromSet(const KelParamType& set);
    // Name, font size, attribute, direction, coordinate systems, colours and the transparent flag.
    void WriteTo(KelParamType& set) const;
    // Only the set of kind 0 ("Default") has a backdrop colour of its own.
    bool HasBackdrop() const { return kind == 0; }
    static bool IsFontSizeInRange(long long size);
};
