/*
 * Ties five event type codes to the functions that construct the matching event classes, which the
 * block's event factory then uses.
 */
#include "graphics/KelVisibleEventKinds.h"

#include "graphics/KelEventFactory.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"

namespace {

// Each instantiation is a plain function with the same signature, so its address can be
// registered; the caller owns the new event.
template <class Event> std::unique_ptr<KelEvent> Make(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<Event>(root, block);
}

} // namespace

void KelRegisterVisibleEventKinds(KelModelRegistry& registry)
{
    KelRegisterEventMaker(registry, kKelTextEventType, &Make<KelTextEvent>);
    KelRegisterEventMaker(registry, kKelTextBlockEventType, &Make<KelTextBlockEvent>);
    KelRegisterEventMaker(registry, kKelRectangleEventType, &Make<KelRectangleEvent>);
    KelRegisterEventMaker(registry, kKelImageEventType, &Make<KelImageEvent>);
    KelRegisterEventMaker(registry, kKelImageTileEventType, &Make<KelImageTileEvent>);
}
