/*
 * Keeps one 16-bit word behind the base event's data and makes a change undoable through the
 * parent block. Writing and reading both take the base part first, so their order must stay
 * matched, and the size sum has to grow with whatever is written.
 */
#include "graphics/KelGraphicsEvent.h"

#include "core/KelAccessGuard.h"
#include "core/KelTaggedRecord.h"
#include "graphics/KelBlock.h"

namespace {
constexpr std::uint32_t kItemWord = 0;
constexpr std::uint32_t kOwnRecordSize = 18;
} // namespace

KelGraphicsEvent::KelGraphicsEvent(KelDataRoot* root, KelBlock* parent) : KelGraphicsEventBase(root, parent)
{
    SetTypeCode(kKelEventClassGraphics);
}

bool KelGraphicsEvent::Write(KelArchive& archive) const
{
    KelGraphicsEventBase::Write(archive);
    KelWriteRecordHeader(archive, "GEVT", 1);
    KelWriteItemU16(archive, kItemWord, m_graphicsWord);
    return true;
}

bool KelGraphicsEvent::Read(KelArchive& archive)
{
    KelGraphicsEventBase::Read(archive);
    KelRecordReader reader(archive, "GEVT");
    while (reader.NextItem()) {
        // Items with other ids are ignored, and a record without this item leaves the word as it
        // was.
        if (reader.GetId() == kItemWord) {
            m_graphicsWord = reader.ReadU16();
        }
    }
    return true;
}

std::uint32_t KelGraphicsEvent::GetArchiveSize() const
{
    return KelGraphicsEventBase::GetArchiveSize() + kOwnRecordSize;
}

bool KelGraphicsEvent::RecordBeforeChange()
{
    KelBlock* parent = GetParent();
    if (!parent) {
        return false;
    }
    KelAccessGuard guard(parent, this, kKelContextEventEdit);
    parent->RecordSnapshot();
    return true;
}
