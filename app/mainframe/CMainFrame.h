#pragma once
// The main window of the program: the frame of the document template, with the menu bar of the
// application's commands, twelve dockable tool and dialog bars, the memory-indicator bars, the piano
// roll's score-track selection bar, the status bar and the splitter of two rows and two columns (the page
// at the current time and the graphics track view above; an information pane and the track chart or
// piano roll below, by [Track] "Kind"). Its placement and settings live in Vosk.ini of the edition; the
// bar layout is kept in the registry per profile (edition group and generation).

#include "app/base/KelFrameWnd.h"
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelFrameCommandTarget.h"
#include "app/mainframe/KelMainFrameLayout.h"
#include "app/mainframe/KelPlayMonitorThread.h"
#include "app/mainframe/KelTransportDriver.h"
#include "app/mainframe/KelWindowPlacement.h"
#include "core/KelOwnerLink.h"

#include <wx/aui/framemanager.h>
#include <wx/docview.h>
#include <wx/weakref.h>

#include <array>
#include <map>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class KelAppSettings;
class KelCommandContext;
class KelDataRoot;
class KelImportConfirmDlg;
class KelEmulatorController;
class KelLoadMonitor;
class KelLoadMonitorBar;
class KelMainSplitter;
class KelPanePlaceholder;
class KelPlayBar;
class KelPlayInfoToolBar;
class KelQuantizeBar;
class KelScoreTrackSelectBar;
class KelTimeDisplay;
class KelToolBarBase;
class KelVolumeBar;
class KelZoomToolBar;
class wxStatusBar;

// What the frame is made with: the application's settings (Vosk.ini and the registry), the edition and
// play mode chosen at start, the services it drives and what its commands act on. The services may be
// null (tests); without a command context every command is grey.
struct KelMainFrameContext {
    KelAppSettings* settings = nullptr;
    std::int32_t editionCode = 16;
    std::int32_t playMode = 0;
    bool developerMode = false;
    std::int32_t contentsClass = 0;
    KelLoadMonitor* loadMonitor = nullptr;
    KelEmulatorController* controller = nullptr;
    KelCommandContext* commands = nullptr;
    // The transport's player; by default the controller's. Not owned.
    KelTransportDriver* transport = nullptr;
    // The active document's data root; by default the document manager's current document's.
    std::function<KelDataRoot*()> dataRoot;
    // Opens a file URL with the desktop's application; by default wxLaunchDefaultBrowser.
    std::function<bool(const std::string& url)> launch;
    // Opens a native document (a dropped ".kel"); by default through the document manager.
    std::function<void(const wxString& path)> openDocument;
    // Runs the frame's own confirmation dialogs; by default ShowModal.
    std::function<int(wxDialog& dialog)> runModal;
    // The open-file dialog of the imports, starting in the last folder; an empty answer cancels.
    std::function<wxString(const wxString& filter, const wxString& extension)> chooseFile;
};

wxDECLARE_EVENT(wxEVT_KEL_PLAY_POSITION, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_PLAY_END, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_AFTER_CREATE, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_REFRESH_CLOSE, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_CHECK_IMAGE_LIMIT, wxCommandEvent);

// The frame's private messages are events of their own (those of the play keys in
// app/controls/KelTransportMessages.h, the zoom bar's in app/bars/KelBarMessages.h); their numbers stay.
class CMainFrame : public wxDocParentFrameAny<KelFrameWnd>, public KelFrameCommandTarget {
public:
    static constexpr int kMsgPlayPosition = 0x400 + 1;
    static constexpr int kMsgPlayEnd = 0x400 + 2;
    static constexpr int kMsgPlayerReport = 0x400 + 3; // to the monitor thread, never to the frame
    static constexpr int kMsgAfterCreate = 0x400 + 4;
    static constexpr int kMsgZoomChosen = 0x400 + 16;
    static constexpr int kMsgRefreshClose = 0x400 + 100;
    static constexpr int kMsgCheckImageLimit = 0x400 + 101;
    static constexpr int kDefaultZoom = 50;
    // The current context of the imports' edits.
    static constexpr std::uint32_t kImportContext = 5;

