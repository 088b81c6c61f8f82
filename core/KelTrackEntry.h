#pragma once
// What a track needs of the entries of its first list (the blocks of the graphics track): their kind,
// start time and length, their owning track, copies for undo, and the snapshot protocol. The block
// classes implement it; the undo replay reaches into graphics blocks only through these operations.

#include "core/KelDataObject.h"

#include <cstdint>
#include <memory>

class KelDataRoot;
class KelTrack;

constexpr std::uint32_t kKelGraphicsBlockKind = 0x40000;

class KelTrackEntry : public KelDataObject {
public:
    KelTrackEntry() = default;
    KelTrackEntry(const KelTrackEntry& other) = default;

    // The entry's type code; it must equal the type code of the track that takes it.
    virtual std::uint32_t GetKindCode() const = 0;
    virtual std::uint32_t GetStartTime() const = 0;
    virtual std::uint32_t GetLength() const = 0;
    virtual KelTrack* GetTrack() const = 0;
    // Called by the track that takes the entry: its owning track and data root.
    virtual void AttachToTrack(KelTrack* track, KelDataRoot* root) = 0;

    // A new entry with the same attributes and no contents.
    virtual std::unique_ptr<KelTrackEntry> Clone() const = 0;
    // Start time, length, track and name of another entry (announced, document modified).
    virtual void CopyAttributesFrom(const KelTrackEntry& other) = 0;
    // The attributes and the contents of a saved snapshot.
    virtual void CopyFrom(const KelTrackEntry& snapshot) = 0;
    // Records a snapshot of the whole entry (kKelChangeEntrySnapshot) once per step; true only when a
    // snapshot was made and the history refused it.
    virtual bool RecordSnapshot() = 0;

    virtual void CloseEditor() {}
    // Deletes the events whose registered bitmap or image no longer exists, after undo put the entry
    // back; only graphics blocks have any.
    virtual void RemoveOrphanedObjectEvents() {}
};
