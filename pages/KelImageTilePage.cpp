/*
 * Configures the shared picture page as the image tile tab; everything that sets the tab apart
 * lies in the constant row passed to the base constructor.
 */
#include "pages/KelImageTilePage.h"

#include "pages/KelPageIds.h"

namespace {

// The empty page lists mean that no linked page raises the lifetime's minimum or gets it as a
// limit. The positionIds pairs are edit then spin, X first: 1151 with 1153 for X, 1152 with 1154
// for Y.
const KelPicturePageKind kImageTileKind{kKelPageImageTile,
                                        kKelPageImageTile * 1000,
                                        &KelImageDesignation(),
                                        1128,
                                        1127,
                                        false,
                                        true,
                                        false,
                                        KelFirstPageKind{.backgroundLabelId = 90103,
                                                         .minimumPages = {},
                                                         .limitPages = {},
                                                         .afterWipePages = {},
                                                         .transparentEnablesSwatch = false,
                                                         .paramTakesColors = false,
                                                         .paramTakesTransparency = false,
                                                         .positionIds = {{1151, 1153}, {1152, 1154}}}};

} // namespace

KelImageTilePage::KelImageTilePage() : KelPicturePage(kImageTileKind) {}
