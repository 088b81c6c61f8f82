/*
 * Describes the image tile tab in one constant record for the base class. Designation, check box,
 * preview and button ids match the plain image tab; the dialog id, its texts and the event kind
 * differ.
 */
#include "pages/KelMixPageImageTile.h"

#include "pages/KelPageIds.h"

namespace {

constexpr int kMixImageTileDialog = KelMixPageDialogId(KelMixPageId::ImageTile);
const KelMixPicturePageKind kMixImageTileKind{kMixImageTileDialog,
                                              kMixImageTileDialog * 1000,
                                              kKelEventKindImageTile,
                                              &KelImageDesignation(),
                                              399,
                                              1128,
                                              1127};

} // namespace

KelMixPageImageTile::KelMixPageImageTile() : KelMixPagePicture(kMixImageTileKind) {}
