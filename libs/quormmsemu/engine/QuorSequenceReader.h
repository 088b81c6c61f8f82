#pragma once
// Reads one event sequence of the graphics track: a wait (in ticks), then events each followed by a
// wait. A first byte below 0x20 is a one-byte event; any other is followed by a length and that many
// data bytes. The sequence ends at its chunk's end, or at four zero bytes where an event or a wait would
// begin.

#include "libs/quormmsemu/engine/QuorContent.h"

#include <cstdint>

namespace quormms {

struct QuorSequenceEvent {
    const std::uint8_t* start = nullptr; // the event's first byte
    std::uint8_t code = 0;
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
};

class QuorSequenceReader {
public:
    // False for a number above 2 or an absent sequence. Gives the first wait and reads the first event.
    bool Open(const QuorContent& content, int sequence, std::uint32_t& initialWait);
    // Reads the event at the read position and the wait after it; false (no event, wait 0) when the
    // sequence has ended.
    bool Next();
    // No more events: the reader holds only its wait (a sequence stopped at a pass boundary).
    void SetWait();

    bool HasEvent() const { return m_current.start != nullptr; }
    const QuorSequenceEvent& Current() const { return m_current; }
    std::uint32_t Wait() const { return m_wait; }
    const std::uint8_t* Position() const { return m_pos; }

private:
    void End();

    const std::uint8_t* m_pos = nullptr;
    const std::uint8_t* m_end = nullptr;
    bool m_ended = true;
    QuorSequenceEvent m_current;
    std::uint32_t m_wait = 0;
};

// The sum of every wait in the sequence, in 64 bits and capped at 0x7FFFFFFF; 0 when it is absent.
std::uint32_t QuorSequenceLength(const QuorContent& content, int sequence);

} // namespace quormms
