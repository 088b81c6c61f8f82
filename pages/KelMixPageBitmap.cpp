/*
 * Supplies the shared picture tab with the constants for bitmap events; all behaviour comes from
 * that base class.
 */
#include "pages/KelMixPageBitmap.h"

#include "pages/KelPageIds.h"

namespace {

constexpr int kMixBitmapDialog = KelMixPageDialogId(KelMixPageId::Bitmap);
const KelMixPicturePageKind kMixBitmapKind{
    kMixBitmapDialog, kMixBitmapDialog * 1000, kKelEventKindBitmap, &KelBitmapDesignation(), 397, 1149, 1150};

} // namespace

KelMixPageBitmap::KelMixPageBitmap() : KelMixPagePicture(kMixBitmapKind) {}
