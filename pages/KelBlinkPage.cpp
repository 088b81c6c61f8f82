/*
 * Moves a display object's blink settings into the values the effect page base shows and edits,
 * and writes them back when the sheet is applied.
 */
#include "pages/KelBlinkPage.h"

#include "graphics/KelDisplayObject.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageIds.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kBlinkText = kKelPageBlink * 1000;

} // namespace

// The row order numbers the fields: display time 0, non-display time 1, count 2, which must match
// KelBlinkPage::Field. Labels run from textBase + 1 for the check box to textBase + 5 for the
// count, so a base of 2000 uses 2001 to 2005.
KelEffectForm KelMakeBlinkForm(std::uint32_t textBase, std::uint32_t minimum, bool threeState)
{
    using K = KelEffectRow::Kind;
    return KelEffectForm(textBase + 1,
                         {{textBase + 2,
                           {{K::Time, textBase + 3, 1080, 1083, minimum},
                            {K::Time, textBase + 4, 1081, 1084, minimum},
                            {K::Count, textBase + 5, 1082, 1085}}}},
                         threeState);
}

KelBlinkPage::KelBlinkPage()
    : KelEffectPage(kKelPageBlink, kBlinkText, KelMakeBlinkForm(kBlinkText, 100, false))
{
}

void KelBlinkPage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* /*block*/)
{
    StoreTrack(track);
    const KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    const std::uint32_t unit = GetTimeBase();
    // Values are capped on loading, so a stored count of 20000 becomes 16511.
    m_values[kCount] = std::min(object->GetBlinkCount(), kKelLargestCount);
    m_values[kDisplayTime] = KelCapEffectTime(object->GetBlinkDisplayTime(), unit);
    m_values[kNonDisplayTime] = KelCapEffectTime(object->GetBlinkNonDisplayTime(), unit);
    // A designation other than 1 loads as 0, because this check box has two states.
    m_designation = object->GetBlinkDesignation() == 1 ? 1 : 0;
}

void KelBlinkPage::ApplyToEvent(KelEvent& event)
{
    KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    object->SetBlinkCount(m_values[kCount]);
    object->SetBlinkDisplayTime(m_values[kDisplayTime]);
    object->SetBlinkNonDisplayTime(m_values[kNonDisplayTime]);
    object->SetBlinkDesignation(m_designation == 1 ? 1 : 0);
}
