#pragma once
// The dialog of every start: the edition ("Tool Type"), the play mode and, in developer mode, the
// contents class. Its choices are written back to ToolSetting.ini so that the next start preselects
// them; Cancel ends the start. Control ids are the program's, so tests find the controls by id.

#include <wx/dialog.h>

#include <cstdint>
#include <string>
#include <vector>

class wxChoice;
class wxStaticText;

struct KelChoiceRow {
    std::int32_t index;   // -1 ends the table
    std::uint32_t nameId; // string-table id of the name
    std::int32_t value;
};

// Play modes and contents classes, in table order, each ended by a row of index -1.
const KelChoiceRow* KelPlayModeInfo();
const KelChoiceRow* KelContentsClassInfo();

class KelToolSettingDlg : public wxDialog {
public:
    static constexpr int kDialogId = 1377;
    static constexpr int kToolTypeCombo = 3755;
    static constexpr int kPlayModeCombo = 3756;
    static constexpr int kContentsClassLabel = 3758;
    static constexpr int kContentsClassCombo = 3759;

    // appDir: the program folder whose edition folders are offered; toolSettingPath: ToolSetting.ini.
    KelToolSettingDlg(wxWindow* parent, std::string appDir, std::string toolSettingPath);

    // The tool type's selection change: OK needs an edition; ZANDREL plays only on the TQ-7 emulator.
    void OnToolTypeChanged();
    // OK's work: takes the choices and writes them to ToolSetting.ini.
    void Commit();

    std::int32_t GetEditionCode() const { return m_editionCode; }
    std::int32_t GetPlayMode() const { return m_playMode; }
    std::int32_t GetDeveloperMode() const { return m_developerMode; }
    std::int32_t GetContentsClass() const { return m_contentsClass; }

    wxChoice* ToolTypeCombo() const { return m_toolType; }
    wxChoice* PlayModeCombo() const { return m_playModeCombo; }
    wxChoice* ContentsClassCombo() const { return m_contentsClassCombo; }

private:
    void BuildControls();
    void Initialize();
    std::int32_t SelectedEdition() const;

    std::string m_appDir;
    std::string m_toolSettingPath;
    wxChoice* m_toolType = nullptr;
    wxChoice* m_playModeCombo = nullptr;
    wxStaticText* m_contentsClassLabel = nullptr;
    wxChoice* m_contentsClassCombo = nullptr;
    std::vector<std::int32_t> m_toolTypeCodes; // item data of the tool type combo
    std::int32_t m_editionCode = -1;
    std::int32_t m_playMode = -1;
    std::int32_t m_developerMode = 0;
    std::int32_t m_contentsClass = 0;
};
