#include "core/KelTrackContentMakers.h"

#include <atomic>

namespace {
std::atomic<KelEntryMaker> g_graphicsBlock{nullptr};
std::atomic<KelItemMaker> g_backdropColor{nullptr};
std::atomic<KelItemMaker> g_scoreEvent{nullptr};
} // namespace

KelEntryMaker KelSetGraphicsBlockMaker(KelEntryMaker maker)
{
    return g_graphicsBlock.exchange(maker);
}

KelItemMaker KelSetBackdropColorMaker(KelItemMaker maker)
{
    return g_backdropColor.exchange(maker);
}

KelItemMaker KelSetScoreEventMaker(KelItemMaker maker)
{
    return g_scoreEvent.exchange(maker);
}

KelEntryMaker KelGetGraphicsBlockMaker()
{
    return g_graphicsBlock.load();
}

KelItemMaker KelGetBackdropColorMaker()
{
    return g_backdropColor.load();
}

KelItemMaker KelGetScoreEventMaker()
{
    return g_scoreEvent.load();
}
