#pragma once
// The placement arithmetic the visible events share: the document's geometry as an event sees it, and
// where a box of a given size stands at the event's coordinates.

#include "graphics/KelDisplayObject.h"
#include "graphics/KelGraphicsEnvironment.h"

class KelEvent;
class KelTrack;

// The graphics track that holds the event's block; null without one.
KelTrack* KelOwnerTrack(const KelEvent& event);
// The document geometry of the event's data root; all zero when there is none.
KelPlacementGeometry KelGetEventGeometry(const KelEvent& event);
// The box (x, y, x + w, y + h) at the event's coordinates in the placement rectangle; with `fromOrigin`
// measured from (0, 0) over the drawing size instead (the tiles' rule).
KelRect KelPlaceBox(const KelDisplayObject& event, int w, int h, const KelPlacementGeometry& geometry,
                    bool fromOrigin);
// The sizing cursor of a corner handle; the arrow for a move and anything else.
KelDisplayObject::Cursor KelCornerCursor(int hitCode);
