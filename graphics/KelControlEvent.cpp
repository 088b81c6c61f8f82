/*
 * Keeps a run of bytes as an event and stores it, behind the base class's records, as the single
 * item of an EVTC record. Write, Read and GetArchiveSize must agree on that layout.
 */
#include "graphics/KelControlEvent.h"

#include "core/KelTaggedRecord.h"

namespace {
constexpr std::uint32_t kItemData = 0;
constexpr std::uint32_t kOwnRecordHeaderSize = 16; // tag, count, id and size of the one item
} // namespace

KelControlEvent::KelControlEvent(KelDataRoot* root, KelBlock* parent) : KelGraphicsEvent(root, parent)
{
    SetTypeCode(kKelTypeControlEvent);
    SetGraphicsWord(1);
}

bool KelControlEvent::Write(KelArchive& archive) const
{
    KelGraphicsEvent::Write(archive);
    KelWriteRecordHeader(archive, "EVTC", 1);
    KelWriteItemBytes(archive, kItemData, m_data);
    return true;
}

bool KelControlEvent::Read(KelArchive& archive)
{
    KelGraphicsEvent::Read(archive);
    KelRecordReader reader(archive, "EVTC");
    // Items with another id are ignored, and a record without the data item leaves the bytes as
    // they were.
    while (reader.NextItem()) {
        if (reader.GetId() == kItemData) {
            // The reader has checked the item's size against the bytes left.
            m_data = reader.ReadRest();
        }
    }
    return true;
}

std::uint32_t KelControlEvent::GetArchiveSize() const
{
    return KelGraphicsEvent::GetArchiveSize() + kOwnRecordHeaderSize + GetDataSize();
}

std::unique_ptr<KelEvent> KelControlEvent::Clone() const
{
    // Callers of Clone have to expect null here.
    return nullptr;
}

void KelControlEvent::CopyFrom(const KelEvent& /*other*/) {}

std::unique_ptr<KelEvent> KelControlEvent::CloneForSnapshot() const
{
    // The copy constructor is private, so make_unique could not reach it.
    return std::unique_ptr<KelEvent>(new KelControlEvent(*this));
}
