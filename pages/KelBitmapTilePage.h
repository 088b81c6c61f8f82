#pragma once
// The only tab of a bitmap tile event's sheet: the Bitmap tab without effects and without
// transparency (an OK writes it off). Yes to a parameter set takes only its colours and coordinate
// systems.

#include "pages/KelPicturePage.h"

class KelBitmapTilePage : public KelPicturePage {
public:
    KelBitmapTilePage();
};
