/*
 * Edits the fade-in and fade-out style and time of several display objects as one. The times
 * travel through the base page's fields, while the two styles are kept here as separate agreed
 * values, loaded, shown, read and applied alongside them.
 */
#include "pages/KelMixPageFade.h"

#include "core/KelAccessGuard.h"
#include "graphics/KelDisplayObject.h"
#include "pages/KelFadePage.h"
#include "pages/KelFadeStyles.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"

#include <wx/choice.h>

namespace {

constexpr int kMixFadeDialog = 2036;
constexpr std::uint32_t kMixFadeText = kMixFadeDialog * 1000;

} // namespace

KelMixPageFade::KelMixPageFade()
    : KelMixEffectPage(kMixFadeDialog, kMixFadeText, KelMakeFadeForm(kMixFadeText, true), kKelKindsEffects)
{
}

std::uint8_t KelMixPageFade::ReadDesignation(const KelDisplayObject& object) const
{
    return object.GetFadeDesignation();
}

std::uint32_t KelMixPageFade::ReadField(const KelDisplayObject& object, std::size_t field) const
{
    // Index 0 is the fade-in side and 1 the fade-out side, the same numbering the setters use
    // below.
    return object.GetFadeTime(field == kInTime ? 0 : 1);
}

void KelMixPageFade::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track)
{
    KelMixEffectPage::LoadFromEvents(events, root, track);
    // The base load has to come first, since DisplayObjectsOfKind takes no event list of its own.
    const std::vector<KelDisplayObject*> objects = DisplayObjectsOfKind(m_kinds);
    m_inStyle = KelAgreeOn<int>(objects, [](const KelDisplayObject& o) { return o.GetFadeStyle(0); });
    m_outStyle = KelAgreeOn<int>(objects, [](const KelDisplayObject& o) { return o.GetFadeStyle(1); });
}

void KelMixPageFade::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    // Designation 2 leaves every object as it is, whatever styles and times are decided.
    if (m_designation == 2) {
        return;
    }
    for (KelDisplayObject* object : ObjectsToWrite(events)) {
        KelAccessGuard guard(object, this);
        if (m_designation == 0) {
            object->SetFadeDesignation(0);
            continue;
        }
        object->SetFadeDesignation(1);
        // Each value is judged alone: if the events share a fade-in style but differ in its time,
        // the style goes to all of them and each keeps its own time.
        if (m_inStyle.decided) {
            object->SetFadeStyle(0, static_cast<std::uint8_t>(m_inStyle.value));
        }
        if (m_values[kInTime].decided) {
            object->SetFadeTime(0, WithinLimit(m_values[kInTime].value));
        }
        if (m_outStyle.decided) {
            object->SetFadeStyle(1, static_cast<std::uint8_t>(m_outStyle.value));
        }
        if (m_values[kOutTime].decided) {
            object->SetFadeTime(1, WithinLimit(m_values[kOutTime].value));
        }
    }
}

void KelMixPageFade::AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row)
{
    auto* list = new wxChoice(panel, row.editId);
    KelFillFadeList(list, row.editId == kKelFadeInList ? KelFadeInStyles() : KelFadeOutStyles());
    // Added after the styles, so that their positions in the list are not shifted.
    KelAppendNotDefined(list);
    (row.editId == kKelFadeInList ? m_inList : m_outList) = list;
    KelAddFieldRow(panel, grid, row.labelId, list);
}

bool KelMixPageFade::TransferDataToWindow()
{
    KelMixEffectPage::TransferDataToWindow();
    KelShowMixChoice(m_inList, m_inStyle);
    KelShowMixChoice(m_outList, m_outStyle);
    return true;
}

bool KelMixPageFade::TransferDataFromWindow()
{
    // Input the base rejects also keeps the styles from being read, so m_inStyle and m_outStyle
    // hold their earlier values.
    if (!KelMixEffectPage::TransferDataFromWindow()) {
        return false;
    }
    KelReadMixChoice(m_inList, m_inStyle);
    KelReadMixChoice(m_outList, m_outStyle);
    return true;
}

void KelMixPageFade::EnableOthers(bool enable)
{
    m_inList->Enable(enable);
    m_outList->Enable(enable);
}
