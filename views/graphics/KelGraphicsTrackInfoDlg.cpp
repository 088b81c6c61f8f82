/*
 * Shows a track's settings in a modal dialog and lets the user edit its parameter sets before the
 * caller takes them over. KelRunGraphicsTrackInfo builds the dialog from the caller's choices,
 * runs it and copies the result back only on OK. The dialog works on its own copy of the sets,
 * which the row list paints straight from by reference, so an edit, paste or load changes that
 * copy and then repaints. File choosing, the remembered folder and the set editor come in as
 * callbacks that may be empty, and two replaceable hooks can stand in for the modal loop and the
 * file dialog.
 */
#include "views/graphics/KelGraphicsTrackInfoDlg.h"

#include "app/base/KelMessageBox.h"
#include "core/KelArchive.h"
#include "core/KelEdition.h"
#include "core/KelTimebase.h"
#include "core/font/KelFont.h"
#include "graphics/KelGraphicsTrack.h"
#include "resources/strings/KelStrings.h"
#include "views/graphics/pane/KelGraphicsViewServices.h"
#include "views/graphics/params/KelParamSetFile.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/headerctrl.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/vlbox.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace {

constexpr std::uint32_t kMsgTimebaseChanged = 20009;
constexpr std::uint32_t kMsgIllegalFileFormat = 25010;
constexpr std::uint32_t kMsgClipboardFailed = 25023;
constexpr std::uint32_t kMsgMemoryInsufficient = 25028;
// Multiplied by the timebase in milliseconds to give the figure shown when the timebase changes;
// at 100 ms the product is 1651100, well within an int.
constexpr int kMaxLifetimeSteps = 16511;
constexpr std::size_t kMaxErrorText = 255;

struct Column {
    const char* header;
    int width;
};
// The position in this table is the column number that CellText, the painter and the two constants
// below rely on. Inserting or moving an entry means changing those as well, and also the arrays of
// 17 in KelParamRows.
constexpr std::array<Column, 17> kColumns{{
    {"Name", 96},
    {"Event Type", 36},
    {"Font", 96},
    {"Font Size", 32},
    {"Direction", 48},
    {"Attribute", 48},
    {"X Coordinates", 48},
    {"Y Coordinates", 48},
    {"Text Color", 32},
    {"Text Changed Color", 32},
    {"Background Color", 32},
    {"Background Changed Color", 32},
    {"Edge Color", 32},
    {"Edge Changed Color", 32},
    {"Back Drop Color", 32},
    {"Transparent", 32},
    {"Transparent Color", 32},
}};
// Painted as a colour swatch, and only for a set whose number is 0.
constexpr int kBackdropColumn = 14;
// The one text column that sits among the swatches, so it is drawn apart from the first eight.
constexpr int kTransparentColumn = 15;

// The choices' texts, in choice order; the code of each is the track-information tables'.
constexpr std::array<const char*, 13> kTimebaseTexts{
    "1 millisecond",    "2 milliseconds",   "4 milliseconds ",  "5 milliseconds ",  "10 milliseconds ",
    "20 milliseconds ", "40 milliseconds ", "50 milliseconds ", "60 milliseconds ", "70 milliseconds ",
    "80 milliseconds ", "90 milliseconds ", "100 milliseconds",
};
// The entry's position is what the dialog takes in and hands back as the character code choice, so
// the order must stay. Entries 8 and 12 read the same but remain distinct choices.
constexpr std::array<const char*, 15> kCharCodeTexts{
    "Shift-JIS (Japanese)",
    "Latin-1 (English, French, German, etc...)",
    "EUC-KR (Korean)",
    "HZ-GB-2312 (Chinese)",
    "Big5 (Chinese)",
    "KOI8-R (Russian)",
    "TCVN-5773:1993 (Viet Nam)",
    "Pellinor PDC (Japanese)",
    "UTF-8 (Unicode)",
    "UCS-2 (Unicode)",
    "UCS-4 (Unicode)",
    "UTF-7 (Unicode)",
    "UTF-8 (Unicode)",
    "UTF-16 (Unicode)",
    "UTF-32 (Unicode)",
};
// Position in the table above whose text is replaced by the one below when the environment carries
// the matching edition code.
constexpr int kEditionCharCodeEntry = 8;
constexpr char kPellinorUtf8[] = "Pellinor UTF-8 (Japanese)";

