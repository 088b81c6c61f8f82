#pragma once
// The least of the event-object base that score events stand on until the graphics model's
// KelEventObject ("EOT_": time and value, owner track, category) replaces it: the time, the value, the
// owner track and its "EOT_" record. Moving an event only stores the time here; the reordering move
// with its undo record belongs to the full base.

#include "core/KelTrackItem.h"

#include <cstdint>

class KelArchive;

class KelEventObjectPart : public KelTrackItem {
public:
    explicit KelEventObjectPart(std::uint32_t category) : m_category(category) {}
    KelEventObjectPart(const KelEventObjectPart& other) = default;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override { return 32; }

    std::uint32_t GetTime() const override { return m_time; }
    void SetTime(std::uint32_t time) { m_time = time; }
    std::int32_t GetValue() const { return m_value; }
    void SetValue(std::int32_t value) { m_value = value; }
    std::uint32_t GetCategory() const { return m_category; }
    void MoveTo(std::uint32_t time, bool /*noReorder*/) { m_time = time; }

    std::uint32_t GetClassCode() const override { return 0; }
    KelTrack* GetTrack() const override { return m_track; }
    void AttachToTrack(KelTrack* track) override { m_track = track; }
    bool RecordBeforeChange() override { return false; }

private:
    std::uint32_t m_category;
    std::uint32_t m_time = 0;
    std::int32_t m_value = 0;
    KelTrack* m_track = nullptr;
};
