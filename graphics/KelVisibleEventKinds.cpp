#include "graphics/KelVisibleEventKinds.h"

#include "graphics/KelEventFactory.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"

namespace {

template <class Event> std::unique_ptr<KelEvent> Make(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<Event>(root, block);
}

} // namespace

void KelRegisterVisibleEventKinds()
{
    KelRegisterEventMaker(kKelTextEventType, &Make<KelTextEvent>);
    KelRegisterEventMaker(kKelTextBlockEventType, &Make<KelTextBlockEvent>);
    KelRegisterEventMaker(kKelRectangleEventType, &Make<KelRectangleEvent>);
    KelRegisterEventMaker(kKelImageEventType, &Make<KelImageEvent>);
    KelRegisterEventMaker(kKelImageTileEventType, &Make<KelImageTileEvent>);
}
