/*
 * Configures the shared picture page for bitmap tile events through one constant description, with
 * no behaviour added here.
 */
#include "pages/KelBitmapTilePage.h"

#include "pages/KelPageIds.h"

namespace {

// The initializers before the nested one are positional, so their order must follow
// KelPicturePageKind; the named ones must keep KelFirstPageKind's declaration order. The three
// empty page lists leave no other tab tied to this one's times or after-wipe colours.
const KelPicturePageKind kBitmapTileKind{kKelPageBitmapTile,
                                         kKelPageBitmapTile * 1000,
                                         &KelBitmapDesignation(),
                                         1149,
                                         1150,
                                         true,
                                         true,
                                         false,
                                         KelFirstPageKind{.backgroundLabelId = 90103,
                                                          .minimumPages = {},
                                                          .limitPages = {},
                                                          .afterWipePages = {},
                                                          .transparentEnablesSwatch = true,
                                                          .paramTakesColors = true,
                                                          .paramTakesTransparency = false,
                                                          .positionIds = {{1151, 1153}, {1152, 1154}}}};

} // namespace

KelBitmapTilePage::KelBitmapTilePage() : KelPicturePage(kBitmapTileKind) {}
