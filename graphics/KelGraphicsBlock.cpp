#include "graphics/KelGraphicsBlock.h"

#include "core/KelAccessGuard.h"
#include "core/KelViewHint.h"
#include "graphics/KelGraphicsEditSink.h"

KelGraphicsBlock::KelGraphicsBlock(KelDataRoot* root, KelTrack* track, std::uint32_t startTime,
                                   std::uint32_t length)
    : KelBlock(root, track, startTime, length)
{
    SetTypeCode(kKelGraphicsBlockKind);
}

std::unique_ptr<KelTrackEntry> KelGraphicsBlock::Clone() const
{
    return std::make_unique<KelGraphicsBlock>(*this);
}

void KelGraphicsBlock::CopyAttributesFrom(const KelTrackEntry& other)
{
    const auto* block = dynamic_cast<const KelBlock*>(&other);
    if (!block) {
        return;
    }
    KelAccessGuard guard(this, block);
    CopyAttributeValues(*block);
    MarkModified();
    if (GetTrack()) {
        SendBlockHint(kKelHintEntryChanged);
    }
}

void KelGraphicsBlock::CopyFrom(const KelTrackEntry& snapshot)
{
    const auto* block = dynamic_cast<const KelBlock*>(&snapshot);
    if (!block) {
        return;
    }
    CopyAttributesFrom(*block);
    DeleteAllEvents();
    for (const KelEvent* event : block->GetEvents()) {
        std::unique_ptr<KelEvent> copy = event->CloneForSnapshot();
        if (!copy) {
            throw std::bad_alloc();
        }
        AddEventTail(copy.get(), false);
        copy.release();
    }
    // Removing the old events shortened the block; the snapshot's length comes back with it.
    UpdateLength(block->GetLength());
}

bool KelGraphicsBlock::OpenEditor(KelDocumentHost* document)
{
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    return sink && sink->OpenBlockEditor(*this, document);
}

void KelGraphicsBlock::AttachEditor(KelBlockEditorFrame* frame, KelDocumentHost* document)
{
    SetEditor(frame, document);
}
