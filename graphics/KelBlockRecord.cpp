// The block's stored forms: the "BLCK" record and the CSV line.

#include "core/KelAccessGuard.h"
#include "core/KelCsv.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTextString.h"
#include "graphics/KelBlock.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kItemTypeCode = 0;
constexpr std::uint32_t kItemStartTime = 1;
constexpr std::uint32_t kItemLength = 2;
constexpr std::uint32_t kItemName = 3;
// Items 4 and 5 keep the files readable for readers that know only those; item 6 holds every event.
constexpr std::uint32_t kItemPlainEvents = 4;
constexpr std::uint32_t kItemTextBlockEvents = 5;
constexpr std::uint32_t kItemAllEvents = 6;
constexpr std::uint32_t kItemCount = 7;
constexpr std::uint32_t kRecordSizeWithoutName = 88;
constexpr std::uint32_t kTypeCodeSize = 4;
constexpr int kCsvNameField = 3;

enum class EventSet { Plain, TextBlocks, All };

bool InSet(const KelEvent& event, EventSet set)
{
    const std::uint32_t kind = event.GetKind();
    switch (set) {
    case EventSet::Plain:
        return kind != kKelEventKindTextBlock && kind != kKelEventKindBitmapText;
    case EventSet::TextBlocks:
        return kind == kKelEventKindTextBlock;
    case EventSet::All:
        return true;
    }
    return true;
}

void WriteList(KelArchive& archive, std::uint32_t id, const KelBlock::EventList& events, EventSet set)
{
    std::uint32_t size = 4;
    std::uint32_t count = 0;
    for (const KelEvent* event : events) {
        if (InSet(*event, set)) {
            size += kTypeCodeSize + event->GetArchiveSize();
            ++count;
        }
    }
    KelWriteItemHeader(archive, id, size);
    archive.WriteU32(count);
    for (const KelEvent* event : events) {
        if (InSet(*event, set)) {
            archive.WriteU32(event->GetTypeCode());
            KelWriteNestedRecord(archive, *event);
        }
    }
}

void SkipTaggedRecord(KelArchive& archive, const char (&tag)[5])
{
    KelRecordReader reader(archive, tag);
    while (reader.NextItem()) {
    }
}

} // namespace

void KelSkipScoreEventRecord(KelArchive& archive, std::uint32_t typeCode)
{
    SkipTaggedRecord(archive, "EVNT");
    SkipTaggedRecord(archive, "SEVT");
    SkipTaggedRecord(archive, "CSCE");
    const std::uint32_t kind = typeCode & kKelEventKindMask;
    if (kind != kKelEventKindXv && kind != kKelEventKindWave) {
        KelFailIllegalFormat();
    }
    if (archive.GetBytesLeft() < kKelRecordHeaderSize ||
        !archive.ReadTagIs(kind == kKelEventKindXv ? "CXVE" : "CWVE")) {
        KelFailIllegalFormat();
    }
    const std::uint32_t size = archive.ReadU32();
    if (size > archive.GetBytesLeft()) {
        KelFailIllegalFormat();
    }
    archive.Skip(size);
}

void KelBlock::SkipScoreEventRecord(KelArchive& archive, std::uint32_t typeCode)
{
    KelSkipScoreEventRecord(archive, typeCode);
}

std::uint32_t KelBlock::GetArchiveSize() const
{
    // One walk for the three lists: every event is in the full list and in at most one of the others.
    std::uint32_t size = kRecordSizeWithoutName + static_cast<std::uint32_t>(m_name.size());
    for (const KelEvent* event : m_events) {
        const std::uint32_t stored = kTypeCodeSize + event->GetArchiveSize();
        const bool inOther = InSet(*event, EventSet::Plain) || InSet(*event, EventSet::TextBlocks);
        size += inOther ? 2 * stored : stored;
    }
    return size;
}

bool KelBlock::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "BLCK", kItemCount);
    KelWriteItemU32(archive, kItemTypeCode, m_typeCode);
    KelWriteItemU32(archive, kItemStartTime, m_startTime);
    KelWriteItemU32(archive, kItemLength, m_length);
    KelWriteItemString(archive, kItemName, m_name);
    WriteList(archive, kItemPlainEvents, m_events, EventSet::Plain);
    WriteList(archive, kItemTextBlockEvents, m_events, EventSet::TextBlocks);
    WriteList(archive, kItemAllEvents, m_events, EventSet::All);
    return true;
}

bool KelBlock::Read(KelArchive& archive)
{
    KelRecordReader reader(archive, "BLCK");
    const bool hasAllEvents = reader.GetItemCount() >= kItemCount;
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kItemTypeCode: {
            const std::uint32_t code = reader.ReadU32();
            // The list made the block by its own code (one made without a code takes any); a record of
            // another code would only be refused as the block joins its track, without a word.
            if (m_typeCode != 0 && code != m_typeCode) {
                KelFailIllegalFormat();
            }
            m_typeCode = code;
            break;
        }
        case kItemStartTime:
            m_startTime = reader.ReadU32();
            break;
        case kItemLength:
            m_length = reader.ReadU32();
            break;
        case kItemName:
            m_name = reader.ReadRestAsString();
            break;
        case kItemPlainEvents:
        case kItemTextBlockEvents:
            if (!hasAllEvents) {
                ReadEventList(reader);
            }
            break;
        case kItemAllEvents:
            if (hasAllEvents) {
                ReadEventList(reader);
            }
            break;
        default:
            break;
        }
    }
    return true;
}

void KelBlock::ReadEventList(KelRecordReader& reader)
{
    const std::uint32_t count = reader.ReadU32();
    // Each event takes at least its type code and one record header.
    reader.RequireCount(count, kTypeCodeSize + kKelRecordHeaderSize);
    KelArchive& archive = reader.GetArchive();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t typeCode = reader.ReadU32();
        if ((typeCode & kKelEventClassMask) == kKelEventClassScore) {
            SkipScoreEventRecord(archive, typeCode);
            reader.CheckInsideItem();
            continue;
        }
        std::unique_ptr<KelEvent> event;
        try {
            event = CreateEvent(typeCode);
        } catch (const KelUserException&) {
            // A type code no event class has: the record is not one this program wrote.
            KelFailIllegalFormat();
        }
        if (!event) {
            throw std::bad_alloc();
        }
        {
            KelAccessGuard guard(event.get(), this);
            event->Read(archive);
        }
        reader.CheckInsideItem();
        // The list's type code chose the class; an event record of another type is not one we wrote.
        if (event->GetTypeCode() != typeCode) {
            KelFailIllegalFormat();
        }
        InsertEventSorted(event.get(), true, true);
        event.release();
    }
}

bool KelBlock::ReadCsvLine(const std::vector<std::string>& fields)
{
    SetName(GetStringField(fields, kCsvNameField));
    return true;
}

void KelBlock::GetCsvLine(std::string& out, int blockNumber) const
{
    const std::string name = KelTextString(m_name).EscapeForCsv();
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "\"%d\",\"%d\",\"%d\",\"", blockNumber,
                  static_cast<int>(m_startTime), static_cast<int>(m_length));
    out = numbers + name + "\"";
}
