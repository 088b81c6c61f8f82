/*
 * Shows the Generate dialogs, runs the content check for the document's terminal and turns an
 * accepted path into the dialog's result. InitializeDialog does the opening work once: it restores
 * the size, marks a radio, runs the check and shows its report. The data root must be set before
 * that, or opening does nothing. OK goes through TryOk, whose virtual steps let the Pellinor
 * dialog ask about the RS tag and test the path without creating a file. The shared terminal index
 * holds the document's terminal at opening and the checked radio's position after ReadControls.
 */
#include "content/generate/ui/KelQuorGenerateDlg.h"

#include "app/base/KelMessageBox.h"
#include "app/mainframe/KelWindowPlacement.h"
#include "app/settings/KelAppSettings.h"
#include "content/generate/KelGenerateRules.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "graphics/KelGraphicsTrack.h"
#include "resources/strings/KelStrings.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kMsgCannotSave = 25048;
constexpr std::uint32_t kMsgReplace = 25056;
constexpr std::uint32_t kMsgSaveAs = 25057;
// Both dialogs store their placement under this one section, so each opens at the size last saved
// by either.
constexpr const char* kPlacementSection = "Quor Generated Dialog V5";
constexpr const char* kPlacementKey = "Placement";
constexpr const char* kQuorFilter = "QUOR Files (*.mmf)|*.mmf|All Files (*.*)|*";
// The gaps the layout keeps to the right and bottom edges and between neighbouring controls.
constexpr int kEdge = 10;
constexpr int kGap = 2;
constexpr int kFirstWidth = 560;
constexpr int kFirstHeight = 420;

wxString Wx(const std::string& utf8)
{
    return wxString::FromUTF8(utf8);
}

// The report keeps CR LF; a GTK text control shows bare LF line ends.
wxString Shown(const std::string& report)
{
    std::string text;
    text.reserve(report.size());
    for (std::size_t i = 0; i < report.size(); ++i) {
        // A CR is dropped only directly before an LF: "a\r\nb\rc" becomes "a\nb\rc", and a CR at
        // the very end stays.
        if (report[i] != '\r' || i + 1 >= report.size() || report[i + 1] != '\n') {
            text.push_back(report[i]);
        }
    }
    return Wx(text);
}

wxBitmap IconBitmap(bool error)
{
    return wxArtProvider::GetBitmap(error ? wxART_ERROR : wxART_INFORMATION, wxART_MESSAGE_BOX,
                                    wxSize(32, 32));
}

// The first pixel size of a Q-VGA area that is not the built-in 120 x 130.
bool HasQvgaArea(const KelDataRoot& root)
{
    // The first graphics track decides and later ones are not looked at: with 120 x 130 first and
    // 240 x 320 second the answer is false. A document without a graphics track also gives false.
    for (const KelTrack* track : root.GetTracks()) {
        if (track->GetTypeCode() != kKelTrackTypeGraphics) {
            continue;
        }
        if (const auto* graphics = dynamic_cast<const KelGraphicsTrack*>(track)) {
            const KelSize area = graphics->GetAreaSize();
            return !(area.cx == 120 && area.cy == 130);
        }
    }
    return false;
}

} // namespace

KelQuorGenerateDlg::KelQuorGenerateDlg(wxWindow* parent, const KelGenerateEnvironment& environment)
    : KelQuorGenerateDlg(parent, environment, kDialogId, KelGenerateDialogKind::Standard)
{
}

// The kind reaches KelGenerateChecks before the body runs, because BuildControls reads it to
// decide on the character code radios. A virtual call could not do that here, as the derived part
// is not constructed yet.
KelQuorGenerateDlg::KelQuorGenerateDlg(wxWindow* parent, const KelGenerateEnvironment& environment, int id,
                                       KelGenerateDialogKind kind)
    : KelDialog(parent, id, "Generate QUOR File", wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      KelGenerateChecks(kind), m_environment(environment)
{
    SetSetting(environment.setting);
    BuildControls();
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        // Skipping passes the event on, so that wxDialog's own initialisation still runs.
        event.Skip();
        InitializeDialog();
    });
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnTerminalClicked(); }, kTq3);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnTerminalClicked(); }, kZu5);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnTerminalClicked(); }, kTq7);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnBoardTerminalClicked(); }, kTw53);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnBoardTerminalClicked(); }, kTw73);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kBrowse);
    // The event is not skipped, so wxDialog's default OK handling does not close the window; here
    // only a true result from TryOk does.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (TryOk()) {
                EndModal(wxID_OK);
            }
        },
        wxID_OK);
}

KelQuorGenerateDlg::~KelQuorGenerateDlg()
{
    SavePlacement();
}