// Callers pass a two-bit value, so 3 is the only input from them that ends in the default text.
const char* CoordinateText(std::int32_t system)
{
    switch (system) {
    case 0:
        return "Standard coordinate system";
    case 1:
        return "Symmetrical coordinate system";
    case 2:
        return "Layout coordinate system";
    default:
        return "(UNKNOWN)";
    }
}

// Matches single values only: a combination such as 3 (italic plus bold) is shown as unknown
// rather than as two names.
const char* AttributeText(std::int32_t attribute)
{
    switch (attribute) {
    case 0:
        return "Normal";
    case 1:
        return "Italic";
    case 2:
        return "Bold";
    case 4:
        return "Outline";
    case 8:
        return "Shadow";
    default:
        return "(UNKNOWN)";
    }
}

// Gives the text for one cell, shared by the painter and by GetCellText. The swatch columns 8 to
// 14 and 16, and a column number outside the table, yield an empty string.
std::string CellText(const KelParamType& set, int column)
{
    char text[16];
    switch (column) {
    case 0:
        return set.name;
    case 1:
        // At least two hex digits and a trailing h, so number 10 becomes "0ah".
        std::snprintf(text, sizeof text, "%02xh", set.number);
        return text;
    case 2:
        return set.font ? set.font->GetName() : "(NOT DEFINED)";
    case 3:
        return std::to_string(set.fontSize);
    case 4:
        return set.direction == 0 ? "Text Horizontal" : "Text Vertical";
    case 5:
        return AttributeText(set.attribute);
    case 6:
        // Bits 2 and 3 hold the X system and bits 0 and 1 the Y system. Flags of 6 (binary 0110)
        // give 1 for X, symmetrical, and 2 for Y, layout.
        return CoordinateText((set.coordinateFlags >> 2) & 3);
    case 7:
        return CoordinateText(set.coordinateFlags & 3);
    case kTransparentColumn:
        return set.transparent ? "Yes" : "No";
    default:
        return {};
    }
}

wxColour Swatch(const KelColor& color)
{
    const KelColorRef value = color.GetValue();
    return wxColour(static_cast<unsigned char>(KelColorRed(value)),
                    static_cast<unsigned char>(KelColorGreen(value)),
                    static_cast<unsigned char>(KelColorBlue(value)));
}

wxString Text(const std::string& text)
{
    return wxString::FromUTF8(text);
}

wxDataFormat ParamFormat()
{
    return wxDataFormat(kKelParamClipboardFormat);
}

// Holds the hook in a function-local static, so it exists from the first call on, whatever the
// order of static initialisation. An empty hook means the real modal loop runs.
KelTrackInfoModalHook& ModalHook()
{
    static KelTrackInfoModalHook hook;
    return hook;
}

KelParamFileHook& FileHook()
{
    static KelParamFileHook hook;
    return hook;
}

} // namespace

// The 65 rows, drawn by hand in the columns of the header above them.
class KelParamRows : public wxVListBox {
public:
    // Keeps a reference to the caller's sets instead of a copy, so they must outlive the painting,
    // and a change to them shows after a plain Refresh. The row count is taken once, here.
    KelParamRows(wxWindow* parent, const KelParamSets& sets)
        : wxVListBox(parent, kKelTrackInfoList, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN),
          m_sets(sets)
    {
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            m_widths[i] = kColumns[i].width;
        }
        SetItemCount(m_sets.size());
    }

    // Mirrors a width from the header so the cells stay under their titles; a column number
    // outside the table is ignored.
    void SetColumnWidth(int column, int width)
    {
        if (column >= 0 && column < static_cast<int>(m_widths.size())) {
            m_widths[static_cast<std::size_t>(column)] = width;
            Refresh();
        }
    }
    int GetRowsWidth() const
    {
        int width = 0;
        for (int w : m_widths) {
            width += w;
        }
        return width;
    }

