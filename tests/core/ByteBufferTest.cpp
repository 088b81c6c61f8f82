/*
 * Pins down a growable byte buffer and the two chunk classes that use it. Reads and writes share
 * one position, and a write past the end grows the buffer to exactly the last byte written. A
 * chunk stream is itself such a buffer, with a four-byte tag and a big-endian body size in front
 * of the body; that size is brought up to date by UpdateSize. A chunk buffer instead holds a
 * buffer next to a type. Failures arrive as thrown integers, which ThrownCode turns into values to
 * compare.
 */
#include "core/KelByteBuffer.h"
#include "core/KelChunkBuffer.h"
#include "core/KelChunkStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies all the bytes whatever the position is. An empty buffer has a null pointer and size 0,
// which still forms a valid empty range.
Bytes Contents(const KelByteBuffer& buffer)
{
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// Replaces the old content and leaves the position at 0. It takes the base class, so chunk streams
// can be filled the same way.
void Fill(KelByteBuffer& buffer, const Bytes& bytes)
{
    buffer.Assign(bytes.data(), static_cast<int>(bytes.size()));
}

// Each byte equals its own index, so an expected value also tells where the byte came from; past
// 255 the values wrap to 0.
Bytes Counting(int n)
{
    Bytes bytes(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return bytes;
}

// Runs `step` and answers the integer it threw, or 0 when it threw nothing.
template <class F> int ThrownCode(F step)
{
    // Only integers are caught; any other exception passes through and fails the test.
    try {
        step();
    } catch (int code) {
        return code;
    }
    return 0;
}

} // namespace

TEST(ByteBuffer, EmptyBufferGrowsToExactlyTheWrittenEnd)
{
    KelByteBuffer buffer(0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
    const std::uint8_t four[] = {1, 2, 3, 4};
    // Write returns the position after the written bytes, not the count; the two agree here only
    // because it starts at 0.
    EXPECT_EQ(buffer.Write(four, 4), 4);
    EXPECT_EQ(buffer.GetSize(), 4);
    EXPECT_EQ(buffer.GetPosition(), 4);
    EXPECT_EQ(Contents(buffer), Bytes({1, 2, 3, 4}));

    KelByteBuffer sized(6);
    EXPECT_NE(sized.GetData(), nullptr);
    EXPECT_EQ(sized.GetSize(), 6);
    EXPECT_EQ(sized.GetPosition(), 0);
}

TEST(ByteBuffer, SeekClampsToTheBuffer)
{
    struct Case {
        int start, whence, offset, expected;
    };
    // Whence 0 counts from the start, 1 from the current position and 2 backwards from the end, so
    // {0, 2, 3} gives 10 - 3 = 7 and a negative offset there points past the end. Any other whence
    // leaves the position alone. Results are held within 0 to 10, even where adding INT_MAX or
    // negating INT_MIN would overflow an int.
    const Case cases[] = {
        {0, 2, 3, 7},        {0, 2, 20, 0},      {0, 0, 20, 10},      {2, 1, -5, 0},  {4, 5, 3, 4},
        {4, -1, 3, 4},       {4, 1, 3, 7},       {4, 0, -1, 0},       {4, 2, -3, 10}, {4, 2, 0, 10},
        {9, 1, INT_MAX, 10}, {1, 1, INT_MIN, 0}, {0, 2, INT_MIN, 10},
    };
    KelByteBuffer buffer(10);
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.start << " " << test.whence << " " << test.offset);
        buffer.Seek(0, test.start);
        buffer.Seek(test.whence, test.offset);
        EXPECT_EQ(buffer.GetPosition(), test.expected);
    }
}

