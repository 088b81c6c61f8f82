#pragma once
// The Bitmap tab of a bitmap event's sheet: the registered bitmap it shows, its parameter, colours,
// transparency, times, plane and position. The Wipe tab takes a parameter set's colours after wipe; the
// five effect tabs keep the lifetime at or above their times and take it as their limit.

#include "pages/KelPicturePage.h"

class KelBitmapPage : public KelPicturePage {
public:
    KelBitmapPage();
};
