/*
 * Describes the Bitmap tab to KelPicturePage as constant data: ids, switches and the lists of
 * pages linked to its lifetime and colours. The constructor only hands this table over; the
 * behaviour is in the base class.
 */
#include "pages/KelBitmapPage.h"

#include "pages/KelPageIds.h"

namespace {

// Serves as both minimumPages and limitPages, so a page added here joins both lists.
constexpr int kBitmapLinkedPages[] = {kKelPageChangeColor, kKelPageBanner, kKelPageBlink, kKelPageReverse,
                                      kKelPageFade};
constexpr int kBitmapAfterWipePages[] = {kKelPageChangeColor};

// The table and the arrays it names have static storage, so they outlast a page built from them.
const KelPicturePageKind kBitmapKind{kKelPageBitmap,
                                     kKelPageBitmap * 1000,
                                     &KelBitmapDesignation(),
                                     1149,
                                     1150,
                                     true,
                                     false,
                                     false,
                                     KelFirstPageKind{.backgroundLabelId = 90103,
                                                      .minimumPages = kBitmapLinkedPages,
                                                      .limitPages = kBitmapLinkedPages,
                                                      .afterWipePages = kBitmapAfterWipePages,
                                                      .transparentEnablesSwatch = true,
                                                      .paramTakesColors = true,
                                                      .paramTakesTransparency = true}};

} // namespace

KelBitmapPage::KelBitmapPage() : KelPicturePage(kBitmapKind) {}
