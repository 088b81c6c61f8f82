#include "core/KelNodePool.h"

#include <algorithm>

namespace {
constexpr std::size_t kFirstBlockNodes = 32;
constexpr std::size_t kLargestBlockNodes = 4096;
} // namespace

KelNodePool::KelNodePool(std::size_t nodeSize)
    : m_nodeSize((std::max(nodeSize, sizeof(void*)) + alignof(std::max_align_t) - 1) /
                 alignof(std::max_align_t) * alignof(std::max_align_t)),
      m_nextBlockNodes(kFirstBlockNodes)
{
}

KelNodePool::~KelNodePool()
{
    ReleaseBlocks();
}

void* KelNodePool::Allocate()
{
    if (m_free == nullptr) {
        m_blocks.reserve(m_blocks.size() + 1);
        auto* block = static_cast<unsigned char*>(::operator new(m_nextBlockNodes* m_nodeSize));
        m_blocks.push_back(block);
        // Threaded back to front, so that nodes are handed out in address order.
        for (std::size_t i = m_nextBlockNodes; i-- > 0;) {
            void* node = block + i * m_nodeSize;
            *static_cast<void**>(node) = m_free;
            m_free = node;
        }
        m_nextBlockNodes = std::min(m_nextBlockNodes * 2, kLargestBlockNodes);
    }
    void* node = m_free;
    m_free = *static_cast<void**>(node);
    ++m_live;
    return node;
}

void KelNodePool::Free(void* node)
{
    *static_cast<void**>(node) = m_free;
    m_free = node;
    if (--m_live == 0) {
        ReleaseBlocks();
    }
}

void KelNodePool::ReleaseBlocks()
{
    for (void* block : m_blocks) {
        ::operator delete(block);
    }
    m_blocks.clear();
    m_free = nullptr;
    m_nextBlockNodes = kFirstBlockNodes;
}
