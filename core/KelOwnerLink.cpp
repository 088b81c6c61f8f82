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
    return g_currentContext.exchange(context);
}

std::uint32_t KelOwnerLink::GetCurrentContext() const
{
    return g_currentContext.load();
}
