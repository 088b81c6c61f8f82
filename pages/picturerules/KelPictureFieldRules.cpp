/*
 * Checks the texts of the rectangle's size fields and of the tile pages' four fields.
 */
#include "pages/picturerules/KelPictureFieldRules.h"

#include "pages/dialogs/rules/KelNumberFieldRules.h"

bool KelRectangleSizeAllowsOk(const std::string& width, const std::string& height)
{
    return KelReadLeadingNumber(width) != 0 && KelReadLeadingNumber(height) != 0;
}

int KelFirstTileFieldOutOfRange(std::span<const std::string, 4> texts)
{
    // One index serves both arrays, so the texts must follow the order of kKelTileRanges; an X of
    // 2048 returns 2.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<int> value = KelParseWholeNumber(texts[i]);
        if (!value || *value < kKelTileRanges[i].minimum || *value > kKelTileRanges[i].maximum) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
