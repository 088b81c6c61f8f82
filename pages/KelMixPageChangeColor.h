#pragma once
// The Wipe tab of the "Multiple Events" sheet, over the selected text, bitmap, text block and bitmap
// text events: the wipe's designation and time, and the colours after wipe, each behind a check box
// that decides it. The background colour after wipe concerns text, bitmap and text block events only;
// without one in the selection it is not available.

#include "app/colorsheet/KelColorField.h"
#include "pages/KelMixEffectPage.h"

class wxCheckBox;

class KelMixPageChangeColor : public KelMixEffectPage {
public:
    enum Field : std::size_t { kWipeTime };

    KelMixPageChangeColor();

    void SetLinkedPages(const KelMixSheetPages& pages) override;
    void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // From the Base page when the author takes a parameter set's attributes: each colour after wipe is
    // taken only while its box is checked; the edge colour is shown whatever.
    void SetAfterWipeColors(KelColorRef text, KelColorRef backdrop, KelColorRef edge);

    bool IsTextColorChecked() const { return m_textChecked; }
    bool IsBackdropColorChecked() const { return m_backdropChecked; }
    bool IsBackdropColorAvailable() const { return m_backdropAvailable; }
    KelColorField& GetTextColorField() { return m_textAfter; }
    KelColorField& GetBackdropColorField() { return m_backdropAfter; }
    KelColorField& GetEdgeColorField() { return m_edgeAfter; }

protected:
    void AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row) override;
    std::uint8_t ReadDesignation(const KelDisplayObject& object) const override;
    std::uint32_t ReadField(const KelDisplayObject& object, std::size_t field) const override;
    void OnCheck() override;
    void OnSwitchedOn() override;

private:
    void ReadColorChecks();
    void EnableColorButtons();

    KelColorField m_textAfter;
    KelColorField m_backdropAfter;
    KelColorField m_edgeAfter;
    wxCheckBox* m_textCheck = nullptr;
    wxCheckBox* m_backdropCheck = nullptr;
    wxCheckBox* m_edgeCheck = nullptr;
    bool m_textChecked = false;
    bool m_backdropChecked = false;
    bool m_backdropAvailable = false;
    KelMixEffectPage* m_wipeSequence = nullptr;
    KelMixEffectPage* m_reverse = nullptr;
};
