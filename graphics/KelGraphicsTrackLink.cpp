/*
 * Gives a block's events the link interface of their graphics track, reads the terminal directory
 * from the current model registry, and works out where an object starts on one axis.
 */
#include "graphics/KelGraphicsTrackLink.h"

#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "graphics/KelBlock.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelTerminalDirectory.h"

const KelGraphicsTrackLink* KelFindGraphicsTrackLink(const KelBlock* block)
{
    const KelTrack* track = block ? block->GetTrack() : nullptr;
    return KelIsGraphicsTrack(track) ? dynamic_cast<const KelGraphicsTrackLink*>(track) : nullptr;
}

const KelTerminalDirectory* KelGetTerminalDirectory()
{
    return KelCurrentModelRegistry().GetTerminalDirectory();
}

int KelPlaceOnAxis(std::uint32_t system, std::int32_t value, int nearEdge, int farEdge, int extent, int own)
{
    switch (system) {
    case 0:
        return nearEdge + value;
    case 1:
        // With farEdge 120, value 10 and own 30 the start is 80, so the object ends 10 before the
        // edge.
        return farEdge - value - own;
    case 2: {
        // The cast cuts towards zero, so half is added away from it first. Extent 120, own 20 and
        // value 64 give 50.39, hence 50; an object larger than the extent gives a negative start.
        const double v = static_cast<double>(extent - own) * value * (1.0 / 127);
        return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
    }
    default:
        return 0;
    }
}
