/*
 * The null and type code tests come first, so the dynamic cast runs for score tracks only.
 */
#include "sound/KelScoreTrackTiming.h"

#include "core/KelTrack.h"

const KelScoreTrackTiming* KelFindScoreTrackTiming(const KelTrack* track)
{
    return track && track->GetTypeCode() == kKelTrackTypeScore ? dynamic_cast<const KelScoreTrackTiming*>(track)
                                                              : nullptr;
}
