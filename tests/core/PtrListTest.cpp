/*
 * Pins down a list that holds pointers without owning the items, together with its iterator and
 * its sorter. Positions count from 1, and a negative one stands for the end. The iterator hands
 * out items through an out parameter and returns false when it has run out; the sorter reorders
 * the same list in place, calling a comparison that answers with a byte. The items belong to the
 * tests, so the list may free nothing but its own nodes.
 */
#include "core/KelPtrList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Named {
    std::string name;
    int key = 0;
};

using NamedList = KelTypedPtrList<Named>;
using NamedIterator = KelTypedPtrListIterator<Named>;

std::vector<Named*> Items(const NamedList& list)
{
    std::vector<Named*> out;
    NamedIterator it(list);
    Named* item = nullptr;
    while (it.Next(item))
        out.push_back(item);
    return out;
}

} // namespace

TEST(PtrList, InsertAtPositions)
{
    Named a{"a"}, b{"b"}, c{"c"}, x{"x"};
    struct Case {
        int position;
        std::vector<Named*> expected;
    };
    // Only a position from 1 to the current count puts x before an existing item; the others, here
    // 4, 0, 8 and -1, append it.
    const Case cases[] = {
        {1, {&x, &a, &b, &c}}, {2, {&a, &x, &b, &c}}, {3, {&a, &b, &x, &c}},  {4, {&a, &b, &c, &x}},
        {0, {&a, &b, &c, &x}}, {8, {&a, &b, &c, &x}}, {-1, {&a, &b, &c, &x}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.position);
        NamedList list;
        list.Append(&a);
        list.Append(&b);
        list.Append(&c);
        list.InsertAt(test.position, &x);
        EXPECT_EQ(list.GetCount(), 4);
        EXPECT_EQ(Items(list), test.expected);
    }

    NamedList empty;
    empty.InsertAt(3, &x);
    EXPECT_EQ(Items(empty), std::vector<Named*>{&x});
    EXPECT_EQ(empty.GetCount(), 1);
}

TEST(PtrList, GetAtPositions)
{
    Named a{"a"}, b{"b"}, c{"c"};
    NamedList list;
    Named* item = nullptr;
    // On an empty list -1 fails as well, since there is no last item to give.
    for (int position : {1, -1, 0})
        EXPECT_FALSE(list.GetAt(position, item)) << position;

    list.Append(&a);
    ASSERT_TRUE(list.GetAt(-1, item));
    EXPECT_EQ(item, &a);
    ASSERT_TRUE(list.GetAt(1, item));
    EXPECT_EQ(item, &a);

    list.Append(&b);
    list.Append(&c);
    // -7 gives the last item just as -1 does; it does not count back from the end.
    const std::pair<int, Named*> found[] = {{1, &a}, {2, &b}, {3, &c}, {-1, &c}, {-7, &c}};
    for (const auto& [position, expected] : found) {
        item = nullptr;
        ASSERT_TRUE(list.GetAt(position, item)) << position;
        EXPECT_EQ(item, expected) << position;
    }
    // On failure GetAt leaves the out parameter as it was. Position 0 fails here, although
    // InsertAt takes it as an append.
    item = &a;
    EXPECT_FALSE(list.GetAt(0, item));
    EXPECT_FALSE(list.GetAt(4, item));
    EXPECT_EQ(item, &a);
}

TEST(PtrList, RemoveTakesOnlyTheFirstNodeOfAnItem)
{
    Named a{"a"}, b{"b"}, other{"other"};
    NamedList list;
    list.Remove(&a);
    EXPECT_EQ(list.GetCount(), 0);

    list.Append(&a);
    list.Append(&b);
    list.Append(&a);
    list.Remove(&other);
    EXPECT_EQ(list.GetCount(), 3);
    // a is in the list twice: this call takes the front node and leaves b, a, so a second Remove
    // is needed for the other one.
    list.Remove(&a);
    EXPECT_EQ(Items(list), (std::vector<Named*>{&b, &a}));
    EXPECT_EQ(list.GetCount(), 2);
    list.Remove(&a);
    list.Remove(&b);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(Items(list).empty());
    list.Append(&b);
    EXPECT_EQ(Items(list), std::vector<Named*>{&b});
}

TEST(PtrList, DestroyingTheListLeavesItemsAlone)
{
    // Items on the heap: the sanitizer build reports a double free or a use after free if the list ever
    // touched them.
    auto* a = new Named{"a"};
    {
        NamedList list;
        list.Append(a);
        list.Append(nullptr);
        list.Append(a);
        list.RemoveAll();
        EXPECT_EQ(list.GetCount(), 0);
        // One node still refers to a when the scope ends, so the destructor runs on a list that is
        // not empty.
        list.Append(a);
    }
    EXPECT_EQ(a->name, "a");
    delete a;
}

