/*
 * Asks the root's registry at each call and keeps no pointer of its own.
 */
#include "sound/KelScoreTrackService.h"

#include "core/KelModelRegistry.h"

const KelScoreTrackService* KelScoreTrackServiceOf(const KelDataRoot& root)
{
    return KelRegistryOf(&root).GetScoreTrackService();
}
