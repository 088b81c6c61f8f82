#pragma once
// A control event (kind 1) in a block: an opaque run of bytes that the content builder copies unchanged
// into the graphics sequence. Stored as "EVTC" behind "EVNT" and "GEVT". It is never cloned; only the
// block snapshot of undo copies it.

#include "graphics/KelGraphicsEvent.h"

#include <vector>

constexpr std::uint32_t kKelTypeControlEvent = kKelEventClassGraphics | kKelEventKindControl;

class KelControlEvent : public KelGraphicsEvent {
public:
    KelControlEvent(KelDataRoot* root, KelBlock* parent);

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    // Null: a control event is not cloned.
    std::unique_ptr<KelEvent> Clone() const override;
    // Does nothing.
    void CopyFrom(const KelEvent& other) override;
    std::unique_ptr<KelEvent> CloneForSnapshot() const override;

    std::uint32_t GetDataSize() const { return static_cast<std::uint32_t>(m_data.size()); }
    const std::vector<std::uint8_t>& GetData() const { return m_data; }
    void SetData(std::vector<std::uint8_t> data) { m_data = std::move(data); }

private:
    KelControlEvent(const KelControlEvent& other) = default;

    std::vector<std::uint8_t> m_data;
};
