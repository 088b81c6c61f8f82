/*
 * Edits the wipe designation, wipe time and after-wipe colours of several display objects as one.
 * Loading fills the colour fields and their decided flags, the transfer methods and OnCheck keep
 * flags and check boxes in step, and applying writes only what is decided. The page also acts on
 * linked pages: it passes chosen colours to the wipe sequence page, and it switches the effects of
 * that page and the reverse page off.
 */
#include "pages/KelMixPageChangeColor.h"

#include "core/KelAccessGuard.h"
#include "graphics/KelDisplayObject.h"
#include "pages/KelChangeColorPage.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

namespace {

constexpr int kMixChangeColorDialog = 2030;
constexpr std::uint32_t kMixChangeColorText = kMixChangeColorDialog * 1000;
constexpr int kTextCheck = 3502;
constexpr int kBackdropCheck = 3503;
constexpr int kEdgeCheck = 3504;

} // namespace

KelMixPageChangeColor::KelMixPageChangeColor()
    : KelMixEffectPage(
          kMixChangeColorDialog, kMixChangeColorText,
          KelMakeChangeColorForm(kMixChangeColorText, {kTextCheck, kBackdropCheck, kEdgeCheck}, true),
          kKelKindsWipe)
{
}

void KelMixPageChangeColor::SetLinkedPages(const KelMixSheetPages& pages)
{
    m_wipeSequence = pages.FindAs<KelMixEffectPage>(KelMixPageId::WipeSeq);
    m_reverse = pages.FindAs<KelMixEffectPage>(KelMixPageId::Reverse);
    // The cast gives null both for a missing page and for one without the partner interface, which
    // is why each callback tests it. The callbacks keep the bare pointer, so the linked page has
    // to live as long as they can fire.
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

std::uint8_t KelMixPageChangeColor::ReadDesignation(const KelDisplayObject& object) const
{
    return static_cast<std::uint8_t>(object.GetWipeDesignation());
}

std::uint32_t KelMixPageChangeColor::ReadField(const KelDisplayObject& object, std::size_t /*field*/) const
{
    return object.GetWipeTime();
}

void KelMixPageChangeColor::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root,
                                           KelTrack* track)
{
    KelMixEffectPage::LoadFromEvents(events, root, track);
    const std::vector<KelDisplayObject*> objects = DisplayObjectsOfKind(m_kinds);
    const KelMixValue<KelColorRef> text = KelAgreeOn<KelColorRef>(
        objects, [](const KelDisplayObject& o) { return o.GetTextColorAfterWipe().GetValue(); });
    m_textAfter.SetColor(text.value);
    // Agreement sets the check box: with text colours 0x0000FF and 0x00FF00 in two events nothing
    // is decided, the box starts clear, and applying leaves both colours alone.
    m_textChecked = text.decided;
    if (!objects.empty()) {
        // The first object speaks for all here, with no agreement sought, because applying never
        // writes this colour.
        m_edgeAfter.SetColor(objects.front()->GetThirdColorAfterWipe().GetValue());
    }
    const std::vector<KelDisplayObject*> withBackdrop = DisplayObjectsOfKind(kKelKindsColorBlink);
    m_backdropAvailable = !withBackdrop.empty();
    if (m_backdropAvailable) {
        const KelMixValue<KelColorRef> backdrop = KelAgreeOn<KelColorRef>(
            withBackdrop, [](const KelDisplayObject& o) { return o.GetBackdropColorAfterWipe().GetValue(); });
        m_backdropAfter.SetColor(backdrop.value);
        m_backdropChecked = backdrop.decided;
    } else {
        // No selected event can take a backdrop colour, so the field shows white and the flag is
        // set while the box stays disabled. The kind test in ApplyToEvents keeps this white out of
        // bitmap text events.
        m_backdropAfter.SetColor(0xFFFFFF);
        m_backdropChecked = true;
    }
}

