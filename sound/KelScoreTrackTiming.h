#pragma once
// What score events read of the score track that holds them: its start delay, before which no event
// may be moved. The score track implements it beside the track base; KelFindScoreTrackTiming answers it
// for a track of the score type, null for any other track or none.

#include <cstdint>

class KelTrack;

class KelScoreTrackTiming {
public:
    virtual ~KelScoreTrackTiming() = default;
    virtual std::int32_t GetStartDelay() const = 0;
};

const KelScoreTrackTiming* KelFindScoreTrackTiming(const KelTrack* track);
