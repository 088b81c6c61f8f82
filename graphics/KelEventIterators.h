#pragma once
// Iterators over the graphics model, all built on the stack and owning nothing: the events of one block
// by type mask (and selection), every event of a graphics track by kind, the entries of a track's item
// list by the three flag words they report, and the plane filter that makes one entry's editable flag
// follow the document's plane mask. The lists must not change during a walk.

#include "core/KelTrack.h"
#include "graphics/KelBlock.h"

#include <cstdint>

class KelGraphicsEventObject;

constexpr std::uint32_t kKelFilterSelectedOnly = 1;
constexpr std::uint32_t kKelAllEventKinds = 2047;

class KelEventFilterIterator {
public:
    // A type code passes when it shares a class bit and a kind bit with the mask; with flag bit 0 the
    // event must also be selected.
    KelEventFilterIterator(KelBlock& block, std::uint32_t typeMask, std::uint32_t flags = 0);
    virtual ~KelEventFilterIterator() = default;

    virtual KelEvent* Next();
    virtual KelEvent* Last();
    virtual KelEvent* First();
    virtual void Reset();
    virtual int Count() const;
    virtual bool Accept(const KelEvent& event) const;

private:
    KelBlock& m_block;
    std::uint32_t m_mask;
    std::uint32_t m_flags;
    KelBlock::EventPosition m_position;
};

// Every event of the track's blocks, blocks in list order, whose type code has a class bit of 0xF0000 and
// shares a kind bit with the mask.
class KelBlockEventIterator {
public:
    explicit KelBlockEventIterator(KelTrack& track, std::uint32_t kindMask = kKelAllEventKinds);

    KelEvent* Next();
    // The block of the event Next answered last.
    KelBlock* GetBlock() const { return m_block; }

private:
    KelTrack& m_track;
    std::uint32_t m_mask;
    KelTrack::EntryPosition m_blockPosition;
    KelBlock* m_block = nullptr;
    KelBlock::EventPosition m_eventPosition;
};

// Items whose flag words share a bit with each mask; the category mask picks the track's kind of item.
class KelFlagWordItemIterator {
public:
    KelFlagWordItemIterator(KelTrack& track, std::uint32_t categoryMask, std::uint32_t groupMask,
                            std::uint32_t kindMask);
    virtual ~KelFlagWordItemIterator() = default;

    KelTrackItem* Next();
    // Every item of the list, matching or not.
    int Count() const { return m_track.GetItemCount(); }

private:
    KelTrack& m_track;
    KelTrack::ItemPosition m_position;
    std::uint32_t m_categoryMask;
    std::uint32_t m_groupMask;
    std::uint32_t m_kindMask;
};

// The graphics track's entries (category 1).
class KelEntryIterator : public KelFlagWordItemIterator {
public:
    explicit KelEntryIterator(KelTrack& track) : KelEntryIterator(track, 0xFFFF, 0xFFFF) {}
    KelEntryIterator(KelTrack& track, std::uint32_t kindMask) : KelEntryIterator(track, 0xFFFF, kindMask) {}
    KelEntryIterator(KelTrack& track, std::uint32_t groupMask, std::uint32_t kindMask)
        : KelFlagWordItemIterator(track, 1, groupMask, kindMask)
    {
    }
};

// A score track's events (category 4, group 2) whose event type shares a bit with the mask.
class KelTrackItemIterator : public KelFlagWordItemIterator {
public:
    KelTrackItemIterator(KelTrack& track, std::uint32_t kindMask) : KelFlagWordItemIterator(track, 4, 2, kindMask)
    {
    }
};

class KelPlaneFilter {
public:
    explicit KelPlaneFilter(KelGraphicsEventObject& entry) : m_entry(entry) {}

    // The editable flag becomes the mask bit of the entry's plane; answers the flag's old value. An entry
    // on a plane other than 0, 16 and 32 stays as it is and the answer is true.
    bool Apply(std::uint32_t planeMask);

private:
    KelGraphicsEventObject& m_entry;
};
