#include "core/KelNodePool.h"

#include <gtest/gtest.h>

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

} // namespace
