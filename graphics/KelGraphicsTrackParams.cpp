#include "graphics/KelGraphicsTrackParams.h"

#include "core/KelTrack.h"
#include "graphics/KelGraphicsTrack.h"

#include <typeinfo>

bool KelIsGraphicsTrack(const KelTrack* track)
{
    return track && track->GetTypeCode() == kKelTrackTypeGraphics;
}

// Every event made in a block asks this: the track's own class is matched by one comparison, where a
// cast across the track's bases compares type names at every level.
const KelGraphicsTrackParams* KelFindGraphicsTrackParams(const KelTrack* track)
{
    if (!KelIsGraphicsTrack(track)) {
        return nullptr;
    }
    if (typeid(*track) == typeid(KelGraphicsTrack)) {
        return static_cast<const KelGraphicsTrack*>(track);
    }
    return dynamic_cast<const KelGraphicsTrackParams*>(track);
}

KelGraphicsTrackParams* KelFindGraphicsTrackParams(KelTrack* track)
{
    return const_cast<KelGraphicsTrackParams*>(KelFindGraphicsTrackParams(static_cast<const KelTrack*>(track)));
}
