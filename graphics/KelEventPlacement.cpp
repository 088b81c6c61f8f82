/*
 * Works out where visible events stand on the display. KelGetEventGeometry supplies the document's
 * geometry, which a caller hands to KelPlaceBox together with a box size; KelOwnerTrack and
 * KelCornerCursor are independent lookups. No state is kept between calls.
 */
#include "graphics/KelEventPlacement.h"

#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"

KelTrack* KelOwnerTrack(const KelEvent& event)
{
    const KelBlock* block = event.GetParent();
    return block ? block->GetTrack() : nullptr;
}

KelPlacementGeometry KelGetEventGeometry(const KelEvent& event)
{
    KelPlacementGeometry geometry;
    // A failed lookup may have left values behind, so the result is cleared and callers see plain
    // zeros.
    if (!KelGetGraphicsEnvironment().GetDisplayGeometry(event.GetDataRoot(), geometry)) {
        geometry = {};
    }
    return geometry;
}

KelRect KelPlaceBox(const KelDisplayObject& event, int w, int h, const KelPlacementGeometry& geometry,
                    bool fromOrigin)
{
    const KelRect area = fromOrigin ? KelRect{0, 0, geometry.drawingSize.cx, geometry.drawingSize.cy}
                                    : geometry.placement;
    const std::uint32_t flags = event.GetCoordinateFlags();
    const KelPoint at = event.GetCoordinates();
    const int x = KelDisplayObject::PlaceOnAxis(KelXSystem(flags), at.x, area.left, area.right,
                                                geometry.drawingSize.cx, w);
    const int y = KelDisplayObject::PlaceOnAxis(KelYSystem(flags), at.y, area.top, area.bottom,
                                                geometry.drawingSize.cy, h);
    // The size passes through unclipped: x 10 with w 40 gives a right edge of 50.
    return {x, y, x + w, y + h};
}

KelDisplayObject::Cursor KelCornerCursor(int hitCode)
{
    // Opposite corners lie on the same diagonal and share a cursor.
    switch (hitCode) {
    case kKelHitTopLeft:
    case kKelHitBottomRight:
        return KelDisplayObject::Cursor::SizeNwSe;
    case kKelHitTopRight:
    case kKelHitBottomLeft:
        return KelDisplayObject::Cursor::SizeNeSw;
    default:
        return KelDisplayObject::Cursor::Arrow;
    }
}