    CMainFrame(wxDocManager* manager, const KelMainFrameContext& context);
    ~CMainFrame() override;

    // False when a bar, the status bar or a pane could not be made; the start then ends.
    bool IsCreated() const { return m_created; }

    // Whether dropped files are taken (not while the splash is up).
    void AllowDroppedFiles(bool on);
    bool AllowsDroppedFiles() const { return m_dropAllowed; }
    wxMenu* GetRecentFileMenu() const { return m_recentMenu; }

    // The title by play mode and edition, with the developer-mode suffixes.
    const wxString& GetApplicationTitle() const { return m_appTitle; }
    void UpdateFrameTitle();
    // The document window's label is the document's name; the title puts the application's after it.
    void SetLabel(const wxString& documentName) override;

    // The panes at (row, column), null when there is none.
    KelPanePlaceholder* GetPane00() const;
    KelPanePlaceholder* GetPane01() const;
    KelPanePlaceholder* GetPane10() const;
    KelPanePlaceholder* GetPane11() const;
    KelMainSplitter* GetSplitter() const { return m_splitter; }

    KelTimeDisplay* GetTimeDisplay() const { return m_timeDisplay; }
    KelTimeDisplay* GetPlayBarTimeDisplay() const;
    int GetEmulatorVolume() const;
    KelScoreTrackSelectBar* GetTrackBar() const { return m_scoreTrackSelectBar; }
    void RebuildTrackBar();
    KelPlayMonitorThread* GetMonitorThread() { return m_monitorThread.get(); }

    // Any bar by its id (the twelve, the indicator bars, the score-track selection bar); null when none.
    wxWindow* GetBar(int barId) const;
    KelZoomToolBar* GetZoomBar() const { return m_zoomBar; }
    KelPlayBar* GetPlayBar() const { return m_playBar; }
    KelVolumeBar* GetVolumeBar() const { return m_volumeBar; }
    KelQuantizeBar* GetQuantizeBar() const { return m_quantizeBar; }
    KelPlayInfoToolBar* GetPlayInfoBar() const { return m_playInfoBar; }
    wxAuiManager& GetBarManager() { return m_aui; }
    wxStatusBar* GetMainStatusBar() const { return m_statusBar; }

    void ShowContentsStatus();
    void ShowItemStatus(const KelBlockStatus* block);
    void ShowEventStatus(const KelEventStatus* event);
    void RefreshAllBars();
    void PostRefreshBars();
    void UpdatePlayInfoBar();
    void RefreshFileInfoDlg();
    void LoadEmulatorPreset();
    int GetPresetCount() const { return m_presetCount; }
    bool SetDragModeMoveInfo(bool on);
    bool GetDragModeMoveInfo() const { return m_dragModeMoveInfo; }
    // A read document switches the origin-designation guideline on again.
    void SetOdGuidelineState(bool on) { m_drawOdGuideline = on; }
    KelAppSettings& GetSettings() const { return m_settings; }
    bool GetDrawRsGuideline() const { return m_drawRsGuideline; }
    bool GetDrawOdGuideline() const { return m_drawOdGuideline; }

    // The zoom message of the zoom bar: both panes' time scales take it.
    void OnZoomChosen(int zoom);
    int GetZoom() const { return m_zoom; }
    int GetPlayStateLocked();

    // KelFrameCommandTarget
    KelTransportState GetTransportState() const override;
    void RunTransport(int commandId) override;
    bool IsBarVisible(int commandId) const override;
    void ToggleBar(int commandId) override;
    KelFrameState GetFrameState() const override;
    void RunFrameCommand(int commandId) override;
    KelViewCommandTarget* GetGraphicsViewTarget() const override;

