#pragma once
// The graphics track's entries: an event object of category 1 with a group word (1 for control
// entries) and the display plane (0, 16 or 32). The "GEOT" record, behind "EOT_", holds the plane.

#include "graphics/KelEventObject.h"

class KelGraphicsEventObject : public KelEventObject {
public:
    explicit KelGraphicsEventObject(std::uint32_t groupWord);
    KelGraphicsEventObject(const KelGraphicsEventObject& other) = default;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    // Takes group word and plane of a graphics entry, then the event object's copy.
    void CopyFrom(const KelEventObject& other) override;
    // The shown flag follows the mask bit of the entry's plane; other planes stay as they are.
    void ApplyPlaneMask(std::uint32_t planeMask) override;

    std::uint32_t GetGroupWord() const { return m_groupWord; }
    virtual std::uint32_t GetPlane() const { return m_plane; }
    // Recorded and announced; answers the old plane.
    virtual std::uint32_t SetPlane(std::uint32_t plane);

private:
    std::uint32_t m_groupWord;
    std::uint32_t m_plane = 0;
};

// The mask bit of a display plane (bit 0 plane 0, bit 1 plane 16, bit 2 plane 32), 0 for other planes.
std::uint32_t KelPlaneMaskBit(std::uint32_t plane);
