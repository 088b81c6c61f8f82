#include "core/KelSpareBlocks.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

struct SpareBlock {
    SpareBlock* next;
};

struct SpareList {
    std::mutex lock;
    SpareBlock* head = nullptr;
    std::size_t count = 0;
};

// Never destroyed: events and tracks of static lifetime may give their blocks back after the end of main.
SpareList& Spares()
{
    static SpareList* const list = new SpareList;
    return *list;
}

} // namespace

void* KelSpareBlocks::Take()
{
    SpareList& spares = Spares();
    {
        const std::lock_guard<std::mutex> hold(spares.lock);
        if (SpareBlock* block = spares.head) {
            spares.head = block->next;
            --spares.count;
#if defined(__SANITIZE_ADDRESS__)
            ASAN_UNPOISON_MEMORY_REGION(block, kBlockSize);
#endif
            return block;
        }
    }
    return ::operator new(kBlockSize);
}

void KelSpareBlocks::Give(void* block) noexcept
{
    if (block == nullptr) {
        return;
    }
    SpareList& spares = Spares();
    {
        const std::lock_guard<std::mutex> hold(spares.lock);
        if (spares.count < kKeptLimit / kBlockSize) {
            spares.head = new (block) SpareBlock{spares.head};
            ++spares.count;
#if defined(__SANITIZE_ADDRESS__)
            // A use of what the block held is still caught while it waits.
            ASAN_POISON_MEMORY_REGION(static_cast<unsigned char*>(block) + sizeof(SpareBlock),
                                      kBlockSize - sizeof(SpareBlock));
#endif
            return;
        }
    }
    ::operator delete(block);
}