    // The window a registered opener made for a command, null when none is open.
    wxWindow* GetOpenedWindow(int commandId) const;
    int GetDisplayRebuildCount() const { return m_displayRebuilds; }
    // Writes the text export of the selected graphics track; false when the file cannot be written.
    bool WriteTextExport(const std::string& path) const;
    // The export after its file dialog: 25048 when the file cannot be written.
    bool ExportTextTo(const std::string& path);
    void DeletePlayInformation();
    void DeleteAac();
    void ResetTimeMarks(bool redraw);
    void SetDisplayKind(int kind);
    void SetTimeAxis(int mode);

    // A file dropped at a point of the frame's client area.
    void DropFile(const wxString& path, const wxPoint& point);
    bool ImportQuorFile(const wxString& name, const wxString& path);
    bool ImportAacFile(const wxString& name, const wxString& path);
    void OnContentsInformation();
    void OnImportText();

    // The transport (the commands' work, also reached by the private messages).
    KelTransportDriver* GetTransport() const { return m_transport; }
    KelDataRoot* GetDataRoot() const;
    void Play();
    void Pause();
    void TogglePlay();
    void Stop();
    // Forward, Rewind, the 100 ms steps and Go to start, by command id.
    void Move(int commandId);
    void DownloadAgain();
    void OpenCloseEmulator();
    bool IsBeatMode() const;
    void SetPlayPosition(std::int64_t position);
    // The position the panes' play marker shows.
    std::int64_t GetShownPlayPosition() const { return m_shownPosition; }
    int GetPositionUpdateCount() const { return m_positionUpdates; }
    void OnPlayPosition();
    void OnPlayEnd();
    // A private message of the play keys and the emulator views by its number.
    void OnTransportMessage(int message);
    bool CanCloseNow() const;
    void UpdateMixerState();
    bool IsImporting() const { return m_importing; }
    // What the frame's edits give the data root for their time (KelAccessGuard): the frame's own link,
    // by which views tell the frame's changes from their own.
    const KelOwnerLink& GetOwnerLink() const { return m_ownerLink; }

    // The saving of OnClose, without closing.
    void SaveLayoutAndSettings();
    const std::string& GetProfileName() const { return m_profileName; }

private:
    bool PreCreateWindow();
    bool OnCreate();
    bool OnCreateClient();
    bool CreateBars();
    bool CreateStatusBarPanes();
    void CreateIndicatorBars();
    void DockFirstStart();
    void DockRightOf(int barId, int neighbourId);
    void LoadBarLayout();
    void LoadIndicatorRecords();
    void ApplyPlacement();
    void ApplyTimeAxis();
    void ApplyTimeCodeSettings();
    void StartMonitorThread();
    void BindPrivateMessages();
    void FollowPlayState();
    void OnActivate(wxActivateEvent& event);
    void SetDropAccepting(bool on);
    std::vector<std::string> ReadPresetFiles() const;
    bool OpenPresetWindows();
    bool HasTracks() const;
    void OpenRegisteredWindow(int commandId);
    void Zoom(bool in);
    void TogglePlane(std::uint32_t bit);
    void QuantizeFromCheckBox();
    void ExportText();
    void OpenHelpFile(const char* tail, std::uint32_t missingMessage);
    void ClearSoundWindows();
    void SeekToStart();
    void OnInitMenu(wxMenuEvent& event);
    void RemoveMenuItemsByMode();
    void OnDropFiles(wxDropFilesEvent& event);
    bool IsAnyTrackBusy() const;
    bool IsAacSuitable() const;
    int RunImportConfirm(KelImportConfirmDlg& dialog);
    void BeginImport();
    void EndImport();
    void RefreshAfterImport(KelDataRoot& root);
    void OnImportAac();
    void AddScoreTrackForAac(KelDataRoot& root);
    void ClearTrackSelection();
    void RefreshChartPanes();
    void CheckReferredImageLimit();
    void OnAfterCreate();
    void SyncRecentFilesPlaceholder();
    void OnClose(wxCloseEvent& event);
    void OnDestroy();
    void BuildMenuBar(wxDocManager* manager);
    void AddBarPane(wxWindow* bar, int barId, const wxString& caption);
    struct IndicatorRecord {
        std::int32_t visible;
        std::int32_t mask;
    };
    struct IndicatorSlot {
        int barId;
        const char* key;
        KelLoadMonitorBar* bar;
    };
    std::vector<IndicatorSlot> IndicatorSlots() const;
    bool IsEdition34() const { return m_context.editionCode == 34; }

