/*
 * Tests for null and for the score type code before the cast, so any other track is answered
 * without one, and the const form goes through the same test.
 */
#include "sound/KelScoreTrackQuery.h"

#include "core/KelTrack.h"

KelScoreTrackQuery* KelFindScoreTrackQuery(KelTrack* track)
{
    return track && track->GetTypeCode() == kKelTrackTypeScore ? dynamic_cast<KelScoreTrackQuery*>(track)
                                                               : nullptr;
}

const KelScoreTrackQuery* KelFindScoreTrackQuery(const KelTrack* track)
{
    return KelFindScoreTrackQuery(const_cast<KelTrack*>(track));
}
