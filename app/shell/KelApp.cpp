/*
 * Starts the program, owns the objects that live for the whole run and takes them down again.
 * OnInit checks the folders, asks for edition and play mode in a dialog, loads what that choice
 * needs, registers the document services and then builds the main window with its first document.
 * A failing step goes through Shutdown, which a normal exit and the destructor also call and which
 * does its work once. Between start and exit the methods serve the main window's commands, mostly
 * by passing them to the document manager. Test automation hooks log the steps and can drive the
 * start without a user.
 */
#include "app/shell/KelApp.h"

#include "app/base/KelAssertFilter.h"
#include "app/base/KelDocManager.h"
#include "app/base/KelMessageBox.h"
#include "app/base/KelPopupGuard.h"
#include "app/colorsheet/KelColorSheet.h"
#include "app/dialogs/KelAboutDlg.h"
#include "app/dialogs/KelSplashWnd.h"
#include "app/dialogs/KelToolSettingDlg.h"
#include "app/document/KelDocument.h"
#include "app/editsink/KelAppGraphicsViewServices.h"
#include "app/mainframe/CMainFrame.h"
#include "app/settings/KelEditionInfo.h"
#include "app/settings/KelProgramFolder.h"
#include "app/shell/KelAppDocumentEnvironment.h"
#include "app/shell/KelAppGenerate.h"
#include "app/shell/KelAppObjectOpeners.h"
#include "app/shell/KelAppSoundOpeners.h"
#include "app/shell/KelAppTerminalOpeners.h"
#include "app/shell/KelRuntimeLoaders.h"
#include "app/shell/KelSessionSettings.h"
#include "app/shell/KelTestAutomation.h"
#include "app/shell/KelTestPlayback.h"
#include "core/KelEdition.h"
#include "core/KelFileVersion.h"
#include "core/KelPlayMode.h"
#include "core/document/KelDocumentContent.h"
#include "platform/KelLibraryFolder.h"
#include "platform/KelProfile.h"
#include "resources/strings/KelStrings.h"
#include "terminal/config/KelDefaultTerminal.h"
#include "terminal/emulator/KelEmulatorLibrary.h"
#include "views/sound/KelTrackChartView.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <clocale>
#include <cstdlib>
#include <fstream>

wxIMPLEMENT_APP(KelApp);

namespace {

constexpr std::uint32_t kMsgFileNotFound = 25012;
constexpr std::uint32_t kMsgTerminalUnreadable = 25008;
constexpr std::uint32_t kMsgAlreadyRunning = 25011;
constexpr std::uint32_t kMsgReadFailed = 25014;
constexpr std::uint32_t kMsgFontMissing = 25016;
constexpr std::uint32_t kMsgClipboardFailed = 25023;
constexpr std::uint32_t kMsgCommandLineWrong = 25034;
constexpr std::uint32_t kMsgNoBoard = 25066;
constexpr std::uint32_t kMsgVoiceLibraryMissing = 33073;
constexpr std::uint32_t kMsgSaveForTq2 = 25;
constexpr std::uint32_t kOpenTitle = 61440;

// A variable that is set but empty counts as not set.
std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

// The read-only data folder and the library folder lie beside bin/, installed or in the build tree.
std::string ExecutableRelative(const char* sub)
{
    // With no known executable folder the path starts at the current directory, as in
    // "./../share/vosk".
    const std::string exe = KelLibraryFolder::ExecutableDir();
    return (exe.empty() ? std::string(".") : exe) + "/../" + sub;
}

std::string DataDir()
{
    return ExecutableRelative("share/vosk");
}

wxString Text(std::uint32_t id)
{
    return wxString::FromUTF8(KelLoadString(id));
}

// The ending is compared in lower case, so "A.KEL" passes too.
bool EndsWithKel(const wxString& path)
{
    return path.length() >= 4 && path.Right(4).Lower() == ".kel";
}

} // namespace

