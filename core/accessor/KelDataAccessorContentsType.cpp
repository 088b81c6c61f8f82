/*
 * Works out the contents type from the document's tracks and the current edition and stores it in
 * the contents information. The value is handled as two hexadecimal digits that are settled
 * separately: the high one by the edition, the low one by the kind of data found. The old value
 * counts too, since a digit that still fits is kept. The tests run from no data through audio to
 * the score formats, and the first match decides.
 */
#include "core/accessor/KelDataAccessor.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelTrack.h"
#include "sound/KelScoreEvent.h"

namespace {

// The high nibble a score kind takes: 4 in edition 33, else 4 or 5 kept and anything else made 4.
std::int32_t FixHighNibble(std::int32_t type, std::int32_t edition)
{
    // 0x27 becomes 0x47. 0x57 stays as it is, except in edition 33, where it becomes 0x47 too.
    const std::int32_t high = (type >> 4) & 0xF;
    if (edition == kKelEditionArvo || (high != 4 && high != 5)) {
        return 0x40 | (type & 0xF);
    }
    return type;
}

// The rule of a document that carries one kind of data (none, or audio only): edition 33 has one
// value; the others keep either of their two and otherwise choose by the old high nibble.
std::int32_t PlainKind(std::int32_t type, std::int32_t edition, std::int32_t low)
{
    if (edition == kKelEditionArvo) {
        return 0x40 | low;
    }
    if (type == (0x40 | low) || type == (0x50 | low)) {
        return type;
    }
    // With low 2, an old 0x24 gives 0x52 and an old 0x34 gives 0x42.
    return ((type >> 4) & 0xF) == 2 ? (0x50 | low) : (0x40 | low);
}

bool HoldsXvEvent(const KelTrack& track)
{
    for (const KelTrackItem* item : track.GetItems()) {
        const auto* event = dynamic_cast<const KelScoreEvent*>(item);
        if (event && event->GetType() == KelScoreEvent::kXvEvent) {
            return true;
        }
    }
    return false;
}

} // namespace

void KelDataAccessor::UpdateContentsType()
{
    KelContentsInfo info;
    KelGetContentsInfo(m_root, info);
    const std::int32_t edition = KelGetCurrentEdition();
    std::int32_t t = info.contentsType;
    const bool score = HasScoreTrack();

    if (!score && !HasAudioTrack()) {
        t = PlainKind(t, edition, 2);
    } else if (!score) {
        t = PlainKind(t, edition, 1);
    } else if (HasScoreTrackFormat7()) {
        t = FixHighNibble(t, edition);
        // Format 7 allows 9 and 10 as the low digit; 0x54 becomes 0x59.
        if ((t & 0xF) != 9 && (t & 0xF) != 10) {
            t = (t & 0xF0) | 9;
        }
    } else if (HasScoreTrackFormat6()) {
        t = FixHighNibble(t, edition);
        if ((t & 0xF) > 8) {
            t = (t & 0xF0) | 4;
        }
        // The lowest bit tells whether XV events are there. 0x44 becomes 0x45 with them, and 0x47
        // becomes 0x46 without. Low digits 0 to 3 and 8 are not changed. The Korean edition counts
        // as having none.
        const KelTrack* first = FindTrack(kKelTrackTypeScore);
        const bool xv = edition != kKelEditionKorean && first && HoldsXvEvent(*first);
        const std::int32_t low = t & 0xF;
        if (xv && (low == 4 || low == 6)) {
            t |= 1;
        } else if (!xv && (low == 5 || low == 7)) {
            t &= ~1;
        }
    } else if (HasScoreSetupValue1Or2()) {
        t = FixHighNibble(t, edition);
        if ((t & 0xF) > 3) {
            t = (t & 0xF0) | 2;
        }
    } else if (HasFormatType0ScoreTrack()) {
        t = PlainKind(t, edition, 1);
    } else if (edition == kKelEditionArvo) {
        t = t == 0x40 || t == 0x41 ? t : 0x40;
    } else if (t != 0x40 && t != 0x41 && t != 0x50 && t != 0x51) {
        // The last resort for a score track that no test above knew: 0x29 gives 0x50, 0x39 gives
        // 0x40.
        t = ((t >> 4) & 0xF) == 2 ? 0x50 : 0x40;
    }
    info.contentsType = t;
    KelSetContentsInfo(m_root, info);
}