TEST(ByteBuffer, ReadPastTheEndCopiesTheRestAndThrows)
{
    KelByteBuffer buffer;
    Fill(buffer, Counting(10));
    buffer.Seek(0, 8);
    std::uint8_t target[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // Two bytes are left of the four asked for: 8 and 9 are copied, the rest of the target keeps
    // 0xEE, and the position ends at 10 despite the throw.
    EXPECT_EQ(ThrownCode([&] { buffer.Read(target, 4); }), kKelByteBufferEndOfData);
    EXPECT_EQ(kKelByteBufferEndOfData, -48);
    EXPECT_EQ(Bytes(target, target + 4), Bytes({8, 9, 0xEE, 0xEE}));
    EXPECT_EQ(buffer.GetPosition(), 10);

    // At the end, on an empty buffer, and with a negative count: nothing copied, the same error.
    EXPECT_EQ(ThrownCode([&] { buffer.Read(target, 1); }), -48);
    KelByteBuffer empty;
    EXPECT_EQ(ThrownCode([&] { empty.Read(target, 2); }), -48);
    // A count of zero succeeds even with no data and a null target.
    EXPECT_EQ(ThrownCode([&] { empty.Read(nullptr, 0); }), 0);
    buffer.Seek(0, 3);
    // A negative count is refused before anything moves, unlike a short read, which consumes what
    // is left.
    EXPECT_EQ(ThrownCode([&] { buffer.Read(target, -1); }), -48);
    EXPECT_EQ(buffer.GetPosition(), 3);

    buffer.Seek(0, 2);
    buffer.Read(target, 4);
    EXPECT_EQ(Bytes(target, target + 4), Bytes({2, 3, 4, 5}));
    EXPECT_EQ(buffer.GetPosition(), 6);
}

TEST(ByteBuffer, BigEndianWords)
{
    KelByteBuffer buffer;
    EXPECT_EQ(buffer.PutU32BE(258), 4);
    EXPECT_EQ(Contents(buffer), Bytes({0x00, 0x00, 0x01, 0x02}));
    // WriteU32BE and AppendByte return the buffer so that calls can be chained, while PutU32BE
    // returns the position. The size is 4 + 4 + 1 + 4 = 13.
    buffer.WriteU32BE(0xA1B2C3D4).AppendByte(0x7F).WriteU32BE(1);
    EXPECT_EQ(buffer.GetSize(), 13);

    buffer.Rewind();
    std::uint32_t value = 0;
    buffer.ReadU32BE(value);
    EXPECT_EQ(value, 258u);
    buffer.ReadU32BE(value);
    EXPECT_EQ(value, 0xA1B2C3D4u);

    // A word cut short keeps the old value and leaves the position at the end.
    buffer.Seek(2, 3);
    value = 99;
    EXPECT_EQ(ThrownCode([&] { buffer.ReadU32BE(value); }), -48);
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(buffer.GetPosition(), 13);
}

TEST(ByteBuffer, WriteOverwritesInsideAndGrowsAtTheEnd)
{
    KelByteBuffer buffer;
    Fill(buffer, Counting(10));
    buffer.Seek(0, 3);
    const std::uint8_t two[] = {0xA0, 0xA1};
    EXPECT_EQ(buffer.Write(two, 2), 5);
    EXPECT_EQ(buffer.GetSize(), 10);
    EXPECT_EQ(Contents(buffer), Bytes({0, 1, 2, 0xA0, 0xA1, 5, 6, 7, 8, 9}));

    buffer.Seek(0, 8);
    const std::uint8_t four[] = {0xB0, 0xB1, 0xB2, 0xB3};
    // Starting at 8 in ten bytes, the first two overwrite and the other two extend the buffer to
    // 12.
    EXPECT_EQ(buffer.Write(four, 4), 12);
    EXPECT_EQ(Contents(buffer), Bytes({0, 1, 2, 0xA0, 0xA1, 5, 6, 7, 0xB0, 0xB1, 0xB2, 0xB3}));

    // The characters go in without a terminating zero, so the size rises from 12 to 14; an empty
    // or null string adds nothing.
    buffer.WriteString("xy");
    buffer.WriteString("");
    buffer.WriteString(nullptr);
    EXPECT_EQ(buffer.GetSize(), 14);
    EXPECT_EQ(buffer.GetData()[12], 'x');
}

TEST(ByteBuffer, ImpossibleSizesThrowNoMemoryAndChangeNothing)
{
    EXPECT_EQ(kKelByteBufferNoMemory, -108);
    EXPECT_EQ(ThrownCode([] { KelByteBuffer(-1); }), -108);

    KelByteBuffer buffer;
    Fill(buffer, Counting(4));
    buffer.Seek(0, 2);
    const std::uint8_t one[] = {1};
    EXPECT_EQ(ThrownCode([&] { buffer.Write(one, -1); }), -108);
    EXPECT_EQ(ThrownCode([&] { buffer.Write(nullptr, 3); }), -108);
    // Position 2 plus INT_MAX does not fit an int, so the size has to be refused before any byte
    // is copied; the source holds just one.
    EXPECT_EQ(ThrownCode([&] { buffer.Write(one, INT_MAX); }), -108);
    EXPECT_EQ(ThrownCode([&] { buffer.Assign(one, -5); }), -108);
    EXPECT_EQ(Contents(buffer), Counting(4));
    EXPECT_EQ(buffer.GetPosition(), 2);
    // A null source is accepted when the count is zero, and the unchanged position comes back.
    EXPECT_EQ(buffer.Write(nullptr, 0), 2);
}

TEST(ByteBuffer, AssignAndClear)
{
    KelByteBuffer buffer;
    Fill(buffer, Counting(6));
    buffer.Seek(0, 5);
    // From its own bytes: the copy is taken before the old block goes.
    EXPECT_EQ(buffer.Assign(buffer.GetData() + 2, 3), 3);
    EXPECT_EQ(Contents(buffer), Bytes({2, 3, 4}));
    EXPECT_EQ(buffer.GetPosition(), 0);

    // Growing from its own bytes: the source survives the reallocation.
    buffer.Seek(2, 0);
    buffer.Write(buffer.GetData(), 3);
    EXPECT_EQ(Contents(buffer), Bytes({2, 3, 4, 2, 3, 4}));

    // Assigning from null empties the buffer and frees its block, whereas Write throws for a null
    // source with a positive count.
    EXPECT_EQ(buffer.Assign(nullptr, 4), 0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
    const std::uint8_t one[] = {1};
    EXPECT_EQ(buffer.Assign(one, 0), 0);
    EXPECT_EQ(buffer.GetSize(), 0);
    Fill(buffer, Counting(3));
    buffer.Seek(0, 2);
    buffer.Clear();
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.GetPosition(), 0);
}

TEST(ByteBuffer, ResizeKeepsTheBytesBelowAndClampsThePosition)
{
    KelByteBuffer buffer;
    Fill(buffer, Counting(6));
    buffer.Seek(0, 5);
    // Shrinking below the position pulls it from 5 back to 3; growing again does not move it.
    buffer.Resize(3);
    EXPECT_EQ(Contents(buffer), Counting(3));
    EXPECT_EQ(buffer.GetPosition(), 3);
    buffer.Resize(8);
    EXPECT_EQ(buffer.GetSize(), 8);
    // Just the three old bytes are compared, as nothing here fixes the value of the added ones.
    EXPECT_EQ(Bytes(buffer.GetData(), buffer.GetData() + 3), Counting(3));
    EXPECT_EQ(buffer.GetPosition(), 3);
    EXPECT_EQ(ThrownCode([&] { buffer.Resize(-1); }), -108);
    EXPECT_EQ(buffer.GetSize(), 8);
    // Size zero gives the block up, so the pointer is null as in a new empty buffer.
    buffer.Resize(0);
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.GetData(), nullptr);
}

