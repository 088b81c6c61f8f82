/*
 * Configures the shared picture page as the Image tab through one constant settings row passed to
 * the base constructor, with no behaviour of its own.
 */
#include "pages/KelImagePage.h"

#include "pages/KelPageIds.h"

namespace {

// Both spans below view this array, so a page added here raises the lifetime's minimum and also
// receives the lifetime as its limit.
constexpr int kImageLinkedPages[] = {kKelPageBanner, kKelPageBlink, kKelPageFade};

// The values before the nested kind are positional and must follow the member order of
// KelPicturePageKind. Leaving out positionIds keeps the default X and Y controls.
const KelPicturePageKind kImageKind{kKelPageImage,
                                    kKelPageImage * 1000,
                                    &KelImageDesignation(),
                                    1128,
                                    1127,
                                    false,
                                    false,
                                    true,
                                    KelFirstPageKind{.backgroundLabelId = 90103,
                                                     .minimumPages = kImageLinkedPages,
                                                     .limitPages = kImageLinkedPages,
                                                     .afterWipePages = {},
                                                     .transparentEnablesSwatch = false,
                                                     .paramTakesColors = true,
                                                     .paramTakesTransparency = true}};

} // namespace

KelImagePage::KelImagePage() : KelPicturePage(kImageKind) {}
