#pragma once
// The block of the graphics track (type code 0x40000): copies for undo, restoring a snapshot with its
// events, and the block edit frame. Its own record and the parameter-set use counts come with the
// graphics track.

#include "graphics/KelBlock.h"

class KelGraphicsBlock : public KelBlock {
public:
    KelGraphicsBlock(KelDataRoot* root, KelTrack* track, std::uint32_t startTime, std::uint32_t length);
    KelGraphicsBlock(const KelGraphicsBlock& other) = default;

    // A new block with the same attributes and no events.
    std::unique_ptr<KelTrackEntry> Clone() const override;
    // Start time, length, track and name of another block (hint 0x30002, document modified).
    void CopyAttributesFrom(const KelTrackEntry& other) override;
    // The attributes, and this block's events replaced by copies of the other block's.
    void CopyFrom(const KelTrackEntry& snapshot) override;
    // Through the edit sink; false when there is none.
    bool OpenEditor(KelDocumentHost* document) override;
    void AttachEditor(KelBlockEditorFrame* frame, KelDocumentHost* document) override;
};