TEST(ChunkStream, BuiltWithAPlaceholderThenSized)
{
    KelChunkStream chunk;
    chunk.WriteString("Mtsq");
    chunk.PutU32BE(0);
    const Bytes body = Counting(12);
    chunk.Write(body.data(), 12);
    EXPECT_EQ(chunk.GetSize(), 20);
    // The size word counts the body without the 8 header bytes, 20 - 8 = 12, while the call
    // returns the whole size. The position is left at the end, so appending can go on.
    EXPECT_EQ(chunk.UpdateSize(), 20);
    EXPECT_EQ(chunk.GetPosition(), 20);
    EXPECT_EQ(Bytes(chunk.GetData() + 4, chunk.GetData() + 8), Bytes({0x00, 0x00, 0x00, 0x0C}));
    EXPECT_EQ(chunk.GetBodySize(), 12);
    EXPECT_EQ(Bytes(chunk.GetBody(), chunk.GetBody() + 12), body);

    // A stream is a byte buffer wherever one is taken.
    KelByteBuffer& asBuffer = chunk;
    // Writing through the base class does not touch the size word; it needs another UpdateSize,
    // which then stores 21 - 8 = 13.
    asBuffer.AppendByte(0xFF);
    EXPECT_EQ(chunk.UpdateSize(), 21);
    EXPECT_EQ(chunk.GetData()[7], 13);
}

TEST(ChunkStream, ShortStreams)
{
    struct Case {
        int size;
        bool hasBody;
        int bodySize;
    };
    // The body size is simply the size minus 8 and goes negative for a cut header, where the body
    // pointer is null. At exactly 8 bytes the pointer is set but the body is empty, so callers
    // must look at the size before reading.
    for (const Case& test : {Case{0, false, -8}, Case{7, false, -1}, Case{8, true, 0}, Case{9, true, 1}}) {
        SCOPED_TRACE(test.size);
        KelChunkStream chunk(test.size);
        EXPECT_EQ(chunk.GetBody() != nullptr, test.hasBody);
        EXPECT_EQ(chunk.GetBodySize(), test.bodySize);
    }
}

