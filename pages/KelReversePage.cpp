/*
 * Carries a display object's colour blink between the event and the effect page's m_values and
 * m_designation, which this class indexes by its Field enum. Loading reduces the designation to 0
 * or 1 and caps the two times, and applying writes them back. While the blink is on, showing the
 * tab switches the two linked effects off.
 */
#include "pages/KelReversePage.h"

#include "graphics/KelDisplayObject.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr std::uint32_t kReverseText = kKelPageReverse * 1000;

} // namespace

KelEffectForm KelMakeReverseForm(std::uint32_t textBase, bool threeState)
{
    using K = KelEffectRow::Kind;
    // The rows stand in the order of KelReversePage::Field: normal time, wiped time, count. Change
    // one together with the other.
    return KelEffectForm(textBase + 1,
                         {{textBase + 2,
                           {{K::Time, textBase + 3, 380, 382, 100},
                            {K::Time, textBase + 4, 478, 385, 100},
                            {K::Count, textBase + 5, 386, 387}}}},
                         threeState);
}

KelReversePage::KelReversePage()
    : KelEffectPage(kKelPageReverse, kReverseText, KelMakeReverseForm(kReverseText, false))
{
}

// Either pointer stays null when the sheet lacks that tab; OnSwitchedOn skips it then.
void KelReversePage::SetLinkedPages(const KelSheetPages& pages)
{
    m_changeColor = pages.FindAs<KelEffectPage>(kKelPageChangeColor);
    m_wipeSequence = pages.FindAs<KelEffectPage>(kKelPageWipeSequence);
}

void KelReversePage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* /*block*/)
{
    StoreTrack(track);
    const KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    const std::uint32_t unit = GetTimeBase();
    // The count is kept as stored: only the edit's range caps it, once the tab has been shown and left.
    m_values[kCount] = object->GetColorBlinkCount();
    m_values[kNormalTime] = KelCapEffectTime(object->GetColorBlinkNormalTime(), unit);
    m_values[kWipedTime] = KelCapEffectTime(object->GetColorBlinkWipedTime(), unit);
    // A stored value other than 1 counts as off, so a 2 would be written back as 0.
    m_designation = object->GetColorBlinkDesignation() == 1 ? 1 : 0;
}

void KelReversePage::ApplyToEvent(KelEvent& event)
{
    KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    object->SetColorBlinkCount(m_values[kCount]);
    object->SetColorBlinkNormalTime(m_values[kNormalTime]);
    object->SetColorBlinkWipedTime(m_values[kWipedTime]);
    object->SetColorBlinkDesignation(m_designation == 1 ? 1 : 0);
}

bool KelReversePage::OnSetActive()
{
    // An event can be loaded with several of these effects on; showing this tab then decides in
    // favour of the blink.
    if (m_designation == 1) {
        OnSwitchedOn();
    }
    m_form.EnableFields(m_designation == 1);
    return KelEffectPage::OnSetActive();
}

void KelReversePage::OnSwitchedOn()
{
    for (KelEffectPage* partner : {m_changeColor, m_wipeSequence}) {
        if (partner) {
            partner->SwitchEffectOff();
        }
    }
}

void KelReversePage::AddBelowGroups(wxWindow* panel, wxSizer* top)
{
    // The form's labels use + 1 to + 5, so the note below the groups is + 6.
    top->Add(new wxStaticText(panel, wxID_ANY, KelPageText(kReverseText + 6)), 0, wxLEFT | wxRIGHT | wxBOTTOM,
             8);
}
