/*
 * Fills three combos from the program folder and the two tables below, preselects them from the
 * ini file and turns the selections back into codes on OK. The constructor builds the controls,
 * fills them and only then binds the events. A combo position is not a code: m_toolTypeCodes
 * translates the tool type, the play mode is found again by its text, and the contents class by
 * its table row. Edition and play mode read -1 until Commit has taken them, while developer mode
 * is known from construction on.
 */
#include "app/dialogs/KelToolSettingDlg.h"

#include "app/settings/KelEditionInfo.h"
#include "app/settings/KelProgramFolder.h"
#include "core/KelEdition.h"
#include "platform/KelProfile.h"
#include "resources/strings/KelStrings.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr KelChoiceRow kPlayModes[] = {
    {0, 33100, 0}, // "TQ-7 Emulator"
    {1, 33101, 1}, // "PC Card"
    {2, 33107, 2}, // "ZU-5 Emulator"
    {-1, 0, 0},
};

constexpr KelChoiceRow kContentsClasses[] = {
    {0, 33102, 0}, // "Same as ToolType"
    {1, 33103, 1}, // "KORVEN"
    {-1, 0, 0},
};

// Position of the "PC Card" row in kPlayModes, and so also of its combo entry while the list is
// complete. It has to follow any reordering of the table.
constexpr int kBoardItem = 1;
constexpr std::uint32_t kDeveloperModeCaption = 33105;

wxString Text(std::uint32_t id)
{
    return wxString::FromUTF8(KelLoadString(id));
}

// The position of the row whose value matches, or -1.
int IndexOfValue(const KelChoiceRow* rows, std::int32_t value)
{
    // The end is recognised by index, not value, so a table without its -1 row would be read past
    // its end.
    for (int i = 0; rows[i].index != -1; ++i) {
        if (rows[i].value == value) {
            return i;
        }
    }
    return -1;
}

} // namespace

const KelChoiceRow* KelPlayModeInfo()
{
    return kPlayModes;
}

const KelChoiceRow* KelContentsClassInfo()
{
    return kContentsClasses;
}

KelToolSettingDlg::KelToolSettingDlg(wxWindow* parent, std::string appDir, std::string toolSettingPath)
    : wxDialog(parent, kDialogId, "Tool Setting"), m_appDir(std::move(appDir)),
      m_toolSettingPath(std::move(toolSettingPath))
{
    BuildControls();
    Initialize();
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnToolTypeChanged(); }, kToolTypeCombo);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Commit comes before EndModal so that the getters are filled when ShowModal returns.
        // Cancel never gets here and writes nothing.
        Commit();
        EndModal(wxID_OK);
    }, wxID_OK);
}

