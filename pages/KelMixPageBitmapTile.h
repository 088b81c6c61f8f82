#pragma once
// The Bitmap Tile tab of the "Multiple Events" sheet: one bitmap for every selected bitmap tile event.

#include "pages/KelMixPagePicture.h"

class KelMixPageBitmapTile : public KelMixPagePicture {
public:
    KelMixPageBitmapTile();
};
