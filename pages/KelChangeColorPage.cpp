/*
 * Holds the wipe time and the three colours an event has after its wipe, and keeps them in step
 * with the other tabs of the sheet. Loading fills the colour fields and the base's values;
 * applying writes both back to the event. SetLinkedPages supplies the partners: text and backdrop
 * colours chosen here go to the Wipe Sequence tab, and switching the wipe on switches the wipe
 * sequence and the colour blink off.
 */
#include "pages/KelChangeColorPage.h"

#include "app/colorctl/KelColorControls.h"
#include "graphics/KelDisplayObject.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr std::uint32_t kChangeColorText = kKelPageChangeColor * 1000;
constexpr int kTextColorRow = 1123;
constexpr int kBackdropColorRow = 1072;
constexpr int kEdgeColorRow = 1074;

} // namespace

// The wipe time is the one numeric row, so it is field 0 (kWipeTime), and without a given minimum
// it may go down to 0.
KelEffectForm KelMakeChangeColorForm(std::uint32_t textBase, const int (&colorRows)[3], bool threeState)
{
    using K = KelEffectRow::Kind;
    return KelEffectForm(textBase + 1,
                         {{textBase + 2,
                           {{K::Time, textBase + 3, 311, 314},
                            {K::Other, textBase + 4, colorRows[0]},
                            {K::Other, textBase + 5, colorRows[1]},
                            {K::Other, textBase + 6, colorRows[2]}}}},
                         threeState);
}

KelChangeColorPage::KelChangeColorPage()
    : KelEffectPage(
          kKelPageChangeColor, kChangeColorText,
          KelMakeChangeColorForm(kChangeColorText, {kTextColorRow, kBackdropColorRow, kEdgeColorRow}, false))
{
}

void KelChangeColorPage::SetLinkedPages(const KelSheetPages& pages)
{
    m_wipeSequence = pages.FindAs<KelEffectPage>(kKelPageWipeSequence);
    m_reverse = pages.FindAs<KelEffectPage>(kKelPageReverse);
    // The cast gives null for a missing page as well as for one that does not share these colours,
    // so the callbacks test it. They hold a plain pointer, which requires the partner to live as
    // long as colours can be chosen here.
    auto* partner = dynamic_cast<KelAfterWipeColorsPartner*>(m_wipeSequence);
    m_textAfter.SetOnChosen([partner](KelColorRef c) {
        if (partner) {
            partner->SetTextColorAfterWipe(c);
        }
    });
    m_backdropAfter.SetOnChosen([partner](KelColorRef c) {
        if (partner) {
            partner->SetBackdropColorAfterWipe(c);
        }
    });
}

void KelChangeColorPage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* /*block*/)
{
    StoreTrack(track);
    const KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    m_textAfter.SetColor(object->GetTextColorAfterWipe().GetValue());
    m_edgeAfter.SetColor(object->GetThirdColorAfterWipe().GetValue());
    m_backdropAfter.SetColor(object->GetBackdropColorAfterWipe().GetValue());
    m_values[kWipeTime] = KelCapEffectTime(object->GetWipeTime(), GetTimeBase());
    m_designation = object->GetWipeDesignation() == 1 ? 1 : 0;
}

void KelChangeColorPage::ApplyToEvent(KelEvent& event)
{
    KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    object->SetTextColorAfterWipe(m_textAfter.GetKelColor());
    object->SetThirdColorAfterWipe(m_edgeAfter.GetKelColor());
    object->SetBackdropColorAfterWipe(m_backdropAfter.GetKelColor());
    object->SetWipeTime(m_values[kWipeTime]);
    object->SetWipeDesignation(m_designation == 1 ? 1 : 0);
}

void KelChangeColorPage::SetAfterWipeColors(KelColorRef text, KelColorRef backdrop, KelColorRef edge)
{
    m_textAfter.SetColor(text);
    m_backdropAfter.SetColor(backdrop);
    m_edgeAfter.SetColor(edge);
}

void KelChangeColorPage::AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row)
{
    // An id other than the two named ones falls through to the edge field, so a further row of
    // this kind would need its own case here and for the button.
    KelColorField* field = row.editId == kTextColorRow       ? &m_textAfter
                           : row.editId == kBackdropColorRow ? &m_backdropAfter
                                                             : &m_edgeAfter;
    const int button = row.editId == kTextColorRow ? 1114 : row.editId == kBackdropColorRow ? 1073 : 1075;
    field->Create(panel, row.editId, button);
    KelAddFieldRow(panel, grid, row.labelId, field->MakeSizer());
}

bool KelChangeColorPage::OnInitDialog()
{
    KelEffectPage::OnInitDialog();
    // The backdrop button is enabled whatever the check box says.
    m_backdropAfter.EnableButton(true);
    // The edge colour after wipe is shown, never chosen here.
    m_edgeAfter.Enable(false);
    return true;
}

// Repeats the exclusion whenever the tab is shown, going by the stored designation: at 1 the
// partners are switched off and the time field is enabled, at 0 it is disabled.
bool KelChangeColorPage::OnSetActive()
{
    if (m_designation == 1) {
        OnSwitchedOn();
    }
    m_form.EnableFields(m_designation == 1);
    return KelEffectPage::OnSetActive();
}

// Also reached through the base's OnCheck while the dialog is being set up, so opening the tab of
// an event with a wipe already switches the partners off. Either may be absent from the sheet.
void KelChangeColorPage::OnSwitchedOn()
{
    for (KelEffectPage* partner : {m_wipeSequence, m_reverse}) {
        if (partner) {
            partner->SwitchEffectOff();
        }
    }
}
