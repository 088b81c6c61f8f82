/*
 * Finds and replaces the functions that create events, one for each type code, with both
 * operations folding audio codes onto a single registry key.
 */
#include "graphics/KelEventFactory.h"

#include "graphics/KelControlEvent.h"

namespace {

std::unique_ptr<KelEvent> MakeControlEvent(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<KelControlEvent>(root, block);
}

// Any kind of the audio class is the one audio event.
std::uint32_t KeyOf(std::uint32_t typeCode)
{
    return (typeCode & kKelEventClassMask) == kKelEventClassAudio ? kKelEventClassAudio : typeCode;
}

} // namespace

KelEventMaker KelRegisterEventMaker(KelModelRegistry& registry, std::uint32_t typeCode, KelEventMaker maker)
{
    const std::uint32_t key = KeyOf(typeCode);
    // Must precede the overwrite; for a control event with nothing registered it yields the
    // built-in maker, not null.
    const KelEventMaker previous = KelFindEventMaker(key, registry);
    registry.SetEventMaker(key, maker);
    return previous;
}

KelEventMaker KelFindEventMaker(std::uint32_t typeCode, const KelModelRegistry& registry)
{
    const std::uint32_t key = KeyOf(typeCode);
    if (KelEventMaker maker = registry.GetEventMaker(key)) {
        return maker;
    }
    // Reached only without a registered maker, so a registered one takes precedence.
    return key == kKelTypeControlEvent ? &MakeControlEvent : nullptr;
}
