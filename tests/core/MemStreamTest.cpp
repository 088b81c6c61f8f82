/*
 * Pins down the edge behaviour of a fixed-size memory stream and of the ring that queues such
 * streams. Seek sets the position, and Read and Write start there without moving it, so repeated
 * transfers touch the same bytes until the next Seek. The ring links streams it does not own and
 * keeps their count and total size as they are pushed and popped.
 */
#include "core/KelMemStream.h"
#include "core/KelRingList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte i holds the value i, so a byte that is read back tells which offset it came from.
void FillCounting(KelMemStream& stream)
{
    for (int i = 0; i < stream.GetSize(); ++i)
        stream.GetBuffer()[i] = static_cast<std::uint8_t>(i);
}

} // namespace

TEST(MemStream, SeekAcceptsOnlyPositionsInsideTheBuffer)
{
    // The stream is first put at start; after is the position expected once the tested Seek has
    // answered.
    struct Case {
        int start, offset, whence, result, after;
    };
    // With 10 bytes, -2 from the end gives 8, while 0 from the end gives 10 and is refused,
    // because the end itself is not a position. A whence of 7 or -1 counts from the start. From 9,
    // INT_MAX must be refused and not wrap around, and a refused Seek leaves the position alone.
    const Case cases[] = {
        {0, -2, 2, 8, 8}, {3, 0, 2, -1, 3},       {3, 10, 0, -1, 3},      {3, 9, 0, 9, 9}, {3, -1, 0, -1, 3},
        {3, 4, 1, 7, 7},  {3, -3, 1, 0, 0},       {3, -4, 1, -1, 3},      {3, 5, 7, 5, 5}, {3, 5, -1, 5, 5},
        {9, 1, 1, -1, 9}, {9, INT_MAX, 1, -1, 9}, {3, INT_MIN, 2, -1, 3},
    };
    KelMemStream stream(10);
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.start << " " << test.offset << " " << test.whence);
        ASSERT_EQ(stream.Seek(test.start, 0), test.start);
        EXPECT_EQ(stream.Seek(test.offset, test.whence), test.result);
        EXPECT_EQ(stream.GetPosition(), test.after);
    }
}

TEST(MemStream, TransfersStayInsideAndLeaveThePosition)
{
    KelMemStream stream(10);
    FillCounting(stream);
    ASSERT_EQ(stream.Seek(8, 0), 8);

    const std::uint8_t three[] = {0xA0, 0xA1, 0xA2};
    // Three bytes from 8 would end at 11, so Write refuses them all and stores no part. Read,
    // below, shortens the request to the 2 bytes left.
    EXPECT_FALSE(stream.Write(three, 3));
    EXPECT_EQ(stream.GetBuffer()[8], 8);
    EXPECT_EQ(stream.GetBuffer()[9], 9);

    std::uint8_t target[5] = {};
    EXPECT_EQ(stream.Read(target, 5), 2);
    EXPECT_EQ(Bytes(target, target + 2), Bytes({8, 9}));
    // Cleared so that the second Read has to deliver the bytes again, which shows that the first
    // did not move the position.
    std::memset(target, 0, sizeof target);
    EXPECT_EQ(stream.Read(target, 5), 2);
    EXPECT_EQ(Bytes(target, target + 2), Bytes({8, 9}));
    EXPECT_EQ(stream.GetPosition(), 8);

    EXPECT_TRUE(stream.Write(three, 2));
    EXPECT_EQ(stream.GetBuffer()[9], 0xA1);
    EXPECT_EQ(stream.GetPosition(), 8);

    // The content builder's pattern: a 2-byte check value at the end.
    ASSERT_EQ(stream.Seek(-2, 2), 8);
    EXPECT_TRUE(stream.Write(three + 1, 2));
    ASSERT_EQ(stream.Seek(0, 0), 0);
    std::uint8_t all[10];
    EXPECT_EQ(stream.Read(all, stream.GetSize()), 10);
    EXPECT_EQ(all[9], 0xA2);
}

