#pragma once
// The Move tab of one event's sheet: the move step and the event's move sequence of up to 20 steps.
// The rows are copies: the sequence takes them on OK, and Cancel leaves it as loaded.

#include "graphics/KelEffectRecords.h"
#include "pages/KelEventPage.h"
#include "pages/KelMoveStepList.h"

class KelMovePage : public KelEventPage {
public:
    KelMovePage();

    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;

    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    void OnOK() override;
    void OnCancel() override;

    const KelMoveRecord& GetSequence() const { return m_sequence; }
    KelMoveStepList& GetStepList() { return m_list; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    KelMoveRecord m_sequence;
    std::uint32_t m_shownStep = 0;
    KelMoveStepList m_list;
};

// The leaving rule of both Move tabs: more than 20 rows (a sequence loaded with more) shows 25029 and
// keeps the tab; otherwise the step field is brought into its range.
bool KelLeaveMoveTab(KelMoveStepList& list);
