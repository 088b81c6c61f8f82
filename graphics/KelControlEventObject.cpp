/*
 * Writes and reads an empty CEOT record behind the base record; the control kind is not part of it
 * and comes from the constructor.
 */
#include "graphics/KelControlEventObject.h"

#include "core/KelTaggedRecord.h"

namespace {
constexpr std::uint32_t kControlGroupWord = 1;
// The tag and the item count, with no items to add.
constexpr std::uint32_t kOwnRecordSize = 8;
} // namespace

KelControlEventObject::KelControlEventObject(std::uint32_t controlKind)
    : KelGraphicsEventObject(kControlGroupWord), m_controlKind(controlKind)
{
}

bool KelControlEventObject::Write(KelArchive& archive) const
{
    KelGraphicsEventObject::Write(archive);
    KelWriteRecordHeader(archive, "CEOT", 0);
    return true;
}

bool KelControlEventObject::Read(KelArchive& archive)
{
    KelGraphicsEventObject::Read(archive);
    KelRecordReader reader(archive, "CEOT");
    // Steps past whatever items the record may hold, without using them.
    while (reader.NextItem()) {
    }
    return true;
}

std::uint32_t KelControlEventObject::GetArchiveSize() const
{
    return KelGraphicsEventObject::GetArchiveSize() + kOwnRecordSize;
}
