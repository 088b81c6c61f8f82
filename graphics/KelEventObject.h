#pragma once
// The time-ordered entries of a track's item list (the graphics track's backdrop colours, the score
// track's events): a time, a value, the owning track and a category (1 graphics, 4 score). The "EOT_"
// record holds time and value; every subclass writes it first.

#include "core/KelTrack.h"
#include "core/KelTrackItem.h"
#include "graphics/KelGraphicsEditSink.h"

#include <array>
#include <cstdint>
#include <memory>

constexpr std::uint32_t kKelItemCategoryGraphics = 1;
constexpr std::uint32_t kKelItemCategoryScore = 4;

// Category, group word and kind.
using KelFlagWords = std::array<std::uint32_t, 3>;

class KelEventObject : public KelTrackItem {
public:
    explicit KelEventObject(std::uint32_t category);
    // Time, value, owning track and category.
    KelEventObject(const KelEventObject& other);
    ~KelEventObject() override = default;

    // Announced with 0x70003 before and after when the entry has a track; the document is modified.
    bool SetSelected(bool selected) override;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    // KelTrackItem.
    std::uint32_t GetTime() const override { return m_time; }
    std::uint32_t GetClassCode() const override { return m_category; }
    void FillCreationRecord(KelItemCreationRecord& record) const override;
    KelTrack* GetTrack() const override { return m_track; }
    void AttachToTrack(KelTrack* track) override { m_track = track; }
    void RestoreFrom(const KelTrackItem& saved) override;
    // Records 0x30004 with a copy once per step; false without a track.
    bool RecordBeforeChange() override;

    // The entry has no sheet of its own: nothing opens.
    virtual bool Edit(KelWindowRef parent, KelTrack* track, int firstPage);
    virtual void CopyFrom(const KelEventObject& other);
    // Raised to the track's start delay; re-sorted in the track's list unless `noReorder`.
    virtual void MoveTo(std::uint32_t time, bool noReorder);
    virtual void SetValue(std::uint32_t value);
    virtual std::uint32_t GetValue() const { return m_value; }
    virtual KelFlagWords GetFlagWords() const = 0;
    // Hint 0x70002 and the document modified, when the entry has a track with a data root.
    virtual void NotifyChanged();

    std::uint32_t GetCategory() const { return m_category; }

protected:
    // The start delay of the owning track, 0 when it has none.
    virtual std::uint32_t GetTrackStartDelay() const;
    KelDataRoot* GetDataRoot() const { return m_track ? m_track->GetDataRoot() : nullptr; }
    int GetIndexInTrack() const { return m_track ? m_track->GetItemIndex(this) : -1; }
    void SetTimeValue(std::uint32_t time) { m_time = time; }
    // For a constructor: no undo record and no hint, which an entry without a track would not make.
    void InitValue(std::uint32_t value) { m_value = value; }

private:
    void MoveInTrack(std::uint32_t time);

    // The category beside the time and value: no padding before the track pointer, which a score
    // event's walks feel.
    std::uint32_t m_time = 0;
    std::uint32_t m_value = 0;
    std::uint32_t m_category;
    KelTrack* m_track = nullptr;
};
