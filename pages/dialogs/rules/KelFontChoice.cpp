/*
 * Backs the font choice with its character-set table, the point-size bounds and the face to open
 * on.
 */
#include "pages/dialogs/rules/KelFontChoice.h"

#include "core/font/KelDesktopFaces.h"

const std::vector<KelCharSetRow>& KelFontCharSets()
{
    static const std::vector<KelCharSetRow> rows = {
        {0, "Western"},
        {1, "Default"},
        {128, "Japanese"},
        {129, "Hangul"},
        {134, "Chinese Simplified"},
        {136, "Chinese Traditional"},
    };
    return rows;
}

int KelFontCharSetIndex(std::vector<KelCharSetRow>& rows, int charSet)
{
    // Rows are compared by number, and the first match wins. The list may grow, so callers pass a
    // copy of their own, not the constant shared table.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].charSet == charSet) {
            return static_cast<int>(i);
        }
    }
    // The null name marks an added row; whoever shows it has to print the number instead.
    rows.push_back({charSet, nullptr});
    return static_cast<int>(rows.size() - 1);
}

bool KelIsPointSizeInRange(long long size)
{
    return size >= kKelSmallestPointSize && size <= kKelLargestPointSize;
}

std::string KelFontChoiceFace(const std::string& faceName, int charSet)
{
    const std::vector<std::string>& faces = KelDesktopFaceNames();
    if (faceName.empty()) {
        // An empty face table gives an empty name.
        return faces.empty() ? std::string() : faces.front();
    }
    return KelDesktopFaceNameOf(faceName, charSet);
}