private:
    // Gives every row the same height. With a character height of 16 a row is 22 high, which
    // leaves 3 pixels above and below the text.
    wxCoord OnMeasureItem(size_t) const override { return GetCharHeight() + 6; }

    // Fills with a pen of the same colour as the brush, so no outline shows between neighbouring
    // rows.
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        const wxColour fill = Background(n);
        dc.SetBrush(wxBrush(fill));
        dc.SetPen(wxPen(fill));
        dc.DrawRectangle(rect);
    }

    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        if (n >= m_sets.size()) {
            return;
        }
        const KelParamType& set = m_sets[n];
        const wxColour background = Background(n);
        dc.SetFont(GetFont());
        dc.SetTextForeground(
            wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_CAPTIONTEXT : wxSYS_COLOUR_WINDOWTEXT));
        // Cells are laid out left to right from the current widths. With the starting widths of
        // 96, 36 and 96 the third cell begins at 132 from the row's left edge.
        std::array<wxRect, 17> cells;
        int x = rect.x;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i] = wxRect(x, rect.y, m_widths[i], rect.height);
            x += m_widths[i];
        }
        for (int column = 0; column < 8; ++column) {
            DrawCellText(dc, cells[static_cast<std::size_t>(column)], CellText(set, column));
        }
        const std::array<const KelColor*, 6> colours{&set.textColor,       &set.textChangedColor,
                                                     &set.backgroundColor, &set.backgroundChangedColor,
                                                     &set.edgeColor,       &set.edgeChangedColor};
        // Insets the swatch by 2 pixels at top and bottom so the row's background separates it
        // from the rows around it. The height is held at zero or more, since a cell under 4 high
        // would otherwise go negative.
        const auto fill = [&dc](wxRect cell, const wxColour& colour) {
            cell.y += 2;
            cell.height = std::max(0, cell.height - 4);
            dc.SetBrush(wxBrush(colour));
            dc.SetPen(wxPen(colour));
            dc.DrawRectangle(cell);
        };
        // The array follows the header's order, so entry 0, the text colour, lands in column 8 and
        // entry 5, the changed edge colour, in column 13.
        for (std::size_t i = 0; i < colours.size(); ++i) {
            fill(cells[8 + i], Swatch(*colours[i]));
        }
        // Other sets leave this cell showing the plain row background.
        if (set.number == 0) {
            fill(cells[kBackdropColumn], Swatch(set.backdropColor));
        }
        DrawCellText(dc, cells[kTransparentColumn], CellText(set, kTransparentColumn));
        fill(cells[16], Swatch(set.transparentColor));
        if (IsCurrent(n) && HasFocus()) {
            wxRect focus = rect;
            focus.Deflate(1);
            // The cast is needed because this method is const while the renderer takes a non-const
            // window.
            wxRendererNative::Get().DrawFocusRect(const_cast<KelParamRows*>(this), dc, focus);
        }
    }

    wxColour Background(size_t n) const
    {
        return wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_ACTIVECAPTION : wxSYS_COLOUR_WINDOW);
    }

    // Draws one line of text with 2 pixels of padding on either side, centred vertically and
    // shortened with an ellipsis when too long. A 48 wide cell therefore leaves 44 for text.
    static void DrawCellText(wxDC& dc, const wxRect& cell, const std::string& text)
    {
        // A column dragged down to nothing has no room for text or for a clipping region.
        if (cell.width <= 0) {
            return;
        }
        // The clip lasts until the function returns, so it never affects the next cell.
        wxDCClipper clip(dc, cell);
        const wxString shown = wxControl::Ellipsize(Text(text), dc, wxELLIPSIZE_END, cell.width - 4);
        dc.DrawText(shown, cell.x + 2, cell.y + (cell.height - dc.GetCharHeight()) / 2);
    }

    const KelParamSets& m_sets;
    std::array<int, 17> m_widths{};
};

// Installs a new hook and hands back the one before it, so a caller can put the old one back
// afterwards.
KelTrackInfoModalHook KelSetTrackInfoModalHook(KelTrackInfoModalHook hook)
{
    KelTrackInfoModalHook old = std::move(ModalHook());
    ModalHook() = std::move(hook);
    return old;
}

