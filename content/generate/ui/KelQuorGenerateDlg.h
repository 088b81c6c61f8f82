#pragma once
// The two Generate dialogs and the RS-tag question. The dialog takes the terminal generation from the
// document (the author cannot change it), runs that generation's check, shows its report and enables OK
// only when the check passed; OK checks the output path. 4109 serves every edition but Pellinor, 4126
// Pellinor, where the author also chooses the character code. Control ids are the program's, so tests
// find the controls by id.

#include "app/base/KelDialog.h"
#include "content/generate/KelGenerateChecker.h"

#include <wx/font.h>

#include <functional>
#include <string>

class KelAppSettings;
class wxButton;
class wxRadioButton;
class wxStaticBitmap;
class wxTextCtrl;

// What the dialogs take from the program: Vosk.ini, the edition, play mode and developer mode, and the
// board type asked in board mode.
struct KelGenerateEnvironment {
    KelAppSettings* settings = nullptr;
    KelGenerateSetting setting;
    std::function<int()> queryDeviceType;
};

class KelQuorGenerateDlg : public KelDialog, public KelGenerateChecks {
public:
    static constexpr int kDialogId = 4109;
    static constexpr int kIcon = 5005;
    static constexpr int kTq3 = 5006;
    static constexpr int kZu5 = 5007;
    static constexpr int kTq7 = 5013;
    static constexpr int kTw53 = 5014;
    static constexpr int kTw73 = 5015;
    static constexpr int kOutputPath = 3616;
    static constexpr int kBrowse = 5009;
    static constexpr int kMessage = 5004;
    static constexpr int kMinWidth = 400;
    static constexpr int kMinHeight = 300;

    KelQuorGenerateDlg(wxWindow* parent, const KelGenerateEnvironment& environment);
    ~KelQuorGenerateDlg() override;

    void SetDefaultFileName(const std::string& name) { m_defaultFileName = name; }
    void SetFolder(const std::string& folder) { m_folder = folder; }

    // What opening the dialog does; ShowModal runs it once, tests call it directly.
    void InitializeDialog();
    // OK's work: true when the dialog ends with OK, false when it stays open.
    bool TryOk();
    void OnTerminalClicked();
    virtual void OnBoardTerminalClicked();
    virtual void OnBrowse();

    // 0 TQ-3 .. 4 TW-73 as last read from the radios (or chosen at opening); -1 before.
    int GetTerminalIndex() const { return m_terminalIndex; }
    const std::string& GetOutputPath() const { return m_outputPath; }
    const std::string& GetMessageText() const { return m_messageText; }
    bool IsCheckPassed() const { return m_passed; }
    bool ShowsErrorIcon() const { return m_errorIcon; }
    // The empty file the output test left at the path; empty when it made none.
    const std::string& GetCreatedFile() const { return m_createdFile; }

protected:
    KelQuorGenerateDlg(wxWindow* parent, const KelGenerateEnvironment& environment, int id,
                       KelGenerateDialogKind kind);

    void ReadControls();
    void SetReport(bool passed, const std::string& text);
    void ApplyBoardMarks();
    void RunTerminalCheck(int index);
    int CheckedTerminal() const;
    void ShowPathError() const;
    bool AskReplace(const std::string& path) const;
    // The output test before OK; false keeps the dialog open.
    virtual bool TestOutputFile(const std::string& path);
    virtual void AfterInitialCheck() {}
    virtual bool ConfirmBeforeOk() { return true; }

    const KelGenerateEnvironment m_environment;
    wxRadioButton* m_tq3 = nullptr;
    wxRadioButton* m_zu5 = nullptr;
    wxRadioButton* m_tq7 = nullptr;
    wxTextCtrl* m_path = nullptr;
    wxButton* m_browse = nullptr;
    wxButton* m_cancel = nullptr;
    wxTextCtrl* m_message = nullptr;
    wxButton* m_ok = nullptr;
    wxStaticBitmap* m_icon = nullptr;
    int m_terminalIndex = -1;
    std::string m_messageText;
    std::string m_outputPath;
    wxRadioButton* m_tw53 = nullptr;
    wxRadioButton* m_tw73 = nullptr;
    wxFont m_messageFont;
    std::string m_defaultFileName;
    std::string m_folder;
    bool m_passed = false;
    bool m_errorIcon = true;
    bool m_initialized = false;
    std::string m_createdFile;
    // 4126 only: its character code index and radios.
    int m_characterCode = -1;
    wxRadioButton* m_pdc = nullptr;
    wxRadioButton* m_unicode = nullptr;

private:
    void BuildControls();
    void RestorePlacement();
    void SavePlacement();
};

class KelQuorGenerateDlgV5 : public KelQuorGenerateDlg {
public:
    static constexpr int kDialogId = 4126;
    static constexpr int kPdc = 4008;
    static constexpr int kUnicode = 4009;

    KelQuorGenerateDlgV5(wxWindow* parent, const KelGenerateEnvironment& environment);

    // 0 "PDC (S-JIS)", 1 "Unicode (UTF-8)"; -1 until set. Read back from the radios on OK.
    void SetCharacterCodeIndex(int index) { m_characterCode = index; }
    int GetCharacterCodeIndex() const { return m_characterCode; }

    void OnCharacterCode();
    void OnBoardTerminalClicked() override;
    void OnBrowse() override;

protected:
    int GetCheckedCharacterCode() const override;
    bool TestOutputFile(const std::string& path) override;
    void AfterInitialCheck() override;
    bool ConfirmBeforeOk() override;
    // The RS-tag question: -1 cancelled, else the chosen index (1 "Output RS tag.").
    virtual int AskRsTag();
};

// "Warninig": whether a Q-VGA area size goes into the RS tag.
class KelRsTagDlg : public wxDialog {
public:
    static constexpr int kDialogId = 3951;
    static constexpr int kIcon = 3950;
    static constexpr int kNoTag = 3938;
    static constexpr int kOutputTag = 3939;

    explicit KelRsTagDlg(wxWindow* parent);
    // 0 "Do not output RS tag.", 1 "Output RS tag."; -1 until initialised.
    int GetChoice() const { return m_choice; }
    bool TransferDataFromWindow() override;

private:
    int m_choice = -1;
};