void KelQuorGenerateDlg::BuildControls()
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_icon = new wxStaticBitmap(this, kIcon, IconBitmap(true));
    top->Add(m_icon, 0, wxALL, kEdge);

    auto* groups = new wxBoxSizer(wxVERTICAL);
    auto* terminal = new wxStaticBoxSizer(wxHORIZONTAL, this, "Terminal");
    wxWindow* box = terminal->GetStaticBox();
    // wxRB_GROUP starts a group that the next four radios join. The character code pair starts its
    // own, so marking a code does not clear the terminal.
    m_tq3 = new wxRadioButton(box, kTq3, "TQ-3", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_zu5 = new wxRadioButton(box, kZu5, "ZU-5");
    m_tq7 = new wxRadioButton(box, kTq7, "TQ-7");
    m_tw53 = new wxRadioButton(box, kTw53, "TW-53");
    m_tw73 = new wxRadioButton(box, kTw73, "TW-73");
    for (wxRadioButton* radio : {m_tq3, m_zu5, m_tq7, m_tw53, m_tw73}) {
        terminal->Add(radio, 0, wxALL, 4);
    }
    groups->Add(terminal, 0, wxEXPAND);
    // In the standard dialog m_pdc and m_unicode stay null, which is why InitializeDialog tests
    // m_pdc before using the pair.
    if (GetDialogKind() == KelGenerateDialogKind::Pellinor) {
        auto* code = new wxStaticBoxSizer(wxHORIZONTAL, this, "Character code");
        wxWindow* codeBox = code->GetStaticBox();
        m_pdc = new wxRadioButton(codeBox, KelQuorGenerateDlgV5::kPdc, "PDC (S-JIS)", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
        m_unicode = new wxRadioButton(codeBox, KelQuorGenerateDlgV5::kUnicode, "Unicode (UTF-8)");
        code->Add(m_pdc, 0, wxALL, 4);
        code->Add(m_unicode, 0, wxALL, 4);
        groups->Add(code, 0, wxEXPAND | wxTOP, 4);
    }
    top->Add(groups, 1, wxTOP | wxRIGHT, kEdge);

    auto* path = new wxBoxSizer(wxHORIZONTAL);
    m_path = new wxTextCtrl(this, kOutputPath);
    m_browse = new wxButton(this, kBrowse, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    path->Add(m_path, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    path->Add(m_browse, 0, wxALIGN_CENTER_VERTICAL);

    m_message = new wxTextCtrl(this, kMessage, wxEmptyString, wxDefaultPosition, wxSize(-1, 120),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL | wxVSCROLL);
    const wxFont base = m_message->GetFont();
    m_messageFont =
        wxFont(wxFontInfo(base.GetPointSize()).Family(wxFONTFAMILY_TELETYPE).Weight(base.GetNumericWeight()));
    m_message->SetFont(m_messageFont);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_ok = new wxButton(this, wxID_OK, "OK");
    m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    buttons->AddStretchSpacer();
    buttons->Add(m_ok, 0, wxRIGHT, kGap);
    buttons->Add(m_cancel, 0);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(top, 0, wxEXPAND);
    all->Add(new wxStaticText(this, wxID_ANY, "Output file"), 0, wxLEFT | wxRIGHT, kEdge);
    all->Add(path, 0, wxEXPAND | wxLEFT | wxRIGHT, kEdge);
    all->Add(new wxStaticText(this, wxID_ANY, "Message"), 0, wxLEFT | wxRIGHT | wxTOP, kEdge);
    all->Add(m_message, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kEdge);
    all->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kEdge);
    SetSizerAndFit(all);
    // Has to follow SetSizerAndFit, which makes the fitted size the minimum; this replaces it with
    // 400 x 300.
    SetMinSize(wxSize(kMinWidth, kMinHeight));
    // Wide enough at first for the report's longest lines; the author may shrink it to the minimum.
    SetSize(wxSize(std::max(GetSize().x, kFirstWidth), std::max(GetSize().y, kFirstHeight)));
}

// Only the size is taken from the stored rectangle, since InitializeDialog centres the window
// afterwards. Stored edges 100 and 450 give a width of 350, which is raised to 400. Missing or
// rejected bytes leave the first size in place.
void KelQuorGenerateDlg::RestorePlacement()
{
    if (m_environment.settings == nullptr) {
        return;
    }
    std::uint8_t bytes[KelWindowPlacement::kSize] = {};
    KelWindowPlacement placement;
    if (m_environment.settings->ReadIniStruct(kPlacementSection, kPlacementKey, bytes, sizeof bytes) &&
        placement.FromBytes(bytes, sizeof bytes)) {
        SetSize(wxSize(std::max(placement.right - placement.left, kMinWidth),
                       std::max(placement.bottom - placement.top, kMinHeight)));
    }
}

// A dialog that was never initialised saves nothing, so it cannot replace the stored size with its
// construction size.
void KelQuorGenerateDlg::SavePlacement()
{
    if (m_environment.settings == nullptr || !m_initialized) {
        return;
    }
    const wxRect rect = GetRect();
    KelWindowPlacement placement;
    placement.left = rect.x;
    placement.top = rect.y;
    placement.right = rect.x + rect.width;
    placement.bottom = rect.y + rect.height;
    const auto bytes = placement.ToBytes();
    m_environment.settings->WriteIniStruct(kPlacementSection, kPlacementKey, bytes.data(), bytes.size());
}

void KelQuorGenerateDlg::InitializeDialog()
{
    // Without a data root the flag stays false, so a later call can still initialise the dialog.
    // After one full run further calls do nothing.
    if (m_initialized || GetDataRoot() == nullptr) {
        return;
    }
    m_initialized = true;
    RestorePlacement();
    // When settings exist, their folder takes the place of the one given through SetFolder.
    if (m_environment.settings != nullptr) {
        m_folder = m_environment.settings->GetQuorFolder();
    }
    m_outputPath = KelJoinQuorPath(m_folder, m_defaultFileName);
    Layout();
    CentreOnParent();
    m_path->ChangeValue(Wx(m_outputPath));
    if (m_pdc != nullptr) {
        m_pdc->SetValue(m_characterCode == 0);
        m_unicode->SetValue(m_characterCode == 1);
    }

    m_terminalIndex = KelGenerateTerminalIndex(*GetDataRoot());
    const int playMode = GetSetting().playMode;
    wxRadioButton* tq[] = {m_tq3, m_zu5, m_tq7};
    // Outside play mode 1 the TW radios are hidden and only the document's terminal is enabled:
    // index 1 marks ZU-5 and disables the other two. Play mode 2 disables TQ-7 as well, even when
    // it is the marked one. The index is used directly on tq, so it must be 0 to 2.
    if (playMode != 1) {
        m_tw53->Hide();
        m_tw73->Hide();
        for (int i = 0; i < 3; ++i) {
            tq[i]->SetValue(i == m_terminalIndex);
            tq[i]->Enable(i == m_terminalIndex);
        }
        if (playMode == 2) {
            m_tq7->Disable();
        }
        tq[m_terminalIndex]->SetFocus();
        RunTerminalCheck(m_terminalIndex);
    } else {
        m_tw53->Show();
        m_tw73->Show();
        for (wxRadioButton* radio : tq) {
            radio->Disable();
        }
        // In board mode the same index stands for other radios: 0 is TQ-3, 1 is TW-53 and 2 is
        // TW-73. ZU-5 and TQ-7 stay disabled.
        m_tw53->Enable(m_terminalIndex == 1);
        m_tw73->Enable(m_terminalIndex == 2);
        m_tq3->Enable(m_terminalIndex == 0);
        RunTerminalCheck(m_terminalIndex);
        ApplyBoardMarks();
        // Asked after the check, so that a missing board replaces its report and disables OK even
        // when the content passed. Without a query function, type 0 is tested.
        const int deviceType = m_environment.queryDeviceType ? m_environment.queryDeviceType() : 0;
        if (!KelIsPlaybackBoard(deviceType)) {
            SetReport(false, KelBoardMissingReport());
        }
    }
    Layout();
    // Comes last so that the derived dialog's check with the character code can replace the report
    // set above.
    AfterInitialCheck();
}

// Keeps the flag, text, icon and OK button in step, so a new result should go through here.
// m_messageText keeps the report's CR LF, while the control gets the converted text.
void KelQuorGenerateDlg::SetReport(bool passed, const std::string& text)
{
    m_passed = passed;
    m_messageText = text;
    m_message->ChangeValue(Shown(text));
    m_ok->Enable(passed);
    m_errorIcon = !passed;
    m_icon->SetBitmap(IconBitmap(!passed));
}

void KelQuorGenerateDlg::RunTerminalCheck(int index)
{
    m_message->Clear();
    std::string text;
    const bool passed = KelRunGenerateCheck(*this, index, text);
    SetReport(passed, text);
}

// Works from the numbering used at opening. For an index outside 0 to 2 no radio is chosen and the
// focus stays where it is.
void KelQuorGenerateDlg::ApplyBoardMarks()
{
    wxRadioButton* marked = m_terminalIndex == 0   ? m_tq3
                            : m_terminalIndex == 1 ? m_tw53
                            : m_terminalIndex == 2 ? m_tw73
                                                   : nullptr;
    for (wxRadioButton* radio : {m_tq3, m_zu5, m_tq7, m_tw53, m_tw73}) {
        radio->SetValue(radio == marked);
    }
    if (marked != nullptr) {
        marked->SetFocus();
    }
}

// The array order defines the numbering: TW-53 is 3 and TW-73 is 4 here, although board mode opens
// with 1 and 2 for them. The result is -1 when no radio is marked.
int KelQuorGenerateDlg::CheckedTerminal() const
{
    const wxRadioButton* radios[] = {m_tq3, m_zu5, m_tq7, m_tw53, m_tw73};
    for (int i = 0; i < 5; ++i) {
        if (radios[i]->GetValue()) {
            return i;
        }
    }
    return -1;
}

void KelQuorGenerateDlg::ReadControls()
{
    m_terminalIndex = CheckedTerminal();
    m_outputPath = m_path->GetValue().utf8_string();
}

// A click does not choose a terminal: the mark goes back to the radio of the current index. The
// range test comes first because the index is used on a three-element array.
void KelQuorGenerateDlg::OnTerminalClicked()
{
    if (m_terminalIndex < 0 || m_terminalIndex > 2) {
        return;
    }
    wxRadioButton* tq[] = {m_tq3, m_zu5, m_tq7};
    for (int i = 0; i < 3; ++i) {
        tq[i]->SetValue(i == m_terminalIndex);
    }
    tq[m_terminalIndex]->SetFocus();
}

void KelQuorGenerateDlg::OnBoardTerminalClicked()
{
    ApplyBoardMarks();
}

void KelQuorGenerateDlg::OnBrowse()
{
    ReadControls();
    // No overwrite prompt is requested, since the output test asks about replacing when OK is
    // pressed. The path typed so far is offered as the starting name.
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, Wx(m_outputPath), kQuorFilter,
                        wxFD_SAVE | wxRESIZE_BORDER);
    if (dialog.ShowModal() == wxID_OK) {
        m_path->ChangeValue(dialog.GetPath());
    }
}

void KelQuorGenerateDlg::ShowPathError() const
{
    KelMessageBox::ShowId(kMsgCannotSave, KelMsgIcon::Error);
}

bool KelQuorGenerateDlg::AskReplace(const std::string& path) const
{
    wxString text = Wx(KelLoadString(kMsgReplace));
    text.Replace("%1", Wx(path));
    return KelMessageBox::ShowCaptioned(text, Wx(KelLoadString(kMsgSaveAs)), KelMsgIcon::Warning,
                                        KelMsgButtons::OkCancel, kMsgReplace) == kKelAnswerOk;
}

bool KelQuorGenerateDlg::TestOutputFile(const std::string& path)
{
    // O_EXCL lets this open succeed only when the file did not exist, so m_createdFile names a
    // file made here, which the command may delete again.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        close(fd);
        m_createdFile = path;
        return true;
    }
    // Creation fails when the file exists or when the path cannot be used. Opening for reading
    // tells these apart without changing the contents: a readable file leads to the replace
    // question, anything else to the path error.
    const int existing = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (existing < 0) {
        ShowPathError();
        return false;
    }
    close(existing);
    return AskReplace(path);
}

