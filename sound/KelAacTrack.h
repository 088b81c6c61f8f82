#pragma once
// The master audio track (type 0x100000): the time-line presence of the document's AAC data. It holds
// nothing of its own and is never written; the data root makes it again from the AAC data list whenever
// that is read, imported or changed. Its one row shows the data's play length; its track number is
// always 0.

#include "sound/KelChartTrack.h"

class KelAacTrack : public KelLaneTrack {
public:
    explicit KelAacTrack(KelDataRoot* root);
    // The track part and the play length; no rows.
    KelAacTrack(const KelAacTrack& other);
    ~KelAacTrack() override;

    std::unique_ptr<KelTrack> Clone() const override;
    // Nothing is stored for this track.
    bool Read(KelArchive&) override { return true; }
    void SetTrackNumber(int) override { KelLaneTrack::SetTrackNumber(0); }
    void OnDataChanged() override { RebuildItems(); }

    // One fresh row, and the play length of the data in the list's slot (0 without data). Answers 0.
    int RebuildItems();
    std::uint32_t GetPlayLength() const { return m_playLength; }

protected:
    // " Master Audio Track: " and the data's name.
    std::string GetHeaderLabel(const KelTrackChartLane& row) const override;

private:
    std::uint32_t m_playLength = 0;
};
