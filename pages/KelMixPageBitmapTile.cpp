/*
 * Defines the picture tab for bitmap tile events as one constant record of ids, event kind and
 * designation. The constructor hands it to the base class, which loads, shows and writes the
 * picture number.
 */
#include "pages/KelMixPageBitmapTile.h"

#include "pages/KelPageIds.h"

namespace {

constexpr int kMixBitmapTileDialog = KelMixPageDialogId(KelMixPageId::BitmapTile);
const KelMixPicturePageKind kMixBitmapTileKind{kMixBitmapTileDialog,
                                               kMixBitmapTileDialog * 1000,
                                               kKelEventKindBitmapTile,
                                               &KelBitmapDesignation(),
                                               397,
                                               1149,
                                               1150};

} // namespace

KelMixPageBitmapTile::KelMixPageBitmapTile() : KelMixPagePicture(kMixBitmapTileKind) {}