    KelMainFrameContext m_context;
    KelAppSettings& m_settings;
    KelOwnerLink m_ownerLink;
    wxAuiManager m_aui;
    KelMainSplitter* m_splitter = nullptr;
    std::unique_ptr<KelPlayMonitorThread> m_monitorThread;
    std::unique_ptr<KelTransportDriver> m_ownTransport;
    KelTransportDriver* m_transport = nullptr;
    std::unique_ptr<KelCommandContext> m_routeContext;
    std::map<int, wxWeakRef<wxWindow>> m_windowSlots;
    int m_displayRebuilds = 0;
    std::function<bool(const std::string&)> m_launch;
    std::function<void(const wxString&)> m_openDocument;
    std::function<int(wxDialog&)> m_runModal;
    std::function<wxString(const wxString& filter, const wxString& extension)> m_chooseFile;
    std::int64_t m_shownPosition = 0;
    // Position updates posted by the monitor thread, and the last one that a handled update answered.
    std::atomic<long> m_positionPosted{0};
    long m_positionHandledUpTo = 0;
    int m_positionUpdates = 0;
    bool m_playStarting = false;
    int m_zoom = kDefaultZoom;
    std::recursive_mutex m_positionLock;
    bool m_dragModeMoveInfo = true;
    bool m_drawRsGuideline = true;
    bool m_drawOdGuideline = true;
    bool m_positionUpdatePending = false;
    int m_presetCount = 0;
    bool m_importing = false;
    wxStatusBar* m_statusBar = nullptr;
    KelLoadMonitorBar* m_groupIndicatorBar = nullptr;
    KelLoadMonitorBar* m_staticIndicatorBar = nullptr;
    KelLoadMonitorBar* m_dynamicIndicatorBar = nullptr;
    KelLoadMonitorBar* m_imageIndicatorBar = nullptr;
    KelLoadMonitorBar* m_integrationIndicatorBar = nullptr;
    bool m_grouping = true;
    KelToolBarBase* m_mainToolBar = nullptr;
    KelZoomToolBar* m_zoomBar = nullptr;
    KelToolBarBase* m_editBar = nullptr;
    KelPlayBar* m_playBar = nullptr;
    KelVolumeBar* m_volumeBar = nullptr;
    KelTimeDisplay* m_timeDisplay = nullptr;
    KelToolBarBase* m_pageZoomBar = nullptr;
    KelToolBarBase* m_pageLayoutBar = nullptr;
    KelToolBarBase* m_objectEditBar = nullptr;
    KelToolBarBase* m_planeBar = nullptr;
    KelToolBarBase* m_emulatorBar = nullptr;
    KelPlayInfoToolBar* m_playInfoBar = nullptr;
    KelQuantizeBar* m_quantizeBar = nullptr;
    KelScoreTrackSelectBar* m_scoreTrackSelectBar = nullptr;

    wxString m_appTitle;
    std::string m_profileName;
    KelWindowPlacement m_savedPlacement;
    bool m_hasSavedPlacement = false;
    wxRect m_normalRect;
    wxMenu* m_recentMenu = nullptr;
    int m_recentEmptyId = 0;
    bool m_dropAllowed = false;
    bool m_dropAccepting = false;
    bool m_created = false;
    bool m_destroyed = false;
};
