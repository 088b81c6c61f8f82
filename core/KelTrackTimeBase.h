#pragma once
// A track's milliseconds per tick: the time-base code of the header that its chunk id names (score,
// audio, graphics or master), converted through the time-base table. A track of any other chunk id has
// 1 ms; a code missing from the table gives -1.

class KelTrack;

class KelTrackTimeBase {
public:
    explicit KelTrackTimeBase(const KelTrack& track) : m_track(track) {}
    int GetTimeBase() const;

private:
    const KelTrack& m_track;
};
