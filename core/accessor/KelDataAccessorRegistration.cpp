/*
 * Installs one shared hooks object into a registry, so that code knowing only the hooks interface
 * can rebuild text event fonts and get a score track ready. Each call wraps the given root in a
 * temporary accessor and keeps nothing afterwards.
 */
#include "core/accessor/KelDataAccessorRegistration.h"

#include "core/KelDataAccessorHooks.h"
#include "core/KelModelRegistry.h"
#include "core/KelOwnerLink.h"
#include "core/accessor/KelDataAccessor.h"

#include <new>

namespace {

class KelRegisteredAccessor : public KelDataAccessorHooks {
public:
    void RebuildTextEventFonts(KelDataRoot& root) override { KelDataAccessor(root).RebuildTextEventFonts(); }
    bool PrepareScoreTrackFor(KelDataRoot& root, std::uint32_t kind) override
    {
        constexpr std::uint32_t kVoiceKind = 256;
        KelDataAccessor accessor(root);
        // A missing track is made only when no context is current; in any other context the lookup
        // below works with the tracks already there.
        if (KelOwnerLink().GetCurrentContext() == kKelContextNone) {
            const int failed = kind == kVoiceKind ? accessor.AddScoreTrackForXv() : accessor.AddScoreTrackForAudio();
            if (failed != 0) {
                throw std::bad_alloc();
            }
        }
        return (kind == kVoiceKind ? accessor.GetScoreTrackForNewXvEvent() : accessor.GetScoreTrackForNewAudioEvent()) !=
               nullptr;
    }
};

} // namespace

void KelRegisterDataAccessor(KelModelRegistry& registry)
{
    // The registry receives a plain pointer, so the object is a static that outlives this call.
    static KelRegisteredAccessor s_accessor;
    registry.SetAccessorHooks(&s_accessor);
}