// Copies the sets out of the const choices, so edits stay inside the dialog until GetChoices is
// read. The track is kept by reference and must outlive the dialog.
KelGraphicsTrackInfoDlg::KelGraphicsTrackInfoDlg(wxWindow* parent, KelGraphicsTrack& track,
                                                 const KelTrackInfoChoices& choices,
                                                 KelTrackInfoEnvironment environment)
    : KelDialog(parent, kKelTrackInfoDialogId, "Graphics Track Information", wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_track(track), m_environment(std::move(environment)), m_sets(choices.paramSets)
{
    // Must run before the selections below, which need the combo boxes to exist and to hold their
    // entries.
    BuildControls();
    // An index outside the list leaves the box without a selection, and GetChoices then reports it
    // as -1. Setting a selection from code sends no choice event, so the timebase message does not
    // appear while the dialog is being built.
    const auto select = [](wxChoice* combo, int index) {
        if (index >= 0 && index < static_cast<int>(combo->GetCount())) {
            combo->SetSelection(index);
        }
    };
    select(m_formatType, choices.formatType);
    select(m_playerType, choices.playerType);
    select(m_colorType, choices.colorType);
    select(m_timebase, choices.timebase);
    select(m_charCode, choices.characterCode);
    Bind(wxEVT_INIT_DIALOG, &KelGraphicsTrackInfoDlg::OnInit, this);
}

// Creates the controls, lays them out and binds their events. The list is built on m_sets, so that
// member has to be filled before this is called.
void KelGraphicsTrackInfoDlg::BuildControls()
{
    auto* grid = new wxFlexGridSizer(2, wxSize(12, 4));
    // Adds a label and an empty combo box as one grid row and returns the box, so the order of the
    // calls below is the order on screen.
    const auto row = [this, grid](const char* label, int id) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* combo = new wxChoice(this, id);
        combo->SetMinSize(wxSize(300, -1));
        grid->Add(combo, 0);
        return combo;
    };
    m_formatType = row("Format type", kKelTrackInfoFormatType);
    m_playerType = row("Player type", kKelTrackInfoPlayerType);
    m_charCode = row("Character code", kKelTrackInfoCharCode);
    m_colorType = row("Color type", kKelTrackInfoColorType);
    m_timebase = row("Timebase", kKelTrackInfoTimebase);
    m_formatType->Append("Handy phone standard");
    m_playerType->Append("Cellular terminal ");
    m_colorType->Append("Standard Color");
    for (const char* text : kTimebaseTexts) {
        m_timebase->Append(text);
    }
    const bool pellinor = m_environment.editionCode == kKelEditionPellinor;
    for (std::size_t i = 0; i < kCharCodeTexts.size(); ++i) {
        m_charCode->Append(pellinor && i == kEditionCharCodeEntry ? kPellinorUtf8 : kCharCodeTexts[i]);
    }
    // Shown only.
    m_charCode->Disable();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxStaticText(this, wxID_ANY, "Parameter"), 0, wxALIGN_BOTTOM);
    buttons->AddStretchSpacer();
    m_change = new wxButton(this, kKelTrackInfoChange, "Change");
    buttons->Add(m_change, 0, wxLEFT, 4);
    buttons->Add(new wxButton(this, kKelTrackInfoSave, "Save"), 0, wxLEFT, 4);
    buttons->Add(new wxButton(this, kKelTrackInfoLoad, "Load"), 0, wxLEFT, 4);

    m_header = new wxHeaderCtrlSimple(this, wxID_ANY);
    for (const Column& column : kColumns) {
        m_header->AppendColumn(
            wxHeaderColumnSimple(column.header, column.width, wxALIGN_LEFT, wxCOL_RESIZABLE));
    }
    m_list = new KelParamRows(this, m_sets);
    // Room for the columns plus the vertical scroll bar and a small margin. The starting widths
    // add up to 740.
    const int width = m_list->GetRowsWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X) + 4;
    m_header->SetMinSize(wxSize(width, -1));
    m_list->SetMinSize(wxSize(width, 280));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxALL, 10);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    top->Add(m_header, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // The only item in the column with a stretch factor, so extra height from resizing the dialog
    // goes to the rows.
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizerAndFit(top);

    // No row is selected yet; OnSelectionChanged enables the button once there is one.
    m_change->Disable();
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Change(); }, kKelTrackInfoChange);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); }, kKelTrackInfoSave);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Load(); }, kKelTrackInfoLoad);
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnTimebaseChanged(); }, kKelTrackInfoTimebase);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectionChanged(); });
    // A double click takes the same path as the button, and Change does its own checks because the
    // button's disabled state does not cover this route.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Change(); });
    m_list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { OnListContextMenu(); });
    m_list->Bind(wxEVT_KEY_DOWN, &KelGraphicsTrackInfoDlg::OnListKey, this);
    // Follows the drag while it is under way; the handler below takes the final width. Both skip
    // the event so that other handlers of it still run.
    m_header->Bind(wxEVT_HEADER_RESIZING, [this](wxHeaderCtrlEvent& event) {
        m_list->SetColumnWidth(event.GetColumn(), event.GetWidth());
        event.Skip();
    });
    m_header->Bind(wxEVT_HEADER_END_RESIZE, [this](wxHeaderCtrlEvent& event) {
        m_list->SetColumnWidth(event.GetColumn(), event.GetWidth());
        event.Skip();
    });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CopyParameter(); }, kKelTrackInfoCopy);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { PasteParameter(); }, kKelTrackInfoPaste);
}