TEST(ChunkStream, RemoveSequenceScansTheBodyOnly)
{
    struct Case {
        const char* name;
        Bytes chunk;
        Bytes pattern;
        Bytes expected;
    };
    // The body is scanned from left to right and the size word is lowered by what was removed. In
    // "overlapping", 1 1 1 2 1 loses its first pair and the scan resumes behind it, leaving 1 2 1
    // and a size of 3. Bytes that become adjacent by a removal are not joined into a new match.
    const Case cases[] = {
        {"body AB CD 01 AB",
         {'M', 't', 's', 'q', 0, 0, 0, 4, 0xAB, 0xCD, 0x01, 0xAB},
         {0xAB, 0xCD},
         {'M', 't', 's', 'q', 0, 0, 0, 2, 0x01, 0xAB}},
        // The size word holds the pattern: only the body's occurrence goes.
        {"pattern in the header",
         {'M', 't', 's', 'q', 0, 0, 0, 3, 0x00, 0x00, 0x07},
         {0x00, 0x00},
         {'M', 't', 's', 'q', 0, 0, 0, 1, 0x07}},
        // A match that would straddle header and body is no match.
        {"straddling",
         {'A', 'B', 'C', 'D', 0, 0, 0, 2, 0xEF, 0x01},
         {0x00, 0xEF},
         {'A', 'B', 'C', 'D', 0, 0, 0, 2, 0xEF, 0x01}},
        {"overlapping",
         {'x', 'x', 'x', 'x', 0, 0, 0, 5, 1, 1, 1, 2, 1},
         {1, 1},
         {'x', 'x', 'x', 'x', 0, 0, 0, 3, 1, 2, 1}},
        {"whole body",
         {'x', 'x', 'x', 'x', 0, 0, 0, 4, 5, 6, 5, 6},
         {5, 6},
         {'x', 'x', 'x', 'x', 0, 0, 0, 0}},
        {"pattern longer than the body",
         {'x', 'x', 'x', 'x', 0, 0, 0, 1, 5},
         {5, 6},
         {'x', 'x', 'x', 'x', 0, 0, 0, 1, 5}},
        {"header only", {'x', 'x', 'x', 'x', 0, 0, 0, 0}, {0}, {'x', 'x', 'x', 'x', 0, 0, 0, 0}},
        {"shorter than a header", {'x', 0, 0}, {0}, {'x', 0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        KelChunkStream chunk;
        Fill(chunk, test.chunk);
        // The position is put inside the header to show that the scan does not start from it.
        chunk.Seek(0, 3);
        // True means the pattern was acceptable, not that it was found; cases with no match return
        // it too.
        EXPECT_TRUE(chunk.RemoveSequence(test.pattern.data(), static_cast<int>(test.pattern.size())));
        EXPECT_EQ(Contents(chunk), test.expected);
    }
}

TEST(ChunkStream, EveryCutOfAChunkStaysInsideItsBytes)
{
    const Bytes whole = {'M', 't', 's', 'u', 0, 0, 0, 6, 0xAB, 0xCD, 0xAB, 0xAB, 0xCD, 0x01};
    const std::uint8_t pattern[] = {0xAB, 0xCD};
    // Runs over each prefix from 0 to 14 bytes, so cuts fall inside the tag, the size word, the
    // body and a pattern.
    for (int cut = 0; cut <= static_cast<int>(whole.size()); ++cut) {
        SCOPED_TRACE(cut);
        const Bytes prefix(whole.begin(), whole.begin() + cut);
        KelChunkStream chunk;
        Fill(chunk, prefix);
        EXPECT_TRUE(chunk.RemoveSequence(pattern, 2));
        // With a body the position ends at the end; with 8 bytes or fewer there is nothing to scan
        // and it stays at the 0 that Fill left.
        EXPECT_EQ(chunk.GetPosition(), cut > 8 ? chunk.GetSize() : 0);
        EXPECT_LE(chunk.GetSize(), cut);

        // The removal may have changed the bytes, so the prefix is loaded again before reading.
        Fill(chunk, prefix);
        chunk.Rewind();
        std::uint32_t word = 0;
        // Two words take 8 bytes; with a shorter prefix one of the two reads throws.
        const int expected = cut >= 8 ? 0 : kKelByteBufferEndOfData;
        EXPECT_EQ(ThrownCode([&] {
                      chunk.ReadU32BE(word);
                      chunk.ReadU32BE(word);
                  }),
                  expected);
        EXPECT_LE(chunk.GetPosition(), chunk.GetSize());

        chunk.UpdateSize();
        EXPECT_EQ(chunk.GetPosition(), chunk.GetSize());
        // The size word is written even into a cut header: a prefix of 2 bytes ends up with at
        // least 2 + 4 = 6, and one of 4 or more with at least 8.
        EXPECT_GE(chunk.GetSize(), std::min(cut, 4) + 4);
    }
}

TEST(ChunkStream, RemoveSequenceRefusesABadPattern)
{
    const Bytes bytes = {'x', 'x', 'x', 'x', 0, 0, 0, 2, 1, 2};
    KelChunkStream chunk;
    Fill(chunk, bytes);
    const std::uint8_t one[] = {1};
    // A negative length or a null pattern with a length is refused, while a zero length counts as
    // success and removes nothing.
    EXPECT_FALSE(chunk.RemoveSequence(one, -1));
    EXPECT_FALSE(chunk.RemoveSequence(nullptr, 1));
    EXPECT_TRUE(chunk.RemoveSequence(one, 0));
    EXPECT_EQ(Contents(chunk), bytes);
}

TEST(ChunkBuffer, ThreeWordsAndTheShortBufferAnswers)
{
    KelChunkBuffer chunk;
    chunk.GetBytes().WriteU32BE(0x11111111).WriteU32BE(0x00000102).WriteU32BE(0xDEADBEEF);
    ASSERT_TRUE(chunk.HasThreeWords());
    // The getters move the buffer's shared position: the second word covers bytes 4 to 7, so it
    // ends at 8, and the third ends at 12. Code that goes on writing afterwards must allow for
    // that.
    EXPECT_EQ(chunk.GetSecondWord(), 0x102u);
    EXPECT_EQ(chunk.GetBytes().GetPosition(), 8);
    EXPECT_EQ(chunk.GetThirdWord(), 0xDEADBEEFu);
    EXPECT_EQ(chunk.GetBytes().GetPosition(), 12);
    // Overwrites bytes 8 to 11 in place, so the size stays 12.
    chunk.SetThirdWord(7);
    EXPECT_EQ(chunk.GetBytes().GetPosition(), 12);
    EXPECT_EQ(chunk.GetThirdWord(), 7u);
    EXPECT_EQ(chunk.GetBytes().GetSize(), 12);

    // Below 12 bytes the getters answer 0 and 0xFFFFFFFF and the setter does nothing. Real words
    // can hold those values as well, so only HasThreeWords tells the cases apart.
    for (int size : {0, 4, 11}) {
        SCOPED_TRACE(size);
        KelChunkBuffer shortChunk;
        Fill(shortChunk.GetBytes(), Bytes(static_cast<std::size_t>(size), 0xAA));
        EXPECT_FALSE(shortChunk.HasThreeWords());
        EXPECT_EQ(shortChunk.GetSecondWord(), 0u);
        EXPECT_EQ(shortChunk.GetThirdWord(), 0xFFFFFFFFu);
        shortChunk.SetThirdWord(1);
        EXPECT_EQ(Contents(shortChunk.GetBytes()), Bytes(static_cast<std::size_t>(size), 0xAA));
    }
}

TEST(ChunkBuffer, CopiesAreDeepAndEndAtTheEnd)
{
    KelChunkBuffer original;
    original.SetType(0x10000);
    Fill(original.GetBytes(), Counting(12));

    KelChunkBuffer copy(original);
    EXPECT_EQ(copy.GetType(), 0x10000u);
    EXPECT_EQ(Contents(copy.GetBytes()), Counting(12));
    // The copy stands at its end although the original was left at 0 by Fill, so further writes to
    // the copy append.
    EXPECT_EQ(copy.GetBytes().GetPosition(), 12);
    EXPECT_NE(copy.GetBytes().GetData(), original.GetBytes().GetData());

    KelChunkBuffer assigned;
    Fill(assigned.GetBytes(), Counting(20));
    // The 20 old bytes are replaced as a whole; none of them remain behind the 12 new ones.
    assigned = original;
    EXPECT_EQ(Contents(assigned.GetBytes()), Counting(12));
    EXPECT_EQ(assigned.GetBytes().GetPosition(), 12);
    // Self-assignment must keep the bytes, so the old block cannot be released before its content
    // is copied.
    assigned = assigned;
    EXPECT_EQ(Contents(assigned.GetBytes()), Counting(12));

    KelChunkBuffer empty;
    KelChunkBuffer emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetBytes().GetSize(), 0);
    EXPECT_EQ(emptyCopy.GetType(), 0u);

    // Clear resets the type along with the bytes, and the original keeps its content because the
    // two share no block.
    copy.Clear();
    EXPECT_EQ(copy.GetType(), 0u);
    EXPECT_EQ(copy.GetBytes().GetSize(), 0);
    EXPECT_EQ(Contents(original.GetBytes()), Counting(12));
}