// The base class is built first, so the program folder is laid out and the scratch-key reset has
// run before this body starts. An empty VOSK_PROGRAM_DIR selects the per-user copy.
KelApp::KelApp() : KelAppSettings(DataDir(), EnvOr("VOSK_PROGRAM_DIR", "")), m_docManager(nullptr)
{
    // Before the toolkit starts: it reads the choice once.
    if (KelWantsMemorySettings(std::getenv("GSETTINGS_BACKEND"), std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                               std::getenv("XDG_RUNTIME_DIR"))) {
        setenv("GSETTINGS_BACKEND", "memory", 1);
    }
    // A program folder named by the environment (the tests prepare one) is used as it is; otherwise the
    // per-user copy of the data folder is, laid out on first start.
    m_modelRegistry.SetLibraryFolder(EnvOr("VOSK_LIBRARY_DIR", ExecutableRelative("lib/vosk")));
    m_modelRegistry.SetMessageSink(KelGuiMessageSink());
    // Remembered so that Shutdown takes the sink out once.
    m_sinkInstalled = true;
}

// wxWidgets does not call OnExit when OnInit returns false, so the destructor calls Shutdown as
// well. After an earlier call it does nothing.
KelApp::~KelApp()
{
    Shutdown();
}

// Returns false in every case, so that OnInit can end with "return FailStart(...)". The message is
// shown while everything is still in place, and the teardown follows once it is answered.
bool KelApp::FailStart(const wxString& text, std::uint32_t id)
{
    KelMessageBox::Show(text, KelMsgIcon::Error, KelMsgButtons::Ok, id);
    KelTestAutomation::Log("START failed");
    Shutdown();
    return false;
}

// The one number serves both as the string-table id of the text and as the id of the message box.
bool KelApp::FailStartId(std::uint32_t id)
{
    return FailStart(Text(id), id);
}