TEST(PtrListIterator, FirstAndLastDoNotAdvance)
{
    Named a{"a"}, b{"b"};
    NamedList list;
    NamedIterator onEmpty(list);
    Named* item = nullptr;
    EXPECT_FALSE(onEmpty.Next(item));
    EXPECT_FALSE(onEmpty.First(item));
    EXPECT_FALSE(onEmpty.Last(item));

    list.Append(&a);
    list.Append(&b);
    NamedIterator it(list);
    std::vector<Named*> seen;
    // First returns a without moving past it, so the first Next returns a again and the sequence
    // is a, a, b.
    ASSERT_TRUE(it.First(item));
    seen.push_back(item);
    while (it.Next(item))
        seen.push_back(item);
    EXPECT_EQ(seen, (std::vector<Named*>{&a, &a, &b}));

    // The iterator had run out, yet Last sets it on the final node without passing it: one Next
    // still gives b, and the one after fails.
    ASSERT_TRUE(it.Last(item));
    EXPECT_EQ(item, &b);
    ASSERT_TRUE(it.Next(item));
    EXPECT_EQ(item, &b);
    EXPECT_FALSE(it.Next(item));
    it.Reset();
    ASSERT_TRUE(it.Next(item));
    EXPECT_EQ(item, &a);
}

TEST(PtrListSorter, ExchangeSortCallsAndOrder)
{
    Named b1{"B1", 2}, b2{"B2", 2}, a{"A", 1};
    NamedList list;
    list.Append(&b1);
    list.Append(&b2);
    list.Append(&a);

    std::vector<std::pair<std::string, std::string>> calls;
    // Each position is compared with every later one and exchanged at once. B1 against B2 answers
    // 0, B1 against A answers 1 and gives A, B2, B1, then B2 against B1 answers 0. The equal keys
    // B1 and B2 end up reversed, so the sort is not stable.
    KelPtrListSorter(list).Sort([&](void* first, void* second) -> std::uint8_t {
        auto* x = static_cast<Named*>(first);
        auto* y = static_cast<Named*>(second);
        calls.emplace_back(x->name, y->name);
        return x->key > y->key ? 1 : 0;
    });
    const std::vector<std::pair<std::string, std::string>> expectedCalls = {
        {"B1", "B2"}, {"B1", "A"}, {"B2", "B1"}};
    EXPECT_EQ(calls, expectedCalls);
    EXPECT_EQ(Items(list), (std::vector<Named*>{&a, &b2, &b1}));
}

TEST(PtrListSorter, OnlyTheAnswerOneExchanges)
{
    std::vector<Named> values = {{"a", 5}, {"b", 3}, {"c", 9}, {"d", 1}, {"e", 3}};
    for (std::uint8_t answer : {std::uint8_t{0}, std::uint8_t{2}, std::uint8_t{0xFF}}) {
        SCOPED_TRACE(int(answer));
        NamedList list;
        for (Named& v : values)
            list.Append(&v);
        const std::vector<Named*> before = Items(list);
        int count = 0;
        // Five items make 4 + 3 + 2 + 1 = 10 comparisons; a pass without an exchange does not end
        // the sort early.
        KelPtrListSorter(list).Sort([&](void*, void*) -> std::uint8_t {
            ++count;
            return answer;
        });
        EXPECT_EQ(count, 10);
        EXPECT_EQ(Items(list), before);
    }

    NamedList list;
    for (Named& v : values)
        list.Append(&v);
    // A true comparison converts to exactly 1, the answer that exchanges.
    KelPtrListSorter(list).Sort([](void* x, void* y) -> std::uint8_t {
        return static_cast<Named*>(x)->key > static_cast<Named*>(y)->key;
    });
    std::vector<int> keys;
    for (Named* item : Items(list))
        keys.push_back(item->key);
    EXPECT_EQ(keys, (std::vector<int>{1, 3, 3, 5, 9}));
}

TEST(PtrListSorter, ShortListsNeverCompare)
{
    Named a{"a"};
    NamedList list;
    int count = 0;
    auto counting = [&](void*, void*) -> std::uint8_t {
        ++count;
        return 1;
    };
    KelPtrListSorter(list).Sort(counting);
    list.Append(&a);
    KelPtrListSorter(list).Sort(counting);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Items(list), std::vector<Named*>{&a});
}