void KelToolSettingDlg::BuildControls()
{
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->AddGrowableCol(1);
    m_toolType = new wxChoice(this, kToolTypeCombo);
    m_playModeCombo = new wxChoice(this, kPlayModeCombo);
    m_contentsClassLabel = new wxStaticText(this, kContentsClassLabel, "Contents Class");
    m_contentsClassCombo = new wxChoice(this, kContentsClassCombo);
    grid->Add(new wxStaticText(this, wxID_ANY, "Tool Type"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_toolType, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Play Mode"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_playModeCombo, 1, wxEXPAND);
    grid->Add(m_contentsClassLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_contentsClassCombo, 1, wxEXPAND);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizer(top);
    m_toolType->SetMinSize(wxSize(200, -1));
}

void KelToolSettingDlg::Initialize()
{
    if (KelProfile::GetInt(m_toolSettingPath, "DevMode", "DevToolType", -1) == 1) {
        SetTitle(GetTitle() + Text(kDeveloperModeCaption));
        m_developerMode = 1;
    }
    for (const KelEditionInfo& row : KelEditionRows()) {
        // An edition is offered only if the program folder has an entry named by its code. Name
        // and code are appended together, which keeps combo positions and m_toolTypeCodes in step.
        if (FileExists(m_appDir + "/" + row.code)) {
            m_toolType->Append(Text(row.nameId));
            m_toolTypeCodes.push_back(row.editionCode);
        }
    }
    for (int i = 0; kPlayModes[i].index != -1; ++i) {
        m_playModeCombo->Append(Text(kPlayModes[i].nameId));
    }
    for (int i = 0; kContentsClasses[i].index != -1; ++i) {
        m_contentsClassCombo->Append(Text(kContentsClasses[i].nameId));
    }

    const std::int32_t storedTool = KelProfile::GetInt(m_toolSettingPath, "Setting", "ToolType", -1);
    for (std::size_t i = 0; i < m_toolTypeCodes.size(); ++i) {
        if (m_toolTypeCodes[i] == storedTool) {
            m_toolType->SetSelection(static_cast<int>(i));
            break;
        }
    }
    // A stored value that no row has, such as 7, gives -1 and is raised to 0, the first row.
    const int playIndex = std::max(0, IndexOfValue(kPlayModes, KelProfile::GetInt(m_toolSettingPath, "Setting",
                                                                                    "PlayMode", 0)));
    m_playModeCombo->SetSelection(playIndex);
    int classIndex = 0;
    if (m_developerMode) {
        classIndex = std::max(
            0, IndexOfValue(kContentsClasses, KelProfile::GetInt(m_toolSettingPath, "DevMode", "DevContentsClass", 0)));
    }
    m_contentsClassCombo->SetSelection(classIndex);
    // The board is offered only to a start whose stored play mode is the board.
    if (playIndex != kBoardItem) {
        m_playModeCombo->Delete(kBoardItem);
        // Deleting the board moves the ZU-5 entry from position 2 to 1. A stored play mode of 2
        // therefore selects 1 here, and 0 stays 0.
        m_playModeCombo->SetSelection(playIndex == 0 ? 0 : 1);
    }
    if (storedTool == kKelEditionZandrel) {
        m_playModeCombo->SetSelection(0);
        m_playModeCombo->Disable();
    }
    if (!m_developerMode) {
        m_contentsClassLabel->Hide();
        m_contentsClassCombo->Hide();
    }
    // Setting a selection from code sends no choice event, so the state of OK and of the play mode
    // combo is brought up to date here.
    OnToolTypeChanged();
    // Comes after the hiding, since hidden controls take no room in the sizer and the dialog
    // shrinks to what is shown.
    GetSizer()->SetSizeHints(this);
}

std::int32_t KelToolSettingDlg::SelectedEdition() const
{
    const int sel = m_toolType->GetSelection();
    // With nothing selected the result is -1, which OnToolTypeChanged uses to disable OK and
    // Commit to leave the edition alone.
    return sel == wxNOT_FOUND ? -1 : m_toolTypeCodes.at(static_cast<std::size_t>(sel));
}

void KelToolSettingDlg::OnToolTypeChanged()
{
    const std::int32_t edition = SelectedEdition();
    if (wxWindow* ok = FindWindow(wxID_OK)) {
        ok->Enable(edition != -1);
    }
    if (edition == kKelEditionZandrel) {
        m_playModeCombo->SetSelection(0);
        m_playModeCombo->Disable();
    } else {
        m_playModeCombo->Enable();
    }
}

void KelToolSettingDlg::Commit()
{
    if (const std::int32_t edition = SelectedEdition(); edition != -1) {
        m_editionCode = edition;
    }
    // By text, not by position: the board entry may have been deleted.
    if (const int sel = m_playModeCombo->GetSelection(); sel != wxNOT_FOUND) {
        // With the board deleted, position 1 reads "ZU-5 Emulator", which matches the third row
        // and gives 2. The names in the table must therefore differ from each other.
        const wxString text = m_playModeCombo->GetString(static_cast<unsigned int>(sel));
        for (int i = 0; kPlayModes[i].index != -1; ++i) {
            if (Text(kPlayModes[i].nameId) == text) {
                m_playMode = kPlayModes[i].value;
            }
        }
    }
    if (const int sel = m_contentsClassCombo->GetSelection(); sel != wxNOT_FOUND) {
        // The position can serve as the row here because no entry of this combo is ever deleted.
        m_contentsClass = kContentsClasses[sel].value;
    }
    if (m_editionCode != -1) {
        KelProfile::WriteInt(m_toolSettingPath, "Setting", "ToolType", m_editionCode);
    }
    if (m_playMode != -1) {
        KelProfile::WriteInt(m_toolSettingPath, "Setting", "PlayMode", m_playMode);
    }
    // Written in either mode. Outside developer mode the hidden combo stands at row 0, so 0 is
    // stored.
    KelProfile::WriteInt(m_toolSettingPath, "DevMode", "DevContentsClass", m_contentsClass);
}
