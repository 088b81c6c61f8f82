#pragma once
// The Backdrop Color tab of a backdrop colour entry's own sheet ("Backdrop Color Event"): the entry's
// time and colour. The time may not pass 0x1FFFFF ms counted from the contents start point.

#include "app/base/KelPropertyPage.h"
#include "app/colorsheet/KelColorField.h"
#include "app/controls/KelTimeField.h"

#include <cstdint>

class KelBackdropColorEvent;
class KelTrack;

class KelBackdropColorPage : public KelPropertyPage {
public:
    KelBackdropColorPage();

    void LoadFromEvent(KelBackdropColorEvent& entry, KelTrack& track);
    void ApplyToEvent(KelBackdropColorEvent& entry);

    std::uint32_t GetTime() const { return m_time; }
    KelColorField& GetColorField() { return m_color; }
    KelTimeField& GetTimeField() { return m_timeField; }

    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void CreateControls(wxWindow* panel) override;

private:
    KelTrack* m_track = nullptr;
    std::uint32_t m_timeBase = 1;
    std::uint32_t m_time = 0;
    KelTimeField m_timeField;
    KelColorField m_color;
};

// The entry's sheet, modal; after OK the page writes the colour, then the time. The caller holds the
// undo step. True after OK.
bool KelEditBackdropColorEntry(KelBackdropColorEvent& entry, wxWindow* parent, KelTrack* track);
