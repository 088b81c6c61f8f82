// The stored form of a display object: "CDOE" with its effect sub-records. The sub-records are read by
// position: the i-th item fills the i-th field whatever its id says, as files have always been read.
// Each read stays inside its item and the bytes left; a wrong sub-record tag ends the load like any
// other wrong tag.

#include "core/KelArchive.h"
#include "core/KelTaggedRecord.h"
#include "graphics/KelDisplayObject.h"

namespace {

constexpr std::uint32_t kItemParameter = 0;
constexpr std::uint32_t kItemResizable = 1;
constexpr std::uint32_t kItemEffects = 2;
constexpr std::uint32_t kItemWipeSequence = 3;
constexpr std::uint32_t kItemMovePathShown = 4;

// The sizes agree with 8 bytes for each record header and each item header: an empty "EWSQ" is 8 +
// 2 * (8 + 4) = 32, and "CDOE" is 8 + 5 * 8 + 1 + 4 + 506 + 32 + 4 = 595. A field added to a
// sub-record must be added here too, as the item lengths are written from these numbers.
constexpr std::uint32_t kEffectsSize = 506;     // the seven sub-records with no move entry
constexpr std::uint32_t kWipeSequenceSize = 32; // "EWSQ" with no duration
constexpr std::uint32_t kRecordSize = 595;      // "CDOE" with empty lists
constexpr std::uint32_t kMoveEntrySize = 16;
constexpr std::uint32_t kDurationSize = 4;

// Only exactly 1 counts as on, so a 2 is written as 0; NotZero would make it 1.
std::uint32_t Flag(std::uint32_t designation)
{
    return designation == 1 ? 1 : 0;
}

std::uint32_t NotZero(std::uint32_t value)
{
    return value != 0 ? 1 : 0;
}

// Calls field(reader, i) for the i-th item of the sub-record, i counting from 0.
template <class Field> void ReadByPosition(KelArchive& archive, const char (&tag)[5], Field field)
{
    KelRecordReader reader(archive, tag);
    int index = 0;
    // The index rises for each item, whether or not the callback uses it. Items past the last
    // known position are ignored, and a short sub-record leaves the remaining fields as they were:
    // an "EBNK" of three items keeps the held count.
    while (reader.NextItem()) {
        field(reader, index++);
    }
}

} // namespace

// Must match what Write puts out byte for byte: two move entries and three durations add 595 + 32
// + 12 = 639 to the base class's size.
std::uint32_t KelDisplayObject::GetArchiveSize() const
{
    return KelGraphicsEvent::GetArchiveSize() + kRecordSize +
           kMoveEntrySize * static_cast<std::uint32_t>(m_moveEntries.size()) +
           kDurationSize * static_cast<std::uint32_t>(m_wipeSequence.size());
}

bool KelDisplayObject::Write(KelArchive& archive) const
{
    KelGraphicsEvent::Write(archive);
    KelWriteRecordHeader(archive, "CDOE", 5);
    KelWriteItemU8(archive, kItemParameter, m_parameter);
    KelWriteItemU32(archive, kItemResizable, m_resizable);
    // The length goes out before the contents, so it is worked out from the list size and has to
    // equal what WriteEffects then writes.
    KelWriteItemHeader(archive, kItemEffects,
                       kEffectsSize + kMoveEntrySize * static_cast<std::uint32_t>(m_moveEntries.size()));
    WriteEffects(archive);
    KelWriteItemHeader(archive, kItemWipeSequence,
                       kWipeSequenceSize + kDurationSize * static_cast<std::uint32_t>(m_wipeSequence.size()));
    KelWriteRecordHeader(archive, "EWSQ", 2);
    KelWriteItemU32(archive, 0, Flag(m_wipeSequenceDesignation));
    // The item holds the count in 4 bytes, then 4 for each duration: three durations make 16.
    KelWriteItemHeader(archive, 1, kDurationSize + kDurationSize * static_cast<std::uint32_t>(m_wipeSequence.size()));
    archive.WriteU32(static_cast<std::uint32_t>(m_wipeSequence.size()));
    for (std::uint32_t duration : m_wipeSequence) {
        archive.WriteU32(duration);
    }
    KelWriteItemU32(archive, kItemMovePathShown, m_movePathShown ? 1 : 0);
    return true;
}

