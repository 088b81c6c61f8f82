// Where score events live: alone, or in the blocks of a batch. Each event has one word in front of it,
// the block it lies in (null for an event allocated alone), so that deleting it needs no search.
#include "sound/KelScoreEvent.h"

#include "core/KelSpareBlocks.h"

#include <algorithm>
#include <atomic>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A deleted event of a block stays poisoned until the block goes, so a use after delete is still caught.
#define KEL_POISON_EVENT(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#else
#define KEL_POISON_EVENT(address, size) ((void)(address), (void)(size))
#endif

struct KelScoreEvent::Batch::Block {
    Block(std::size_t size, std::size_t slots) : live(slots + 1), bytes(size) {}
    // The batch's own hold, every slot the batch has not handed out yet (taken together at the start,
    // not once an event) and every event of the block not yet deleted.
    std::atomic<std::size_t> live;
    std::size_t bytes;
};

namespace {

using EventBlock = KelScoreEvent::Batch::Block;

constexpr std::size_t kEventPrefix = sizeof(void*);
constexpr std::size_t kEventSlotBody =
    (sizeof(KelScoreEvent) + alignof(void*) - 1) / alignof(void*) * alignof(void*);
constexpr std::size_t kEventSlotSize = kEventPrefix + kEventSlotBody;
constexpr std::size_t kEventBlockHeader =
    (sizeof(EventBlock) + alignof(void*) - 1) / alignof(void*) * alignof(void*);
// A short score needs no large block; a long one ends up with spare blocks of some 1,500 events, which
// the next score loaded takes again instead of faulting fresh pages in.
constexpr std::size_t kFirstEventSlots = 16;
constexpr std::size_t kSpareEventSlots = (KelSpareBlocks::kBlockSize - kEventBlockHeader) / kEventSlotSize;
static_assert(alignof(KelScoreEvent) <= alignof(void*));
static_assert(kSpareEventSlots >= 2 * kFirstEventSlots);
constexpr std::size_t kPrefetchSlots = 8;

void ReleaseEventBlock(EventBlock* block, std::size_t holds = 1)
{
    if (block->live.fetch_sub(holds, std::memory_order_acq_rel) == holds) {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_UNPOISON_MEMORY_REGION(block, block->bytes);
#endif
        const bool spare = block->bytes == KelSpareBlocks::kBlockSize;
        block->~Block();
        if (spare) {
            KelSpareBlocks::Give(block);
        } else {
            ::operator delete(block);
        }
    }
}

EventBlock*& EventBlockOf(void* event)
{
    return *reinterpret_cast<EventBlock**>(static_cast<unsigned char*>(event) - kEventPrefix);
}

} // namespace

KelScoreEvent::Batch::~Batch()
{
    if (m_block != nullptr) {
        ReleaseEventBlock(m_block, 1 + m_capacity - m_used);
    }
}

void* KelScoreEvent::Batch::Allocate()
{
    if (m_block == nullptr || m_used == m_capacity) {
        const std::size_t capacity =
            m_capacity == 0 ? kFirstEventSlots : std::min(m_capacity * 2, kSpareEventSlots);
        const bool spare = capacity == kSpareEventSlots;
        const std::size_t bytes =
            spare ? KelSpareBlocks::kBlockSize : kEventBlockHeader + capacity * kEventSlotSize;
        void* raw = spare ? KelSpareBlocks::Take() : ::operator new(bytes);
        EventBlock* block = new (raw) Block(bytes, capacity);
        KEL_POISON_EVENT(static_cast<unsigned char*>(raw) + kEventBlockHeader, capacity * kEventSlotSize);
        if (m_block != nullptr) {
            ReleaseEventBlock(m_block);
        }
        m_block = block;
        m_used = 0;
        m_capacity = capacity;
    }
    unsigned char* slot =
        reinterpret_cast<unsigned char*>(m_block) + kEventBlockHeader + m_used * kEventSlotSize;
    ++m_used;
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(slot, kEventSlotSize);
#endif
    // The lines of a later slot are asked for now: a long score's events are written to memory that
    // is rarely in the cache any more, and each waits for its lines otherwise.
    __builtin_prefetch(slot + kPrefetchSlots * kEventSlotSize, 1);
    __builtin_prefetch(slot + kPrefetchSlots * kEventSlotSize + 64, 1);
    *reinterpret_cast<EventBlock**>(slot) = m_block;
    return slot + kEventPrefix;
}

void* KelScoreEvent::operator new(std::size_t size)
{
    auto* raw = static_cast<unsigned char*>(::operator new(kEventPrefix + size));
    *reinterpret_cast<EventBlock**>(raw) = nullptr;
    return raw + kEventPrefix;
}

void* KelScoreEvent::operator new(std::size_t size, Batch& batch)
{
    // A larger class of its own would not fit a slot.
    return size <= kEventSlotBody ? batch.Allocate() : operator new(size);
}

void KelScoreEvent::operator delete(void* pointer)
{
    if (pointer == nullptr) {
        return;
    }
    EventBlock* block = EventBlockOf(pointer);
    if (block == nullptr) {
        ::operator delete(static_cast<unsigned char*>(pointer) - kEventPrefix);
        return;
    }
    KEL_POISON_EVENT(static_cast<unsigned char*>(pointer) - kEventPrefix, kEventSlotSize);
    ReleaseEventBlock(block);
}

void KelScoreEvent::operator delete(void* pointer, Batch& /*batch*/)
{
    operator delete(pointer);
}

#undef KEL_POISON_EVENT
