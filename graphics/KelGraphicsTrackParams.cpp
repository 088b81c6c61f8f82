#include "graphics/KelGraphicsTrackParams.h"

#include "core/KelTrack.h"

bool KelIsGraphicsTrack(const KelTrack* track)
{
    return track && track->GetTypeCode() == kKelTrackTypeGraphics;
}

const KelGraphicsTrackParams* KelFindGraphicsTrackParams(const KelTrack* track)
{
    return KelIsGraphicsTrack(track) ? dynamic_cast<const KelGraphicsTrackParams*>(track) : nullptr;
}

KelGraphicsTrackParams* KelFindGraphicsTrackParams(KelTrack* track)
{
    return KelIsGraphicsTrack(track) ? dynamic_cast<KelGraphicsTrackParams*>(track) : nullptr;
}
