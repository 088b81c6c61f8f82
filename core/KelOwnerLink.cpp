#include "core/KelOwnerLink.h"

#include <atomic>

namespace {
std::atomic<std::uint32_t> g_currentContext{kKelContextNone};
} // namespace

KelLinkValue KelOwnerLink::ExchangeLink(KelLinkValue link)
{
    KelLinkValue old = m_link;
    m_link = link;
    return old;
}

std::uint32_t KelOwnerLink::SetCurrentContext(std::uint32_t context)
{
    // An access guard mostly sets the context it finds (every item a track inserts takes one): seen
    // already, writing it again would change nothing, and a locked exchange twice an item is felt on a
    // load of a long score.
    const std::uint32_t current = g_currentContext.load();
    if (current == context) {
        return current;
    }
    return g_currentContext.exchange(context);
}

std::uint32_t KelOwnerLink::GetCurrentContext() const
{
    return g_currentContext.load();
}
