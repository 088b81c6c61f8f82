#pragma once
// The Text Block tab of a text block event's sheet: the text with each line's alignment, the block's
// width (as a width mode and a positive width), the line spacing and the block backdrop colour. The
// block must be at least one character of the Parameter tab's font size wide.

#include "app/colorsheet/KelColorField.h"
#include "app/controls/KelTimeField.h"
#include "pages/KelEventPage.h"
#include "pages/KelMainPageSources.h"
#include "pages/rules/KelTextPageRules.h"

#include <memory>
#include <string>

class KelAlignedRichEdit;
class KelEventTextEdit;
class KelParamPage;
class KelSpinBinding;
class wxBitmap;
class wxBitmapToggleButton;
class wxButton;
class wxChoice;
class wxCommandEvent;

namespace KelTextBlockIds {
constexpr int kText = 1005;
constexpr int kRichText = 3749;
constexpr int kPalette = 1017;
constexpr int kLeft = 301;
constexpr int kCenter = 303;
constexpr int kRight = 312;
constexpr int kWidth = 278;
constexpr int kWidthSpin = 280;
constexpr int kWidthMode = 275;
constexpr int kSpacing = 286;
constexpr int kSpacingSpin = 288;
constexpr int kBackdrop = 366;
constexpr int kBackdropButton = 374;
} // namespace KelTextBlockIds

class KelTextBlockPage : public KelEventPage, public KelMainTextSource {
public:
    KelTextBlockPage();
    ~KelTextBlockPage() override;

    void SetLinkedPages(const KelSheetPages& pages) override;
    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    KelWidthMode GetWidthMode() const { return m_mode; }
    int GetWidthShown() const { return m_widthShown; }
    std::int32_t GetBlockWidth() const { return m_blockWidth; }
    std::uint32_t GetSpacing() const { return m_spacing; }
    const std::string& GetText() const { return m_text; }
    std::string GetMainText() const override { return CurrentText(); }
    int GetDisplayWidth() const { return m_displayWidth; }
    KelEventTextEdit* GetTextEdit() const { return m_textEdit; }
    KelAlignedRichEdit* GetRichEdit() const { return m_richEdit; }
    // What the alignment buttons do (301, 303, 312: 0 left, 1 centre, 2 right).
    void Align(int alignment);
    // The width list's choice, as its selection's end notifies it.
    void ChooseWidthMode(int mode);

protected:
    void CreateControls(wxWindow* panel) override;

private:
    // The Parameter tab hears of every change of the width mode and the width shown.
    void TellParamPage();
    int FontSize() const;
    void RunWidthModeRules();
    void ReadWidthControls();
    void ShowWidthControls();
    void ShowCaretAlignment(int alignment);
    void OnTextChanged();
    void OnRichTextChanged();
    std::string CurrentText() const;
    bool IsKorean() const;

    KelParamPage* m_param = nullptr;
    std::int32_t m_blockWidth = 0;
    int m_widthShown = 0;
    KelWidthMode m_mode = KelWidthMode::LayoutFixed;
    bool m_loaded = false;
    std::uint32_t m_spacing = 0;
    std::uint8_t m_parameter = 0;
    std::string m_text;
    int m_fontSize = kKelUserFontSize;
    int m_displayWidth = 0;
    KelColorField m_backdrop;

    KelEventTextEdit* m_textEdit = nullptr;
    KelAlignedRichEdit* m_richEdit = nullptr;
    wxButton* m_palette = nullptr;
    wxBitmapToggleButton* m_alignButtons[3] = {nullptr, nullptr, nullptr};
    wxChoice* m_modeList = nullptr;
    std::unique_ptr<KelSpinBinding> m_width;
    KelTimeField m_spacingField;
};

// The pictures of the alignment buttons (bitmaps 103, 279, 281): lines set left, centred or right.
wxBitmap KelAlignmentBitmap(int alignment);