// Checks once that the private clipboard format is usable and remembers the answer. Copy and paste
// refuse to run while it is not.
void KelGraphicsTrackInfoDlg::OnInit(wxInitDialogEvent& event)
{
    event.Skip();
    m_clipboardReady = ParamFormat().GetType() != wxDF_INVALID;
    if (!m_clipboardReady) {
        KelMessageBox::ShowId(kMsgClipboardFailed, KelMsgIcon::Error);
    }
}

// Reads the current state of the controls and copies the sets. The disabled character code box
// still reports its selection, so that value passes through unchanged.
KelTrackInfoChoices KelGraphicsTrackInfoDlg::GetChoices() const
{
    KelTrackInfoChoices choices;
    choices.formatType = m_formatType->GetSelection();
    choices.playerType = m_playerType->GetSelection();
    choices.colorType = m_colorType->GetSelection();
    choices.timebase = m_timebase->GetSelection();
    choices.characterCode = m_charCode->GetSelection();
    choices.paramSets = m_sets;
    return choices;
}

// Gives -1 when no row is selected, which the callers test before indexing the sets.
int KelGraphicsTrackInfoDlg::GetSelectedRow() const
{
    return m_list->GetSelection();
}

// Selecting from code sends no list event, so the button state is refreshed by hand.
void KelGraphicsTrackInfoDlg::SelectRow(int row)
{
    m_list->SetSelection(row);
    OnSelectionChanged();
}

// A row outside the sets gives an empty string, just as a swatch column does.
std::string KelGraphicsTrackInfoDlg::GetCellText(int row, int column) const
{
    return row >= 0 && row < static_cast<int>(m_sets.size())
               ? CellText(m_sets[static_cast<std::size_t>(row)], column)
               : std::string();
}

void KelGraphicsTrackInfoDlg::OnSelectionChanged()
{
    m_change->Enable(GetSelectedRow() >= 0 && KelGetGraphicsViewServices().editParamSet != nullptr);
}

void KelGraphicsTrackInfoDlg::RepaintList()
{
    m_list->Refresh();
}

// Lets the installed editor work on a copy and stores it only when the editor accepts, so a
// cancelled edit leaves the row as it was.
void KelGraphicsTrackInfoDlg::Change()
{
    const int row = GetSelectedRow();
    const auto& edit = KelGetGraphicsViewServices().editParamSet;
    if (row < 0 || !edit) {
        return;
    }
    KelParamType& set = m_sets[static_cast<std::size_t>(row)];
    KelParamType changed = set;
    if (!edit(this, changed)) {
        return;
    }
    // The Change Parameter dialog leaves the kind, the font and the use count alone.
    changed.number = set.number;
    changed.font = set.font;
    changed.useCount = set.useCount;
    set = changed;
    RepaintList();
}

