/*
 * Walks and relinks a chain of heap nodes, keeping the count in step with each link and unlink.
 * Insertion and removal hold the address of the pointer to change, so the head needs no case of
 * its own. The iterator and the sorter work directly on the same nodes, so the list must outlive
 * both.
 */
#include "core/KelPtrList.h"

#include <utility>

KelPtrList::~KelPtrList()
{
    RemoveAll();
}

void KelPtrList::Remove(void* item)
{
    for (Node** link = &m_head; *link != nullptr; link = &(*link)->next) {
        if ((*link)->item == item) {
            Node* node = *link;
            *link = node->next;
            delete node;
            --m_count;
            return;
        }
    }
}

void KelPtrList::RemoveAll()
{
    Node* node = m_head;
    while (node != nullptr) {
        // The successor is read before the node that holds it is freed.
        Node* next = node->next;
        delete node;
        node = next;
    }
    m_head = nullptr;
    m_count = 0;
}

void KelPtrList::InsertAt(int position, void* item)
{
    // Allocate first: a failed allocation leaves the list as it was.
    Node* node = new Node{nullptr, item};
    Node** link = &m_head;
    // With three items, position 2 takes one step and links in front of the second node, while
    // position 4 falls through to the tail walk.
    if (position >= 1 && position <= m_count) {
        for (int i = 1; i < position; ++i)
            link = &(*link)->next;
    } else {
        while (*link != nullptr)
            link = &(*link)->next;
    }
    node->next = *link;
    *link = node;
    ++m_count;
}

KelPtrList::Node* KelPtrList::Append(void* item)
{
    Node* node = new Node{nullptr, item};
    Node** link = &m_head;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = node;
    ++m_count;
    return node;
}

bool KelPtrList::GetAt(int position, void*& item) const
{
    if (m_head == nullptr || position == 0 || position > m_count)
        return false;
    const Node* node = m_head;
    if (position < 0) {
        while (node->next != nullptr)
            node = node->next;
    } else {
        for (int i = 1; i < position; ++i)
            node = node->next;
    }
    item = node->item;
    return true;
}

bool KelPtrListIterator::Next(void*& item)
{
    if (m_current == nullptr)
        return false;
    item = m_current->item;
    m_current = m_current->next;
    return true;
}

bool KelPtrListIterator::First(void*& item)
{
    m_current = m_list->m_head;
    if (m_current == nullptr)
        return false;
    item = m_current->item;
    return true;
}

bool KelPtrListIterator::Last(void*& item)
{
    // First puts the walk at the head and fails on an empty list, so the loop below has a node to
    // start from.
    if (!First(item))
        return false;
    while (m_current->next != nullptr)
        m_current = m_current->next;
    item = m_current->item;
    return true;
}

void KelPtrListSorter::Sort(const Compare& compare)
{
    for (KelPtrList::Node* i = m_list.m_head; i != nullptr && i->next != nullptr; i = i->next) {
        for (KelPtrList::Node* j = i->next; j != nullptr; j = j->next) {
            // With a compare that answers 1 when the first is larger, 3 1 2 becomes 1 3 2 and then
            // 1 2 3.
            if (compare(i->item, j->item) == 1)
                std::swap(i->item, j->item);
        }
    }
}
