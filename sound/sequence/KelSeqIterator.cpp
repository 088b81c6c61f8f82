/*
 * Decodes the two number codings and keeps the cursor that the sequence iterators share. The
 * position and the count of bytes left change together in Init, Rewind and Advance, so their sum
 * stays at the end of the data, and the reads take their bound from it. Derived classes supply
 * Next and may override DurationSize and ReadDuration, which the shared queries then use.
 */
#include "sound/sequence/KelSeqIterator.h"

#include <algorithm>

KelSeqNumber KelReadShortNumber(const std::uint8_t* bytes, std::int32_t available)
{
    KelSeqNumber number;
    if (available < 1) {
        return number;
    }
    const std::uint8_t b0 = bytes[0];
    if ((b0 & 0x80) == 0) {
        return {b0, 1, true};
    }
    // A cut second byte reads as 0.
    const std::uint8_t b1 = available >= 2 ? bytes[1] : 0;
    // The 128 carries on where one byte stops: 80 00 gives 128 and 81 05 gives (128 | 5) + 128 =
    // 261. The size is 2 even if the second byte is missing, so a caller must bound its step.
    return {(((b0 & 0x7F) << 7) | b1) + 128, 2, available >= 2};
}

KelSeqNumber KelReadVarLenNumber(const std::uint8_t* bytes, std::int32_t available)
{
    KelSeqNumber number;
    std::uint32_t value = 0;
    for (std::int32_t i = 0; i < available; ++i) {
        // Any number of groups is accepted; the high ones fall off, as with 32-bit shifts.
        value = (value << 7) | (bytes[i] & 0x7Fu);
        if ((bytes[i] & 0x80) == 0) {
            // 81 48 gives (1 << 7) | 0x48 = 200 with size 2.
            return {static_cast<std::int32_t>(value), i + 1, true};
        }
    }
    // The data ended inside the number: the groups so far are the value, `complete` stays false
    // and the size covers only bytes that exist.
    number.value = static_cast<std::int32_t>(value);
    number.size = std::max(available, 0);
    return number;
}

KelSeqIterator::KelSeqIterator(const std::uint8_t* data, std::int32_t length)
{
    // A virtual call in a constructor would not reach a derived override; the qualified name makes
    // that plain.
    KelSeqIterator::Init(data, length);
}

void KelSeqIterator::Init(const std::uint8_t* data, std::int32_t length)
{
    m_current = data;
    m_start = data;
    // A negative length makes an empty sequence.
    m_left = std::max(length, 0);
    m_total = m_left;
}

void KelSeqIterator::Rewind()
{
    m_current = m_start;
    m_left = m_total;
}

bool KelSeqIterator::AtEnd() const
{
    if (m_left < 1) {
        return true;
    }
    // With fewer than four bytes left, zeros still count as an event.
    return m_left >= 4 && m_current[0] == 0 && m_current[1] == 0 && m_current[2] == 0 && m_current[3] == 0;
}

std::int32_t KelSeqIterator::Available(const std::uint8_t* position) const
{
    // Positions before the current event count as outside, even within the data.
    if (position == nullptr || position < m_current || position > m_current + m_left) {
        return 0;
    }
    return static_cast<std::int32_t>(m_current + m_left - position);
}

std::int32_t KelSeqIterator::ReadDuration(const std::uint8_t* position) const
{
    return KelReadShortNumber(position, Available(position)).value;
}

std::int32_t KelSeqIterator::GetDuration() const
{
    return m_left < 1 ? 0 : ReadDuration(m_current);
}

std::int32_t KelSeqIterator::GetVarLenSize(const std::uint8_t* position) const
{
    return KelReadVarLenNumber(position, Available(position)).size;
}

std::int32_t KelSeqIterator::DurationSize() const
{
    if (m_left < 1) {
        return 0;
    }
    // Answers 2 even when one byte is left, which is why GetEventData and Advance limit it.
    return (m_current[0] & 0x80) != 0 ? 2 : 1;
}

const std::uint8_t* KelSeqIterator::GetEventData() const
{
    if (m_left < 1) {
        return nullptr;
    }
    return m_current + std::min(DurationSize(), m_left);
}

std::int32_t KelSeqIterator::GetEventBytesLeft() const
{
    return std::max(m_left - DurationSize(), 0);
}

bool KelSeqIterator::Advance(std::int32_t step)
{
    // The clamp keeps the pointer inside the data or just at its end; a negative step does not
    // move it.
    step = std::clamp(step, 0, m_left);
    m_current += step;
    m_left -= step;
    return m_left > 0;
}

KelSeqNumber KelSeqIterator::ReadShortAt(std::int32_t offset) const
{
    if (offset < 0 || offset >= m_left) {
        return {};
    }
    return KelReadShortNumber(m_current + offset, m_left - offset);
}

KelSeqNumber KelSeqIterator::ReadVarLenAt(std::int32_t offset) const
{
    if (offset < 0 || offset >= m_left) {
        return {};
    }
    return KelReadVarLenNumber(m_current + offset, m_left - offset);
}
