#include "sound/KelRootTempoMap.h"

#include <atomic>

namespace {
std::atomic<KelTempoMapFinder> g_finder{nullptr};
} // namespace

KelTempoMapFinder KelSetTempoMapFinder(KelTempoMapFinder finder)
{
    return g_finder.exchange(finder);
}

KelTempoMap* KelFindTempoMap(const KelDataRoot* root)
{
    const KelTempoMapFinder finder = g_finder.load();
    return finder != nullptr && root != nullptr ? finder(root) : nullptr;
}
