#pragma once
// The Wipe Sequence tab of the "Multiple Events" sheet, over the selected text, text block and bitmap
// text events. The time bar shows the event whose text has the most characters, over the shortest
// lifetime; with "Wipe sequnece information" set each event gets the bar's times, each start lowered to
// its own lifetime, for as many characters as its text has. The colours after wipe are decided by
// their boxes; the background colour concerns text and text block events only.

#include "app/base/KelPropertyPage.h"
#include "app/colorsheet/KelColorField.h"
#include "app/controls/KelTimeBar.h"
#include "app/controls/KelTimeField.h"
#include "pages/KelMixEffectPage.h"
#include "pages/KelMixParamColorsPartner.h"
#include "pages/KelWipeSeqPage.h"

class KelMixPageChangeColor;
class wxCheckBox;
class wxTimer;

class KelMixPageWipeSeq : public KelMixEffectPage, public KelMixParamColorsPartner {
public:
    KelMixPageWipeSeq();
    ~KelMixPageWipeSeq() override;

    void SetLinkedPages(const KelMixSheetPages& pages) override;
    void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;
    // On: the bar's last start; undecided: the longest total of the events whose sequence is on.
    std::uint32_t GetLongestEffectTime() const override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    // A parameter set taken on the Base tab: while the wipe sequence is on, its text and background
    // colours after the wipe, each where its box decides it.
    void TakeParamSetColors(const KelParamType& set) override;

    bool IsSequenceSwitchSet() const { return m_sequenceSwitch; }
    bool IsDesignateSet() const { return m_designate; }
    std::uint32_t GetCharacterCount() const { return m_count; }
    std::uint32_t GetBarLifetime() const { return m_lifetime; }
    const KelEvent* GetChosenEvent() const { return m_chosen; }
    KelTimeBar& GetTimeBar() { return m_bar; }
    KelWipeSeqZoom& GetZoom() { return m_zoom; }
    KelColorField& GetTextColorField() { return m_textAfter; }
    KelColorField& GetBackgroundColorField() { return m_backgroundAfter; }

protected:
    void CreateControls(wxWindow* panel) override;
    std::uint8_t ReadDesignation(const KelDisplayObject& object) const override;
    std::uint32_t ReadField(const KelDisplayObject& /*object*/, std::size_t /*field*/) const override { return 0; }
    void OnCheck() override;
    // The limit becomes the bar's lifetime, with the chosen text.
    void OnLimitChanged() override;

private:
    void ReadControls();
    void OnSequenceSwitch();
    void OnDesignate();
    void OnColorChecks();
    void TakeChosenText();

    bool m_sequenceSwitch = false;
    bool m_designate = false;
    std::uint32_t m_count = 0;
    bool m_textChecked = false;
    bool m_backgroundChecked = false;
    bool m_backgroundAvailable = false;
    std::uint32_t m_lifetime = 0;
    std::uint32_t m_longestTotal = 0;
    KelEvent* m_chosen = nullptr;
    std::string m_chosenText;
    int m_chosenChars = 0;
    KelColorField m_textAfter;
    KelColorField m_backgroundAfter;
    KelTimeBar m_bar;
    KelWipeSeqZoom m_zoom;
    KelTimeField m_countField;
    wxCheckBox* m_switchCheck = nullptr;
    wxCheckBox* m_designateCheck = nullptr;
    wxCheckBox* m_textCheck = nullptr;
    wxCheckBox* m_backgroundCheck = nullptr;
    wxWindow* m_place = nullptr;
    std::unique_ptr<wxTimer> m_timer;
    KelMixPageChangeColor* m_changeColor = nullptr;
    KelMixEffectPage* m_reverse = nullptr;
};
