/*
 * Edits the colour blink of several display objects at once, on top of the shared effect page. The
 * base class calls back into ReadDesignation and ReadField for an object's current settings, and
 * ApplyToEvents writes the page's designation and its decided values to the objects. A designation
 * of 0 is off, 1 is on and 2 leaves the events alone. SetLinkedPages has to run before
 * OnSwitchedOn can reach the two partner pages.
 */
#include "pages/KelMixPageReverse.h"

#include "core/KelAccessGuard.h"
#include "graphics/KelDisplayObject.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/KelReversePage.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kMixReverseDialog = 2035;
constexpr std::uint32_t kMixReverseText = kMixReverseDialog * 1000;

} // namespace

KelMixPageReverse::KelMixPageReverse()
    : KelMixEffectPage(kMixReverseDialog, kMixReverseText, KelMakeReverseForm(kMixReverseText, true),
                       kKelKindsColorBlink)
{
}

void KelMixPageReverse::SetLinkedPages(const KelMixSheetPages& pages)
{
    m_changeColor = pages.FindAs<KelMixEffectPage>(KelMixPageId::ChangeColor);
    m_wipeSequence = pages.FindAs<KelMixEffectPage>(KelMixPageId::WipeSeq);
}

std::uint8_t KelMixPageReverse::ReadDesignation(const KelDisplayObject& object) const
{
    return object.GetColorBlinkDesignation();
}

std::uint32_t KelMixPageReverse::ReadField(const KelDisplayObject& object, std::size_t field) const
{
    // The default branch serves kCount, the one enumerator without a case of its own.
    switch (field) {
    case kNormalTime:
        return object.GetColorBlinkNormalTime();
    case kWipedTime:
        return object.GetColorBlinkWipedTime();
    default:
        return object.GetColorBlinkCount();
    }
}

void KelMixPageReverse::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    if (m_designation == 2) {
        return;
    }
    for (KelDisplayObject* object : ObjectsToWrite(events)) {
        KelAccessGuard guard(object, this);
        // Switching off writes the designation alone, so the object keeps its times and count.
        if (m_designation == 0) {
            object->SetColorBlinkDesignation(0);
            continue;
        }
        object->SetColorBlinkDesignation(1);
        // An undecided value is skipped, so objects that differ in it stay different.
        if (m_values[kNormalTime].decided) {
            object->SetColorBlinkNormalTime(WithinLimit(m_values[kNormalTime].value));
        }
        if (m_values[kWipedTime].decided) {
            object->SetColorBlinkWipedTime(WithinLimit(m_values[kWipedTime].value));
        }
        if (m_values[kCount].decided) {
            object->SetColorBlinkCount(m_values[kCount].value);
        }
    }
}

bool KelMixPageReverse::OnSetActive()
{
    // The controls are filled before OnCheck runs, so it works on the current values.
    TransferDataToWindow();
    OnCheck();
    return true;
}

void KelMixPageReverse::OnSwitchedOn()
{
    for (KelMixEffectPage* partner : {m_changeColor, m_wipeSequence}) {
        // A partner stays null when it was not linked.
        if (partner) {
            partner->SwitchEffectOff();
        }
    }
}

void KelMixPageReverse::AddBelowGroups(wxWindow* panel, wxSizer* top)
{
    top->Add(new wxStaticText(panel, wxID_ANY, KelPageText(kMixReverseText + 6)), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, 8);
}
