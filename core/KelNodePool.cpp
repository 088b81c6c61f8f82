#include "core/KelNodePool.h"

#include "core/KelSpareBlocks.h"

#include <algorithm>

namespace {
constexpr std::size_t kFirstBlockNodes = 32;
// For nodes too large for a spare block to hold many.
constexpr std::size_t kLargestBlockNodes = 4096;

// The largest power of two that divides the size, at most what the heap aligns to.
std::size_t AlignmentOf(std::size_t size)
{
    return std::min(size & (~size + 1), alignof(std::max_align_t));
}
} // namespace

KelNodePool::KelNodePool(std::size_t nodeSize)
    : m_nodeSize((std::max(nodeSize, sizeof(void*)) + alignof(void*) - 1) / alignof(void*) * alignof(void*)),
      m_nodeAlignment(AlignmentOf(m_nodeSize)), m_nextBlockNodes(kFirstBlockNodes)
{
}

KelNodePool::~KelNodePool()
{
    ReleaseBlocks();
}

void* KelNodePool::Allocate()
{
    if (m_free != nullptr) {
        void* node = m_free;
        m_free = *static_cast<void**>(node);
        ++m_live;
        return node;
    }
    if (m_fresh == m_freshEnd) {
        m_blocks.reserve(m_blocks.size() + 1);
        // Small blocks while the list is short; then spare blocks, which a list built again reuses.
        const std::size_t spareNodes = KelSpareBlocks::kBlockSize / m_nodeSize;
        const bool spares = spareNodes >= kFirstBlockNodes;
        const bool spare = spares && m_nextBlockNodes >= spareNodes;
        const std::size_t nodes = spare ? spareNodes : m_nextBlockNodes;
        const std::size_t bytes = nodes * m_nodeSize;
        auto* block = static_cast<unsigned char*>(spare ? KelSpareBlocks::Take() : ::operator new(bytes));
        m_blocks.push_back({block, spare});
        m_fresh = block;
        m_freshEnd = block + bytes;
        m_nextBlockNodes = std::min(nodes * 2, spares ? spareNodes : kLargestBlockNodes);
    }
    // Fresh nodes in address order, each touched first when it is used.
    void* node = m_fresh;
    m_fresh += m_nodeSize;
    __builtin_prefetch(m_fresh + 4 * 64, 1);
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
    for (const Block& block : m_blocks) {
        if (block.spare) {
            KelSpareBlocks::Give(block.memory);
        } else {
            ::operator delete(block.memory);
        }
    }
    m_blocks.clear();
    m_free = nullptr;
    m_fresh = nullptr;
    m_freshEnd = nullptr;
    m_nextBlockNodes = kFirstBlockNodes;
}
