#pragma once
// What the sound model reads of a score track without linking its folder (sound/score links sound, not
// the other way): its header values for the data accessor's queries and the chart rows' items, and
// whether it holds content for the build. The score track implements it; KelFindScoreTrackQuery answers
// it for a track of the score type, null for any other.

#include <cstdint>

class KelTrack;

class KelScoreTrackQuery {
public:
    virtual ~KelScoreTrackQuery() = default;

    virtual std::int32_t GetFormatType() const = 0;
    virtual std::int32_t GetSequenceType() const = 0;
    // Milliseconds per tick; -1 for an unknown code.
    virtual std::int32_t GetDurationTimeBase() const = 0;
    virtual std::int32_t GetGateTimeBase() const = 0;
    // The report form of the chunk rebuild: whether the track has content to build.
    virtual bool ReportsContent() = 0;
};

KelScoreTrackQuery* KelFindScoreTrackQuery(KelTrack* track);
const KelScoreTrackQuery* KelFindScoreTrackQuery(const KelTrack* track);
