/*
 * Maps each event kind to its caption, icon and page ids, and finds the row for a kind. The rows
 * hold spans over the arrays here, so a row and its page lists stay valid for the whole run and
 * callers may keep the pointer.
 */
#include "pages/KelEventSheetTable.h"

#include "graphics/KelEvent.h"
#include "pages/KelPageIds.h"

namespace {

// The order of ids is the order of construction, loading, tabs and applying. The first id is the
// kind's main page, which the sheet takes with front(), so no such array may be empty.
constexpr int kTextPages[] = {kKelPageText,  kKelPageChangeColor, kKelPageWipeSequence, kKelPageBanner,
                              kKelPageBlink, kKelPageReverse,     kKelPageFade,         kKelPageMove};
constexpr int kBitmapPages[] = {kKelPageBitmap,  kKelPageChangeColor, kKelPageBanner, kKelPageBlink,
                                kKelPageReverse, kKelPageFade,        kKelPageMove};
constexpr int kBitmapTextPages[] = {kKelPageBitmapText, kKelPageChangeColor, kKelPageWipeSequence};
constexpr int kBitmapTextHidden[] = {kKelPageBanner, kKelPageBlink, kKelPageReverse, kKelPageFade,
                                     kKelPageMove};
constexpr int kBitmapTilePages[] = {kKelPageBitmapTile};
constexpr int kImagePages[] = {kKelPageImage, kKelPageBanner, kKelPageBlink, kKelPageFade, kKelPageMove};
constexpr int kImageTilePages[] = {kKelPageImageTile};
constexpr int kRectanglePages[] = {kKelPageRectangle, kKelPageBanner, kKelPageBlink, kKelPageFade,
                                   kKelPageMove};
constexpr int kTextBlockPages[] = {kKelPageTextBlock,    kKelPageParameter, kKelPageChangeColor,
                                   kKelPageWipeSequence, kKelPageBanner,    kKelPageBlink,
                                   kKelPageReverse,      kKelPageFade,      kKelPageMove};

// Each row gives kind, caption id, icon id, shown pages and hidden pages; an empty last entry
// means nothing is hidden.
const KelEventSheetKind kKinds[] = {
    {kKelEventKindText, 2112, 1366, kTextPages, {}},
    {kKelEventKindBitmap, 2100, 1361, kBitmapPages, {}},
    {kKelEventKindBitmapText, 2120, 1374, kBitmapTextPages, kBitmapTextHidden},
    {kKelEventKindBitmapTile, 2103, 1360, kBitmapTilePages, {}},
    {kKelEventKindImage, 2105, 1363, kImagePages, {}},
    {kKelEventKindImageTile, 2108, 1362, kImageTilePages, {}},
    {kKelEventKindRectangle, 2109, 1359, kRectanglePages, {}},
    {kKelEventKindTextBlock, 2110, 1367, kTextBlockPages, {}},
};

} // namespace

const KelEventSheetKind* KelFindEventSheetKind(std::uint32_t kind)
{
    // Kinds are compared for equality, not by mask, so a value that combines several bits matches
    // no row.
    for (const KelEventSheetKind& row : kKinds) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

std::span<const KelEventSheetKind> KelEventSheetKinds()
{
    return kKinds;
}
