/*
 * Links streams into a circle that runs through the list object itself, so neither end needs a
 * null case. PushBack adds a stream's size to the total and PopFront subtracts the size it finds
 * then, so a stream must keep its size while queued.
 */
#include "core/KelRingList.h"

KelRingList::~KelRingList()
{
    while (PopFront() != nullptr) {
    }
}

void KelRingList::PushBack(KelMemStream* node)
{
    if (node == nullptr)
        return;
    KelRingLink* link = node;
    link->m_prev = m_prev;
    link->m_next = this;
    m_prev->m_next = link;
    m_prev = link;
    ++m_count;
    m_total += node->GetSize();
}

KelMemStream* KelRingList::PopFront()
{
    KelMemStream* node = GetFirst();
    if (node == nullptr)
        return nullptr;
    KelRingLink* link = node;
    link->m_next->m_prev = this;
    m_next = link->m_next;
    // Comes after the neighbours are joined, since it overwrites the link's m_next.
    InitNode(node);
    --m_count;
    m_total -= node->GetSize();
    return node;
}

KelMemStream* KelRingList::GetFirst() const
{
    return m_next == this ? nullptr : static_cast<KelMemStream*>(m_next);
}

void KelRingList::InitNode(KelMemStream* node)
{
    if (node == nullptr)
        return;
    KelRingLink* link = node;
    link->m_next = link;
    link->m_prev = link;
}
