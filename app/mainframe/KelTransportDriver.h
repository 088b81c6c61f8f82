#pragma once
// What the main frame's transport asks of the emulator controller and its player. The program drives
// the application's controller through KelControllerTransport; tests drive a player of their own. Each
// operation returns at once while the player is busy.

#include <cstdint>
#include <memory>
#include <string>

class KelDataRoot;
class KelEmulatorController;

class KelTransportDriver {
public:
    virtual ~KelTransportDriver() = default;

    // 0 stopped, 1 playing, 2 paused, 3 held by another instance of the program.
    virtual int GetPlayState() const = 0;
    virtual bool IsBusy() const = 0;
    virtual std::int64_t GetPosition() const = 0;
    virtual std::int32_t QueryDeviceType() = 0;
    virtual void SetVolume(int volume) = 0;
    virtual void InvalidateContent() = 0;

    // Terminal entries (by position from 0) and their emulator windows.
    virtual void RescanTerminalFiles(KelDataRoot* root) = 0;
    virtual int CountTerminals() const = 0;
    virtual std::string GetTerminalPath(int position) const = 0;
    virtual bool IsWindowVisible(int position) const = 0;
    // Opens the entry's window, or closes it when it shows.
    virtual void OpenEmulatorWindow(int position, int flag) = 0;
    // Asks the window to close (as WM_CLOSE does) / destroys it.
    virtual void CloseEmulatorWindow(int position) = 0;
    virtual void DestroyEmulatorWindow(int position) = 0;
    virtual int CountOpenWindows() const = 0;
    virtual bool IsEmulatorOpen() const = 0;
    virtual void LoadSettings() = 0;

    virtual void SetDataRoot(KelDataRoot* root) = 0;
    // Builds and loads the content; true when it can play.
    virtual bool Reload() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void StopPlaying() = 0;
    virtual void CloseHiddenWindows() = 0;
    // 1 when it moved.
    virtual int SeekTo(std::int64_t ms, int flag) = 0;
    virtual void PrepareContent(int flag) = 0;
};

// Over the application's controller. The terminal entries and their emulator windows are not there yet:
// they answer as no terminal and no window.
std::unique_ptr<KelTransportDriver> KelMakeControllerTransport(KelEmulatorController& controller);
