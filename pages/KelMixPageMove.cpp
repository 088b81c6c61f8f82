/*
 * Edits the move step and move sequence of several display objects as one. Loading compares the
 * events and sets a state of 0, 1 or 2; the page then works on its own copy of the steps, which
 * list edits replace, and applying writes step and sequence into each object's record. The check
 * box, the state and the list have to agree, so changes run through OnSequenceCheck or
 * UpdateButtons.
 */
#include "pages/KelMixPageMove.h"

#include "graphics/KelDisplayObject.h"
#include "graphics/KelEvent.h"
#include "pages/KelMovePage.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

constexpr std::uint32_t kMixMoveText = 2037000;
constexpr int kMixMoveWidths[] = {80, 40, 80, 40, 1024};

std::vector<KelMoveEntry> StepsOf(const KelDisplayObject& object)
{
    KelMoveRecord record;
    object.GetMoveRecord(record);
    return record.entries;
}

} // namespace

KelMixPageMove::KelMixPageMove()
    : KelPropertyPage(KelMixPageDialogId(KelMixPageId::Move), KelPageText(kMixMoveText))
{
}

void KelMixPageMove::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track)
{
    KelMixPage::LoadFromEvents(events, root, track);
    const std::vector<KelDisplayObject*> objects = DisplayObjectsOfKind(kKelKindsEffects);
    m_step = KelAgreeOn<std::uint32_t>(objects, [](const KelDisplayObject& o) { return o.GetMoveStep(); });
    m_representativeSteps.clear();
    m_state = 0;
    if (!objects.empty()) {
        m_representativeSteps = StepsOf(*objects.front());
        m_state = m_representativeSteps.empty() ? 0 : 1;
        // One event that differs is enough for state 2: steps {A, B} and {A} give 2, while {A, B}
        // twice gives 1. If no event has steps, the state stays 0.
        for (const KelDisplayObject* object : objects) {
            if (StepsOf(*object) != m_representativeSteps) {
                m_state = 2;
                break;
            }
        }
    }
    // Under state 2 these are still the first event's steps, so turning the box on offers them for
    // every event.
    m_steps = m_representativeSteps;
}

void KelMixPageMove::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    for (KelEvent* event : events) {
        auto* object = (event->GetKind() & kKelKindsEffects) != 0 ? dynamic_cast<KelDisplayObject*>(event)
                                                                  : nullptr;
        if (!object) {
            continue;
        }
        KelMoveRecord record;
        // The whole record is read first and written back, so an undecided step or state 2 keeps
        // what the event had.
        object->GetMoveRecord(record);
        if (m_step.decided) {
            record.step = m_step.value;
        }
        if (m_state == 0) {
            record.entries.clear();
        } else if (m_state == 1) {
            record.entries = m_steps;
        }
        object->SetMoveRecord(record);
    }
}

void KelMixPageMove::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = KelMakePageGroup(panel, kMixMoveText + 8);
    m_check = KelMakePageCheck(group->GetStaticBox(), KelMovePageIds::kSequenceCheck, kMixMoveText + 2, true);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    m_list.Create(group->GetStaticBox(), inner, kMixMoveText, kMixMoveWidths, m_check);
    // The box labels the list: it stands between the step field and the list.
    inner->Insert(1, m_check, 0, wxLEFT | wxRIGHT, 8);
    group->Add(inner, 1, wxEXPAND);
    top->Add(group, 1, wxEXPAND | wxALL, 8);
    panel->SetSizerAndFit(top);
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSequenceCheck(); });
    m_list.SetOnChanged([this](KelMoveStepList::Change change) {
        // The rows are taken over before OnSequenceCheck, which shows m_steps again and would
        // otherwise bring back the rows from before the edit.
        m_steps = m_list.GetRows();
        if (change == KelMoveStepList::Change::Content) {
            OnSequenceCheck();
        } else {
            UpdateButtons();
        }
    });
}

bool KelMixPageMove::OnInitDialog()
{
    if (!m_list.RegisterClipboard()) {
        return false;
    }
    m_list.SetUpStepField(GetTimeBase(), true);
    m_steps = m_representativeSteps;
    m_list.ShowRows(m_steps);
    TransferDataToWindow();
    // Follows the transfer, as it reads the controls back into m_step and m_state.
    OnSequenceCheck();
    return true;
}

bool KelMixPageMove::OnKillActive()
{
    return KelLeaveMoveTab(m_list) && TransferDataFromWindow();
}

bool KelMixPageMove::TransferDataToWindow()
{
    KelShowMixValue(m_list.GetStepField(), m_step);
    KelSetCheckState(m_check, m_state);
    return true;
}

bool KelMixPageMove::TransferDataFromWindow()
{
    // A copy takes the reading, so refused input leaves both m_step and m_state as they were.
    KelMixValue<std::uint32_t> step = m_step;
    if (!KelReadMixValue(m_list.GetStepField(), step, false)) {
        return false;
    }
    m_step = step;
    m_state = KelGetCheckState(m_check);
    return true;
}

void KelMixPageMove::ReadControlsQuietly()
{
    KelReadMixValue(m_list.GetStepField(), m_step, true);
    m_state = KelGetCheckState(m_check);
}

void KelMixPageMove::OnSequenceCheck()
{
    ReadControlsQuietly();
    UpdateButtons();
    // Rows emptied by an earlier "off" come back from m_steps; the buttons are then updated again
    // for the rows now shown.
    if (m_state != 0) {
        m_list.ShowRows(m_steps);
        UpdateButtons();
    }
}

void KelMixPageMove::UpdateButtons()
{
    ReadControlsQuietly();
    if (m_state == 0) {
        // The rows go; the page's steps stay for a later "on".
        m_list.ShowRows({});
    }
    // Only state 1 opens the gate; state 2 keeps its rows on view with the gate shut.
    m_list.SetGate(m_state == 1);
    m_list.UpdateButtons();
}