// The order matters. ConfirmBeforeOk needs the terminal index just read, and the extension is
// added before the output test so that the test looks at the final path. The folder is remembered
// only after these steps pass; a failure in any of them leaves the dialog open.
bool KelQuorGenerateDlg::TryOk()
{
    ReadControls();
    if (!ConfirmBeforeOk()) {
        return false;
    }
    if (!KelIsValidQuorOutputPath(m_outputPath)) {
        ShowPathError();
        return false;
    }
    m_outputPath = KelWithQuorExtension(m_outputPath);
    m_path->ChangeValue(Wx(m_outputPath));
    if (!TestOutputFile(m_outputPath)) {
        return false;
    }
    if (m_environment.settings != nullptr) {
        m_environment.settings->SetQuorFolder(KelQuorFolderOf(m_outputPath));
    }
    // Lets a caller that runs TryOk directly read the result, as EndModal is called only from the
    // button handler.
    SetReturnCode(wxID_OK);
    return true;
}

KelQuorGenerateDlgV5::KelQuorGenerateDlgV5(wxWindow* parent, const KelGenerateEnvironment& environment)
    : KelQuorGenerateDlg(parent, environment, kDialogId, KelGenerateDialogKind::Pellinor)
{
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnCharacterCode(); }, kPdc);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnCharacterCode(); }, kUnicode);
}

