#include "sound/KelRootTempoMap.h"

#include "sound/KelSoundParts.h"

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
    if (root == nullptr) {
        return nullptr;
    }
    const KelTempoMapFinder finder = g_finder.load();
    return finder != nullptr ? finder(root) : KelFindRootTempoMap(*root);
}
