#pragma once
// The only tab of an image tile event's sheet: the Image tab without effects and without
// transparency (an OK writes it off). Yes to a parameter set takes only its coordinate systems.

#include "pages/KelPicturePage.h"

class KelImageTilePage : public KelPicturePage {
public:
    KelImageTilePage();
};