// The result is 0 or 1, with 0 also covering missing radios, unlike m_characterCode, which can be
// -1.
int KelQuorGenerateDlgV5::GetCheckedCharacterCode() const
{
    return m_unicode != nullptr && m_unicode->GetValue() ? 1 : 0;
}

void KelQuorGenerateDlgV5::AfterInitialCheck()
{
    // Play mode 1 skips this second check, which leaves a missing-board report standing. A code
    // that was never set, -1, skips it too.
    if (GetSetting().playMode != 1 && (m_characterCode == 0 || m_characterCode == 1)) {
        OnCharacterCode();
    }
}

void KelQuorGenerateDlgV5::OnCharacterCode()
{
    ReadControls();
    m_characterCode = m_unicode->GetValue() ? 1 : m_pdc->GetValue() ? 0 : -1;
    m_message->Clear();
    const int level = KelGenerateDocumentLevel(*GetDataRoot());
    const int checked = CheckedTerminal();
    // Radios 0 to 2 are checked under their own index. The TW radios, 3 and 4, use the document's
    // level instead, and with no radio marked -1 is passed on.
    const int index = checked < 0 ? -1 : checked <= 2 ? checked : level;
    std::string text;
    const bool passed = KelRunGenerateCheck(*this, index, text);
    SetReport(passed, text);
}

