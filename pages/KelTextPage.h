#pragma once
// The Text tab of a text event's sheet: the text with its pictograms, the parameter set, colours,
// transparency, font size, times, plane and position. Enter in the text accepts the whole sheet (close
// code -5), Esc cancels it (-6); OK stands disabled while the text is empty.

#include "pages/KelEventPage.h"
#include "pages/KelFirstPageControls.h"
#include "pages/KelMainPageSources.h"
#include "pages/KelTextAttributeControls.h"

#include <string>

class KelGlyphEditCtrl;
class wxButton;
class wxTextCtrl;

namespace KelTextPageIds {
constexpr int kText = 1005;
constexpr int kPlainText = 1006;
constexpr int kPalette = 1017;
} // namespace KelTextPageIds

class KelTextPage : public KelEventPage, public KelMainTextSource, public KelMainLifetimeSource {
public:
    KelTextPage();

    bool LinksBeforeLoad() const override { return true; }
    void SetLinkedPages(const KelSheetPages& pages) override;
    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // What the text field's Enter and Esc do.
    void PressEnter();
    void PressEscape();
    // The glyph palette button (1017).
    void OpenGlyphPalette();

    const std::string& GetText() const { return m_text; }
    std::string GetMainText() const override;
    std::uint32_t GetMainLifetime() const override { return m_shared.GetLifetimeShown(); }
    KelGlyphEditCtrl* GetTextField() const { return m_textField; }
    wxTextCtrl* GetPlainField() const { return m_plainField; }
    KelFirstPageControls& GetShared() { return m_shared; }
    KelTextAttributeControls& GetAttributes() { return m_attributes; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    // The checks of leaving the page and of Enter, after the edits normalised; false keeps the page.
    bool CheckAndRead();
    void OnTextChanged();
    void OnPlainTextChanged();

    KelFirstPageControls m_shared;
    KelTextAttributeControls m_attributes;
    std::string m_text;
    bool m_loaded = false;
    KelGlyphEditCtrl* m_textField = nullptr;
    wxTextCtrl* m_plainField = nullptr;
    wxButton* m_palette = nullptr;
};
