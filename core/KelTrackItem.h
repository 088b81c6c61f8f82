#pragma once
// What a track needs of the items of its second list (backdrop colours and control entries of the
// graphics track, the score track's events): the sort time, the class code, the creation record written
// in the track's record, copies for undo and the before-change protocol. The event-object classes
// implement it.

#include "core/KelDataObject.h"

#include <array>
#include <cstdint>
#include <memory>

class KelTrack;

// Class, kind, value and two more words: what the track's reader passes to KelTrack::CreateItem.
using KelItemCreationRecord = std::array<std::uint32_t, 5>;

constexpr std::uint32_t kKelGraphicsItemClassBit = 1;

class KelTrackItem : public KelDataObject {
public:
    KelTrackItem() = default;
    KelTrackItem(const KelTrackItem& other) = default;

    // The sort key of the track's item list, in ms.
    virtual std::uint32_t GetTime() const = 0;
    // Bit 0 set for the graphics track's items.
    virtual std::uint32_t GetClassCode() const = 0;
    virtual void FillCreationRecord(KelItemCreationRecord& record) const = 0;
    virtual KelTrack* GetTrack() const = 0;
    // Takes the track and nothing else: a bulk append attaches without lending the owner link.
    virtual void AttachToTrack(KelTrack* track) = 0;

    virtual std::unique_ptr<KelTrackItem> Clone() const = 0;
    // Takes the state of a saved copy back.
    virtual void RestoreFrom(const KelTrackItem& saved) = 0;
    // Records a copy (kKelChangeItemAttributes) when a step is open and none is recorded yet.
    virtual bool RecordBeforeChange() = 0;
    // Makes the shown flag follow the visible display planes (bit 0 plane 0, bit 1 plane 16, bit 2
    // plane 32); only graphics items have a plane.
    virtual void ApplyPlaneMask(std::uint32_t /*planeMask*/) {}
};
