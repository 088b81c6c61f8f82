#pragma once
// The Image tab of the "Multiple Events" sheet: one image for every selected image event (image tile
// events have their own tab).

#include "pages/KelMixPagePicture.h"

class KelMixPageImage : public KelMixPagePicture {
public:
    KelMixPageImage();
};
