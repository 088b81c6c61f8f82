#pragma once
// The graphics event level between the graphics event base and the control and display events: the
// type class 0x40000 and one 16-bit word (1 for control events, 0 for the others), stored in the "GEVT"
// record behind "EVNT". Its changes record the whole parent block for undo.

#include "graphics/KelGraphicsEventBase.h"

class KelGraphicsEvent : public KelGraphicsEventBase {
public:
    KelGraphicsEvent(KelDataRoot* root, KelBlock* parent);
    KelGraphicsEvent(const KelGraphicsEvent& other) = default;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    // False without a parent; otherwise the parent's snapshot, and true. Final: the display objects'
    // setters skip it for an event without a parent.
    bool RecordBeforeChange() final;

    std::uint16_t GetGraphicsWord() const { return m_graphicsWord; }

protected:
    void SetGraphicsWord(std::uint16_t word) { m_graphicsWord = word; }

private:
    std::uint16_t m_graphicsWord = 0;
};
