/*
 * Runs a modal dialog that lists candidate text events and returns the one selected. The rows are
 * filled as the dialog opens, each carrying its event pointer, and the first is selected at once.
 * The list reports selection changes to the dialog, which keeps the OK button in step. On OK the
 * selected row's pointer goes into m_chosen, which KelShowTextMerge returns.
 */
#include "editors/page/dialogs/KelTextMergeDlg.h"

#include "app/base/KelDialog.h"
#include "core/font/KelFontManager.h"
#include "editors/page/dialogs/KelTextDialogIcons.h"
#include "editors/page/dialogs/KelTextMergeList.h"
#include "editors/page/dialogs/rules/KelTextMergeRules.h"
#include "graphics/KelTextEvent.h"
#include "resources/strings/KelStrings.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

namespace MergeIds = KelTextMergeIds;

constexpr std::uint32_t kMergeCaption = 178000;
constexpr std::uint32_t kMergePrompt = 178001;
constexpr std::uint32_t kTextColumn = 178002;
constexpr int kTextColumnWidth = 1024;
constexpr int kFontKindEdit = 0;

wxString MergeDialogText(std::uint32_t id)
{
    return wxString::FromUTF8(KelLoadString(id));
}

class KelTextMergeDlg : public KelDialog {
public:
    KelTextMergeDlg(wxWindow* parent, KelBlock* block, KelEvent* source, KelFontManager* fonts)
        : KelDialog(parent, MergeIds::kDialog, MergeDialogText(kMergeCaption)), m_block(block),
          m_source(source), m_fonts(fonts)
    {
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(new wxStaticText(this, wxID_ANY, MergeDialogText(kMergePrompt)), 0, wxLEFT | wxRIGHT | wxTOP,
                 10);
        m_list = new KelTextMergeList(this, MergeIds::kList, wxSize(320, 230));
        all->Add(m_list, 1, wxEXPAND | wxALL, 10);
        all->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        SetSizerAndFit(all);
        SetIcon(KelTextDialogIcon(kKelTextMergeIcon));
        CentreOnParent();
        // The button exists only after CreateButtonSizer has run, so the lookup comes here.
        // OnItemChanged copes with a null result.
        m_ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
        // Bound before the list is filled, so the event that AddRow sends for the first row
        // already arrives.
        Bind(wxEVT_LISTBOX, &KelTextMergeDlg::OnItemChanged, this, MergeIds::kList);
        // The list takes the focus, so its keys work from the start.
        Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
            event.Skip();
            m_list->GetRowsWindow()->SetFocus();
        });
    }

    ~KelTextMergeDlg() override
    {
        // The font was obtained from the manager and goes back to it; the list merely borrows the
        // pointer.
        if (m_fonts && m_font) {
            m_fonts->ReleaseFont(m_font);
        }
    }

    KelEvent* GetChosen() const { return m_chosen; }

    bool TransferDataToWindow() override
    {
        // A column marks the list as filled, so a second call does not add the rows twice. Without
        // a font manager there is nothing to fill, and true lets the dialog open all the same.
        if (!m_fonts || m_list->GetColumnCount() > 0) {
            return true;
        }
        if (!m_font) {
            m_font = m_fonts->CreateFont(KelTextMergeFontDescription(), kFontKindEdit, nullptr);
        }
        // Without a font the list gets neither column nor rows, so a later call may try again.
        if (!m_font) {
            return true;
        }
        m_list->SetTerminalFont(m_font);
        m_list->AddColumn(MergeDialogText(kTextColumn), kTextColumnWidth);
        bool first = true;
        for (KelTextEvent* event : KelTextMergeCandidates(m_block, m_source)) {
            // Only the first candidate is added as selected. With three candidates, row 0 is
            // selected and one event with the value 0 is sent.
            m_list->AddRow(event->GetTextString(), event, first);
            first = false;
        }
        return true;
    }

    bool TransferDataFromWindow() override
    {
        // GetRowData answers null for -1, so OK without a selection ends as a null result.
        m_chosen = m_list->GetRowData(m_list->GetSelected());
        return true;
    }

private:
    // OK follows the selection; a list that never changes leaves OK as it was made.
    void OnItemChanged(wxCommandEvent& event)
    {
        if (m_ok) {
            m_ok->Enable(event.GetInt() >= 0);
        }
    }

    KelBlock* m_block;
    KelEvent* m_source;
    KelFontManager* m_fonts;
    KelFont* m_font = nullptr;
    KelEvent* m_chosen = nullptr;
    KelTextMergeList* m_list = nullptr;
    wxButton* m_ok = nullptr;
};

} // namespace

KelEvent* KelShowTextMerge(wxWindow* parent, KelBlock* block, KelEvent* source, KelFontManager* fonts)
{
    KelTextMergeDlg dialog(parent, block, source, fonts);
    // The pointer is read before the dialog is destroyed; the event itself is not the dialog's to
    // delete.
    return dialog.ShowModal() == wxID_OK ? dialog.GetChosen() : nullptr;
}
