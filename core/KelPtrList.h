#pragma once
// A singly linked list of untyped object pointers, the list that data classes keep their items in and that
// commands and views collect objects in. Positions are 1-based. The list owns its nodes, never its items:
// removing a node or destroying the list leaves the objects alone. Lists are short (tens to a few
// hundred items), so nothing caches a tail or an index: Append, GetAt and InsertAt walk from the head.
//
// Every item type gets a typed form: a list derived from KelTypedPtrList<T> and an iterator derived from
// KelTypedPtrListIterator<T>, which add nothing but the item type.

#include <cstdint>
#include <functional>

class KelDataObject;

class KelPtrList {
public:
    struct Node {
        Node* next;
        void* item;
    };

    KelPtrList() = default;
    KelPtrList(const KelPtrList&) = delete;
    KelPtrList& operator=(const KelPtrList&) = delete;
    // Frees every node; the items are untouched.
    virtual ~KelPtrList();

    // Unlinks the first node (from the head) that holds the item; nothing when none holds it.
    virtual void Remove(void* item);
    virtual void RemoveAll();
    // 1 makes the new node the head; 2..count puts it in front of the node at that position; every other
    // position (0, negative, beyond the count) appends at the tail.
    virtual void InsertAt(int position, void* item);
    // Links a new node at the tail and answers it.
    virtual Node* Append(void* item);
    // 1..count give that node's item; any negative position gives the last item; 0, positions beyond the
    // count and an empty list answer false.
    virtual bool GetAt(int position, void*& item) const;

    int GetCount() const { return m_count; }

private:
    friend class KelPtrListIterator;
    friend class KelPtrListSorter;

    Node* m_head = nullptr;
    int m_count = 0;
};

// Forward walk over one list. The list must not change while an iterator walks it.
class KelPtrListIterator {
public:
    explicit KelPtrListIterator(const KelPtrList& list) : m_current(list.m_head), m_list(&list) {}
    virtual ~KelPtrListIterator() = default;

    // Gives the current item and moves on; false at the end.
    bool Next(void*& item);
    void Reset() { m_current = m_list->m_head; }
    // Both give their item without moving on, so a following Next gives the same item again.
    bool First(void*& item);
    bool Last(void*& item);

private:
    const KelPtrList::Node* m_current;
    const KelPtrList* m_list;
};

// Sorts one list in place by exchanging the item pointers of its nodes (the nodes stay where they are).
// An exchange sort: every pair (i, j) with i before j is compared once, n * (n - 1) / 2 calls, and the
// items are exchanged when compare answers 1 (and only 1). Not stable.
class KelPtrListSorter {
public:
    using Compare = std::function<std::uint8_t(void* first, void* second)>;

    explicit KelPtrListSorter(KelPtrList& list) : m_list(list) {}
    virtual ~KelPtrListSorter() = default;

    void Sort(const Compare& compare);

private:
    KelPtrList& m_list;
};

template <class T> class KelTypedPtrList : public KelPtrList {
public:
    using KelPtrList::GetAt;

    Node* Append(T* item) { return KelPtrList::Append(item); }
    void InsertAt(int position, T* item) { KelPtrList::InsertAt(position, item); }
    void Remove(T* item) { KelPtrList::Remove(item); }
    bool GetAt(int position, T*& item) const
    {
        void* found = nullptr;
        if (!KelPtrList::GetAt(position, found))
            return false;
        item = static_cast<T*>(found);
        return true;
    }
};

template <class T> class KelTypedPtrListIterator : public KelPtrListIterator {
public:
    explicit KelTypedPtrListIterator(const KelTypedPtrList<T>& list) : KelPtrListIterator(list) {}

    using KelPtrListIterator::First;
    using KelPtrListIterator::Last;
    using KelPtrListIterator::Next;

    bool Next(T*& item) { return Typed(&KelPtrListIterator::Next, item); }
    bool First(T*& item) { return Typed(&KelPtrListIterator::First, item); }
    bool Last(T*& item) { return Typed(&KelPtrListIterator::Last, item); }

private:
    bool Typed(bool (KelPtrListIterator::*step)(void*&), T*& item)
    {
        void* found = nullptr;
        if (!(this->*step)(found))
            return false;
        item = static_cast<T*>(found);
        return true;
    }
};

// The temporary lists of events and other items that commands and views collect.
class KelItemList : public KelTypedPtrList<KelDataObject> {};
class KelItemListIterator : public KelTypedPtrListIterator<KelDataObject> {
public:
    explicit KelItemListIterator(const KelItemList& list) : KelTypedPtrListIterator(list) {}
};
