/*
 * Carries an event's two fade styles, two fade times and on/off state between the event and the
 * Fade tab. Loading fills the members, the transfer methods move them to and from the controls,
 * and applying writes them back. The base class handles the times and the check; this page adds
 * the two style lists, which must exist before a transfer.
 */
#include "pages/KelFadePage.h"

#include "graphics/KelDisplayObject.h"
#include "pages/KelFadeStyles.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"

#include <wx/choice.h>
#include <wx/sizer.h>

namespace {

constexpr std::uint32_t kFadeText = kKelPageFade * 1000;

// A list position that is not a style (a stored style the lists do not know) leaves the style alone.
void ReadStyle(const wxChoice* list, int& style)
{
    if (list && list->GetSelection() != wxNOT_FOUND) {
        style = list->GetSelection();
    }
}

} // namespace

// Both groups share the labels at textBase + 4 and + 5; the control ids tell fade-in from
// fade-out. The fade-in group comes first, as kInTime does in Field.
KelEffectForm KelMakeFadeForm(std::uint32_t textBase, bool threeState)
{
    using K = KelEffectRow::Kind;
    return KelEffectForm(
        textBase + 1,
        {{textBase + 2, {{K::Other, textBase + 4, kKelFadeInList}, {K::Time, textBase + 5, 398, 1108}}},
         {textBase + 3, {{K::Other, textBase + 4, kKelFadeOutList}, {K::Time, textBase + 5, 1110, 1111}}}},
        threeState);
}

KelFadePage::KelFadePage() : KelEffectPage(kKelPageFade, kFadeText, KelMakeFadeForm(kFadeText, false)) {}

void KelFadePage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* /*block*/)
{
    StoreTrack(track);
    const KelDisplayObject* object = AsDisplayObject(event);
    // For a non-display event the styles stay -1; ApplyToEvent makes the same test, so that -1 is
    // not written.
    if (!object) {
        return;
    }
    const std::uint32_t unit = GetTimeBase();
    m_inStyle = object->GetFadeStyle(0);
    m_outStyle = object->GetFadeStyle(1);
    m_values[kInTime] = KelCapEffectTime(object->GetFadeTime(0), unit);
    m_values[kOutTime] = KelCapEffectTime(object->GetFadeTime(1), unit);
    // Any designation other than 1 is loaded as off.
    m_designation = object->GetFadeDesignation() == 1 ? 1 : 0;
}

void KelFadePage::ApplyToEvent(KelEvent& event)
{
    KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    object->SetFadeStyle(0, static_cast<std::uint8_t>(m_inStyle));
    object->SetFadeStyle(1, static_cast<std::uint8_t>(m_outStyle));
    object->SetFadeTime(0, m_values[kInTime]);
    object->SetFadeTime(1, m_values[kOutTime]);
    object->SetFadeDesignation(m_designation == 1 ? 1 : 0);
}

// The row's edit id decides which style table fills the list and which member keeps it; any id but
// the fade-in one counts as fade-out.
void KelFadePage::AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row)
{
    auto* list = new wxChoice(panel, row.editId);
    KelFillFadeList(list, row.editId == kKelFadeInList ? KelFadeInStyles() : KelFadeOutStyles());
    (row.editId == kKelFadeInList ? m_inList : m_outList) = list;
    KelAddFieldRow(panel, grid, row.labelId, list);
}

bool KelFadePage::TransferDataToWindow()
{
    KelEffectPage::TransferDataToWindow();
    const auto select = [](wxChoice* list, int style) {
        // A stored style of 12 in a list of 12 entries selects nothing, and ReadStyle then keeps
        // the 12 instead of replacing it.
        list->SetSelection(style >= 0 && style < static_cast<int>(list->GetCount()) ? style : wxNOT_FOUND);
    };
    select(m_inList, m_inStyle);
    select(m_outList, m_outStyle);
    return true;
}

bool KelFadePage::TransferDataFromWindow()
{
    // When the base refuses its fields, the styles are not read and keep their former values.
    if (!KelEffectPage::TransferDataFromWindow()) {
        return false;
    }
    ReadStyle(m_inList, m_inStyle);
    ReadStyle(m_outList, m_outStyle);
    return true;
}

void KelFadePage::EnableOthers(bool enable)
{
    m_inList->Enable(enable);
    m_outList->Enable(enable);
}