// The order of the steps matters: the dialog sets the edition and play mode that nearly everything
// after it reads, SetEdition must precede the use of the edition folder, and the document services
// must be registered before the first document is created. Each return of false has called
// Shutdown first.
bool KelApp::OnInit()
{
    KelInstallMenuIdAssertFilter();
    KelTestAutomation::InstallMessageBoxHook();
    SetAppName("VOSK");
    SetVendorName("KORVEN");
    GetRegistry().CreateKey(kRegistryKey);
    GetRecentFileList().ReadList();

    // Any one edition folder will do here; the dialog offers those that exist.
    bool anyEdition = false;
    for (const KelEditionInfo& row : KelEditionRows()) {
        if (FileExists(GetAppDir() + "/" + row.code)) {
            anyEdition = true;
            break;
        }
    }
    if (!anyEdition) {
        return FailStart("Vosk.ini\n" + Text(kMsgFileNotFound), kMsgFileNotFound);
    }
    if (!FileExists(GetToolSettingPath())) {
        return FailStart("ToolSetting.ini\n" + Text(kMsgFileNotFound), kMsgFileNotFound);
    }
    // A cancelled dialog is no error, so the start ends here without a message.
    if (!RunToolSettingDialog()) {
        KelTestAutomation::Log("START cancelled");
        Shutdown();
        return false;
    }
    m_modelRegistry.SetEdition(m_editionCode);
    m_modelRegistry.SetPlayMode(m_playMode);
    m_modelRegistry.SetDeveloperMode(m_developerMode != 0);
    // Linux has no system code page of its own; our own key may name one (0 or an unsupported one
    // leaves the edition's).
    m_modelRegistry.SetCodePageOverride(
        KelProfile::GetInt(GetToolSettingPath(), "Setting", "AnsiCodePage", 0));

    // The library the start requires; the player's own library is checked when it loads.
    const char* required = m_playMode == kKelPlayModeTq7Emulator   ? "T7_EmuRmw7"
                           : m_playMode == kKelPlayModeZu5Emulator ? "T5_EmuRmw5"
                                                                   : nullptr;
    // Just the two emulator modes name a library here. In the other modes the pointer is null and
    // the test is skipped.
    if (required && !FileExists(KelLibraryFolder::PathOf(required))) {
        return FailStart(wxString::FromUTF8(KelLibraryFolder::FileNameOf(required)) + "\n" +
                             Text(kMsgFileNotFound),
                         kMsgFileNotFound);
    }
    // Once per run, in the status bar when the window is there: the emulator plays without a sound device.
    m_emulatorController.GetPlayer().SetSoundNoteHandler([this](std::uint32_t id) {
        // The note is put off to the event loop and looks for the window only when it runs,
        // because the handler is set before the window exists and the window may be gone by then.
        CallAfter([this, id] {
            if (m_mainFrame != nullptr) {
                m_mainFrame->SetStatusText(Text(id), 0);
                KelTestAutomation::Log("STATUS " + Text(id).utf8_string());
            }
        });
    });
    m_emulatorController.GetPlayer().SetSoundCapturePath(KelTestAutomation::SoundCapturePath());
    m_emulatorController.GetPlayer().QueryDeviceType();

    // From here on the settings functions read and write Vosk.ini of the chosen edition, and
    // GetEditionDir names its folder.
    SetEdition(m_editionCode);
    // The lock is made in every mode, but only the board mode refuses to start beside another
    // instance. A lock that cannot be made is logged and does not stop the start. On refusal it is
    // released before the message, so it is not held while the box waits for an answer.
    if (!m_instanceLock.Create(kInstanceMutex)) {
        KelTestAutomation::Log("LOCK unavailable");
    } else if (m_playMode == kKelPlayModeBoard && m_instanceLock.AlreadyExisted()) {
        m_instanceLock.Release();
        return FailStartId(kMsgAlreadyRunning);
    }

    m_fontManager.InitPictogramLibrary();
    if (!LoadTerminalList()) {
        return FailStartId(kMsgTerminalUnreadable);
    }
    // Three editions of the table start without this font check. For the others, both the font and
    // its standard table must be there.
    if (m_editionCode != kKelEditionGeneric && m_editionCode != kKelEditionKorean &&
        m_editionCode != kKelEditionChinese) {
        if (!m_fontManager.InitStandardFont() || !m_fontManager.GetStandardTable()) {
            return FailStartId(kMsgFontMissing);
        }
    }
    KelGlobalMsimgLoader().LoadGradientFill();
    if (!KelVoiceScriptLibrary::Global().Bind()) {
        return FailStartId(kMsgVoiceLibraryMissing);
    }
    // The user's locale for texts, but numbers keep the C form: files must not depend on the locale.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    if (m_playMode == kKelPlayModeBoard) {
        // The type is asked for again and kept this time. Any value other than the two accepted
        // board types ends the start.
        m_boardType = m_emulatorController.GetPlayer().QueryDeviceType();
        if (m_boardType != kTqpiBoardType23 && m_boardType != kTqpiBoardType35) {
            return FailStartId(kMsgNoBoard);
        }
    }

    KelRegisterDocumentContent(m_modelRegistry);
    m_modelRegistry.SetXvScriptHost(&m_xvScriptHost);
    m_modelRegistry.SetClipboard(&m_modelClipboard);
    m_modelRegistry.SetProgramSink(&m_programSink);
    m_modelRegistry.SetGraphicsEditSink(&m_graphicsEditSink);
    m_graphicsEnvironment.LoadTerminals(GetEditionDir(), m_editionCode);
    m_graphicsEnvironment.Register(m_modelRegistry);
    // The environment is owned here, while KelDocument gets a bare pointer to it. Shutdown
    // therefore sets that pointer back to null, and does the same for the settings pointers set
    // below.
    m_documentEnvironment = std::make_unique<KelAppDocumentEnvironment>(*this);
    KelDocument::SetEnvironment(m_documentEnvironment.get());
    KelDocument::SetFolderSettings(this);
    KelColorSheet::SetSettings(this);
    KelRegisterGraphicsViewServices(*this);
    m_docManager = std::make_unique<KelDocManager>();
    KelRegisterGenerateOpeners(*this);
    KelRegisterTerminalOpeners(*this);
    // The window is passed as a function because it does not exist yet and can be destroyed later;
    // each call reads the current pointer.
    KelRegisterObjectOpeners(*this, [this] { return GetMainFrame(); });
    KelRegisterSoundOpeners(*this, m_modelRegistry);
    KelDocument::SetChangeListener([] { KelAppRefreshFileInfo(); });
    // The template adds itself to the document manager, which owns and deletes it, so no pointer
    // is kept.
    new wxDocTemplate(m_docManager.get(), "VOSK Document", "*.kel", "", "kel", "KelDocument",
                      "KelTrackChartView", CLASSINFO(KelDocument), CLASSINFO(KelTrackChartDocView));
    // With a limit of one, opening or creating a document first closes the current one.
    m_docManager->SetMaxDocsOpen(1);
    LoadRecentFiles();
    // Set after LoadRecentFiles, so that filling the history cannot call SaveRecentFiles with a
    // half-filled list.
    m_docManager->SetHistoryObserver([this] { SaveRecentFiles(); });

    wxString fileToOpen;
    bool splash = true;
    if (!ParseCommandLine(fileToOpen, splash)) {
        return FailStartId(kMsgCommandLineWrong);
    }
    KelSplashWnd::SetEnabled(splash);

    KelMainFrameContext frameContext;
    frameContext.settings = this;
    frameContext.editionCode = m_editionCode;
    frameContext.playMode = m_playMode;
    frameContext.developerMode = m_developerMode != 0;
    frameContext.contentsClass = m_contentsClass;
    frameContext.loadMonitor = &m_loadMonitor;
    frameContext.controller = &m_emulatorController;
    frameContext.commands = this;
    frameContext.openDocument = [this](const wxString& path) { OpenFile(path); };
    // The context carries pointers to members of this object and callbacks into it, so the window
    // must be destroyed before they are; Shutdown sees to that.
    m_mainFrame = new CMainFrame(m_docManager.get(), frameContext);
    if (!m_mainFrame->IsCreated()) {
        // A frame that could not make its bars or panes ends the start without a message.
        KelTestAutomation::Log("START failed");
        Shutdown();
        return false;
    }
    // Destroy events of child windows travel up to the frame as well, hence the test of the event
    // object. Clearing the pointer when the frame itself goes keeps the later null tests in this
    // class true.
    m_mainFrame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == m_mainFrame) {
            m_mainFrame = nullptr;
            KelMessageBox::SetDefaultParent(nullptr);
        }
    });
    SetTopWindow(m_mainFrame);
    KelMessageBox::SetDefaultParent(m_mainFrame);
    // The window gets an empty document before it is shown. A file from the command line replaces
    // it further down.
    if (!m_docManager->CreateNewDocument()) {
        return FailStartId(kMsgCommandLineWrong);
    }
    m_mainFrame->Show();
    KelTestAutomation::Log("MAINWINDOW shown");
    if (!fileToOpen.empty()) {
        // This goes straight to the document manager and not through OpenFile, so the last folder
        // is not stored. A failure here shows no message of its own and ends the start.
        if (!m_docManager->OpenDocumentFile(fileToOpen)) {
            KelTestAutomation::Log("START failed");
            Shutdown();
            return false;
        }
        KelTestAutomation::Log("OPENED " + fileToOpen.utf8_string());
    }
    m_mainFrame->Update();
    if (!m_clipboardFormats.Register()) {
        return FailStartId(kMsgClipboardFailed);
    }
    // Shutdown stops this thread and takes out the popup hook installed next.
    m_loadMonitor.StartThread();
    KelPopupGuard::InstallHook(true);
    // -1 leaves the language open, so the next call of SetXvLanguage with a code sets it.
    SetXvLanguage(-1);

    // Picture 3 stands for the board mode, 1 for the Zu5 emulator and 2 for every other mode.
    KelSplashWnd::SetPictureChoice(m_playMode == kKelPlayModeBoard         ? 3
                                   : m_playMode == kKelPlayModeZu5Emulator ? 1
                                                                           : 2);
    // Dropped files are accepted only after the splash has gone. The handler is set before
    // ShowSplash so that its end cannot be missed; when no splash appears, as with "--nosplash",
    // the else branch below allows them at once.
    KelSplashWnd::SetGoneHandler([this] {
        if (m_mainFrame) {
            m_mainFrame->AllowDroppedFiles(true);
            KelTestAutomation::Log("DROP allowed");
        }
    });
    KelSplashWnd::ShowSplash(nullptr);
    if (KelSplashWnd* shown = KelSplashWnd::Current()) {
        KelTestAutomation::Log("SPLASH " + std::to_string(shown->GetShownPicture()));
    } else {
        m_mainFrame->AllowDroppedFiles(true);
        KelTestAutomation::Log("DROP allowed");
    }
    KelTestAutomation::Log("START done");
    FinishAutomatedStart();
    return true;
}

