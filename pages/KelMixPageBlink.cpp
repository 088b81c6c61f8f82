#include "pages/KelMixPageBlink.h"

#include "core/KelAccessGuard.h"
#include "graphics/KelDisplayObject.h"
#include "pages/KelPageIds.h"

namespace {

constexpr int kMixBlinkDialog = 2029;
constexpr std::uint32_t kMixBlinkText = kMixBlinkDialog * 1000;

KelEffectForm MakeMixBlinkForm()
{
    using K = KelEffectRow::Kind;
    return KelEffectForm(kMixBlinkText + 1,
                         {{kMixBlinkText + 2,
                           {{K::Time, kMixBlinkText + 3, 1080, 1083},
                            {K::Time, kMixBlinkText + 4, 1081, 1084},
                            {K::Count, kMixBlinkText + 5, 1082, 1085}}}},
                         true);
}

} // namespace

KelMixPageBlink::KelMixPageBlink()
    : KelMixEffectPage(kMixBlinkDialog, kMixBlinkText, MakeMixBlinkForm(), kKelKindsEffects)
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
    if (m_designation == 2) {
        return;
    }
    for (KelDisplayObject* object : ObjectsToWrite(events)) {
        KelAccessGuard guard(object, this);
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
        if (m_values[kCount].decided) {
            object->SetBlinkCount(m_values[kCount].value);
        }
    }
}
