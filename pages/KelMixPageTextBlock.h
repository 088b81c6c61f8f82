#pragma once
// The Text Block tab of the "Multiple Events" sheet, over the selected text block events: the block
// width (behind "Width"), the spacing (empty while undecided) and the block backdrop colour (behind its
// box). The narrowest block follows the Base tab's font size.

#include "app/base/KelPropertyPage.h"
#include "app/colorsheet/KelColorField.h"
#include "app/controls/KelTimeField.h"
#include "pages/KelMixPage.h"
#include "pages/KelMixValues.h"
#include "pages/rules/KelTextPageRules.h"

#include <memory>

class KelMixPageBase;
class KelSpinBinding;
class wxCheckBox;
class wxChoice;

namespace KelMixTextBlockIds {
constexpr int kWidthCheck = 362;
constexpr int kWidth = 278;
constexpr int kWidthSpin = 280;
constexpr int kWidthMode = 275;
constexpr int kSpacing = 286;
constexpr int kSpacingSpin = 288;
constexpr int kBackdropCheck = 401;
constexpr int kBackdrop = 366;
constexpr int kBackdropButton = 374;
} // namespace KelMixTextBlockIds

class KelMixPageTextBlock : public KelPropertyPage, public KelMixPage {
public:
    KelMixPageTextBlock();
    ~KelMixPageTextBlock() override;

    // The Base tab, whose font size the width follows.
    void SetBasePage(KelMixPageBase* base) { m_base = base; }
    void SetLinkedPages(const KelMixSheetPages& pages) override;
    void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // The width list's choice, as its selection's end notifies it.
    void ChooseWidthMode(int mode);
    bool IsWidthChecked() const { return m_widthChecked; }
    KelWidthMode GetWidthMode() const { return m_mode; }
    const KelMixValue<std::uint32_t>& GetSpacing() const { return m_spacing; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    int BaseFontSize() const;
    void RunWidthModeRules();
    void ApplyWidthRange();
    void ReadChecks();
    void Enable();
    void Show();

    KelMixPageBase* m_base = nullptr;
    std::int32_t m_blockWidth = 0;
    KelWidthMode m_mode = KelWidthMode::LayoutFixed;
    int m_widthShown = 0;
    bool m_widthChecked = false;
    KelMixValue<std::uint32_t> m_spacing;
    bool m_backdropChecked = false;
    int m_fontSize = kKelNarrowestBlockFont;
    KelColorField m_backdrop;

    wxCheckBox* m_widthCheck = nullptr;
    wxChoice* m_modeList = nullptr;
    std::unique_ptr<KelSpinBinding> m_width;
    KelTimeField m_spacingField;
    wxCheckBox* m_backdropCheck = nullptr;
};
