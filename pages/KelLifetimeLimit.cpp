/*
 * Does the time arithmetic that keeps effect times within their event and within the tick limit.
 * The functions keep no state; a time base of 0 counts as 1 throughout, so the divisions and
 * remainders are defined.
 */
#include "pages/KelLifetimeLimit.h"

#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelRootPart.h"
#include "core/KelTimebase.h"
#include "core/KelTrack.h"
#include "graphics/KelDisplayObject.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kLatestTime = 0x1FFFFF;

} // namespace

std::uint32_t KelTimeBaseOf(const KelTrack* track)
{
    const int ms = track ? TimebaseCodeToMs(track->GetTimebase()) : 1;
    return ms > 0 ? static_cast<std::uint32_t>(ms) : 1;
}

std::uint32_t KelLongestEffectTime(std::uint32_t timeBase)
{
    return std::max<std::uint32_t>(timeBase, 1) * kKelLongestEffectTicks;
}

// Caps first, then rounds down: 1000 ms at a time base of 33 gives 990. A lifetime shorter than
// one tick gives 0.
std::uint32_t KelLifetimeLimitFor(std::uint32_t lifetime, std::uint32_t timeBase)
{
    const std::uint32_t unit = std::max<std::uint32_t>(timeBase, 1);
    const std::uint32_t limit = std::min(lifetime, KelLongestEffectTime(unit));
    return limit - limit % unit;
}

// Unlike the lifetime limit, the result is not rounded to a multiple of the time base.
std::uint32_t KelCapEffectTime(std::uint32_t time, std::uint32_t timeBase)
{
    return std::min(time, KelLongestEffectTime(timeBase));
}

std::uint32_t KelTimeBoundFrom(std::uint32_t startTicks, std::uint32_t timeBase)
{
    const std::uint64_t unit = std::max<std::uint32_t>(timeBase, 1);
    // Widened before multiplying, so a large start point cannot wrap around and pass the check
    // below.
    const std::uint64_t start = static_cast<std::uint64_t>(startTicks) * unit;
    // Must precede the unsigned subtraction, which would wrap for a later start.
    if (start >= kLatestTime) {
        return 0;
    }
    return static_cast<std::uint32_t>(unit * ((kLatestTime - start) / unit));
}

std::uint32_t KelContentsStartTicks(const KelTrack* track)
{
    const KelDataRoot* root = track ? track->GetDataRoot() : nullptr;
    // A root made without the contents information (a bare test document) has no start point.
    if (!root || !root->FindPart(KelRootPartId::ContentsInfo)) {
        return 0;
    }
    KelChunkBuffer* chunk = KelFindContentsChunk(*root);
    return chunk ? chunk->GetSecondWord() : 0;
}
