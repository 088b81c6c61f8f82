/*
 * Edits the time and colour that several selected backdrop colour entries share. BindSelection
 * compares the entries and fills the members, the transfer methods move those members to and from
 * the controls, and ApplyToItems writes back what is decided or checked. An empty time field and
 * an unchecked colour box both mean that the entries keep their own values.
 */
#include "pages/KelMixPageBackdropColor.h"

#include "app/controls/KelNumEdit.h"
#include "core/KelAccessGuard.h"
#include "graphics/KelBackdropColorEvent.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageText.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

constexpr int kMixBackdropDialog = 2054;
// Texts are numbered from the dialog: 2054 * 1000 = 2054000 is the caption, and 2054001 to 2054003
// are the group and its two rows.
constexpr std::uint32_t kMixBackdropText = kMixBackdropDialog * 1000;
constexpr int kColorCheck = 3553;
constexpr std::uint32_t kBackdropKind = 2;

} // namespace

KelMixPageBackdropColor::KelMixPageBackdropColor()
    : KelPropertyPage(kMixBackdropDialog, KelPageText(kMixBackdropText))
{
}

void KelMixPageBackdropColor::BindSelection(const std::vector<KelTrackItem*>& items, KelDataRoot* root,
                                            KelTrack* track)
{
    KelMixPage::BindSelection(items, root, track);
    m_colorCheck = true;
    m_timeDecided = true;
    // This entry is the reference for the comparison below. Comparing each entry with it alone is
    // enough: times 10, 10 and 20 leave the time undecided because the third differs.
    const auto* first = dynamic_cast<const KelBackdropColorEvent*>(FindItemOfKind(kBackdropKind));
    if (!first) {
        return;
    }
    for (const KelTrackItem* item : items) {
        const auto* entry = dynamic_cast<const KelBackdropColorEvent*>(item);
        if (!entry) {
            continue;
        }
        if (entry->GetColor() != first->GetColor()) {
            m_colorCheck = false;
        }
        if (entry->GetTime() != first->GetTime()) {
            m_timeDecided = false;
        }
    }
    // The swatch takes the first entry's colour even when the colours differ; the cleared check
    // box is what keeps it from being written.
    m_color.SetColor(first->GetColor().GetValue());
    if (m_timeDecided) {
        m_time = first->GetTime();
    }
}

void KelMixPageBackdropColor::ApplyToItems(const std::vector<KelTrackItem*>& items)
{
    for (KelTrackItem* item : items) {
        auto* entry = dynamic_cast<KelBackdropColorEvent*>(item);
        if (!entry) {
            continue;
        }
        // The guard has to cover both setters, with this page as the source of the change.
        KelAccessGuard guard(entry, this);
        if (m_colorCheck) {
            entry->SetColor(m_color.GetKelColor());
        }
        if (m_timeDecided) {
            entry->MoveTo(m_time, false);
        }
    }
}

void KelMixPageBackdropColor::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = KelMakePageGroup(panel, kMixBackdropText + 1);
    wxWindow* box = group->GetStaticBox();
    wxFlexGridSizer* grid = KelMakeFieldGrid();
    m_timeField.Create(box, 305, 310);
    KelAddFieldRow(box, grid, kMixBackdropText + 2, m_timeField.MakeSizer());
    m_check = KelMakePageCheck(box, kColorCheck, kMixBackdropText + 3);
    m_color.Create(box, 3554, 3555);
    grid->Add(m_check, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_color.MakeSizer(), 0, wxALIGN_CENTER_VERTICAL);
    group->Add(grid, 0, wxALL | wxEXPAND, 8);
    top->Add(group, 0, wxALL | wxEXPAND, 8);
    panel->SetSizerAndFit(top);
    m_check->Bind(wxEVT_CHECKBOX, &KelMixPageBackdropColor::OnColorCheck, this);
}

bool KelMixPageBackdropColor::OnInitDialog()
{
    // The upper bound for the time depends on where the track's contents start, expressed in the
    // page's time base.
    const std::uint32_t bound = KelTimeBoundFrom(KelContentsStartTicks(GetTrack()), GetTimeBase());
    m_timeField.SetUnit(GetTimeBase());
    m_timeField.SetRange(0, bound);
    m_timeField.SetTextLimitFor(bound);
    // Empty has to be accepted, because it is how an undecided time is shown and read back.
    m_timeField.SetAllowEmpty(true);
    TransferDataToWindow();
    m_color.EnableButton(m_colorCheck);
    return true;
}

bool KelMixPageBackdropColor::OnKillActive()
{
    // Normalizing comes first so that the transfer reads the adjusted text.
    m_timeField.Normalize();
    return TransferDataFromWindow();
}

bool KelMixPageBackdropColor::TransferDataToWindow()
{
    if (m_timeDecided) {
        m_timeField.SetValue(m_time);
    } else {
        m_timeField.Clear();
    }
    m_check->SetValue(m_colorCheck);
    return true;
}

bool KelMixPageBackdropColor::TransferDataFromWindow()
{
    std::uint32_t time = 0;
    if (m_timeField.IsEmpty()) {
        m_timeDecided = false;
        m_time = 0;
    } else if (m_timeField.Read(time)) {
        m_timeDecided = true;
        m_time = time;
    } else {
        // Returning here leaves the time and the colour choice as they were and reports the
        // failure to the caller.
        KelShowNumberMessage(m_timeField.GetEdit(), m_timeField.GetMaximum());
        return false;
    }
    m_colorCheck = m_check->GetValue();
    return true;
}

void KelMixPageBackdropColor::OnColorCheck(wxCommandEvent& /*event*/)
{
    // The button follows m_colorCheck, which this transfer takes from the box.
    TransferDataFromWindow();
    m_color.EnableButton(m_colorCheck);
}