TEST(MemStream, BadArgumentsAnswerWithoutChanges)
{
    KelMemStream stream(4);
    FillCounting(stream);
    std::uint8_t target[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const std::uint8_t source[4] = {};
    EXPECT_FALSE(stream.Write(nullptr, 2));
    EXPECT_FALSE(stream.Write(source, -1));
    // Position plus length must not overflow into a value that seems to fit.
    EXPECT_FALSE(stream.Write(source, INT_MAX));
    // A null pointer is refused even for zero bytes, whereas zero bytes from a real source
    // succeed.
    EXPECT_FALSE(stream.Write(nullptr, 0));
    EXPECT_TRUE(stream.Write(source, 0));
    // Bad arguments give -1, which keeps them apart from 0 for nothing read.
    EXPECT_EQ(stream.Read(nullptr, 2), -1);
    EXPECT_EQ(stream.Read(target, -1), -1);
    EXPECT_EQ(stream.Read(target, 0), 0);
    EXPECT_EQ(target[0], 0xEE);
    EXPECT_EQ(Bytes(stream.GetBuffer(), stream.GetBuffer() + 4), Bytes({0, 1, 2, 3}));
}

TEST(MemStream, EmptyStream)
{
    KelMemStream stream(0);
    EXPECT_EQ(stream.GetSize(), 0);
    // With no bytes there is no valid position, so even offset 0 fails.
    for (int whence : {0, 1, 2})
        EXPECT_EQ(stream.Seek(0, whence), -1) << whence;
    std::uint8_t target[3];
    EXPECT_EQ(stream.Read(target, 3), 0);
    EXPECT_FALSE(stream.Write(target, 1));
    EXPECT_THROW(KelMemStream(-1), std::bad_alloc);
}

TEST(RingList, QueueKeepsCountAndTotal)
{
    KelRingList ring;
    EXPECT_EQ(ring.PopFront(), nullptr);
    EXPECT_EQ(ring.GetFirst(), nullptr);
    // Pushing null is ignored and does not disturb the count.
    ring.PushBack(nullptr);
    EXPECT_EQ(ring.GetCount(), 0);
    EXPECT_EQ(ring.GetTotalSize(), 0);

    // The sizes add up to 3 + 5 + 0 = 8; the empty stream counts as a member but adds nothing to
    // the total.
    KelMemStream a(3), b(5), c(0);
    ring.PushBack(&a);
    ring.PushBack(&b);
    ring.PushBack(&c);
    EXPECT_EQ(ring.GetCount(), 3);
    EXPECT_EQ(ring.GetTotalSize(), 8);
    EXPECT_EQ(ring.GetFirst(), &a);

    EXPECT_EQ(ring.PopFront(), &a);
    EXPECT_EQ(ring.GetCount(), 2);
    EXPECT_EQ(ring.GetTotalSize(), 5);
    // A popped stream is alone again and can join the ring at the back.
    ring.PushBack(&a);
    std::vector<KelMemStream*> order;
    while (KelMemStream* node = ring.PopFront())
        order.push_back(node);
    EXPECT_EQ(order, (std::vector<KelMemStream*>{&b, &c, &a}));
    EXPECT_EQ(ring.GetCount(), 0);
    EXPECT_EQ(ring.GetTotalSize(), 0);
    EXPECT_EQ(ring.PopFront(), nullptr);
}

TEST(RingList, StreamsOutliveTheirRing)
{
    // On the heap, because it has to outlive the inner ring and is deleted by the test itself.
    auto* stream = new KelMemStream(4);
    {
        KelRingList ring;
        ring.PushBack(stream);
    }
    // Its links were reset when the ring went, so it can join another ring safely.
    KelRingList other;
    other.PushBack(stream);
    EXPECT_EQ(other.PopFront(), stream);
    KelRingList::InitNode(stream);
    delete stream;
}
