/*
 * Walks blocks, tracks and item lists, handing out the entries that pass a set of bit masks. Each
 * iterator keeps its position between calls and moves it past an entry before testing it, so Next
 * resumes behind its last answer and gives null at the end. Because positions are held across
 * calls, the list must stay unchanged until the walk is over. KelPlaneFilter stands apart and
 * changes a single entry's flag.
 */
#include "graphics/KelEventIterators.h"

#include "graphics/KelEventObject.h"
#include "graphics/KelGraphicsEventObject.h"

namespace {
constexpr std::uint32_t kClassBits = 0xF0000;
} // namespace

KelEventFilterIterator::KelEventFilterIterator(KelBlock& block, std::uint32_t typeMask, std::uint32_t flags)
    : m_block(block), m_mask(typeMask), m_flags(flags), m_position(block.GetHeadPosition())
{
}

// Class and kind are tested separately, so a mask with bits from just one of the two groups
// accepts nothing.
bool KelEventFilterIterator::Accept(const KelEvent& event) const
{
    const std::uint32_t code = event.GetTypeCode();
    if ((code & m_mask & kKelEventClassMask) == 0 || (code & m_mask & kKelEventKindMask) == 0) {
        return false;
    }
    return (m_flags & kKelFilterSelectedOnly) == 0 || event.IsSelected();
}

void KelEventFilterIterator::Reset()
{
    m_position = m_block.GetHeadPosition();
}

KelEvent* KelEventFilterIterator::First()
{
    Reset();
    return Next();
}

KelEvent* KelEventFilterIterator::Next()
{
    while (m_position != m_block.GetEndPosition()) {
        KelEvent* event = *m_position++;
        if (event && Accept(*event)) {
            return event;
        }
    }
    return nullptr;
}

// Walks the whole list and keeps the latest match. The position of Next is not touched, so a walk
// in progress carries on where it was.
KelEvent* KelEventFilterIterator::Last()
{
    KelEvent* last = nullptr;
    for (KelEvent* event : m_block.GetEvents()) {
        if (event && Accept(*event)) {
            last = event;
        }
    }
    return last;
}

int KelEventFilterIterator::Count() const
{
    int count = 0;
    for (const KelEvent* event : m_block.GetEvents()) {
        count += event && Accept(*event) ? 1 : 0;
    }
    return count;
}

KelBlockEventIterator::KelBlockEventIterator(KelTrack& track, std::uint32_t kindMask)
    : m_track(track), m_mask(kindMask), m_blockPosition(track.GetEntryHeadPosition())
{
}

// A walk in two levels: m_block null means the next block has to be fetched, otherwise the walk
// continues inside it. Track entries that are not blocks are passed over. m_block stays set when
// an event is returned, which is what lets GetBlock name its block.
KelEvent* KelBlockEventIterator::Next()
{
    for (;;) {
        if (!m_block) {
            if (m_blockPosition == m_track.GetEntryEndPosition()) {
                return nullptr;
            }
            m_block = dynamic_cast<KelBlock*>(*m_blockPosition++);
            if (!m_block) {
                continue;
            }
            m_eventPosition = m_block->GetHeadPosition();
        }
        while (m_eventPosition != m_block->GetEndPosition()) {
            KelEvent* event = *m_eventPosition++;
            // A null event gets code 0 and so fails the class test without a separate check.
            const std::uint32_t code = event ? event->GetTypeCode() : 0;
            if ((code & kClassBits) != 0 && (code & m_mask & kKelEventKindMask) != 0) {
                return event;
            }
        }
        m_block = nullptr;
    }
}

KelFlagWordItemIterator::KelFlagWordItemIterator(KelTrack& track, std::uint32_t categoryMask,
                                                 std::uint32_t groupMask, std::uint32_t kindMask)
    : m_track(track), m_position(track.GetItemHeadPosition()), m_categoryMask(categoryMask),
      m_groupMask(groupMask), m_kindMask(kindMask)
{
}

KelTrackItem* KelFlagWordItemIterator::Next()
{
    while (m_position != m_track.GetItemEndPosition()) {
        KelTrackItem* item = *m_position++;
        const auto* entry = dynamic_cast<const KelEventObject*>(item);
        if (!entry) {
            continue;
        }
        const KelFlagWords words = entry->GetFlagWords();
        // All three words must match, so a zero in any mask makes the walk come up empty.
        if ((words[0] & m_categoryMask) && (words[1] & m_groupMask) && (words[2] & m_kindMask)) {
            return item;
        }
    }
    return nullptr;
}

bool KelPlaneFilter::Apply(std::uint32_t planeMask)
{
    const std::uint32_t bit = KelPlaneMaskBit(m_entry.GetPlane());
    if (!bit) {
        return true;
    }
    // A planeMask of 5 has bits 0 and 2 set: entries on planes 0 and 32 become editable, one on
    // plane 16 does not.
    return m_entry.SetSecondFlag((planeMask & bit) != 0);
}
