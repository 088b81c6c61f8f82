/*
 * Resolves a data root to its tempo map; a finder's answer is final, so a null from it is not
 * replaced by the root's own map.
 */
#include "sound/KelRootTempoMap.h"

#include "core/KelModelRegistry.h"
#include "sound/KelSoundParts.h"
#include "sound/KelTempoMap.h"

KelTempoMap* KelFindTempoMap(const KelDataRoot* root)
{
    if (root == nullptr) {
        return nullptr;
    }
    const KelTempoMapFinder finder = KelRegistryOf(root).GetTempoMapFinder();
    return finder != nullptr ? finder(root) : KelFindRootTempoMap(*root);
}

void KelResetTempoMap(KelTempoMap& map)
{
    map.Reset();
    map.SetInitialTempo(120);
    map.SetInitialTimeSignature(4, 4);
}