// Shows the start dialog and keeps its choices only when it ends with OK; after a cancel the
// members stay as they were. With an automation answer set, the dialog presses its own button
// through a timer.
bool KelApp::RunToolSettingDialog()
{
    KelToolSettingDlg dialog(nullptr, GetAppDir(), GetToolSettingPath());
    const std::string answer = KelTestAutomation::ToolSettingAnswer();
    // Declared outside the handler because it must still be alive when it fires during ShowModal.
    wxTimer delay;
    if (!answer.empty()) {
        dialog.Bind(wxEVT_INIT_DIALOG, [&dialog, &delay, answer](wxInitDialogEvent& event) {
            event.Skip();
            KelTestAutomation::Log("TOOLSETTING shown");
            // A picture of the dialog needs it painted first.
            delay.Bind(wxEVT_TIMER, [&dialog, answer](wxTimerEvent&) {
                KelTestAutomation::Screenshot(&dialog, "toolsetting");
                wxWindow* ok = dialog.FindWindow(wxID_OK);
                // OK is pressed only for the answer "ok" and while the button is enabled. Any
                // other answer, or a disabled button, cancels, so an automated run cannot hang in
                // the dialog.
                const bool pressOk = answer == "ok" && ok && ok->IsEnabled();
                wxCommandEvent press(wxEVT_BUTTON, pressOk ? wxID_OK : wxID_CANCEL);
                press.SetEventObject(dialog.FindWindow(press.GetId()));
                dialog.GetEventHandler()->ProcessEvent(press);
            });
            // Pictures get 400 ms for painting. Otherwise 1 ms is enough to let the dialog finish
            // its initialisation first.
            delay.StartOnce(KelTestAutomation::TakesScreenshots() ? 400 : 1);
        });
    }
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    m_editionCode = dialog.GetEditionCode();
    m_playMode = dialog.GetPlayMode();
    m_developerMode = dialog.GetDeveloperMode();
    m_contentsClass = dialog.GetContentsClass();
    return true;
}

