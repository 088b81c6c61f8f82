#pragma once
// The Bitmap Text tab of a bitmap text event's sheet: the text (at most 20 characters, no wider than the
// display in its font), the font picked with "Font", the text and background colours and the shared
// controls (parameter, time and display groups). The edge colour and the transparency have no control
// here: they pass from the event, or from a parameter set, back to it. The Wipe and Wipe Sequence tabs
// keep the lifetime at or above their times and take a parameter set's colours after wipe; the Wipe
// Sequence tab reads the text and the lifetime as they stand.

#include "pages/KelEventPage.h"
#include "pages/KelFirstPageControls.h"
#include "pages/KelMainPageSources.h"
#include "pages/picturerules/KelBitmapTextRules.h"

#include <cstdint>
#include <string>

class CEditEx2;
class wxCheckBox;
class wxTextCtrl;

namespace KelBitmapTextIds {
constexpr int kText = 1005;
constexpr int kFont = 1194;
constexpr int kFontLabel = 1195;
constexpr int kBold = 3725;
constexpr int kItalic = 3726;
constexpr int kMixFontCheck = 3727;
} // namespace KelBitmapTextIds

// "Number of text is too much.  It should be within 20 characters."
constexpr std::uint32_t kKelMsgBitmapTextTooLong = 20006;
// "Text is too long.  It should be lesser or font size should be smaller. "
constexpr std::uint32_t kKelMsgBitmapTextTooWide = 20011;
// "Text is too long.  Font size should be smaller. "
constexpr std::uint32_t kKelMsgBitmapFontTooLarge = 20013;

// The display width of the document the track belongs to; 0 without a track.
int KelDisplayWidthOf(const KelTrack* track);

class KelBitmapTextPage : public KelEventPage, public KelMainTextSource, public KelMainLifetimeSource {
public:
    KelBitmapTextPage();
    ~KelBitmapTextPage() override;

    void SetLinkedPages(const KelSheetPages& pages) override;
    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // What "Font" does (public, so that tests can press it without the button).
    void ChooseFont();

    // The text and the lifetime as they stand in the fields, for the Wipe Sequence tab.
    std::string GetMainText() const override;
    std::uint32_t GetMainLifetime() const override;

    const std::string& GetText() const { return m_text; }
    const KelBitmapTextPageFont& GetFont() const { return m_font; }
    int GetLargestFontSize() const { return m_largestSize; }
    KelFirstPageControls& Shared() { return m_shared; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    // The leave checks of the text: its length, its width, then the shared checks.
    bool CheckText();
    // The field's text, cut to 128 bytes on a character boundary.
    std::string ReadText() const;
    void ShowFont();

    KelFirstPageControls m_shared;
    std::string m_text;
    KelBitmapTextPageFont m_font;
    int m_largestSize = 254;
    std::int32_t m_valueA = 0;
    std::int32_t m_valueB = 0;
    CEditEx2* m_textField = nullptr;
    wxTextCtrl* m_fontLabel = nullptr;
    wxCheckBox* m_bold = nullptr;
    wxCheckBox* m_italic = nullptr;
};
