/*
 * Describes the image tab in one constant record; the base class does the loading, designating and
 * writing for image events alone.
 */
#include "pages/KelMixPageImage.h"

#include "pages/KelPageIds.h"

namespace {

constexpr int kMixImageDialog = KelMixPageDialogId(KelMixPageId::Image);
const KelMixPicturePageKind kMixImageKind{
    kMixImageDialog, kMixImageDialog * 1000, kKelEventKindImage, &KelImageDesignation(), 399, 1128, 1127};

} // namespace

KelMixPageImage::KelMixPageImage() : KelMixPagePicture(kMixImageKind) {}