// Adds one terminal, built from the default profile of the edition, so m_editionCode must be set
// before. A configuration that refuses the profile is dropped and the list stays as it was.
bool KelApp::LoadTerminalList()
{
    auto config = std::make_unique<KelDisplayConfig>();
    KelDisplayConfig profile;
    SetDefaultTerminalProfile(profile, m_editionCode);
    if (!config->SetData(&profile)) {
        return false;
    }
    m_terminals.push_back(std::move(config));
    return true;
}

// Reads at most one file name and the "--nosplash" switch, in either order. "--nosplash a.kel"
// gives the file and no splash, while "a.kel b.kel" or an unknown switch such as "-x" returns
// false. Counting starts at 1 because entry 0 is the program itself.
bool KelApp::ParseCommandLine(wxString& fileToOpen, bool& splash) const
{
    for (int i = 1; i < argc; ++i) {
        const wxString arg = argv[i];
        if (arg == "--nosplash") {
            splash = false;
        } else if (arg.StartsWith("-") || !fileToOpen.empty()) {
            return false;
        } else {
            fileToOpen = arg;
        }
    }
    return true;
}

// Picks one of three automated endings, tested in this order: playing back, quitting at once, or
// taking pictures and then quitting. Without automation it returns and the program runs on.
void KelApp::FinishAutomatedStart()
{
    if (const int presses = KelTestAutomation::PlayPresses(); presses > 0 && m_mainFrame) {
        KelRunTestPlayback(*m_mainFrame, m_emulatorController.GetPlayer(), presses, [this] {
            // Building for play updates the contents type, which marks the document modified; the person
            // answers No to saving it.
            if (wxDocument* document = m_docManager->GetCurrentDocument()) {
                KelTestAutomation::Log(document->IsModified() ? "DOCUMENT modified" : "DOCUMENT unmodified");
                // With the mark cleared, closing the window does not ask about saving.
                document->Modify(false);
            }
            if (m_mainFrame) {
                m_mainFrame->Close(true);
            }
        });
        return;
    }
    if (!KelTestAutomation::QuitAfterStart()) {
        return;
    }
    if (!KelTestAutomation::TakesScreenshots()) {
        // Put off to the event loop, so the windows are closed after OnInit has returned and not
        // in the middle of the start.
        CallAfter([this] {
            if (KelSplashWnd* splash = KelSplashWnd::Current()) {
                splash->Destroy();
            }
            if (m_mainFrame) {
                m_mainFrame->Close(true);
            }
        });
        return;
    }
    // Each picture needs a moment on screen before it can be taken: the splash while it is up, then the
    // main window once the splash has gone by itself.
    m_automationTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // While a splash is up, each tick takes its picture and waits another 2500 ms. The first
        // tick without a splash goes on to the main window and does not start the timer again.
        if (KelSplashWnd* splash = KelSplashWnd::Current()) {
            KelTestAutomation::Screenshot(splash, "splash");
            m_automationTimer.StartOnce(2500);
            return;
        }
        if (m_mainFrame) {
            for (int barId : KelTwelveBars()) {
                KelTestAutomation::LogWindowRect(std::to_string(barId), m_mainFrame->GetBar(barId));
            }
            KelTestAutomation::LogWindowRect("status", m_mainFrame->GetMainStatusBar());
            // The four panes are logged by row and column, from "pane00" to "pane11".
            for (int row = 0; row < 2; ++row) {
                for (int col = 0; col < 2; ++col) {
                    KelTestAutomation::LogWindowRect("pane" + std::to_string(row) + std::to_string(col),
                                                     m_mainFrame->FindWindow(KelPaneId(row, col)));
                }
            }
        }
        KelTestAutomation::Screenshot(m_mainFrame, "mainwindow");
        if (m_mainFrame) {
            m_mainFrame->Close(true);
        }
    });
    m_automationTimer.StartOnce(400);
}

