/*
 * Carries an effect page for several events at once: loading reduces the events to one designation
 * and one value per field, each possibly undecided, and the form shows and edits them. The members
 * hold the state as last exchanged, so they are refreshed from the controls on a check click and
 * on leaving the page. Derived pages supply the reading of events and hook into the limit and the
 * switching on.
 */
#include "pages/KelMixEffectPage.h"

#include "graphics/KelDisplayObject.h"
#include "graphics/KelEvent.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageText.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include <algorithm>

KelMixEffectPage::KelMixEffectPage(int dialogId, std::uint32_t captionId, KelEffectForm form,
                                   std::uint32_t kinds)
    : KelPropertyPage(dialogId, KelPageText(captionId)), m_form(std::move(form)), m_kinds(kinds),
      m_values(m_form.GetFieldCount()), m_longest(m_form.GetFieldCount(), 0)
{
}

// The limit may arrive before the controls exist; it is then only stored, and OnInitDialog hands
// it to the form. OnLimitChanged runs last so that overrides see the new limit.
void KelMixEffectPage::SetLifetimeLimit(std::uint32_t lifetime)
{
    const std::uint32_t timeBase = GetTrack() ? KelTimeBaseOf(GetTrack()) : GetTimeBase();
    m_limit = AdjustLimit(KelLifetimeLimitFor(lifetime, timeBase));
    if (IsCreated()) {
        m_form.SetLimit(m_limit);
    }
    OnLimitChanged();
}

std::uint32_t KelMixEffectPage::GetLongestEffectTime() const
{
    std::uint32_t longest = 0;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (!m_form.IsTimeField(i)) {
            continue;
        }
        // With the designation at 2, even a decided field gives way to the longest time found at
        // load. Designation 0 is not filtered out: a decided value still counts.
        const bool own = m_designation != 2 && m_values[i].decided;
        longest = std::max(longest, own ? m_values[i].value : m_longest[i]);
    }
    return longest;
}

void KelMixEffectPage::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root,
                                      KelTrack* track)
{
    KelMixPage::LoadFromEvents(events, root, track);
    const std::vector<KelDisplayObject*> objects = DisplayObjectsOfKind(m_kinds);
    const auto designation = [this](const KelDisplayObject& o) { return ReadDesignation(o); };
    m_designation = KelAgreeOnDesignation(objects, designation);
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const auto field = [this, i](const KelDisplayObject& o) { return ReadField(o, i); };
        m_values[i] = KelAgreeOn<std::uint32_t>(objects, field);
        // Taken from the events at load, and not updated by this class when fields are edited.
        m_longest[i] = m_form.IsTimeField(i) ? KelLongestWhereOn(objects, field, designation) : 0;
    }
}

void KelMixEffectPage::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_form.Create(panel, top, [this](wxWindow* parent, wxFlexGridSizer* grid, const KelEffectRow& row) {
        AddOtherRow(parent, grid, row);
    });
    AddBelowGroups(panel, top);
    panel->SetSizerAndFit(top);
    // The check box exists only once the form has been created, so the binding comes after it.
    m_form.GetCheck()->Bind(wxEVT_CHECKBOX, &KelMixEffectPage::OnCheckClicked, this);
}

bool KelMixEffectPage::OnInitDialog()
{
    m_form.SetUp(GetTimeBase(), m_limit, true);
    // The values must be shown before OnCheck, which reads the controls back and would otherwise
    // replace the loaded values.
    TransferDataToWindow();
    OnCheck();
    return true;
}

bool KelMixEffectPage::OnKillActive()
{
    m_form.NormalizeAll();
    return TransferDataFromWindow();
}

bool KelMixEffectPage::TransferDataToWindow()
{
    KelSetCheckState(m_form.GetCheck(), m_designation);
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        KelShowMixValue(m_form.GetField(i), m_values[i]);
    }
    return true;
}

bool KelMixEffectPage::TransferDataFromWindow()
{
    // Reads into a copy, so that a failure leaves the members untouched: if the second field
    // fails, the first field's new value is dropped too.
    std::vector<KelMixValue<std::uint32_t>> read = m_values;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!KelReadMixValue(m_form.GetField(i), read[i], false)) {
            return false;
        }
    }
    m_designation = KelGetCheckState(m_form.GetCheck());
    m_values = read;
    return true;
}

void KelMixEffectPage::ReadControlsQuietly()
{
    m_designation = KelGetCheckState(m_form.GetCheck());
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        KelReadMixValue(m_form.GetField(i), m_values[i], true);
    }
}

void KelMixEffectPage::OnCheck()
{
    // Reads first because the branch below depends on the new check state.
    ReadControlsQuietly();
    const bool on = m_designation == 1;
    m_form.EnableFields(on);
    EnableOthers(on);
    if (on) {
        OnSwitchedOn();
        // Clamps after OnSwitchedOn, so times that an override fills in are also held to the
        // limit; the second read then brings the changed fields into the members.
        m_form.ClampToLimit(m_limit);
        ReadControlsQuietly();
    }
}

void KelMixEffectPage::OnCheckClicked(wxCommandEvent& /*event*/)
{
    OnCheck();
}

// Filters the list passed in, not the events loaded earlier, and keeps its order. Entries must not
// be null; the returned pointers own nothing.
std::vector<KelDisplayObject*> KelMixEffectPage::ObjectsToWrite(const std::vector<KelEvent*>& events) const
{
    std::vector<KelDisplayObject*> objects;
    for (KelEvent* event : events) {
        if ((event->GetKind() & m_kinds) != 0) {
            if (auto* object = dynamic_cast<KelDisplayObject*>(event)) {
                objects.push_back(object);
            }
        }
    }
    return objects;
}
