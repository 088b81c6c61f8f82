#pragma once
// The chart's side of its document for the deferred refresh after an edit: the data accessor's
// look-ups and the score track processor's rebuilds over the current document's data root, and the
// main window's panes.

#include "app/document/KelChartDocument.h"

class KelDataRoot;
class wxWindow;

class KelChartDocumentLink : public KelChartDocument {
public:
    // The window the frame is looked for from (the chart's pane).
    explicit KelChartDocumentLink(wxWindow* pane) : m_pane(pane) {}
    void SetDataRoot(KelDataRoot* root) { m_root = root; }

    KelScoreTrack* GetScoreTrackForNewXvEvent() override;
    KelScoreTrack* GetScoreTrackForNewAudioEvent() override;
    bool HasTrack(std::uint32_t typeCode) override;
    bool RefreshXvPart(KelScoreTrack& track) override;
    bool RebuildAudioPart(KelScoreTrack& track) override;
    // The selected items follow what the parts' rebuilds changed.
    void RefreshChartRows(KelScoreTrack& track) override;
    void LoadMixerSettings() override;
    void UpdateTrackViewMode() override;
    void RefreshFramePanes() override;

private:
    wxWindow* m_pane;
    KelDataRoot* m_root = nullptr;
};
