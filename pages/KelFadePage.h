#pragma once
// The Fade tab of one event's sheet: whether the event fades, and for the fade-in and the fade-out a
// style and a time. With "Fade" cleared the styles and times are written back as they were loaded.

#include "pages/KelEffectPage.h"

class wxChoice;

class KelFadePage : public KelEffectPage {
public:
    enum Field : std::size_t { kInTime, kOutTime };

    KelFadePage();

    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    int GetInStyle() const { return m_inStyle; }
    int GetOutStyle() const { return m_outStyle; }

protected:
    void AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row) override;
    void EnableOthers(bool enable) override;

private:
    wxChoice* m_inList = nullptr;
    wxChoice* m_outList = nullptr;
    int m_inStyle = -1;
    int m_outStyle = -1;
};

// The form of both Fade tabs, their labels from `textBase` + 1 on.
KelEffectForm KelMakeFadeForm(std::uint32_t textBase, bool threeState);
