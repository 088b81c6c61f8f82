/*
 * Checks a block pool that lives inside memory given by the caller: a table of 64 handle entries,
 * then units of 28 bytes. A block is one header unit followed by its data units, and sizes in
 * headers count the data units alone. Callers hold handles that lead through the table to the
 * block, which lets compaction move used blocks while locked ones stay put. The tests size each
 * area in units, so that splits, merges and failures fall at exact places.
 */
#include "libs/quormmsemu/engine/QuorBlockPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace quormms;

namespace {

// The vector of 32-bit words gives aligned memory and rounds up, so 10 bytes take 3 words. size
// keeps the exact number asked for, which lets a test offer the pool an odd length.
struct PoolArea {
    explicit PoolArea(std::size_t bytes) : words((bytes + 3) / 4), size(bytes) {}
    std::vector<std::uint32_t> words;
    std::size_t size;
    void* data() { return words.data(); }
};

// The 64 table entries take four bytes each, 256 in all, and the units follow them.
constexpr std::size_t kTable = 64 * 4;

// Walks the blocks in address order: sizes add up to the unit count and links agree both ways.
void ExpectConsistent(const BlockPool& pool)
{
    std::uint32_t units = 0;
    std::uint32_t previous = 0;
    // Zero means no block, so it ends the walk and is also what the first block has as its
    // previous link.
    for (std::uint32_t block = pool.FirstBlock(); block; block = pool.HeaderAt(block)->next) {
        const QuorBlockHeader* h = pool.HeaderAt(block);
        EXPECT_EQ(h->previous, previous);
        EXPECT_TRUE(h->tag == kQuorTagFree || h->tag == kQuorTagUsed || h->tag == kQuorTagLock);
        // A block in use and its table entry must point at each other; this breaks if a move
        // forgets to update the table.
        if (h->tag != kQuorTagFree) {
            EXPECT_EQ(pool.HandleEntry(h->handle), block);
        }
        // The extra 1 is the header's own unit.
        units += static_cast<std::uint32_t>(h->size) + 1;
        previous = block;
    }
    EXPECT_EQ(units, pool.UnitCount());
}

// Follows the free list through listNext, not the address order, so a merged block that stayed on
// the list would be counted twice.
int FreeBlockCount(const BlockPool& pool)
{
    int count = 0;
    for (std::uint32_t b = pool.FreeHead(); b; b = pool.HeaderAt(b)->listNext) {
        ++count;
    }
    return count;
}

} // namespace

