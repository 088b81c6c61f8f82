#pragma once
// What bitmap, image and bitmap text events ask of the graphics track that holds their block, beyond
// its parameter sets: a registered bitmap or image by number, the display geometry of the document and the
// track's terminal configuration. The graphics track implements it beside KelGraphicsTrackParams;
// KelFindGraphicsTrackLink answers it for a block of a graphics track, null otherwise.

#include "core/KelPixelCanvas.h"
#include "core/font/KelFont.h"

#include <cstdint>

class KelBitmapData;
class KelBlock;
class KelDisplayConfig;
class KelImageData;

struct KelEventGeometry {
    KelSize drawingSize{120, 120};     // the drawing area (W, H)
    KelRect placement{0, 0, 120, 120}; // what placements measure from: the drawing area from (0, 0), or
                                       // the origin designation's rectangle placed in it
    KelPoint areaOffset;               // the area inside the drawing area
    KelSize areaSize{120, 120};
    int displayWidth = 120; // the track's display width
};

class KelGraphicsTrackLink {
public:
    virtual ~KelGraphicsTrackLink() = default;
    virtual const KelBitmapData* FindBitmap(std::int32_t number) const = 0;
    virtual const KelImageData* FindImage(std::int32_t number) const = 0;
    virtual KelEventGeometry GetEventGeometry() const = 0;
    // Null when the track has none.
    virtual const KelDisplayConfig* GetDisplayConfig() const = 0;
};

const KelGraphicsTrackLink* KelFindGraphicsTrackLink(const KelBlock* block);

// Where an object of extent `own` starts on one axis by its coordinate system: from the near edge, from
// the far edge, a proportion 0..127 of the free space (halves away from zero), or 0.
int KelPlaceOnAxis(std::uint32_t system, std::int32_t value, int nearEdge, int farEdge, int extent, int own);
