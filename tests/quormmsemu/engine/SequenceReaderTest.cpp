/*
 * Checks how the sequence reader splits a byte block into events and waits, and where it stops
 * when the bytes run out. Each table body gets a filler byte and an initial wait in front, is
 * opened through a bare content record, and is drained by reading Current and Wait before each
 * Next. The record only points at the bytes, so the buffer has to outlive the reading. The second
 * test covers what Open refuses and how SetWait ends a sequence.
 */
#include "libs/quormmsemu/engine/QuorSequenceReader.h"

#include "tests/quormmsemu/fixture/QuorFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quormms;
using namespace quorfixture;

namespace {

struct Read {
    std::uint8_t code;
    Bytes data;
    std::uint32_t wait;
    bool operator==(const Read&) const = default;
};

// Lays the sequence bytes into a record without a file: the reader needs only base and offsets.
std::vector<Read> ReadAll(const Bytes& body, std::uint32_t& initialWait)
{
    auto content = std::make_unique<QuorContent>();
    *content = {};
    content->base = body.data();
    content->size = static_cast<std::uint32_t>(body.size());
    // Offsets of 0 mean "absent": the body starts one byte in.
    content->sequenceStart[1] = 1;
    content->sequenceEnd[1] = static_cast<std::uint32_t>(body.size());
    QuorSequenceReader reader;
    EXPECT_TRUE(reader.Open(*content, 1, initialWait));
    std::vector<Read> events;
    // The cap of 100 turns a reader that stops advancing into a failed comparison instead of an
    // endless loop.
    while (reader.HasEvent() && events.size() < 100) {
        const QuorSequenceEvent& e = reader.Current();
        // Wait belongs to the current event, so it is taken before Next moves on. The event data
        // is copied because it is a pointer and a length, and null data becomes empty Bytes.
        events.push_back({e.code, e.data ? Bytes(e.data, e.data + e.length) : Bytes{}, reader.Wait()});
        reader.Next();
    }
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.Wait(), 0u);
    return events;
}

} // namespace

TEST(QuorSequenceReader, ReadsEventsAndTheShortTails)
{
    struct Case {
        const char* name;
        Bytes body; // after the first wait
        std::vector<Read> events;
    };
    // In a wait, {0x80, 0x05} reads as 128 + 5 = 133, not 5. A tail that does not form a whole
    // event yields no event at all, while the events before it are kept.
    const Case cases[] = {
        {"one-byte and long events", Join({Bytes{0x01}, Var(5), Event(0x20, {0x1C}), Var(300)}),
         {{0x01, {}, 5}, {0x20, {0x1C}, 300}}},
        {"event without a wait at the end", Join({Bytes{0x01}, Var(5), Event(0x40, {1, 2, 3, 4})}),
         {{0x01, {}, 5}, {0x40, {1, 2, 3, 4}, 0}}},
        {"1 byte: a last one-byte event", {0x01}, {{0x01, {}, 0}}},
        {"1 byte: no long event", {0x20}, {}},
        {"2 bytes: one-byte event and wait", {0x02, 0x10}, {{0x02, {}, 0x10}}},
        {"2 bytes: a wait cut in two", {0x02, 0x81}, {}},
        {"2 bytes: a last empty event", {0x45, 0x00}, {{0x45, {}, 0}}},
        {"2 bytes: a body past the end", {0x21, 0x01}, {}},
        {"3 bytes: event and two-byte wait", {0x03, 0x80, 0x05}, {{0x03, {}, 133}}},
        {"3 bytes: event, wait, last event", {0x03, 0x05, 0x04}, {{0x03, {}, 5}, {0x04, {}, 0}}},
        {"3 bytes: empty 0x20..0x3F event and wait", {0x3F, 0x00, 0x07}, {{0x3F, {}, 7}}},
        {"3 bytes: 0x20..0x3F with a one-byte body", {0x20, 0x01, 0x55}, {{0x20, {0x55}, 0}}},
        {"3 bytes: an object event is cut off", {0x40, 0x00, 0x07}, {}},
        {"3 bytes: a two-byte body", {0x20, 0x02, 0x55}, {}},
        {"four zero bytes where an event begins", Join({Bytes{0x01}, Var(5), Bytes{0, 0, 0, 0}, Bytes{0x01, 0x05}}),
         {{0x01, {}, 5}}},
        {"four zero bytes where a wait begins", Join({Bytes{0x01}, Bytes{0, 0, 0, 0}, Bytes{0x01, 0x05}}), {{0x01, {}, 0}}},
        {"a body past the end", Join({Bytes{0x01}, Var(5), Bytes{0x22, 0x10, 1, 2, 3, 4}}), {{0x01, {}, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The byte at offset 0 is filler that must never be read as an event. The sequence proper
        // starts with a wait of 9, which Open hands back separately from the events.
        const Bytes body = Join({Bytes{0xAA}, Var(9), c.body});
        std::uint32_t first = 0;
        EXPECT_EQ(ReadAll(body, first), c.events);
        EXPECT_EQ(first, 9u);
    }
}

TEST(QuorSequenceReader, OpenAndSetWait)
{
    auto content = std::make_unique<QuorContent>();
    *content = {};
    const Bytes body = Join({Bytes{0xAA}, Var(200), Bytes{0x01}, Var(3)});
    content->base = body.data();
    content->size = static_cast<std::uint32_t>(body.size());
    QuorSequenceReader reader;
    std::uint32_t first = 1;
    EXPECT_FALSE(reader.Open(*content, 1, first)) << "absent";
    EXPECT_FALSE(reader.Open(*content, 3, first));
    content->sequenceStart[2] = 1;
    content->sequenceEnd[2] = static_cast<std::uint32_t>(body.size());
    ASSERT_TRUE(reader.Open(*content, 2, first));
    EXPECT_EQ(first, 200u);
    ASSERT_TRUE(reader.HasEvent());
    // An event with a wait of 3 is still current here; SetWait drops it, and Next cannot bring it
    // back.
    reader.SetWait();
    EXPECT_FALSE(reader.HasEvent());
    EXPECT_FALSE(reader.Next());
    // An end offset past the block is refused rather than read.
    content->sequenceEnd[2] = 1000;
    EXPECT_FALSE(reader.Open(*content, 2, first));
    EXPECT_EQ(QuorSequenceLength(*content, 2), 0u);
}
