/*
 * Carries the news of a corrected banner time from the readers to the operation that called them,
 * through one atomic flag that all scopes share.
 */
#include "graphics/KelBannerCorrection.h"

#include "resources/strings/KelMessages.h"

#include <atomic>
#include <cstdint>

namespace {
constexpr std::uint32_t kMsgBannerCorrected = 25049;
std::atomic<bool> g_raised{false};
} // namespace

void KelRaiseBannerCorrection()
{
    g_raised = true;
}

void KelClearBannerCorrection()
{
    g_raised = false;
}

bool KelIsBannerCorrectionRaised()
{
    return g_raised.load();
}

KelBannerCorrectionScope::KelBannerCorrectionScope()
{
    KelClearBannerCorrection();
}

bool KelBannerCorrectionScope::Finish()
{
    // Reads and clears in one step, so a second Finish shows nothing.
    if (!g_raised.exchange(false)) {
        return false;
    }
    KelMessageBoxId(kMsgBannerCorrected, KelMsgIcon::Warning);
    return true;
}
