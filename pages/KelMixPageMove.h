#pragma once
// The Move tab of the "Multiple Events" sheet, over the selected text, bitmap, image, rectangle and text
// block events: the move step, decided when they share it, and the move sequence behind the three-state
// box 3507: off removes every step, on gives each event the list's steps, undecided keeps each event's.
// The list shows the page's own steps; the events change only when the page applies.

#include "app/base/KelPropertyPage.h"
#include "graphics/KelEffectRecords.h"
#include "pages/KelMixPage.h"
#include "pages/KelMixValues.h"
#include "pages/KelMoveStepList.h"

class wxCheckBox;

class KelMixPageMove : public KelPropertyPage, public KelMixPage {
public:
    KelMixPageMove();

    void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;

    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // 0 off, 1 on, 2 undecided, as last read from the box.
    int GetSequenceState() const { return m_state; }
    const KelMixValue<std::uint32_t>& GetMoveStep() const { return m_step; }
    const std::vector<KelMoveEntry>& GetSteps() const { return m_steps; }
    KelMoveStepList& GetStepList() { return m_list; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    void OnSequenceCheck();
    void UpdateButtons();
    void ReadControlsQuietly();

    KelMixValue<std::uint32_t> m_step;
    int m_state = 0;
    std::vector<KelMoveEntry> m_representativeSteps;
    std::vector<KelMoveEntry> m_steps;
    KelMoveStepList m_list;
    wxCheckBox* m_check = nullptr;
};
