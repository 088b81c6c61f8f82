/*
 * Edits one event's move record, held in two parts while the tab is open: the step in m_shownStep,
 * read from its field when the tab is left, and the rows in the step list. OnOK copies the rows
 * back into m_sequence, and ApplyToEvent adds the step and writes the record, so edited rows reach
 * the event only if OnOK ran first.
 */
#include "pages/KelMovePage.h"

#include "app/base/KelMessageBox.h"
#include "app/controls/KelNumEdit.h"
#include "graphics/KelDisplayObject.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"

#include <wx/sizer.h>

namespace {

constexpr std::uint32_t kMoveText = kKelPageMove * 1000;
constexpr int kMoveWidths[] = {90, 40, 90, 40, 60};
constexpr std::uint32_t kMsgMoveTabFull = 25029;

} // namespace

bool KelLeaveMoveTab(KelMoveStepList& list)
{
    list.GetStepField().Normalize();
    if (list.GetRowCount() > kKelMostMoveEntries) {
        KelMessageBox::ShowId(kMsgMoveTabFull, KelMsgIcon::Error);
        return false;
    }
    return true;
}

KelMovePage::KelMovePage() : KelEventPage(kKelPageMove, kMoveText) {}

void KelMovePage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* /*block*/)
{
    StoreTrack(track);
    if (const auto* object = dynamic_cast<const KelDisplayObject*>(&event)) {
        object->GetMoveRecord(m_sequence);
    }
    m_shownStep = m_sequence.step;
}

void KelMovePage::ApplyToEvent(KelEvent& event)
{
    auto* object = dynamic_cast<KelDisplayObject*>(&event);
    // An event that is no display object has no move record to write.
    if (!object) {
        return;
    }
    m_sequence.step = m_shownStep;
    object->SetMoveRecord(m_sequence);
}

void KelMovePage::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_list.Create(panel, top, kMoveText, kMoveWidths);
    panel->SetSizerAndFit(top);
}

bool KelMovePage::OnInitDialog()
{
    // The field gets its unit and range before TransferDataToWindow puts the value in, and the
    // rows come before UpdateButtons, which decides from their number.
    m_list.SetUpStepField(GetTimeBase(), false);
    m_list.ShowRows(m_sequence.entries);
    m_list.UpdateButtons();
    m_list.RegisterClipboard();
    return TransferDataToWindow();
}

bool KelMovePage::OnKillActive()
{
    return KelLeaveMoveTab(m_list) && TransferDataFromWindow();
}

bool KelMovePage::TransferDataToWindow()
{
    m_list.GetStepField().SetValue(m_shownStep);
    return true;
}

bool KelMovePage::TransferDataFromWindow()
{
    KelTimeField& field = m_list.GetStepField();
    std::uint32_t step = 0;
    if (!field.Read(step)) {
        KelShowNumberMessage(field.GetEdit(), field.GetMaximum());
        return false;
    }
    m_shownStep = step;
    return true;
}

void KelMovePage::OnOK()
{
    // A tab never shown has no rows: the sequence stays as loaded.
    if (IsCreated()) {
        // The rows are taken before the list is emptied, because ShowRows({}) clears the list's
        // own steps along with the display.
        m_sequence.entries = m_list.GetRows();
        m_list.ShowRows({});
    }
}

void KelMovePage::OnCancel()
{
    if (IsCreated()) {
        m_list.ShowRows({});
    }
}