// Runs only on the user's own choice and just reports the resulting limit; the value itself stays
// in the box until GetChoices. A timebase of 20 ms gives 20 * 16511 = 330220.
void KelGraphicsTrackInfoDlg::OnTimebaseChanged()
{
    const int ms = TimebaseCodeToMs(KelTimebaseCodeOfIndex(m_timebase->GetSelection()));
    const std::string text = KelFormatString(kMsgTimebaseChanged, ms * kMaxLifetimeSteps);
    KelMessageBox::ShowCaptioned(Text(text), GetTitle(), KelMsgIcon::Information, KelMsgButtons::Ok,
                                 kMsgTimebaseChanged);
}

void KelGraphicsTrackInfoDlg::ShowFileError(const std::string& text)
{
    KelMessageBox::Show(Text(text.substr(0, kMaxErrorText)), KelMsgIcon::Error);
}

// Asks for a path through the environment's callback and then writes. Without a chooser, or when
// it is cancelled, nothing happens; without a folder callback the chooser gets an empty folder.
void KelGraphicsTrackInfoDlg::Save()
{
    std::string path;
    const std::string folder = m_environment.getLastFolder ? m_environment.getLastFolder() : std::string();
    if (!m_environment.chooseFile || !m_environment.chooseFile(this, true, folder, path)) {
        return;
    }
    // The folder is remembered as soon as a file is chosen, whether or not the write then
    // succeeds.
    if (m_environment.setLastFolder) {
        m_environment.setLastFolder(std::filesystem::path(path).parent_path().string());
    }
    Save(path);
}

void KelGraphicsTrackInfoDlg::Save(const std::string& path)
{
    std::string error;
    if (!KelSaveParamSetFile(path, m_sets, error)) {
        ShowFileError(error);
    }
}

// Chooses a file, reads it whole, then parses it into the dialog's sets. A file that cannot be
// read is reported before any row is touched.
void KelGraphicsTrackInfoDlg::Load()
{
    std::string path;
    const std::string folder = m_environment.getLastFolder ? m_environment.getLastFolder() : std::string();
    if (!m_environment.chooseFile || !m_environment.chooseFile(this, false, folder, path)) {
        return;
    }
    if (m_environment.setLastFolder) {
        m_environment.setLastFolder(std::filesystem::path(path).parent_path().string());
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = KelArchive::LoadFile(path).GetBytes();
    } catch (const KelArchiveException& failure) {
        ShowFileError(failure.what());
        return;
    }
    // Reads straight into the live sets, so the list is repainted whatever the status: a file that
    // is cut short may already have changed some rows.
    const KelParamFileLoad load = KelReadParamSetFile(bytes, m_sets, m_track.GetFont());
    RepaintList();
    switch (load.status) {
    case KelParamFileLoad::Status::kRead:
        break;
    case KelParamFileLoad::Status::kWrongTag:
    case KelParamFileLoad::Status::kCutShort:
        // Nothing changed for a wrong tag; for a record that does not fit the rows before it stay read.
        KelMessageBox::ShowId(kMsgIllegalFileFormat, KelMsgIcon::Information);
        break;
    }
}

bool KelGraphicsTrackInfoDlg::CanCopyParameter() const
{
    return GetSelectedRow() >= 0;
}

// The clipboard has to be open to be asked about its formats, and each successful open is paired
// with a close. If it cannot be opened, the answer is simply no.
bool KelGraphicsTrackInfoDlg::CanPasteParameter() const
{
    if (!m_clipboardReady || !wxTheClipboard->Open()) {
        return false;
    }
    const bool held = wxTheClipboard->IsSupported(ParamFormat());
    wxTheClipboard->Close();
    return held;
}

void KelGraphicsTrackInfoDlg::CopyParameter()
{
    const int row = GetSelectedRow();
    if (row < 0 || !m_clipboardReady) {
        return;
    }
    const std::vector<std::uint8_t> blob = KelWriteParamClip(m_sets[static_cast<std::size_t>(row)]);
    // Owned here until the clipboard takes it, which is why both early exits below delete it.
    auto* data = new wxCustomDataObject(ParamFormat());
    if (!data->SetData(blob.size(), blob.data())) {
        delete data;
        KelMessageBox::ShowId(kMsgMemoryInsufficient, KelMsgIcon::Error);
        return;
    }
    if (!wxTheClipboard->Open()) {
        delete data;
        return;
    }
    // From here on the clipboard owns the object, so it must not be deleted.
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
}