// The order of the seven sub-records is part of the format, since ReadEffects asks for each tag in
// turn, and so is the order of items inside each, since they are read by position.
void KelDisplayObject::WriteEffects(KelArchive& archive) const
{
    // The time edit position and the track view row are not taken from m_display but travel with
    // it as items 3 and 10. Signed values are stored by their bits, so -1 becomes 0xFFFFFFFF and
    // the cast in ReadEffects brings it back.
    KelWriteU32Record(archive, "EDSP",
                      {m_display.coordinateFlags, static_cast<std::uint32_t>(m_display.x),
                       static_cast<std::uint32_t>(m_display.y), static_cast<std::uint32_t>(GetTimeEditPos()),
                       m_display.textColor.GetValue(), m_display.backdropColor.GetValue(),
                       m_display.thirdColor.GetValue(), m_display.plane, Flag(m_display.transparent),
                       m_display.transparentColor.GetValue(), static_cast<std::uint32_t>(GetTrackViewRow())});

    KelWriteU32Record(archive, "ECHC",
                      {Flag(m_wipe.designation), m_wipe.time, m_wipe.textColorAfter.GetValue(),
                       m_wipe.backdropColorAfter.GetValue(), m_wipe.thirdColorAfter.GetValue()});

    // Written item by item because the two styles take one byte and the rest four; the 5 has to
    // match the number of items that follow.
    KelWriteRecordHeader(archive, "EFAD", 5);
    KelWriteItemU32(archive, 0, Flag(m_fade.designation));
    KelWriteItemU8(archive, 1, m_fade.inStyle);
    KelWriteItemU32(archive, 2, m_fade.inTime);
    KelWriteItemU8(archive, 3, m_fade.outStyle);
    KelWriteItemU32(archive, 4, m_fade.outTime);

    KelWriteU32Record(archive, "EBNR",
                      {Flag(m_banner.designation), m_banner.flags, m_banner.windowSize, m_banner.marginSize,
                       m_banner.startPosition, m_banner.moveDistance, m_banner.time});

    KelWriteU32Record(
        archive, "EBNK",
        {NotZero(m_blink.designation), m_blink.displayTime, m_blink.nonDisplayTime, m_blink.count});

    KelWriteU32Record(archive, "ECBK",
                      {NotZero(m_colorBlink.designation), m_colorBlink.normalTime, m_colorBlink.wipedTime,
                       m_colorBlink.count});

    KelWriteRecordHeader(archive, "EMOV", 2);
    KelWriteItemU32(archive, 0, m_moveStep);
    // The 4 is the count in front of the entries: two entries make 36 bytes.
    KelWriteItemHeader(archive, 1, 4 + kMoveEntrySize * static_cast<std::uint32_t>(m_moveEntries.size()));
    archive.WriteU32(static_cast<std::uint32_t>(m_moveEntries.size()));
    for (const auto& entry : m_moveEntries) {
        archive.WriteU32(entry->coordinateFlags);
        archive.WriteI32(entry->x);
        archive.WriteI32(entry->y);
        archive.WriteU32(entry->time);
    }
}

bool KelDisplayObject::Read(KelArchive& archive)
{
    KelGraphicsEvent::Read(archive);
    // The "EMOV" reading only appends, so the list has to be emptied first or a second load would
    // add to the old points. The other settings read here keep their values when the record lacks
    // them.
    m_moveEntries.clear();
    KelRecordReader reader(archive, "CDOE");
    while (reader.NextItem()) {
        // At this level the id picks the field, so the items may come in any order, unlike the
        // items inside the sub-records.
        switch (reader.GetId()) {
        case kItemParameter:
            m_parameter = reader.ReadU8();
            break;
        case kItemResizable:
            m_resizable = reader.ReadU32();
            break;
        case kItemEffects:
            // The nested readers advance the same archive, so the outer reader checks afterwards
            // that they have not run past this item.
            ReadEffects(reader);
            reader.CheckInsideItem();
            break;
        case kItemWipeSequence:
            ReadWipeSequence(reader);
            reader.CheckInsideItem();
            break;
        case kItemMovePathShown:
            m_movePathShown = reader.ReadU32() != 0 ? 1 : 0;
            break;
        default:
            break;
        }
    }
    return true;
}

