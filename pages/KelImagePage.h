#pragma once
// The Image tab of an image event's sheet: the registered image it shows, its parameter,
// transparency, times, plane and position. The Banner, Blink and Fade tabs keep the lifetime at or above
// their times; the Banner tab takes a parameter set's background colour.

#include "pages/KelPicturePage.h"

class KelImagePage : public KelPicturePage {
public:
    KelImagePage();
};
