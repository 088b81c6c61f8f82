/*
 * Shows a text read-only and cuts it in two where the caret or the end of the selection stands.
 * One of two edits is created, depending on whether the edition has pictograms, and the later
 * steps choose their path by whether m_glyphEdit is set. Positions in the edit are turned into a
 * cut of the original m_text by the split rules. The two parts are stored on OK and copied out by
 * KelShowTextSplit.
 */
#include "editors/page/dialogs/KelTextSplitDlg.h"

#include "app/base/KelDialog.h"
#include "core/KelEdition.h"
#include "core/font/KelFont.h"
#include "editors/page/dialogs/KelTextDialogIcons.h"
#include "editors/page/dialogs/rules/KelTextSplitRules.h"
#include "resources/strings/KelStrings.h"
#include "terminal/glyphedit/KelGlyphEditCtrl.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

namespace SplitIds = KelTextSplitIds;

constexpr std::uint32_t kSplitCaption = 177000;
constexpr std::uint32_t kSplitPrompt = 177001;
constexpr int kEditWidth = 330;

wxString SplitDialogText(std::uint32_t id)
{
    return wxString::FromUTF8(KelLoadString(id));
}

class KelTextSplitDlg : public KelDialog {
public:
    KelTextSplitDlg(wxWindow* parent, const std::string& text, KelFont* font, KelFontManager* fonts)
        : KelDialog(parent, SplitIds::kDialog, SplitDialogText(kSplitCaption)), m_text(text)
    {
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(new wxStaticText(this, wxID_ANY, SplitDialogText(kSplitPrompt)), 0, wxLEFT | wxRIGHT | wxTOP,
                 10);
        if (KelEditionHasPictograms(KelGetCurrentEdition())) {
            m_glyphEdit = new KelGlyphEditCtrl(this, SplitIds::kText);
            m_glyphEdit->SetFontManager(fonts);
            // The user may only move the caret or select: the position is applied to m_text, so
            // the shown text must keep matching it.
            m_glyphEdit->SetReadOnly(true);
            // One line of cells with the control's margins and border.
            const int height = m_glyphEdit->CellH() + 2 * m_glyphEdit->GetMarginY() + 6;
            m_glyphEdit->SetMinSize(wxSize(kEditWidth, height));
            all->Add(m_glyphEdit, 0, wxEXPAND | wxALL, 10);
            // This edit reports Enter and Esc as events of its own, so they are tied to OK and
            // Cancel here.
            Bind(KEL_EVT_GLYPHEDIT_ENTER, [this](wxCommandEvent&) { Accept(); });
            Bind(KEL_EVT_GLYPHEDIT_ESCAPE, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
        } else {
            m_plainEdit = new wxTextCtrl(this, SplitIds::kText, wxEmptyString, wxDefaultPosition,
                                         wxSize(kEditWidth, -1), wxTE_READONLY | wxTE_NOHIDESEL);
            if (font) {
                wxFont shown = m_plainEdit->GetFont();
                // A width of 0 lets the font choose its own; only the height follows the terminal
                // font.
                shown.SetPixelSize(wxSize(0, font->GetDescription().charHeight));
                m_plainEdit->SetFont(shown);
            }
            all->Add(m_plainEdit, 0, wxEXPAND | wxALL, 10);
        }
        all->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        SetSizerAndFit(all);
        SetIcon(KelTextDialogIcon(kKelTextSplitIcon));
        CentreOnParent();
        // The text takes the focus, so its caret shows from the start.
        Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
            event.Skip();
            // Both edits are created with the same id, so this finds whichever one exists.
            FindWindow(SplitIds::kText)->SetFocus();
        });
    }

    const KelTextSplitParts& GetParts() const { return m_parts; }

    bool TransferDataToWindow() override
    {
        if (m_glyphEdit) {
            m_glyphEdit->SetText(m_text);
        } else {
            // The plain edit shows a converted form of the text, so its positions need not match
            // those in m_text. ChangeValue sets it without sending a text event.
            m_plainEdit->ChangeValue(wxString::FromUTF8(KelPlainEditTextOf(m_text).utf8));
            m_plainEdit->SetInsertionPoint(0);
        }
        return true;
    }

    bool TransferDataFromWindow() override
    {
        if (m_glyphEdit) {
            // The end of the selection in the edit's bytes is in the high word.
            const auto end = static_cast<int>(m_glyphEdit->GetSelectionBytes() >> 16);
            // The start of the selection plays no part: a packed value of 0x00050002 gives the end
            // 5, and the cut is made there.
            m_parts = KelSplitAtGlyphEditPosition(m_text, end);
        } else {
            long from = 0;
            long to = 0;
            m_plainEdit->GetSelection(&from, &to);
            // With no selection both values equal the caret position. The unconverted m_text is
            // passed, so the parts come from the original and not from the shown form.
            m_parts = KelSplitAtPlainEditPosition(m_text, to);
        }
        return true;
    }

private:
    void Accept()
    {
        // The parts must be stored before the modal loop ends, because the caller reads them right
        // after it. If either step fails, the dialog stays open.
        if (Validate() && TransferDataFromWindow()) {
            EndModal(wxID_OK);
        }
    }

    std::string m_text;
    KelTextSplitParts m_parts;
    KelGlyphEditCtrl* m_glyphEdit = nullptr;
    wxTextCtrl* m_plainEdit = nullptr;
};

} // namespace

bool KelShowTextSplit(wxWindow* parent, const std::string& text, KelFont* font, KelFontManager* fonts,
                      std::string& before, std::string& after)
{
    KelTextSplitDlg dialog(parent, text, font, fonts);
    // On Cancel the caller's strings are left untouched.
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    // Copied out, because the parts belong to the dialog and go with it on return.
    before = dialog.GetParts().first;
    after = dialog.GetParts().second;
    return true;
}
