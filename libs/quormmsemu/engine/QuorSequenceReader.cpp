/*
 * Walks a graphics track sequence held in the content's memory, without copying event data, so the
 * content must outlive the events read. Open finds the chunk and loads the first event; after that
 * the current event and the wait behind it are used before Next replaces both. Cut-off data ends
 * the sequence like a regular end does.
 */
#include "libs/quormmsemu/engine/QuorSequenceReader.h"

#include "libs/quormmsemu/engine/QuorNumbers.h"

#include <algorithm>

namespace quormms {

namespace {

bool FourZeros(const std::uint8_t* pos, const std::uint8_t* end)
{
    return end - pos >= 4 && pos[0] == 0 && pos[1] == 0 && pos[2] == 0 && pos[3] == 0;
}

} // namespace

bool QuorSequenceReader::Open(const QuorContent& content, int sequence, std::uint32_t& initialWait)
{
    initialWait = 0;
    End();
    if (sequence < 0 || sequence > 2 || content.base == nullptr || content.sequenceStart[sequence] == 0 ||
        content.sequenceEnd[sequence] > content.size ||
        content.sequenceEnd[sequence] < content.sequenceStart[sequence]) {
        return false;
    }
    m_pos = content.base + content.sequenceStart[sequence];
    m_end = content.base + content.sequenceEnd[sequence];
    // A sequence with no readable first wait still opens, but holds no event, so callers need
    // HasEvent as well as the result.
    if (FourZeros(m_pos, m_end) || !QuorReadVarNum(m_pos, m_end, initialWait)) {
        initialWait = 0;
        return true;
    }
    m_ended = false;
    Next();
    return true;
}

void QuorSequenceReader::End()
{
    m_ended = true;
    m_current = {};
    m_wait = 0;
}

bool QuorSequenceReader::Next()
{
    if (m_ended || m_pos >= m_end || FourZeros(m_pos, m_end)) {
        End();
        return false;
    }
    const std::uint8_t* p = m_pos;
    const std::ptrdiff_t left = m_end - p;
    QuorSequenceEvent event;
    event.start = p;
    event.code = *p++;
    // With three bytes left only the short event shapes fit; an object event there is cut off.
    if (event.code >= 0x20 && (left == 3 && event.code >= 0x40)) {
        End();
        return false;
    }
    if (event.code >= 0x20) {
        // The length is checked against the bytes left before the pointer moves, so event data
        // cannot run past the chunk.
        if (!QuorReadVarNum(p, m_end, event.length) || event.length > static_cast<std::uint64_t>(m_end - p)) {
            End();
            return false;
        }
        event.data = p;
        p += event.length;
    }
    std::uint32_t wait = 0;
    bool last = false;
    if (p == m_end || FourZeros(p, m_end)) {
        last = true;
    } else if (!QuorReadVarNum(p, m_end, wait)) {
        End();
        return false;
    }
    m_current = event;
    m_wait = wait;
    m_pos = p;
    // Ended means nothing more can be read; the last event stays current, with wait 0, until the
    // following Next clears it.
    m_ended = last;
    return true;
}

void QuorSequenceReader::SetWait()
{
    m_ended = true;
    m_current = {};
}

std::uint32_t QuorSequenceLength(const QuorContent& content, int sequence)
{
    QuorSequenceReader reader;
    std::uint32_t first = 0;
    if (!reader.Open(content, sequence, first)) {
        return 0;
    }
    std::uint64_t total = first;
    while (reader.HasEvent() && total < 0x7FFFFFFF) {
        // The wait must be added before Next replaces it: a first wait of 10 and events followed
        // by 20 and 30 give 60.
        total += reader.Wait();
        reader.Next();
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0x7FFFFFFF));
}

} // namespace quormms
