/*
 * Gives the graphics track its backdrop colour entry and registers the makers through which the
 * core creates the track, this entry and the graphics block. The entry adds a single colour to the
 * control entry it derives from, so writing, reading, sizing and copying each handle that base
 * part as well as the colour. Registration has to come before a data root is asked for a graphics
 * track.
 */
#include "graphics/KelBackdropColorEvent.h"

#include "core/KelAccessGuard.h"
#include "core/KelModelRegistry.h"
#include "core/KelTaggedRecord.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"

namespace {
constexpr std::uint32_t kItemColor = 0;
// Tag and item count (8), one item header (8) and the colour (4). GetArchiveSize relies on it, so
// it must change together with what Write puts out.
constexpr std::uint32_t kOwnRecordSize = 20;

std::unique_ptr<KelTrackItem> MakeBackdropColor(KelTrack& /*track*/, std::uint32_t /*value*/)
{
    return std::make_unique<KelBackdropColorEvent>();
}

std::unique_ptr<KelTrackEntry> MakeGraphicsBlock(KelDataRoot* root, KelTrack* track, std::uint32_t startTime,
                                                 std::uint32_t length)
{
    return std::make_unique<KelGraphicsBlock>(root, track, startTime, length);
}

std::unique_ptr<KelTrack> MakeGraphicsTrack(KelDataRoot* root)
{
    return std::make_unique<KelGraphicsTrack>(root);
}
} // namespace

void KelRegisterGraphicsTrackContent(KelModelRegistry& registry)
{
    registry.SetTrackMaker(kKelTrackTypeGraphics, &MakeGraphicsTrack);
    registry.SetBackdropColorMaker(&MakeBackdropColor);
    registry.SetGraphicsBlockMaker(&MakeGraphicsBlock);
}

KelBackdropColorEvent::KelBackdropColorEvent() : KelControlEventObject(kKelControlKindBackdropColor)
{
    SetControlKind(kKelControlKindBackdropColor);
}

KelBackdropColorEvent::KelBackdropColorEvent(const KelColor& color) : KelBackdropColorEvent()
{
    m_color.SetColor(color.GetValue());
}

bool KelBackdropColorEvent::Write(KelArchive& archive) const
{
    KelControlEventObject::Write(archive);
    KelWriteRecordHeader(archive, "CEBC", 1);
    KelWriteItemU32(archive, kItemColor, m_color.GetValue());
    return true;
}

bool KelBackdropColorEvent::Read(KelArchive& archive)
{
    KelControlEventObject::Read(archive);
    KelRecordReader reader(archive, "CEBC");
    // Items with another id are passed over, and a record without a colour item leaves the present
    // colour.
    while (reader.NextItem()) {
        if (reader.GetId() == kItemColor) {
            m_color.SetColor(reader.ReadU32());
        }
    }
    return true;
}

std::uint32_t KelBackdropColorEvent::GetArchiveSize() const
{
    return KelControlEventObject::GetArchiveSize() + kOwnRecordSize;
}

// The constructor carries over just the colour; CopyFrom then brings the control entry's own
// fields, under a guard that ties the new object to this one.
std::unique_ptr<KelTrackItem> KelBackdropColorEvent::Clone() const
{
    auto copy = std::make_unique<KelBackdropColorEvent>(m_color);
    KelAccessGuard guard(copy.get(), this);
    copy->CopyFrom(*this);
    return copy;
}

bool KelBackdropColorEvent::Edit(KelWindowRef parent, KelTrack* track, int /*firstPage*/)
{
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    return sink && sink->EditBackdropColor(*this, parent, track);
}

// Another kind of entry leaves the colour alone but still hands over the fields of the common
// base.
void KelBackdropColorEvent::CopyFrom(const KelEventObject& other)
{
    KelAccessGuard guard(this, &other);
    if (const auto* backdrop = dynamic_cast<const KelBackdropColorEvent*>(&other)) {
        m_color.SetColor(backdrop->m_color.GetValue());
    }
    KelControlEventObject::CopyFrom(other);
}

KelFlagWords KelBackdropColorEvent::GetFlagWords() const
{
    return {GetCategory(), GetGroupWord(), GetControlKind()};
}

void KelBackdropColorEvent::SetColor(const KelColor& color)
{
    // Must come before the assignment so that the old colour is what gets recorded; the notice
    // follows it so that listeners find the new one.
    RecordBeforeChange();
    m_color.SetColor(color.GetValue());
    NotifyChanged();
}
