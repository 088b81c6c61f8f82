#pragma once
// The block of the graphics track (type code 0x40000). Beyond the block base it keeps the parameter-set
// use counts of its track in step with its events, never starts before the track's start delay, holds
// the block area the block editor shows and the per-block colour of files of versions 1 and 2 (turned
// into backdrop colour entries when such a file is read), and stores them in the "GBLK" record behind
// "BLCK".

#include "core/KelColor.h"
#include "graphics/KelBlock.h"

class KelDisplayRect;

struct KelBlockArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 96;
    std::int32_t height = 104;
    bool operator==(const KelBlockArea&) const = default;
};

class KelGraphicsBlock : public KelBlock {
public:
    // Named "Block%d" from the data root's block counter ("Block" without a root); a start before the
    // track's start delay becomes the delay.
    KelGraphicsBlock(KelDataRoot* root, KelTrack* track, std::uint32_t startTime, std::uint32_t length);
    KelGraphicsBlock(const KelGraphicsBlock& other) = default;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    // A new block with the same attributes and no events.
    std::unique_ptr<KelTrackEntry> Clone() const override;
    // Start time, length, track and name of another block (hint 0x30002, document modified).
    void CopyAttributesFrom(const KelTrackEntry& other) override;
    // The attributes, and this block's events replaced by copies of the other block's.
    void CopyFrom(const KelTrackEntry& snapshot) override;
    // As CopyFrom, the copies taking their editable flag from the document's plane mask.
    void AssignFrom(const KelGraphicsBlock& other);
    // Through the edit sink; false when there is none.
    bool OpenEditor(KelDocumentHost* document) override;
    void AttachEditor(KelBlockEditorFrame* frame, KelDocumentHost* document) override;

    // The insertions and removals of the base, counting the parameter use of the events they move in or
    // out. InsertEventSorted always records the snapshot; its third flag says whether the use counts.
    EventPosition AddEventHead(KelEvent* event, bool snapshot) override;
    EventPosition AddEventTail(KelEvent* event, bool snapshot) override;
    EventPosition InsertEventSorted(KelEvent* event, bool snapshot, bool countUse) override;
    EventPosition InsertEventAfter(EventPosition position, KelEvent* event, bool snapshot) override;
    EventPosition InsertEventBefore(EventPosition position, KelEvent* event, bool snapshot) override;
    KelEvent* RemoveEventAt(EventPosition position) override;

    // Never before the track's start delay.
    void SetStartTime(std::uint32_t time, bool noNotify) override;
    // The start rounded down to the track's milliseconds per tick (1 ms without a track), stored only.
    void SnapStartToTimebase();
    // (0, 0, width, height) of the geometry's drawing rectangle; an open editor is told first.
    void ResetArea(const KelDisplayRect& geometry);

    KelColor GetColor() const { return m_color; }
    void SetColorValue(const KelColor& color) { m_color = color; }
    const KelBlockArea& GetArea() const { return m_area; }
    void SetArea(const KelBlockArea& area) { m_area = area; }
    std::uint32_t GetReservedWord() const { return m_reserved; }

    // The parameter uses of the block's display objects, added to or taken from its track.
    void AddParameterUses();
    void ReleaseParameterUses();

private:
    // The name from the block counter and the area from the document's offset origin.
    void InitialiseFromDocument();
    void CountUse(const KelEvent* event, bool add);

    std::uint32_t m_reserved = 0;
    KelBlockArea m_area;
    KelColor m_color{0xFFFFFF};
};
