#pragma once
// The Fade tab of the "Multiple Events" sheet, over the selected text, bitmap, image, rectangle and
// text block events; each style list ends with "<Not defined>" for a style the events differ on.

#include "pages/KelMixEffectPage.h"

class wxChoice;

class KelMixPageFade : public KelMixEffectPage {
public:
    enum Field : std::size_t { kInTime, kOutTime };

    KelMixPageFade();

    void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    const KelMixValue<int>& GetInStyle() const { return m_inStyle; }
    const KelMixValue<int>& GetOutStyle() const { return m_outStyle; }

protected:
    void AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row) override;
    std::uint8_t ReadDesignation(const KelDisplayObject& object) const override;
    std::uint32_t ReadField(const KelDisplayObject& object, std::size_t field) const override;
    void EnableOthers(bool enable) override;

private:
    wxChoice* m_inList = nullptr;
    wxChoice* m_outList = nullptr;
    KelMixValue<int> m_inStyle;
    KelMixValue<int> m_outStyle;
};