// The teardown runs before the toolkit's own exit, while windows and documents can still be
// destroyed in order.
int KelApp::OnExit()
{
    Shutdown();
    KelTestAutomation::Log("EXIT");
    return wxApp::OnExit();
}

// Takes down what the start has built, in an order where users go before the things they use. It
// may run after any step of OnInit, so the parts that may not exist yet are tested for null.
void KelApp::Shutdown()
{
    if (m_shutDown) {
        return;
    }
    // Set before the work starts, so a call that arrives during the teardown returns at once.
    m_shutDown = true;
    // The list is saved before the emulator is closed.
    m_emulatorController.SaveEmulatorList(GetEditionDir());
    m_emulatorController.CloseEmulator();
    m_terminals.clear();
    m_automationTimer.Stop();
    KelPopupGuard::InstallHook(false);
    m_instanceLock.Release();
    m_loadMonitor.StopThread();
    KelSplashWnd::SetGoneHandler(nullptr);
    // The document and its views go before the frame that the views draw in.
    if (m_docManager) {
        // Removed first, so that closing the documents cannot write the recent files from a
        // manager that is going away.
        m_docManager->SetHistoryObserver(nullptr);
        m_docManager->CloseDocuments(true);
    }
    if (m_mainFrame) {
        // Destroy may only queue the frame for deletion. DeletePendingObjects then deletes it
        // here, before the document manager it was given is reset.
        m_mainFrame->Destroy();
        m_mainFrame = nullptr;
        DeletePendingObjects();
    }
    m_docManager.reset();
    KelUnregisterObjectOpeners();
    KelUnregisterSoundOpeners(m_modelRegistry);
    // These calls clear pointers that other classes hold to this object or its members, which
    // would otherwise outlive them.
    KelDocument::SetEnvironment(nullptr);
    KelDocument::SetFolderSettings(nullptr);
    KelColorSheet::SetSettings(nullptr);
    KelUnregisterGraphicsViewServices();
    KelMessageBox::SetDefaultParent(nullptr);
    m_modelRegistry.SetClipboard(nullptr);
    m_modelRegistry.SetGraphicsEditSink(nullptr);
    m_modelRegistry.SetGraphicsEnvironment(nullptr);
    if (m_sinkInstalled) {
        m_modelRegistry.SetMessageSink(nullptr);
        m_sinkInstalled = false;
    }
}

