/*
 * Runs the palette window: tabs that choose a page, the glyph grid with its scroll bar, and the
 * buttons that insert a glyph or close. ShowFor stores the callbacks and mode, creates the window
 * on first use, fills the grid and then the tabs, and shows it. Input passes the selected glyph to
 * the callback of the page it came from. Closing hides the window for later use and reports -1
 * through the pictogram callback.
 */
#include "app/glyphpalette/KelGlyphPaletteDlg.h"

#include "resources/strings/KelStrings.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>

namespace {

// The dialog's own texts.
struct PaletteText {
    const char* en;
    const char* ja;
};
constexpr PaletteText kCaption{"Character Palette", "文字パレット"};
constexpr PaletteText kInput{"Input", "入力"};
constexpr PaletteText kClose{"Close", "閉じる"};
constexpr PaletteText kExternal{"External Character", "外字"};
constexpr PaletteText kSignal{"Signal", "記号"};
constexpr PaletteText kPicture{"Picture letter ", "絵文字"};

wxString Text(const PaletteText& t)
{
    return wxString::FromUTF8(KelGetStringLanguage() == KelLanguage::Japanese ? t.ja : t.en);
}

} // namespace

KelGlyphPaletteDlg::~KelGlyphPaletteDlg()
{
    Destroy();
}

// The children belong to the dialog and go with it, so their pointers are only cleared; ShowFor
// can create a new dialog afterwards.
void KelGlyphPaletteDlg::Destroy()
{
    if (m_dialog) {
        // A top-level window is deleted later, not inside Destroy, so the handler is taken off
        // first. An activation event in between would otherwise reach OnActivate with m_dialog
        // already null.
        m_dialog->Unbind(wxEVT_ACTIVATE, &KelGlyphPaletteDlg::OnActivate, this);
        m_dialog->Destroy();
        m_dialog = nullptr;
        m_grid = nullptr;
        m_tabs = nullptr;
        m_scrollBar = nullptr;
    }
}

void KelGlyphPaletteDlg::Create(wxWindow* owner)
{
    m_dialog = new wxDialog(owner, kKelPaletteDialogId, Text(kCaption), wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxSTAY_ON_TOP | wxCLOSE_BOX);
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_tabs = new wxNotebook(m_dialog, kKelPaletteTabId, wxDefaultPosition, wxDefaultSize);
    column->Add(m_tabs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* gridRow = new wxBoxSizer(wxHORIZONTAL);
    m_grid = new KelGlyphPalette(m_dialog, kKelPaletteGridId, wxDefaultPosition, wxSize(244, 132));
    m_scrollBar =
        new wxScrollBar(m_dialog, kKelPaletteScrollId, wxDefaultPosition, wxSize(-1, 132), wxSB_VERTICAL);
    gridRow->Add(m_grid, 0);
    gridRow->Add(m_scrollBar, 0, wxEXPAND);
    column->Add(gridRow, 0, wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* input = new wxButton(m_dialog, kKelPaletteInputId, Text(kInput));
    input->SetDefault();
    buttons->Add(input, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(m_dialog, wxID_CANCEL, Text(kClose)));
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    m_dialog->SetSizerAndFit(column);
    m_dialog->SetEscapeId(wxID_CANCEL);
    // Button events travel up from the children, so this one handler also receives the presses of
    // both buttons.
    m_dialog->Bind(wxEVT_BUTTON, &KelGlyphPaletteDlg::OnButton, this);
    m_dialog->Bind(wxEVT_ACTIVATE, &KelGlyphPaletteDlg::OnActivate, this);
    // The event is not skipped, so the close box only hides the dialog and does not destroy it.
    m_dialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Close(); });
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &KelGlyphPaletteDlg::OnTabChanged, this);
    m_scrollBar->Bind(wxEVT_SCROLL_TOP, &KelGlyphPaletteDlg::OnScroll, this);
    for (wxEventType type :
         {wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
          wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED}) {
        // The list holds plain event type numbers, and Bind needs the tag to know which event
        // class the handler takes.
        m_scrollBar->Bind(wxEventTypeTag<wxScrollEvent>(type), &KelGlyphPaletteDlg::OnScroll, this);
    }
}

void KelGlyphPaletteDlg::FillTabs()
{
    const wxString pictureLabel = Text(m_characterSet == 128 ? kSignal : kPicture);
    m_tabs->DeleteAllPages();
    const auto add = [this](const wxString& label) {
        // The panels are empty and tiny because the tabs only choose a page; the one grid stands
        // below them.
        m_tabs->AddPage(new wxPanel(m_tabs, wxID_ANY, wxDefaultPosition, wxSize(1, 1)), label);
    };
    // The tabs must come in the order of the grid's pages, since a tab's index is used as the page
    // index. Mode 0 has both, mode 2 only the first kind and mode 1 only the external characters.
    if (m_mode == 0 || m_mode == 2) {
        add(pictureLabel);
    }
    if (m_mode == 0 || m_mode == 1) {
        add(Text(kExternal));
    }
}