TEST(BlockPool, CreationNeedsMoreThanTwoUnits)
{
    struct Case {
        std::size_t bytes;
        int result;
    };
    // Three units make one free block of a header and 2 data units. Two units are refused, and 27
    // bytes more do not help because a started unit does not count.
    const Case cases[] = {{kTable + 3 * 28, 0}, {kTable + 2 * 28, -2}, {kTable + 2 * 28 + 27, -2}, {kTable, -2},
                          {10, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        PoolArea area(c.bytes);
        BlockPool pool;
        EXPECT_EQ(pool.Init(area.data(), area.size, 0, 0, 7), c.result);
        if (c.result == 0) {
            EXPECT_EQ(pool.HandleCount(), 64);
            EXPECT_EQ(pool.UnitCount(), 3u);
            ASSERT_NE(pool.FreeHead(), 0u);
            EXPECT_EQ(pool.HeaderAt(pool.FreeHead())->size, 2);
            EXPECT_EQ(pool.UserValue(), 7u);
        }
    }
}

TEST(BlockPool, SplitsOnlyWhenTwoUnitsWouldBeLeft)
{
    // A free block of 3 units gives 1 unit and leaves 1; a free block of 2 units is taken whole.
    PoolArea area(kTable + 4 * 28);
    BlockPool pool;
    ASSERT_EQ(pool.Init(area.data(), area.size, 0, 0, 0), 0);
    // The four units are a header and 3 data units. Taking 1 uses two units, and the two left form
    // a block of size 1. In the smaller pool below, one unit would be left, a header with no data,
    // so the block goes out whole with size 2.
    const int first = pool.HandleAlloc(1);
    ASSERT_GE(first, 0);
    const QuorBlockHeader* taken = pool.HeaderAt(pool.HandleEntry(first));
    EXPECT_EQ(taken->size, 1);
    ASSERT_NE(pool.FreeHead(), 0u);
    EXPECT_EQ(pool.HeaderAt(pool.FreeHead())->size, 1);
    ExpectConsistent(pool);

    PoolArea small(kTable + 3 * 28);
    BlockPool whole;
    ASSERT_EQ(whole.Init(small.data(), small.size, 0, 0, 0), 0);
    const int h = whole.HandleAlloc(1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(whole.HeaderAt(whole.HandleEntry(h))->size, 2);
    EXPECT_EQ(whole.FreeHead(), 0u);
}

TEST(BlockPool, FreeingNeighboursInEitherOrderMerges)
{
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward);
        PoolArea area(kTable + 20 * 28);
        BlockPool pool;
        ASSERT_EQ(pool.Init(area.data(), area.size, 0, 0, 0), 0);
        // With their headers the three blocks take 4, 5 and 3 of the 20 units, which leaves a free
        // block of 8 at the end.
        const int a = pool.HandleAlloc(28 * 3);
        const int b = pool.HandleAlloc(28 * 4);
        const int c = pool.HandleAlloc(28 * 2);
        ASSERT_GE(c, 0);
        EXPECT_EQ(pool.HandleFree(forward ? a : b), 0);
        EXPECT_EQ(pool.HandleFree(forward ? b : a), 0);
        ExpectConsistent(pool);
        // a (3) and b (4) become one free block of 3 + 4 + 1 data units, beside the rest after c.
        const QuorBlockHeader* first = pool.HeaderAt(pool.FirstBlock());
        EXPECT_EQ(first->tag, kQuorTagFree);
        EXPECT_EQ(first->size, 3 + 4 + 1);
        EXPECT_EQ(FreeBlockCount(pool), 2);
        EXPECT_EQ(pool.HandleFree(c), 0);
        EXPECT_EQ(FreeBlockCount(pool), 1);
        // All 20 units are one block again: a header and 19 data units.
        EXPECT_EQ(pool.HeaderAt(pool.FirstBlock())->size, 19);
    }
}

TEST(BlockPool, CompactionKeepsLockedBlocksAndMovesUsedOnesDown)
{
    PoolArea area(kTable + 16 * 28);
    BlockPool pool;
    ASSERT_EQ(pool.Init(area.data(), area.size, 0, 0, 0), 0);
    const int gap1 = pool.HandleAlloc(28 * 2);
    const int used1 = pool.HandleAlloc(28 * 1);
    const int gap2 = pool.HandleAlloc(28 * 2);
    const int locked = pool.HandleAlloc(28 * 1);
    const int used2 = pool.HandleAlloc(28 * 2);
    ASSERT_GE(used2, 0);
    // Different fills show whether the data moved along with each block.
    std::memset(pool.HandleData(used1), 0x11, 28);
    std::memset(pool.HandleData(used2), 0x22, 56);
    ASSERT_EQ(pool.HandleLock(locked), 0);
    const std::uint32_t lockedAt = pool.HandleEntry(locked);
    void* lockedData = pool.HandleData(locked);
    pool.HandleFree(gap1);
    pool.HandleFree(gap2);
    const std::uint32_t used2Before = pool.HandleEntry(used2);
    pool.Compact();
    ExpectConsistent(pool);
    EXPECT_EQ(pool.HandleEntry(locked), lockedAt);
    EXPECT_EQ(pool.HandleData(locked), lockedData);
    EXPECT_EQ(pool.HandleEntry(used1), pool.FirstBlock());
    // used2 sits right behind the locked block, so its way down is past that block, into the hole
    // in front of it. The two freed gaps of 3 units each make room there for its 3 units.
    EXPECT_LT(pool.HandleEntry(used2), used2Before);
    // Data pointers are fetched again through the handles, because compaction makes earlier
    // pointers to moved blocks stale.
    const auto* bytes1 = static_cast<const std::uint8_t*>(pool.HandleData(used1));
    const auto* bytes2 = static_cast<const std::uint8_t*>(pool.HandleData(used2));
    for (int i = 0; i < 28; ++i) {
        EXPECT_EQ(bytes1[i], 0x11);
    }
    for (int i = 0; i < 56; ++i) {
        EXPECT_EQ(bytes2[i], 0x22);
    }
    EXPECT_EQ(pool.HandleFind(bytes2), used2);
}

