#pragma once
// The Graphics Track Information dialog (164): the format, player, character-code (shown only), colour
// and timebase choices of the graphics track, and its 65 parameter sets in a list of 17 columns with
// colour swatches. A set is changed through Change Parameter, saved to and loaded from parameter set
// files, and copied and pasted between rows through the program's own clipboard format. The dialog
// works on its own copies: nothing reaches the track before OK.

#include "app/base/KelDialog.h"
#include "graphics/KelTrackInfoCodes.h"

#include <functional>
#include <optional>
#include <string>

class KelGraphicsTrack;
class KelFont;
class wxButton;
class wxChoice;
class wxHeaderCtrlSimple;
class wxKeyEvent;
class wxInitDialogEvent;

// Control ids of dialog 164, used as the window ids.
enum KelTrackInfoControl : int {
    kKelTrackInfoDialogId = 164,
    kKelTrackInfoFormatType = 329,
    kKelTrackInfoPlayerType = 477,
    kKelTrackInfoCharCode = 337,
    kKelTrackInfoColorType = 341,
    kKelTrackInfoTimebase = 357,
    kKelTrackInfoChange = 1139,
    kKelTrackInfoSave = 1147,
    kKelTrackInfoLoad = 1148,
    kKelTrackInfoList = 1138,
    kKelTrackInfoCopy = 40320,
    kKelTrackInfoPaste = 40321,
};

inline constexpr const char* kKelParamClipboardFormat =
    "VOSK Graphics Track Parameter native clipboard format 1.0";

// What the dialog asks of the program: the last folder of the file dialogs and the file dialog itself
// (tests answer it), the running edition.
struct KelTrackInfoEnvironment {
    std::function<std::string()> getLastFolder;
    std::function<void(const std::string&)> setLastFolder;
    // The Save or Open dialog of parameter set files from the folder; true with the path chosen.
    std::function<bool(wxWindow* parent, bool save, const std::string& folder, std::string& path)> chooseFile;
    std::int32_t editionCode = 0;
};

class KelParamRows;

class KelGraphicsTrackInfoDlg : public KelDialog {
public:
    KelGraphicsTrackInfoDlg(wxWindow* parent, KelGraphicsTrack& track, const KelTrackInfoChoices& choices,
                            KelTrackInfoEnvironment environment);

    // The choices and sets as the dialog leaves them (read after OK).
    KelTrackInfoChoices GetChoices() const;
    const KelParamSets& GetSets() const { return m_sets; }
    int GetSelectedRow() const;
    void SelectRow(int row);
    // The texts of a row's text columns (0-7 and 15; swatch columns are empty).
    std::string GetCellText(int row, int column) const;

    // The buttons and the list's copy and paste, as their events run them.
    void Change();
    void Save();
    void Load();
    void CopyParameter();
    void PasteParameter();

    // The list's menu with Copy and Paste, as the right button opens it; whether each is enabled.
    bool CanCopyParameter() const;
    bool CanPasteParameter() const;
    // The format of the parameter clipboard was registered.
    bool HasClipboardFormat() const { return m_clipboardReady; }

private:
    void BuildControls();
    void OnTimebaseChanged();
    void OnSelectionChanged();
    void OnListContextMenu();
    void OnListKey(wxKeyEvent& event);
    void OnInit(wxInitDialogEvent& event);
    void RepaintList();
    void ShowFileError(const std::string& text);
    void Save(const std::string& path);

    KelGraphicsTrack& m_track;
    KelTrackInfoEnvironment m_environment;
    KelParamSets m_sets;
    wxChoice* m_formatType = nullptr;
    wxChoice* m_playerType = nullptr;
    wxChoice* m_charCode = nullptr;
    wxChoice* m_colorType = nullptr;
    wxChoice* m_timebase = nullptr;
    wxButton* m_change = nullptr;
    wxHeaderCtrlSimple* m_header = nullptr;
    KelParamRows* m_list = nullptr;
    bool m_clipboardReady = false;
};

// Tests run the dialog through the hook in place of ShowModal (null restores it); answers the old hook.
using KelTrackInfoModalHook = std::function<int(KelGraphicsTrackInfoDlg& dialog)>;
KelTrackInfoModalHook KelSetTrackInfoModalHook(KelTrackInfoModalHook hook);

// The Save or Open dialog of parameter set files ("*.par", default extension "par") from the folder; true
// with the path chosen. Tests answer it through the hook (the path, or none for Cancel).
bool KelChooseParamSetFile(wxWindow* parent, bool save, const std::string& folder, std::string& path);
using KelParamFileHook = std::function<std::optional<std::string>(bool save, const std::string& folder)>;
KelParamFileHook KelSetParamFileHook(KelParamFileHook hook);

// The dialog over the choices, modal; true on OK with the choices changed.
bool KelRunGraphicsTrackInfo(wxWindow* parent, KelGraphicsTrack& track, KelTrackInfoChoices& choices,
                             KelTrackInfoEnvironment environment);