// An index past the end gives null. The list keeps ownership of the terminal.
KelDisplayConfig* KelApp::GetTerminalAt(std::size_t n) const
{
    return n < m_terminals.size() ? m_terminals[n].get() : nullptr;
}

// Gives the first terminal of that name, or null. The pointer is good until Shutdown clears the
// list.
KelDisplayConfig* KelApp::FindTerminal(const std::string& name) const
{
    for (const auto& config : m_terminals) {
        if (config->GetName() == name) {
            return config.get();
        }
    }
    return nullptr;
}

void KelApp::SetModelessOwner(wxWindow* window)
{
    KelMessageBox::SetModelessOwner(window);
}

void KelApp::ClearModelessOwner()
{
    KelMessageBox::ClearModelessOwner();
}

bool KelApp::HasModelessOwner() const
{
    return KelMessageBox::HasModelessOwner();
}

// The first code after a -1 is kept and later codes are ignored until another -1 opens the choice
// again. After -1, a call with 3 stores 3; a following call with 5 leaves 3 in place and still
// returns 5, since the result is the argument and not the stored value.
std::int32_t KelApp::SetXvLanguage(std::int32_t code)
{
    if (m_xvLanguage == -1 || code == -1) {
        m_xvLanguage = code;
    }
    return code;
}

// Play state 0 means not playing; every other value counts as playing.
bool KelApp::IsPlaying() const
{
    return m_emulatorController.GetPlayer().GetPlayState() != 0;
}

// Null before the manager exists, after Shutdown, with no document open, or when the current one
// is of another class. Callers test for it.
KelDocument* KelApp::ActiveDocument() const
{
    return m_docManager ? wxDynamicCast(m_docManager->GetCurrentDocument(), KelDocument) : nullptr;
}

void KelApp::LoadRecentFiles()
{
    KelRecentFileList& list = GetRecentFileList();
    wxFileHistory* history = m_docManager->GetFileHistory();
    // Oldest first, so that the newest ends up on top.
    for (std::size_t i = list.Size(); i-- > 0;) {
        // Unused places in the list are empty and must not become entries in the menu. With four
        // places, i runs 3, 2, 1, 0.
        if (!list.At(i).empty()) {
            history->AddFileToHistory(wxString::FromUTF8(list.At(i)));
        }
    }
}

// Rebuilds the stored list from the menu history and writes it out. It runs as the history
// observer, which LoadRecentFiles must not trigger.
void KelApp::SaveRecentFiles()
{
    KelRecentFileList& list = GetRecentFileList();
    for (std::size_t i = 0; i < list.Size(); ++i) {
        list.Remove(0);
    }
    wxFileHistory* history = m_docManager->GetFileHistory();
    // Walks from the oldest entry to the newest, so the newest is added last and comes out on top
    // again, as in LoadRecentFiles.
    for (std::size_t i = history->GetCount(); i-- > 0;) {
        list.Add(history->GetHistoryFile(i).utf8_string());
    }
    list.WriteList();
}

int KelApp::GetPlayState() const
{
    return m_emulatorController.GetPlayer().GetPlayState();
}

void KelApp::NewDocument()
{
    m_docManager->CreateNewDocument();
}

void KelApp::SaveDocument()
{
    if (KelDocument* doc = ActiveDocument()) {
        doc->Save();
    }
}