TEST(BlockPool, AllocationCompactsWhenNoBlockFits)
{
    PoolArea area(kTable + 12 * 28);
    BlockPool pool;
    ASSERT_EQ(pool.Init(area.data(), area.size, 0, 0, 0), 0);
    int handles[6];
    for (int& h : handles) {
        h = pool.HandleAlloc(28);
        ASSERT_GE(h, 0);
    }
    // Six 2-unit blocks fill the pool; freeing every other one leaves three holes of 2 units.
    for (int i = 0; i < 6; i += 2) {
        pool.HandleFree(handles[i]);
    }
    // The request needs 5 units with its header. The holes add up to 6 but are 2 each, so it fits
    // only once the used blocks have moved together.
    const int big = pool.HandleAlloc(28 * 4);
    EXPECT_GE(big, 0);
    ExpectConsistent(pool);

    BlockPool fixed;
    PoolArea area2(kTable + 12 * 28);
    // With 1 as the fourth argument, allocation leaves the blocks where they are, so the same
    // request fails with -1.
    ASSERT_EQ(fixed.Init(area2.data(), area2.size, 0, 1, 0), 0);
    for (int& h : handles) {
        h = fixed.HandleAlloc(28);
    }
    for (int i = 0; i < 6; i += 2) {
        fixed.HandleFree(handles[i]);
    }
    EXPECT_EQ(fixed.HandleAlloc(28 * 4), -1);
}

TEST(BlockPool, HandlesWrapAndRunOut)
{
    PoolArea area(kTable + 200 * 28);
    BlockPool pool;
    ASSERT_EQ(pool.Init(area.data(), area.size, 0, 0, 0), 0);
    for (int expected = 1; expected <= 63; ++expected) {
        EXPECT_EQ(pool.HandleAlloc(1), expected);
    }
    // Handles start at 1 and wrap to 0 after 63. Zero is therefore a good handle, and success has
    // to be tested as zero or above.
    EXPECT_EQ(pool.HandleAlloc(1), 0);
    const std::uint32_t freeBefore = pool.FreeHead();
    // Here the table is full, not the memory: 64 blocks of 2 units use 128 of the 200. Running out
    // of handles gives -2, running out of room -1.
    EXPECT_EQ(pool.HandleAlloc(1), -2);
    // The block was given back.
    EXPECT_EQ(pool.FreeHead(), freeBefore);
    ExpectConsistent(pool);
    EXPECT_EQ(pool.HandleFree(5), 0);
    EXPECT_EQ(pool.HandleAlloc(1), 5);
}

TEST(BlockPool, BadHandlesNeverReachOutsideTheTable)
{
    PoolArea area(kTable + 10 * 28);
    BlockPool pool;
    ASSERT_EQ(pool.Init(area.data(), area.size, 0, 0, 0), 0);
    // -1, 64 and 1000 lie outside the table, while 3 is inside it but not in use. Both kinds get
    // the same answers.
    for (const int bad : {-1, 64, 1000, 3}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(pool.HandleFree(bad), -1);
        EXPECT_EQ(pool.HandleData(bad), nullptr);
        EXPECT_EQ(pool.HandleLock(bad), -1);
        EXPECT_EQ(pool.HandleUnlock(bad), -1);
    }
    EXPECT_EQ(pool.HandleFind(nullptr), -1);
    const int h = pool.HandleAlloc(10);
    // Lock and unlock give 0 when they change the state and 1 when the block was in that state
    // already. A new block starts unlocked.
    EXPECT_EQ(pool.HandleUnlock(h), 1);
    EXPECT_EQ(pool.HandleLock(h), 0);
    EXPECT_EQ(pool.HandleLock(h), 1);
    EXPECT_EQ(pool.HandleAlloc(28 * 100), -1);
    void* data = pool.AllocLocked(20);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(pool.FreeData(data), 0);
    // The first free gave up the block, so the same pointer no longer leads to one.
    EXPECT_EQ(pool.FreeData(data), -1);
}
