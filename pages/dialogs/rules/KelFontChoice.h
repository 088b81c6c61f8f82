#pragma once
// What the font choice of bitmap text offers and gives back: a face of the desktop-face table (the
// faces the renderer of bitmap text has), a whole point size, bold, italic, underline, strike-out and
// a character set. A face outside the table shows as the face the renderer would take for it
// (KelDesktopFaceNameOf).

#include <cstdint>
#include <string>
#include <vector>

struct KelFontChoice {
    std::string faceName;
    int pointSize = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 1;
    // 700 bold, else 400.
    int Weight() const { return bold ? 700 : 400; }
    bool operator==(const KelFontChoice&) const = default;
};

struct KelCharSetRow {
    int charSet;
    const char* name;
};

constexpr int kKelSmallestPointSize = 1;
constexpr int kKelLargestPointSize = 999;

// The character sets offered, in list order.
const std::vector<KelCharSetRow>& KelFontCharSets();
// The list row of a set; a set the list lacks is added at its end, named by its number.
int KelFontCharSetIndex(std::vector<KelCharSetRow>& rows, int charSet);
bool KelIsPointSizeInRange(long long size);
// The table's face the choice opens on: the table's first for an empty name (what an event without a
// face takes), the named one when the table has it, else the one the renderer falls back to.
std::string KelFontChoiceFace(const std::string& faceName, int charSet);
