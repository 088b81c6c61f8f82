#pragma once
// The program's application object: it owns the long-lived services (terminal list, font manager,
// emulator controller with the player, clipboard formats, load monitor), binds the program at start to
// one edition and one play mode, decides how message boxes are owned while modeless editors run, and
// does the application's commands for the main frame's command table: New, Open, Save, Save As, Save
// for TQ-2, the recent files, About and Exit.

#include "app/commands/KelCommandContext.h"
#include "app/settings/KelAppSettings.h"
#include "app/editsink/KelAppGraphicsEditSink.h"
#include "app/shell/KelAppProgramSink.h"
#include "app/shell/KelAppXvScriptHost.h"
#include "content/monitor/KelLoadMonitor.h"
#include "core/KelModelRegistry.h"
#include "core/environment/KelModelGraphicsEnvironment.h"
#include "core/font/KelFontManager.h"
#include "editors/page/KelClipboardFormats.h"
#include "editors/page/KelWxModelClipboard.h"
#include "platform/KelNamedLock.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/emulator/KelEmulatorController.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class KelDocManager;
class KelDocument;
class KelDocumentEnvironment;
class KelMessageSink;

class KelApp : public wxApp, public KelAppSettings, public KelCommandContext {
public:
    static constexpr const char* kInstanceMutex = "VOSK is already running - Lantern Mutex";

    KelApp();
    ~KelApp() override;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser&) override {}
    bool OnCmdLineParsed(wxCmdLineParser&) override { return true; }

    // Accessors of the services.
    KelFontManager& GetFontManager() { return m_fontManager; }
    KelLoadMonitor& GetLoadMonitor() { return m_loadMonitor; }
    KelEmulatorController& GetEmulatorController() { return m_emulatorController; }
    KelClipboardFormats& GetClipboardFormats() { return m_clipboardFormats; }
    // The n-th terminal configuration (from 0), null past the end; by exact name, null when none.
    KelDisplayConfig* GetTerminalAt(std::size_t n) const;
    KelDisplayConfig* FindTerminal(const std::string& name) const;

    CMainFrame* GetMainFrame() const { return m_mainFrame; }
    // The playback board found at start-up; -1 before the check.
    std::int32_t GetBoardType() const { return m_boardType; }

    void SetModelessOwner(wxWindow* window);
    void ClearModelessOwner();
    bool HasModelessOwner() const;

    // Keeps the first voice-script language of the run; -1 resets. Returns the argument.
    std::int32_t SetXvLanguage(std::int32_t code);
    std::int32_t GetXvLanguage() const { return m_xvLanguage; }

    // Opens a native document for the Open command and for dropped files.
    void OpenFile(const wxString& path);
    // Empties the clipboard when it holds events copied with pictures of the closing document.
    bool ClearClipboardIfOwned(wxWindow* window);

    // What the main frame's commands do.
    int GetPlayState() const override;
    void NewDocument() override;
    void OpenDocument() override;
    void SaveDocument() override;
    void SaveDocumentAs() override;
    void SaveDocumentForTq2() override;
    void OpenRecentFile(std::size_t index) override;
    void ShowAbout() override;
    void ExitProgram() override;

    std::int32_t m_editionCode = -1;
    std::int32_t m_playMode = 0;
    std::int32_t m_boardType = -1;
    std::int32_t m_developerMode = 0;
    std::int32_t m_contentsClass = 0;
    int m_opening = 0;
    int m_bannerCorrection = 0;

private:
    bool FailStart(const wxString& text, std::uint32_t id = 0);
    bool FailStartId(std::uint32_t id);
    bool RunToolSettingDialog();
    bool LoadTerminalList();
    bool ParseCommandLine(wxString& fileToOpen, bool& splash) const;
    void Shutdown();
    void LoadRecentFiles();
    void SaveRecentFiles();
    KelDocument* ActiveDocument() const;
    bool IsPlaying() const;
    void FinishAutomatedStart();

    // Installed for the program's whole life: every document and model object made later reaches it.
    KelModelRegistry m_modelRegistry;
    KelModelRegistryScope m_modelRegistryScope{m_modelRegistry};
    KelAppXvScriptHost m_xvScriptHost{*this};
    KelAppProgramSink m_programSink{*this};
    KelAppGraphicsEditSink m_graphicsEditSink{[this] { return GetMainFrame(); }};
    std::vector<std::unique_ptr<KelDisplayConfig>> m_terminals;
    KelFontManager m_fontManager;
    KelModelGraphicsEnvironment m_graphicsEnvironment{&m_fontManager};
    KelEmulatorController m_emulatorController;
    KelClipboardFormats m_clipboardFormats;
    KelWxModelClipboard m_modelClipboard{m_clipboardFormats};
    KelLoadMonitor m_loadMonitor;
    KelNamedLock m_instanceLock;
    std::int32_t m_xvLanguage = -1;
    std::unique_ptr<KelDocumentEnvironment> m_documentEnvironment;
    std::unique_ptr<KelDocManager> m_docManager;
    CMainFrame* m_mainFrame = nullptr;
    bool m_sinkInstalled = false;
    bool m_shutDown = false;
    wxTimer m_automationTimer;
};

wxDECLARE_APP(KelApp);
