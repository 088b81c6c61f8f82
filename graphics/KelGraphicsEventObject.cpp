/*
 * Stores, copies and filters a track entry that lies on a display plane. Write, Read and
 * GetArchiveSize add one record behind the base class's data and must agree on its layout, while
 * SetPlane is the recorded way to change the plane that ApplyPlaneMask tests.
 */
#include "graphics/KelGraphicsEventObject.h"

#include "core/KelTaggedRecord.h"

namespace {
constexpr std::uint32_t kItemPlane = 0;
// Header 8 bytes, then one item of id, size and value at 4 bytes each: 8 + 12 = 20.
constexpr std::uint32_t kOwnRecordSize = 20;
} // namespace

std::uint32_t KelPlaneMaskBit(std::uint32_t plane)
{
    switch (plane) {
    case 0:
        return 1;
    case 16:
        return 2;
    case 32:
        return 4;
    default:
        return 0;
    }
}

KelGraphicsEventObject::KelGraphicsEventObject(std::uint32_t groupWord)
    : KelEventObject(kKelItemCategoryGraphics), m_groupWord(groupWord)
{
}

bool KelGraphicsEventObject::Write(KelArchive& archive) const
{
    KelEventObject::Write(archive);
    KelWriteRecordHeader(archive, "GEOT", 1);
    KelWriteItemU32(archive, kItemPlane, m_plane);
    return true;
}

bool KelGraphicsEventObject::Read(KelArchive& archive)
{
    KelEventObject::Read(archive);
    // Covers a record without the plane item.
    m_plane = 0;
    KelRecordReader reader(archive, "GEOT");
    while (reader.NextItem()) {
        if (reader.GetId() == kItemPlane) {
            m_plane = reader.ReadU32();
        }
    }
    return true;
}

std::uint32_t KelGraphicsEventObject::GetArchiveSize() const
{
    return KelEventObject::GetArchiveSize() + kOwnRecordSize;
}

void KelGraphicsEventObject::CopyFrom(const KelEventObject& other)
{
    if (const auto* graphics = dynamic_cast<const KelGraphicsEventObject*>(&other)) {
        m_groupWord = graphics->m_groupWord;
        m_plane = graphics->m_plane;
    }
    KelEventObject::CopyFrom(other);
}

void KelGraphicsEventObject::ApplyPlaneMask(std::uint32_t planeMask)
{
    // With mask 5, an entry on plane 16 has bit 2; 5 & 2 is 0, so its flag is cleared.
    if (const std::uint32_t bit = KelPlaneMaskBit(GetPlane())) {
        SetSecondFlag((planeMask & bit) != 0);
    }
}

std::uint32_t KelGraphicsEventObject::SetPlane(std::uint32_t plane)
{
    // Must run before the assignment, so that the undo record holds the old plane.
    RecordBeforeChange();
    const std::uint32_t old = m_plane;
    m_plane = plane;
    NotifyChanged();
    return old;
}
