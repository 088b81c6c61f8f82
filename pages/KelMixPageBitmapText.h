#pragma once
// The Bitmap Text tab of the "Multiple Events" sheet: one font for every selected bitmap text event.
// "Font" starts checked when they all have the same font; a font is written only after it has passed
// the width check against every selected text (checking "Font" checks the representative's font).

#include "app/base/KelPropertyPage.h"
#include "pages/KelMixPage.h"
#include "pages/picturerules/KelBitmapTextRules.h"

#include <vector>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

class KelMixPageBitmapText : public KelPropertyPage, public KelMixPage {
public:
    KelMixPageBitmapText();

    void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;

    bool OnInitDialog() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // What the "Font" button does (public, so that tests can press it without the button).
    void ChooseFont();
    // False, after 20013, when the widest selected text is wider than the display in the page's font.
    bool CheckFontFits() const;

    const KelBitmapTextPageFont& GetFont() const { return m_font; }
    bool IsSwitchOn() const { return m_switch; }
    bool IsAccepted() const { return m_accepted; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    void ShowFont();

    KelBitmapTextPageFont m_font;
    bool m_switch = false;
    bool m_accepted = false;
    wxCheckBox* m_check = nullptr;
    wxButton* m_fontButton = nullptr;
    wxTextCtrl* m_fontLabel = nullptr;
    wxCheckBox* m_bold = nullptr;
    wxCheckBox* m_italic = nullptr;
};
