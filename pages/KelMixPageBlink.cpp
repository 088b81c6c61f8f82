/*
 * Edits the blink settings of several display objects as one. The two read methods hand the base
 * page one value of one object at a time, and ApplyToEvents later writes the page's designation
 * and the decided values back to the objects.
 */
#include "pages/KelMixPageBlink.h"

#include "core/KelAccessGuard.h"
#include "graphics/KelDisplayObject.h"
#include "pages/KelBlinkPage.h"
#include "pages/KelPageIds.h"

namespace {

constexpr int kMixBlinkDialog = 2029;
constexpr std::uint32_t kMixBlinkText = kMixBlinkDialog * 1000;

} // namespace

KelMixPageBlink::KelMixPageBlink()
    : KelMixEffectPage(kMixBlinkDialog, kMixBlinkText, KelMakeBlinkForm(kMixBlinkText, 0, true),
                       kKelKindsEffects)
{
}

std::uint8_t KelMixPageBlink::ReadDesignation(const KelDisplayObject& object) const
{
    return object.GetBlinkDesignation();
}

std::uint32_t KelMixPageBlink::ReadField(const KelDisplayObject& object, std::size_t field) const
{
    switch (field) {
    case kDisplayTime:
        return object.GetBlinkDisplayTime();
    case kNonDisplayTime:
        return object.GetBlinkNonDisplayTime();
    default:
        return object.GetBlinkCount();
    }
}

void KelMixPageBlink::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    // Designation 2 writes nothing at all, not even a time or count that is decided.
    if (m_designation == 2) {
        return;
    }
    for (KelDisplayObject* object : ObjectsToWrite(events)) {
        KelAccessGuard guard(object, this);
        // Switching off writes the designation alone, so no time or count is set here.
        if (m_designation == 0) {
            object->SetBlinkDesignation(0);
            continue;
        }
        object->SetBlinkDesignation(1);
        if (m_values[kDisplayTime].decided) {
            object->SetBlinkDisplayTime(WithinLimit(m_values[kDisplayTime].value));
        }
        if (m_values[kNonDisplayTime].decided) {
            object->SetBlinkNonDisplayTime(WithinLimit(m_values[kNonDisplayTime].value));
        }
        // The count is written as it stands; the two times pass through WithinLimit first.
        if (m_values[kCount].decided) {
            object->SetBlinkCount(m_values[kCount].value);
        }
    }
}