void KelDisplayObject::ReadEffects(KelRecordReader& outer)
{
    KelArchive& archive = outer.GetArchive();
    // Starting from the held values keeps them when "EDSP" ends before item 3 or 10; both go back
    // together once the record is read.
    std::int32_t timeEditPos = GetTimeEditPos();
    std::int32_t trackViewRow = GetTrackViewRow();
    ReadByPosition(archive, "EDSP", [&](KelRecordReader& r, int i) {
        switch (i) {
        case 0: m_display.coordinateFlags = r.ReadU32(); break;
        case 1: m_display.x = static_cast<std::int32_t>(r.ReadU32()); break;
        case 2: m_display.y = static_cast<std::int32_t>(r.ReadU32()); break;
        case 3: timeEditPos = static_cast<std::int32_t>(r.ReadU32()); break;
        case 4: m_display.textColor.SetColor(r.ReadU32()); break;
        case 5: m_display.backdropColor.SetColor(r.ReadU32()); break;
        case 6: m_display.thirdColor.SetColor(r.ReadU32()); break;
        case 7: m_display.plane = r.ReadU32(); break;
        // Only a stored 1 is transparent.
        case 8: m_display.transparent = r.ReadU32() == 1 ? 1 : 0; break;
        case 9: m_display.transparentColor.SetColor(r.ReadU32()); break;
        case 10: trackViewRow = static_cast<std::int32_t>(r.ReadU32()); break;
        default: break;
        }
    });
    StorePositions(timeEditPos, trackViewRow);

    ReadByPosition(archive, "ECHC", [&](KelRecordReader& r, int i) {
        switch (i) {
        case 0: m_wipe.designation = NotZero(r.ReadU32()); break;
        case 1: m_wipe.time = r.ReadU32(); break;
        case 2: m_wipe.textColorAfter.SetColor(r.ReadU32()); break;
        case 3: m_wipe.backdropColorAfter.SetColor(r.ReadU32()); break;
        case 4: m_wipe.thirdColorAfter.SetColor(r.ReadU32()); break;
        default: break;
        }
    });

    ReadByPosition(archive, "EFAD", [&](KelRecordReader& r, int i) {
        switch (i) {
        // NotZero comes before the narrowing: a stored 256 becomes 1, where a plain cast to 8 bits
        // would give 0.
        case 0: m_fade.designation = static_cast<std::uint8_t>(NotZero(r.ReadU32())); break;
        case 1: m_fade.inStyle = r.ReadU8(); break;
        case 2: m_fade.inTime = r.ReadU32(); break;
        case 3: m_fade.outStyle = r.ReadU8(); break;
        case 4: m_fade.outTime = r.ReadU32(); break;
        default: break;
        }
    });

    ReadByPosition(archive, "EBNR", [&](KelRecordReader& r, int i) {
        switch (i) {
        case 0: m_banner.designation = static_cast<std::uint8_t>(NotZero(r.ReadU32())); break;
        case 1: m_banner.flags = r.ReadU32(); break;
        case 2: m_banner.windowSize = r.ReadU32(); break;
        case 3: m_banner.marginSize = r.ReadU32(); break;
        case 4: m_banner.startPosition = r.ReadU32(); break;
        case 5: m_banner.moveDistance = r.ReadU32(); break;
        case 6: m_banner.time = r.ReadU32(); break;
        default: break;
        }
    });
    // Checked after the whole record, so a short time still held after an "EBNR" without that item
    // is covered as well. A 50 becomes 100 and is noted in the load report; 100 stays as it is.
    if (m_banner.time < kKelShortestBannerTime) {
        m_banner.time = kKelShortestBannerTime;
        archive.GetLoadReport().NoteBannerCorrected();
    }

    ReadByPosition(archive, "EBNK", [&](KelRecordReader& r, int i) {
        switch (i) {
        case 0: m_blink.designation = static_cast<std::uint8_t>(NotZero(r.ReadU32())); break;
        case 1: m_blink.displayTime = r.ReadU32(); break;
        case 2: m_blink.nonDisplayTime = r.ReadU32(); break;
        case 3: m_blink.count = r.ReadU32(); break;
        default: break;
        }
    });

    ReadByPosition(archive, "ECBK", [&](KelRecordReader& r, int i) {
        switch (i) {
        case 0: m_colorBlink.designation = static_cast<std::uint8_t>(NotZero(r.ReadU32())); break;
        case 1: m_colorBlink.normalTime = r.ReadU32(); break;
        case 2: m_colorBlink.wipedTime = r.ReadU32(); break;
        case 3: m_colorBlink.count = r.ReadU32(); break;
        default: break;
        }
    });

    ReadByPosition(archive, "EMOV", [&](KelRecordReader& r, int i) {
        if (i == 0) {
            m_moveStep = r.ReadU32();
        } else if (i == 1) {
            const std::uint32_t count = r.ReadU32();
            // The count comes from the file and is held against the item at 16 bytes per entry
            // before reserve asks for memory by it.
            r.RequireCount(count, kMoveEntrySize);
            m_moveEntries.reserve(count);
            for (std::uint32_t n = 0; n < count; ++n) {
                auto entry = std::make_unique<KelMoveEntry>();
                entry->coordinateFlags = r.ReadU32();
                entry->x = static_cast<std::int32_t>(r.ReadU32());
                entry->y = static_cast<std::int32_t>(r.ReadU32());
                entry->time = r.ReadU32();
                m_moveEntries.push_back(std::move(entry));
            }
        }
    });
}

void KelDisplayObject::ReadWipeSequence(KelRecordReader& outer)
{
    ReadByPosition(outer.GetArchive(), "EWSQ", [&](KelRecordReader& r, int i) {
        if (i == 0) {
            m_wipeSequenceDesignation = static_cast<std::uint8_t>(NotZero(r.ReadU32()));
        } else if (i == 1) {
            // Cleared only when the list item turns up, so a sub-record without it keeps the held
            // durations.
            m_wipeSequence.clear();
            const std::uint32_t count = r.ReadU32();
            r.RequireCount(count, kDurationSize);
            m_wipeSequence.reserve(count);
            for (std::uint32_t n = 0; n < count; ++n) {
                m_wipeSequence.push_back(r.ReadU32());
            }
        }
    });
}