void KelQuorGenerateDlgV5::OnBoardTerminalClicked()
{
    ApplyBoardMarks();
}

void KelQuorGenerateDlgV5::OnBrowse()
{
    ReadControls();
    const std::string folder =
        m_environment.settings != nullptr ? m_environment.settings->GetQuorFolder() : "";
    // Starts in the remembered folder; without settings the folder is left empty.
    wxFileDialog dialog(this, wxFileSelectorPromptStr, Wx(folder), Wx(m_outputPath), kQuorFilter,
                        wxFD_SAVE | wxRESIZE_BORDER);
    if (dialog.ShowModal() == wxID_OK) {
        m_path->ChangeValue(dialog.GetPath());
    }
}

bool KelQuorGenerateDlgV5::ConfirmBeforeOk()
{
    m_characterCode = m_unicode->GetValue() ? 1 : m_pdc->GetValue() ? 0 : -1;
    // The question comes up only for terminal index 0 with an area other than 120 x 130. Answer 1
    // lets OK continue; 0 and a cancel, -1, both keep the dialog open.
    if (m_terminalIndex != 0 || !HasQvgaArea(*GetDataRoot())) {
        return true;
    }
    return AskRsTag() == 1;
}

int KelQuorGenerateDlgV5::AskRsTag()
{
    KelRsTagDlg dialog(this);
    return dialog.ShowModal() == wxID_OK ? dialog.GetChoice() : -1;
}

// Creates nothing, so GetCreatedFile stays empty for this dialog. A path that cannot be opened for
// reading passes here, even one in a missing folder, and is left to the build.
bool KelQuorGenerateDlgV5::TestOutputFile(const std::string& path)
{
    const int existing = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (existing < 0) {
        return true;
    }
    close(existing);
    return AskReplace(path);
}

KelRsTagDlg::KelRsTagDlg(wxWindow* parent) : wxDialog(parent, kDialogId, "Warninig")
{
    auto* text = new wxBoxSizer(wxHORIZONTAL);
    text->Add(new wxStaticBitmap(this, kIcon, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
              wxALL, 10);
    text->Add(new wxStaticText(this, wxID_ANY,
                               "The values other than 120 x 130 are set to the RS tag of QUOR contents. \n"
                               "Please confirm your target terminal is for Q-VGA contents."),
              1, wxTOP | wxRIGHT, 10);
    auto* none = new wxRadioButton(this, kNoTag, "Do not output RS tag.", wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP);
    auto* output = new wxRadioButton(this, kOutputTag, "Output RS tag.");
    none->SetValue(true);
    // Matches the radio marked above, so GetChoice agrees with the window before OK is pressed.
    m_choice = 0;
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(text, 0, wxEXPAND);
    all->Add(none, 0, wxLEFT | wxTOP, 20);
    all->Add(output, 0, wxLEFT | wxTOP, 20);
    all->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(all);
    CentreOnParent();
}

// wxDialog's OK handling calls this before closing, so GetChoice is current when ShowModal
// returns. FindWindow looks the radio up by id because no member keeps it.
bool KelRsTagDlg::TransferDataFromWindow()
{
    m_choice = static_cast<wxRadioButton*>(FindWindow(kOutputTag))->GetValue() ? 1 : 0;
    return true;
}