void KelApp::SaveDocumentAs()
{
    if (KelDocument* doc = ActiveDocument()) {
        doc->SaveAs();
    }
}

void KelApp::ShowAbout()
{
    KelShowAboutBox(m_mainFrame, m_editionCode, m_playMode, KelFileVersionText(kKelFileVersionText));
}

void KelApp::ExitProgram()
{
    // Closing without force lets the window refuse, for example when the user cancels the question
    // about saving. The automated endings pass true instead.
    if (m_mainFrame) {
        m_mainFrame->Close();
    }
}

void KelApp::OpenDocument()
{
    wxString folder = wxString::FromUTF8(GetLastFolder());
    // The folder gets a closing slash when it lacks one, so "/tmp" becomes "/tmp/".
    if (!folder.empty() && !folder.EndsWith("/")) {
        folder += "/";
    }
    wxFileDialog dialog(m_mainFrame, Text(kOpenTitle), folder, "*.kel",
                        KelDocument::GetFileFilter(false),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) {
        OpenFile(dialog.GetPath());
    }
}

// Opens a path chosen in the dialog or handed over by the main window. Nothing happens while the
// emulator plays. A file that cannot be read, is empty or lacks the .kel ending gets the read
// error message.
void KelApp::OpenFile(const wxString& path)
{
    if (IsPlaying()) {
        return;
    }
    bool readable = false;
    {
        // peek asks for a first byte, so an empty file counts as unreadable. The block closes the
        // stream before the document manager opens the same file.
        std::ifstream in(path.utf8_string(), std::ios::binary);
        readable = in && in.peek() != std::ifstream::traits_type::eof();
    }
    if (readable && EndsWithKel(path)) {
        // m_opening is 1 just while the document manager loads the file.
        m_opening = 1;
        const bool opened = m_docManager && m_docManager->OpenDocumentFile(path) != nullptr;
        m_opening = 0;
        // The last folder changes only after a successful open, so a failed one does not move the
        // starting folder of the next dialog.
        if (opened) {
            SetLastFolder(wxFileName(path).GetPath().utf8_string());
            KelTestAutomation::Log("OPENED " + path.utf8_string());
        }
        return;
    }
    // The main window is the owner for this one message and is cleared right after it.
    SetModelessOwner(m_mainFrame);
    KelMessageBox::ShowId(kMsgReadFailed, KelMsgIcon::Error);
    ClearModelessOwner();
}

void KelApp::OpenRecentFile(std::size_t index)
{
    wxFileHistory* history = m_docManager ? m_docManager->GetFileHistory() : nullptr;
    // The index comes from outside and may be past the end of the history, in which case nothing
    // is opened.
    if (!history || index >= history->GetCount()) {
        return;
    }
    const wxString file = history->GetHistoryFile(index);
    // The first entry stays even when it cannot be opened.
    if (!m_docManager->OpenDocumentFile(file) && index != 0) {
        m_docManager->RemoveFileFromHistory(index);
    }
}

// Saves under a new name in the version 2 format, after the user has agreed to the warning.
void KelApp::SaveDocumentForTq2()
{
    if (KelMessageBox::ShowId(kMsgSaveForTq2, KelMsgIcon::Warning, KelMsgButtons::OkCancel) != kKelAnswerOk) {
        return;
    }
    if (KelDocument* doc = ActiveDocument()) {
        doc->SetVer2Format(true);
        doc->SaveAs();
        // Switched back whether or not the file was saved, so that later saves of this document
        // use the usual format again.
        doc->SetVer2Format(false);
    }
}

// Clears the clipboard when the copied events carry pictures. False means there was no window or
// there were no such pictures, and the clipboard is left alone.
bool KelApp::ClearClipboardIfOwned(wxWindow* window)
{
    if (!window) {
        return false;
    }
    // Only the header's flags say whether the copied events carry pictures of this document; the
    // values after the header belong to the events' own records.
    if (!KelEventClipCarriesPictures(m_clipboardFormats.ReadEventData())) {
        return false;
    }
    // The clipboard must be open to be cleared, and is closed again at once so that other programs
    // can use it.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    return true;
}
