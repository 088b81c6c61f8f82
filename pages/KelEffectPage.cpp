/*
 * Carries an effect's on/off state and numbers between the values a derived page loads from its
 * event and the controls of the form. Opening the dialog sets up the fields, shows the values and
 * then applies the check box; leaving the tab normalizes the fields and reads them back. Derived
 * pages can add rows of their own and react to switching on.
 */
#include "pages/KelEffectPage.h"

#include "app/controls/KelNumEdit.h"
#include "graphics/KelDisplayObject.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageText.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

// m_values takes its size from m_form, not from the moved-from parameter, so m_form must be
// declared before it in the class.
KelEffectPage::KelEffectPage(int dialogId, std::uint32_t captionId, KelEffectForm form)
    : KelEventPage(dialogId, captionId), m_form(std::move(form)), m_values(m_form.GetFieldCount(), 0)
{
}

void KelEffectPage::SetLifetimeLimit(std::uint32_t lifetime)
{
    const std::uint32_t timeBase = GetTrack() ? KelTimeBaseOf(GetTrack()) : GetTimeBase();
    // The limit is kept even before the controls exist; OnInitDialog then hands it to the form.
    m_limit = AdjustLimit(KelLifetimeLimitFor(lifetime, timeBase));
    if (IsCreated()) {
        m_form.SetLimit(m_limit);
    }
    OnLimitChanged();
}

std::vector<std::uint32_t> KelEffectPage::GetEffectTimes() const
{
    std::vector<std::uint32_t> times;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (m_form.IsTimeField(i)) {
            times.push_back(m_values[i]);
        }
    }
    return times;
}

void KelEffectPage::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_form.Create(panel, top, [this](wxWindow* parent, wxFlexGridSizer* grid, const KelEffectRow& row) {
        AddOtherRow(parent, grid, row);
    });
    AddBelowGroups(panel, top);
    panel->SetSizerAndFit(top);
    m_form.GetCheck()->Bind(wxEVT_CHECKBOX, &KelEffectPage::OnCheckClicked, this);
}

bool KelEffectPage::OnInitDialog()
{
    m_form.SetUp(GetTimeBase(), m_limit, false);
    TransferDataToWindow();
    OnCheck();
    return true;
}

bool KelEffectPage::OnKillActive()
{
    m_form.NormalizeAll();
    return TransferDataFromWindow();
}

bool KelEffectPage::TransferDataToWindow()
{
    KelSetCheckState(m_form.GetCheck(), m_designation);
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        m_form.GetField(i).SetValue(m_values[i]);
    }
    return true;
}

bool KelEffectPage::TransferDataFromWindow()
{
    // The fields are read into a copy, so one that cannot be read leaves the designation and the
    // stored values as they were.
    std::vector<std::uint32_t> read(m_values.size(), 0);
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        KelTimeField& field = m_form.GetField(i);
        if (!field.Read(read[i])) {
            KelShowNumberMessage(field.GetEdit(), field.GetMaximum());
            return false;
        }
    }
    m_designation = KelGetCheckState(m_form.GetCheck());
    m_values = read;
    return true;
}

// State 1 alone counts as on; a third state disables the fields just as 0 does. The clamp changes
// the text in the fields, while m_values keeps its old numbers until the next
// TransferDataFromWindow.
void KelEffectPage::OnCheck()
{
    const bool on = KelGetCheckState(m_form.GetCheck()) == 1;
    m_form.EnableFields(on);
    EnableOthers(on);
    if (on) {
        OnSwitchedOn();
        m_form.ClampToLimit(m_limit);
    }
}

void KelEffectPage::OnCheckClicked(wxCommandEvent& /*event*/)
{
    OnCheck();
}

// Gives null for an event that is not a display object, so callers must test the result before
// using it.
KelDisplayObject* KelEffectPage::AsDisplayObject(KelEvent& event)
{
    return dynamic_cast<KelDisplayObject*>(&event);
}
