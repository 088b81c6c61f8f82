#pragma once
// The Image Tile tab of the "Multiple Events" sheet: one image for every selected image tile event.

#include "pages/KelMixPagePicture.h"

class KelMixPageImageTile : public KelMixPagePicture {
public:
    KelMixPageImageTile();
};