bool KelGlyphPaletteDlg::ShowFor(int characterSet, const KelFontDescription* header,
                                 const KelGlyphCallbacks& pictograms, const KelGlyphCallbacks& external,
                                 wxWindow* owner, bool closeOnDeactivate, int mode)
{
    bool shown = false;
    // The pictogram callback is required even in mode 1, where the other set is shown, because
    // closing is reported through it.
    if (pictograms.insert && header) {
        m_characterSet = characterSet;
        m_pictograms = pictograms;
        m_external = external;
        m_owner = owner;
        m_closeOnDeactivate = closeOnDeactivate;
        m_mode = mode;
        if (!m_dialog) {
            Create(owner);
        }
        bool filled = false;
        if (mode == 1) {
            filled = m_grid->Init(header, external, m_scrollBar);
        } else if (mode == 2) {
            filled = m_grid->Init(header, pictograms, m_scrollBar);
        } else {
            // Pictograms become page 0 and external characters page 1, which Input relies on. If
            // either page cannot be built, the palette is not shown by this call.
            filled = m_grid->Init(header, pictograms, m_scrollBar) && m_grid->AddPage(*header, external);
        }
        if (filled) {
            FillTabs();
            SelectTab(0);
            if (m_dialog->IsShown()) {
                m_dialog->Refresh();
            } else {
                m_dialog->Show();
                m_dialog->Raise();
            }
            shown = true;
        }
    }
    // A dialog that exists is moved and raised even when filling failed. GetBottom is the owner's
    // last row, hence the extra 1: an owner at y 100 with height 50 has its bottom at 149 and puts
    // the dialog at 170.
    if (m_dialog && owner) {
        const wxRect r = owner->GetScreenRect();
        m_dialog->Move(r.GetLeft() + 20, r.GetBottom() + 1 + 20);
        m_dialog->Raise();
    }
    return shown;
}

void KelGlyphPaletteDlg::SelectTab(int tab)
{
    if (!m_dialog) {
        return;
    }
    if (m_tabs->GetPageCount() > static_cast<std::size_t>(tab) && m_tabs->GetSelection() != tab) {
        // ChangeSelection sends no page event, so the grid's page is selected explicitly below; a
        // click on a tab goes through OnTabChanged instead.
        m_tabs->ChangeSelection(static_cast<std::size_t>(tab));
    }
    m_grid->SelectPage(tab);
    UpdateInput();
}

void KelGlyphPaletteDlg::UpdateInput()
{
    if (wxWindow* input = m_dialog->FindWindow(kKelPaletteInputId)) {
        input->Enable(m_grid->HasSelection());
    }
}

void KelGlyphPaletteDlg::CallInsert(const KelGlyphCallbacks& callbacks, int index)
{
    if (callbacks.insert) {
        callbacks.insert(index);
    }
}

void KelGlyphPaletteDlg::Input()
{
    if (!m_dialog) {
        return;
    }
    const int glyph = m_grid->GetSelectedGlyph();
    // With both kinds present the page index decides which callback gets the glyph; in the other
    // modes page 0 is the only page, so the mode decides.
    if (m_mode == 0) {
        CallInsert(m_grid->GetCurrentPageIndex() == 1 ? m_external : m_pictograms, glyph);
    } else if (m_mode == 1) {
        CallInsert(m_external, glyph);
    } else {
        CallInsert(m_pictograms, glyph);
    }
}

void KelGlyphPaletteDlg::GiveFocusBack()
{
    if (m_owner && !m_owner->IsBeingDeleted()) {
        m_owner->SetFocus();
    }
}

void KelGlyphPaletteDlg::Close()
{
    if (!m_dialog) {
        return;
    }
    m_dialog->Hide();
    // An index of -1 is no glyph; it tells the callback's owner that the palette has closed.
    CallInsert(m_pictograms, -1);
    if (m_closeOnDeactivate) {
        // Hiding can itself deactivate the window. Clearing the flag makes the Deactivate queued
        // by that do nothing, so the closing is not reported twice.
        m_closeOnDeactivate = false;
        GiveFocusBack();
    }
}

void KelGlyphPaletteDlg::Deactivate()
{
    // This runs from a queued call, so the dialog may have been closed or destroyed since the
    // event; both cases end here.
    if (!m_dialog || !m_closeOnDeactivate) {
        return;
    }
    CallInsert(m_pictograms, -1);
    m_dialog->Hide();
    m_closeOnDeactivate = false;
    GiveFocusBack();
}

void KelGlyphPaletteDlg::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == kKelPaletteInputId) {
        Input();
    } else if (event.GetId() == wxID_CANCEL) {
        Close();
    } else if (event.GetId() == wxID_OK) {
        // The OK id can arrive while the Input button is disabled, so the selection is tested
        // again.
        if (m_grid->HasSelection()) {
            Input();
        }
    } else {
        event.Skip();
    }
}

void KelGlyphPaletteDlg::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (!event.GetActive()) {
        // Hiding from inside the activation handler upsets GTK's focus bookkeeping.
        m_dialog->CallAfter([this] { Deactivate(); });
    }
}

void KelGlyphPaletteDlg::OnTabChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    // Deleting or adding tabs may send events too, and one without a selected tab must not reach
    // the grid as page -1.
    if (event.GetEventObject() == m_tabs && event.GetSelection() != wxNOT_FOUND) {
        m_grid->SelectPage(event.GetSelection());
        UpdateInput();
    }
}

void KelGlyphPaletteDlg::OnScroll(wxScrollEvent& event)
{
    // The last position is the range less the thumb: a range of 5 with a thumb of 4 lets the top
    // row be 0 or 1. A thumb larger than the range would give a negative limit, which becomes 0.
    const int maximum = m_scrollBar->GetRange() - m_scrollBar->GetThumbSize();
    m_grid->SetScrollRow(std::clamp(event.GetPosition(), 0, std::max(maximum, 0)));
}
