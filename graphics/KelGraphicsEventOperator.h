#pragma once
// The operations on graphics events and blocks that every graphics view shares: the backdrop colour
// entries of the track (colour at a time, find, insert, modify, move, delete), the plane switches over
// the whole track, deselecting the other blocks, creating a block at a time, and dropping events held in
// event clipboard data into blocks. Built on the stack over the graphics track; for its life the track
// carries the owner link of the object it was built for.

#include "core/KelAccessGuard.h"
#include "core/KelColor.h"
#include "graphics/KelGraphicsEditSink.h"

#include <cstdint>
#include <span>
#include <vector>

class KelArchive;
class KelBackdropColorEvent;
class KelBlock;
class KelEvent;
class KelGraphicsBlock;
class KelGraphicsTrackParams;
class KelOwnerLink;
class KelTrack;
class KelTrackItem;

// Names the block each dropped event goes into, by its number from 1.
class KelBlockChooser {
public:
    virtual ~KelBlockChooser() = default;
    virtual KelBlock* GetBlockFor(int eventNumber) = 0;
};

// What a drop asks of the graphics track view in the main window; the GUI puts it into the model
// registry. Without one every event is taken in at row 0.
class KelDropRowSink {
public:
    virtual ~KelDropRowSink() = default;
    // The row of the graphics track view the event goes to.
    virtual std::int32_t GetNextTrackViewRow(KelBlock& block) = 0;
    // Makes the block's row hold the event; false when the view has no row for the block or refuses.
    virtual bool GrowBlockRowFor(KelBlock& block, KelEvent& event) = 0;
};

constexpr std::uint32_t kKelBlockDefaultLength = 3000;
// The 12-byte header of event clipboard data; its third word is the number of events.
constexpr std::size_t kKelEventDataHeaderSize = 12;

class KelGraphicsEventOperator {
public:
    KelGraphicsEventOperator(KelTrack& track, const KelOwnerLink* source);
    virtual ~KelGraphicsEventOperator() = default;

    // The colour from the last entry at or before the time on; the default before the first entry.
    KelColor GetBackdropColorAt(std::uint32_t time) const;
    // The last entry at or before the time, or null.
    KelBackdropColorEvent* FindBackdropColorAt(std::uint32_t time) const;
    // The first entry at exactly the time, else the last one before it, else null.
    KelBackdropColorEvent* FindBackdropColor(std::uint32_t time) const;
    // In time order, after entries of the same time; false for null or when the insert failed.
    bool InsertTrackItem(KelTrackItem* entry, bool record);
    void DeleteBackdropColor(KelBackdropColorEvent* entry);
    // Inside the caller's undo step the removals are recorded there; the repair of a loaded document
    // (the only caller without one) deletes them unrecorded. Never a step of its own: a load has none.
    void RemoveAllBackdropColors();
    // The colour sheet on the entry at the time (or on the default colour); true on OK.
    bool ModifyBackdropColor(KelWindowRef parent, std::uint32_t time);
    // Moves the entry to the time in one undo step; entries it passes over are deleted.
    void MoveBackdropColor(KelBackdropColorEvent& entry, std::uint32_t time);

    void ApplyEditablePlanes(std::uint32_t planeMask);
    bool DeselectOtherBlocks(const KelBlock* keep);
    // A block of 3000 ms at the time rounded down to the time base, ending by 0x1FFFFF, in one undo
    // step; null (after 25028) when it cannot be made.
    KelGraphicsBlock* CreateBlockAt(std::uint32_t time);
    // Inserts the events of event clipboard data into blocks of the track at the times of the list, in
    // one undo step; `target` or else the chooser names each block. 0, or 1 when a score track was
    // needed and could not be added.
    int DropEvents(const std::vector<std::uint32_t>& times, KelBlock* target, KelBlockChooser* chooser,
                   std::span<const std::uint8_t> data, std::vector<KelEvent*>* inserted);

    // The attribute sheet of several events and backdrop colour entries; on OK one undo step holds a
    // snapshot per block and a copy per item, and the pages write into every one.
    void EditAttributes(KelWindowRef parent, const std::vector<KelEvent*>& events,
                        const std::vector<KelTrackItem*>& items);

    KelTrack& GetTrack() const { return m_track; }

private:
    std::uint32_t GetUnit() const;
    bool DropOne(KelArchive& archive, std::size_t index, const std::vector<std::uint32_t>& times, KelBlock* target,
                 KelBlockChooser* chooser, std::uint32_t limit, std::vector<KelEvent*>* inserted);

    KelTrack& m_track;
    KelGraphicsTrackParams* m_params;
    KelAccessGuard m_guard;
    std::uint32_t m_fileMessage = 25010;
};
