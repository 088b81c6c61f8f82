#include "graphics/KelGraphicsTrackLink.h"

#include "core/KelTrack.h"
#include "graphics/KelBlock.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelTerminalDirectory.h"

#include <atomic>

namespace {
std::atomic<KelTerminalDirectory*> g_directory{nullptr};
} // namespace

const KelGraphicsTrackLink* KelFindGraphicsTrackLink(const KelBlock* block)
{
    const KelTrack* track = block ? block->GetTrack() : nullptr;
    return KelIsGraphicsTrack(track) ? dynamic_cast<const KelGraphicsTrackLink*>(track) : nullptr;
}

KelTerminalDirectory* KelSetTerminalDirectory(KelTerminalDirectory* directory)
{
    return g_directory.exchange(directory);
}

const KelTerminalDirectory* KelGetTerminalDirectory()
{
    return g_directory.load();
}

int KelPlaceOnAxis(std::uint32_t system, std::int32_t value, int nearEdge, int farEdge, int extent, int own)
{
    switch (system) {
    case 0:
        return nearEdge + value;
    case 1:
        return farEdge - value - own;
    case 2: {
        const double v = static_cast<double>(extent - own) * value * (1.0 / 127);
        return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
    }
    default:
        return 0;
    }
}
