#pragma once
// A page that takes a parameter set's background colour when the author answers Yes on the first page
// (the Banner tab of image and rectangle events).

#include "core/KelColor.h"

class KelParameterBackgroundPartner {
public:
    virtual ~KelParameterBackgroundPartner() = default;
    virtual void SetParameterBackgroundColor(KelColorRef color) = 0;
};
