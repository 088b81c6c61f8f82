#include "graphics/KelEventFactory.h"

#include "graphics/KelControlEvent.h"

#include <map>
#include <mutex>

namespace {

std::unique_ptr<KelEvent> MakeControlEvent(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<KelControlEvent>(root, block);
}

struct Registry {
    std::mutex lock;
    std::map<std::uint32_t, KelEventMaker> makers{{kKelTypeControlEvent, &MakeControlEvent}};
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

// Any kind of the audio class is the one audio event.
std::uint32_t KeyOf(std::uint32_t typeCode)
{
    return (typeCode & kKelEventClassMask) == kKelEventClassAudio ? kKelEventClassAudio : typeCode;
}

} // namespace

KelEventMaker KelRegisterEventMaker(std::uint32_t typeCode, KelEventMaker maker)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    const std::uint32_t key = KeyOf(typeCode);
    KelEventMaker previous = nullptr;
    if (auto it = registry.makers.find(key); it != registry.makers.end()) {
        previous = it->second;
        registry.makers.erase(it);
    }
    if (maker) {
        registry.makers[key] = maker;
    }
    return previous;
}

KelEventMaker KelFindEventMaker(std::uint32_t typeCode)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    auto it = registry.makers.find(KeyOf(typeCode));
    return it == registry.makers.end() ? nullptr : it->second;
}
