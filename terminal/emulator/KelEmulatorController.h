#pragma once
// The application's one owner of what plays: the document player and the MIDI time code output, and
// (with the windows' own work) the terminal entries and their emulator windows. The main frame, the
// emulator views and the other views reach the player through it. Its play operations refuse while the
// player shows one of its own message boxes.

#include "terminal/emulator/KelMtcOutput.h"
#include "terminal/emulator/KelPlayer.h"
#include "terminal/emulator/KelTerminalEntry.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class KelDataRoot;

// What the controller asks of the main frame: its play button, the end of a mouse capture, and the
// restoring of minimised emulator windows. The main frame registers it; without one these do nothing.
class KelPlayButtonHost {
public:
    virtual ~KelPlayButtonHost() = default;
    virtual void SetPlayButton(bool playing) = 0;
    virtual void CancelMode() {}
    virtual void RestoreEmulatorWindows() {}
};

class KelEmulatorController {
public:
    // The player's library and lock folder, and the time code's clock and device, default to the
    // program's own.
    explicit KelEmulatorController(KelEmulatorLibrary* library = nullptr, std::string lockDir = {},
                                   std::shared_ptr<KelMtcClock> clock = nullptr,
                                   std::shared_ptr<KelMtcPort> port = nullptr);
    ~KelEmulatorController();
    KelEmulatorController(const KelEmulatorController&) = delete;
    KelEmulatorController& operator=(const KelEmulatorController&) = delete;

    KelPlayer& GetPlayer() { return m_player; }
    const KelPlayer& GetPlayer() const { return m_player; }
    KelMtcOutput& GetTimeCode() { return m_timeCode; }
    void SetPlayButtonHost(KelPlayButtonHost* host) { m_host = host; }

    // Play operations.
    int Play();
    void StopPlaying();
    bool Stop();
    void Pause();
    bool SeekTo(std::int32_t position, bool prepare);
    bool Reload();
    bool PrepareContent(bool rebuild);
    void FreeContent();
    void CloseEmulator();
    bool AttachDisplay(KelDibSurfaceOwner* view, const KelDisplayConfig& config, int width, int height,
                       const KelDisplayConfig::Rect& rect, int zoom);
    void DetachDisplay(KelDibSurfaceOwner* view);
    void MoveScreen(KelDibSurfaceOwner* view, int x, int y);
    void SetScreenZoom(KelDibSurfaceOwner* view, int zoom);
    bool IsEmulatorOpen() const { return m_player.IsInitialized(); }
    void SetDataRoot(KelDataRoot* root);
    KelDataRoot* GetDataRoot() const { return m_root; }

    // Where the terminal files and "emuconf.tmp" lie, and the play mode that names the settings keys.
    void SetEditionFolder(const std::string& editionDir, int playMode);
    const std::string& GetEditionFolder() const { return m_editionDir; }
    int GetPlayMode() const { return m_playMode; }
    // The GUI's maker of emulator windows and the settings; without them no window opens and nothing
    // is stored.
    void SetWindowMaker(KelEmulatorWindowMaker* maker) { m_maker = maker; }
    void SetSettingsStore(KelEmulatorSettingsStore* store) { m_store = store; }

    // Terminal entries, in list order.
    int CountTerminals() const { return static_cast<int>(m_entries.size()); }
    KelTerminalEntry* GetTerminalAt(int position) const;
    KelTerminalEntry* FindTerminalByIndex(int number) const;
    KelTerminalEntry* FindTerminalByWindow(const KelEmulatorWindow* window) const;
    // The path compared exactly (two files differing only in case are two terminals).
    KelTerminalEntry* FindTerminalByFile(const std::string& path) const;
    int PositionOf(const KelTerminalEntry* entry) const;

    // Emulator windows.
    int CountOpenWindows() const;
    void CloseAllWindows();
    void CloseHiddenWindows();
    void ShowAllWindows(bool show);
    // Opens the entry's window, or closes it when it shows; at most one window at a time (25030). False
    // only without an entry.
    bool OpenEmulatorWindow(KelTerminalEntry* entry, bool show);
    // The window of the entry at a position: asked to close, or destroyed at once.
    void CloseWindowAt(int position);
    void DestroyWindowAt(int position);
    // The window tells the controller it goes: its placement is kept in its entry and it is forgotten.
    void OnWindowDestroyed(KelEmulatorWindow* window);
    // What a window's close keeps: placement and magnification.
    void KeepWindowState(KelEmulatorWindow* window, std::int32_t zoom);
    // Restores every visible emulator window that is minimised.
    void RestoreMinimizedWindows();

    // The "Emulator" settings and "emuconf.tmp" of the edition folder.
    void LoadSettings();
    void SaveSettings();
    bool WriteEmulatorList();
    // The first record of "emuconf.tmp" with that path (exactly) into the entry; false without one.
    bool ReadEmulatorEntry(const std::string& path, KelTerminalEntry& entry) const;
    // Follows the *.cfg files of the conf folder: a vanished file stops play and closes its window; a
    // new file becomes an entry placed as "emuconf.tmp" says.
    void RescanTerminalFiles();
    // The program's exit: the list written into the edition folder. False when writing fails.
    bool SaveEmulatorList(const std::string& editionDir);
    // The settings keys of number 1 ("%d.%s%d.information", "%d.%s%d.filename").
    std::string InformationKey() const;
    std::string FileNameKey() const;

    // MIDI time code as the settings give it.
    struct TimeCodeSettings {
        bool enabled = false;
        std::string deviceName;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int frame = 0;
    };
    void SetTimeCodeOutput(bool on);
    void SetTimeCodeDeviceName(const std::string& name);
    void SetTimeCodeOffset(int hour, int minute, int second, int frame);
    const TimeCodeSettings& GetTimeCodeSettings() const { return m_timeCodeSettings; }

    void SetWindowDialogOpen(bool open) { m_windowDialogOpen = open; }
    bool IsWindowDialogOpen() const { return m_windowDialogOpen; }

private:
    bool Refuses() const { return m_player.IsShowingMessage(); }
    void SetButton(bool playing);

    void ForgetWindow(KelTerminalEntry& entry);
    void DestroyEntryWindow(KelTerminalEntry& entry);

    std::vector<std::unique_ptr<KelTerminalEntry>> m_entries;
    std::string m_editionDir;
    int m_playMode = 0;
    KelEmulatorWindowMaker* m_maker = nullptr;
    KelEmulatorSettingsStore* m_store = nullptr;
    KelDataRoot* m_root = nullptr;
    KelPlayButtonHost* m_host = nullptr;
    // Declared after the player: the time code's thread ends before the player goes.
    KelPlayer m_player;
    KelMtcOutput m_timeCode;
    TimeCodeSettings m_timeCodeSettings;
    bool m_windowDialogOpen = false;
};
