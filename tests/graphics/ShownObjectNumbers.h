#pragma once
// The object numbers the image and bitmap events of a graphics track show, block by block.

#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"

#include <cstdint>
#include <vector>

inline std::vector<std::int32_t> ShownObjectNumbers(const KelGraphicsTrack& track)
{
    std::vector<std::int32_t> out;
    for (KelTrackEntry* entry : track.GetEntries()) {
        for (const KelEvent* event : dynamic_cast<KelBlock&>(*entry).GetEvents()) {
            if (const auto* image = dynamic_cast<const KelImageEvent*>(event)) {
                out.push_back(image->GetImageNumber());
            } else if (const auto* bitmap = dynamic_cast<const KelBitmapEvent*>(event)) {
                out.push_back(bitmap->GetBitmapNumber());
            }
        }
    }
    return out;
}