void KelMixPageChangeColor::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    for (KelDisplayObject* object : ObjectsToWrite(events)) {
        KelAccessGuard guard(object, this);
        if (m_designation == 0) {
            object->SetWipeDesignation(0);
        } else if (m_designation == 1) {
            object->SetWipeDesignation(1);
            if (m_values[kWipeTime].decided) {
                object->SetWipeTime(WithinLimit(m_values[kWipeTime].value));
            }
        }
        // The colours do not depend on the designation: with the wipe off (0) or undecided (2), a
        // checked colour is still written.
        if (m_textChecked) {
            object->SetTextColorAfterWipe(m_textAfter.GetKelColor());
        }
        if (m_backdropChecked && object->GetKind() != kKelEventKindBitmapText) {
            object->SetBackdropColorAfterWipe(m_backdropAfter.GetKelColor());
        }
    }
}

void KelMixPageChangeColor::SetAfterWipeColors(KelColorRef text, KelColorRef backdrop, KelColorRef edge)
{
    if (m_textChecked) {
        m_textAfter.SetColor(text);
    }
    if (m_backdropChecked) {
        m_backdropAfter.SetColor(backdrop);
    }
    m_edgeAfter.SetColor(edge);
}

void KelMixPageChangeColor::AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row)
{
    KelColorField* field = row.editId == kTextCheck       ? &m_textAfter
                           : row.editId == kBackdropCheck ? &m_backdropAfter
                                                          : &m_edgeAfter;
    const int swatch = row.editId == kTextCheck ? 1123 : row.editId == kBackdropCheck ? 1072 : 1074;
    const int button = row.editId == kTextCheck ? 1114 : row.editId == kBackdropCheck ? 1073 : 1075;
    wxCheckBox* check = KelMakePageCheck(panel, row.editId, row.labelId);
    (row.editId == kTextCheck       ? m_textCheck
     : row.editId == kBackdropCheck ? m_backdropCheck
                                    : m_edgeCheck) = check;
    field->Create(panel, swatch, button);
    grid->Add(check, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(field->MakeSizer(), 0, wxALIGN_CENTER_VERTICAL);
    if (row.editId != kEdgeCheck) {
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            ReadColorChecks();
            EnableColorButtons();
        });
    }
}

bool KelMixPageChangeColor::OnInitDialog()
{
    KelMixEffectPage::OnInitDialog();
    // The edge colour after wipe is shown, never decided here.
    m_edgeCheck->Enable(false);
    m_edgeAfter.Enable(false);
    EnableColorButtons();
    return true;
}

bool KelMixPageChangeColor::OnSetActive()
{
    // A partner may have switched the wipe off meanwhile.
    TransferDataToWindow();
    // OnCheck reads the colour boxes back into the members, so it runs after the members have been
    // shown. The other way round, old box states would replace what the members hold.
    OnCheck();
    return true;
}

bool KelMixPageChangeColor::TransferDataToWindow()
{
    KelMixEffectPage::TransferDataToWindow();
    m_textCheck->SetValue(m_textChecked);
    m_backdropCheck->SetValue(m_backdropChecked);
    return true;
}

bool KelMixPageChangeColor::TransferDataFromWindow()
{
    if (!KelMixEffectPage::TransferDataFromWindow()) {
        return false;
    }
    ReadColorChecks();
    return true;
}

void KelMixPageChangeColor::ReadColorChecks()
{
    m_textChecked = m_textCheck->GetValue();
    m_backdropChecked = m_backdropCheck->GetValue();
}

// A button needs its box checked, and the backdrop button also needs an event that can take the
// colour: in a selection of bitmap text alone the flag is true, yet box and button stay disabled.
void KelMixPageChangeColor::EnableColorButtons()
{
    m_textCheck->Enable(true);
    m_backdropCheck->Enable(m_backdropAvailable);
    m_textAfter.EnableButton(m_textChecked);
    m_backdropAfter.EnableButton(m_backdropChecked && m_backdropAvailable);
}

void KelMixPageChangeColor::OnCheck()
{
    KelMixEffectPage::OnCheck();
    ReadColorChecks();
    EnableColorButtons();
}

// Turns both linked effects off so that neither stays on beside the wipe; a page that was not
// found is null and passed over.
void KelMixPageChangeColor::OnSwitchedOn()
{
    for (KelMixEffectPage* partner : {m_reverse, m_wipeSequence}) {
        if (partner) {
            partner->SwitchEffectOff();
        }
    }
}