void KelGraphicsTrackInfoDlg::PasteParameter()
{
    const int row = GetSelectedRow();
    if (row < 0 || !m_clipboardReady || !wxTheClipboard->Open()) {
        return;
    }
    if (!wxTheClipboard->IsSupported(ParamFormat())) {
        wxTheClipboard->Close();
        return;
    }
    wxCustomDataObject data(ParamFormat());
    const bool got = wxTheClipboard->GetData(data);
    // Closed before any message is shown, so other programs are not kept from the clipboard while
    // the user reads it.
    wxTheClipboard->Close();
    if (!got) {
        KelMessageBox::ShowId(kMsgMemoryInsufficient, KelMsgIcon::Error);
        return;
    }
    const auto* begin = static_cast<const std::uint8_t*>(data.GetData());
    // A null data pointer becomes an empty span, whatever size is reported.
    const std::span<const std::uint8_t> bytes(begin, begin ? data.GetSize() : 0);
    // Another tag, or a record that does not fit, changes nothing and says nothing.
    if (KelReadParamClip(bytes, m_sets[static_cast<std::size_t>(row)], m_track.GetFont())) {
        RepaintList();
    }
}

// Both items are checked anew each time the menu opens, since the clipboard can change between two
// openings.
void KelGraphicsTrackInfoDlg::OnListContextMenu()
{
    wxMenu menu;
    menu.Append(kKelTrackInfoCopy, "&Copy");
    menu.Append(kKelTrackInfoPaste, "&Paste");
    menu.Enable(kKelTrackInfoCopy, CanCopyParameter());
    menu.Enable(kKelTrackInfoPaste, CanPasteParameter());
    PopupMenu(&menu);
}

// Handles plain Ctrl+C and Ctrl+V; with Shift or Alt held as well, the modifier test fails and the
// key is passed on.
void KelGraphicsTrackInfoDlg::OnListKey(wxKeyEvent& event)
{
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'C') {
        // Put off until the key event has been dealt with, so clipboard work and message boxes do
        // not run inside the key handler.
        CallAfter([this] { CopyParameter(); });
        return;
    }
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'V') {
        CallAfter([this] { PasteParameter(); });
        return;
    }
    // Lets the list handle its own keys, such as the arrows that move the selection.
    event.Skip();
}

KelParamFileHook KelSetParamFileHook(KelParamFileHook hook)
{
    KelParamFileHook old = std::move(FileHook());
    FileHook() = std::move(hook);
    return old;
}

// Returns whether a file was chosen and writes the path only in that case. An installed hook
// replaces the system dialog completely, including its overwrite and must-exist checks.
bool KelChooseParamSetFile(wxWindow* parent, bool save, const std::string& folder, std::string& path)
{
    if (FileHook()) {
        const std::optional<std::string> chosen = FileHook()(save, folder);
        if (chosen)
            path = *chosen;
        return chosen.has_value();
    }
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(parent, wxFileSelectorPromptStr, wxString::FromUTF8(folder), "*.par",
                        "Parameter Set Files (*.par)|*.par|All Files (*.*)|*.*", style);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxString chosen = dialog.GetPath();
    // The default extension, for a name typed without one under the first filter.
    if (save && dialog.GetFilterIndex() == 0 && !chosen.Lower().EndsWith(".par"))
        chosen += ".par";
    // Handed back as UTF-8, the same encoding the folder is read in above.
    path = chosen.utf8_string();
    return true;
}

// Returns true only for OK; after any other answer the caller's choices are as they were.
bool KelRunGraphicsTrackInfo(wxWindow* parent, KelGraphicsTrack& track, KelTrackInfoChoices& choices,
                             KelTrackInfoEnvironment environment)
{
    KelGraphicsTrackInfoDlg dialog(parent, track, choices, std::move(environment));
    int answer = wxID_CANCEL;
    if (ModalHook()) {
        // ShowModal sends the init event itself. The hook path does not go through it, so it is
        // sent here; otherwise OnInit would not run and the clipboard check would be missed.
        dialog.InitDialog();
        answer = ModalHook()(dialog);
    } else {
        answer = dialog.ShowModal();
    }
    if (answer != wxID_OK) {
        return false;
    }
    choices = dialog.GetChoices();
    return true;
}
