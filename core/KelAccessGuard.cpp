/*
 * Swaps a link and a context into the target on construction and puts the saved pair back through
 * Restore, which the destructor also runs. A null target member marks a guard that took nothing or
 * has already restored.
 */
#include "core/KelAccessGuard.h"

KelAccessGuard::KelAccessGuard(KelOwnerLink* target, const KelOwnerLink* source)
{
    if (target && source) {
        m_target = target;
        m_savedLink = target->ExchangeLink(source->GetOwnerLink());
        m_savedContext = target->SetCurrentContext(source->GetCurrentContext());
    }
}

KelAccessGuard::KelAccessGuard(KelOwnerLink* target, const KelOwnerLink* source, std::uint32_t context)
{
    if (target && source) {
        m_target = target;
        m_savedLink = target->ExchangeLink(source->GetOwnerLink());
        m_savedContext = target->SetCurrentContext(context);
    }
}

KelAccessGuard::~KelAccessGuard()
{
    Restore();
}

void KelAccessGuard::Restore()
{
    if (m_target) {
        m_target->ExchangeLink(m_savedLink);
        m_target->SetCurrentContext(m_savedContext);
        // Forgetting the target makes the destructor's later call do nothing after an early
        // Restore.
        m_target = nullptr;
    }
}

std::uint32_t KelAccessGuard::SetCurrentContext(std::uint32_t context)
{
    if (!m_target) {
        return 0;
    }
    // The saved context stays untouched here, so Restore still returns to the state before the
    // guard.
    std::uint32_t old = m_target->GetCurrentContext();
    m_target->SetCurrentContext(context);
    return old;
}
