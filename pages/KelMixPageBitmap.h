#pragma once
// The Bitmap tab of the "Multiple Events" sheet: one bitmap for every selected bitmap event (bitmap tile
// events have their own tab).

#include "pages/KelMixPagePicture.h"

class KelMixPageBitmap : public KelMixPagePicture {
public:
    KelMixPageBitmap();
};
