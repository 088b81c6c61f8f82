#include "core/KelNodePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <vector>

namespace {

using PooledList = std::list<int, KelPoolAllocator<int>>;

std::vector<int> Values(const PooledList& list)
{
    return {list.begin(), list.end()};
}

TEST(NodePool, ListNodesComeAndGoAndCopiesStandAlone)
{
    KelNodePool pool(3 * sizeof(void*));
    auto list = std::make_unique<PooledList>(PooledList::allocator_type(&pool));
    std::vector<int> expected;
    // Through several block sizes, with frees in between and everything freed once on the way.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5000; ++i) {
            list->push_back(i);
        }
        for (auto it = list->begin(); it != list->end();) {
            it = *it % 3 == 0 ? list->erase(it) : std::next(it);
        }
        if (round == 1) {
            list->clear();
        }
    }
    for (int i = 0; i < 5000; ++i) {
        if (i % 3 != 0) {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(Values(*list), expected);
    // A copy takes its nodes from the heap, so it outlives the list and its pool.
    PooledList copy(*list);
    EXPECT_EQ(copy.get_allocator().GetPool(), nullptr);
    list.reset();
    copy.push_back(-1);
    expected.push_back(-1);
    EXPECT_EQ(Values(copy), expected);
}

TEST(NodePool, LongListsTakeSpareBlocksAndTheirNodesAreAlignedForTheirType)
{
    // A list of pointers keeps its 24-byte nodes, aligned for the pointers.
    KelNodePool pool(3 * sizeof(void*));
    EXPECT_EQ(pool.GetNodeSize(), 3 * sizeof(void*));
    EXPECT_EQ(pool.GetNodeAlignment(), alignof(void*));
    EXPECT_EQ(KelNodePool(16).GetNodeAlignment(), 16u);
    EXPECT_EQ(KelNodePool(1).GetNodeSize(), sizeof(void*));
    using PointerList = std::list<const void*, KelPoolAllocator<const void*>>;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        PointerList list{PointerList::allocator_type(&pool)};
        // Several spare blocks' worth, freed in part on the way, then all of them with the list.
        for (int i = 0; i < 20000; ++i) {
            list.push_back(&list);
            if (i % 4 == 0) {
                list.pop_front();
            }
        }
        EXPECT_EQ(list.size(), 15000u);
        std::size_t misaligned = 0;
        for (const void*& value : list) {
            misaligned += reinterpret_cast<std::uintptr_t>(&value) % alignof(const void*) != 0 ? 1 : 0;
            EXPECT_EQ(value, &list);
        }
        EXPECT_EQ(misaligned, 0u);
    }
}

} // namespace
