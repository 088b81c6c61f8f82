#pragma once
// Equal-sized list nodes taken from blocks that the pool keeps: a track's item list of a long score holds
// a hundred thousand nodes, and one heap block each makes the list slow to build and to free. Freed nodes
// are taken again; the blocks go when the last node is freed or the pool ends (the large ones back to
// KelSpareBlocks). Not for use from two threads at once (as the list it serves).
//
// KelPoolAllocator gives a standard container its single nodes from a pool and anything else (or
// everything, without a pool) from the heap; a copy of the container starts without the pool.

#include <cstddef>
#include <new>
#include <vector>

class KelNodePool {
public:
    explicit KelNodePool(std::size_t nodeSize);
    KelNodePool(const KelNodePool&) = delete;
    KelNodePool& operator=(const KelNodePool&) = delete;
    ~KelNodePool();

    std::size_t GetNodeSize() const { return m_nodeSize; }
    // Nodes are as large as asked for, rounded up to a pointer's size (three pointers, a list node of
    // pointers, stay 24 bytes), and aligned as far as that size allows.
    std::size_t GetNodeAlignment() const { return m_nodeAlignment; }
    // Throws std::bad_alloc.
    void* Allocate();
    void Free(void* node);

private:
    void ReleaseBlocks();

    struct Block {
        void* memory;
        bool spare; // from KelSpareBlocks
    };

    std::size_t m_nodeSize;
    std::size_t m_nodeAlignment;
    // Freed nodes, taken first; then the newest block's nodes not handed out yet.
    void* m_free = nullptr;
    unsigned char* m_fresh = nullptr;
    unsigned char* m_freshEnd = nullptr;
    std::size_t m_live = 0;
    std::size_t m_nextBlockNodes;
    std::vector<Block> m_blocks;
};

template <class T> class KelPoolAllocator {
public:
    using value_type = T;

    KelPoolAllocator() noexcept = default;
    explicit KelPoolAllocator(KelNodePool* pool) noexcept : m_pool(pool) {}
    template <class U> KelPoolAllocator(const KelPoolAllocator<U>& other) noexcept : m_pool(other.GetPool())
    {
    }

    T* allocate(std::size_t n)
    {
        if (UsesPool(n)) {
            return static_cast<T*>(m_pool->Allocate());
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (UsesPool(n)) {
            m_pool->Free(p);
        } else {
            ::operator delete(p);
        }
    }
    KelPoolAllocator select_on_container_copy_construction() const { return {}; }

    KelNodePool* GetPool() const { return m_pool; }
    template <class U> bool operator==(const KelPoolAllocator<U>& other) const
    {
        return m_pool == other.GetPool();
    }

private:
    bool UsesPool(std::size_t n) const
    {
        return m_pool != nullptr && n == 1 && sizeof(T) <= m_pool->GetNodeSize() &&
               alignof(T) <= m_pool->GetNodeAlignment();
    }

    KelNodePool* m_pool = nullptr;
};
