#pragma once
// What the sound model reads of a score track without linking its folder (sound/score links sound, not
// the other way): its header values for the data accessor's queries and the chart rows' items, and
// whether it holds content for the build. The score track implements it; KelFindScoreTrackQuery answers
// it for a track of the score type, null for any other.

#include <cstdint>
#include <span>
#include <vector>

class KelTrack;

// A stretch of the sequence data that plays, as byte offsets into the "Mtsq" body.
struct KelPlayRange {
    bool firstDuration = true; // the duration of its first event counts
    bool toEnd = true;         // it runs to the end of the sequence data: its last event is shown
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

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

    // What the chart rows build their items from.
    // The "Mtsq" body; empty without one.
    virtual std::span<const std::uint8_t> GetSequenceBody() const = 0;
    // The prepared pieces of the body, in play order.
    virtual const std::vector<KelPlayRange>& GetSequencePieces() const = 0;
    virtual std::int32_t GetStartDelay() const = 0;
    // The second and third words of the document's contents chunk (the loop start and end in duration
    // ticks); false when it holds fewer than three words.
    virtual bool FindPlayRangeWords(std::uint32_t& start, std::uint32_t& end) const = 0;
    // Holds data, is numbered 5 to 7 and is not held by an editor.
    virtual bool IsFormat5To7() const = 0;
    // A channel whose audio the content type mixes: its wave notes are no items of their own.
    virtual bool IsMarkedWaveChannel(int channel) const = 0;
    // The length the track plays in ms.
    virtual std::int64_t GetPlayLength() const = 0;
};

KelScoreTrackQuery* KelFindScoreTrackQuery(KelTrack* track);
const KelScoreTrackQuery* KelFindScoreTrackQuery(const KelTrack* track);
