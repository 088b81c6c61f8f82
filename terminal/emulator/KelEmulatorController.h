#pragma once
// The application's one owner of what plays: the document player and the MIDI time code output, and
// (with the windows' own work) the terminal entries and their emulator windows. The main frame, the
// emulator views and the other views reach the player through it. Its play operations refuse while the
// player shows one of its own message boxes.

#include "terminal/emulator/KelMtcOutput.h"
#include "terminal/emulator/KelPlayer.h"

#include <atomic>
#include <memory>
#include <string>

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
    ~KelEmulatorController() = default;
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

    // Writes the list of open emulator windows to the edition folder; with no terminal entry there is
    // nothing to write. False when writing fails.
    bool SaveEmulatorList(const std::string& editionDir);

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

    // The main frame's tear-down, in its order (settings and windows: the windows' own work).
    void SaveSettings();
    void CloseAllWindows();

private:
    bool Refuses() const { return m_player.IsShowingMessage(); }
    void SetButton(bool playing);

    KelDataRoot* m_root = nullptr;
    KelPlayButtonHost* m_host = nullptr;
    // Declared after the player: the time code's thread ends before the player goes.
    KelPlayer m_player;
    KelMtcOutput m_timeCode;
    TimeCodeSettings m_timeCodeSettings;
    bool m_windowDialogOpen = false;
};
