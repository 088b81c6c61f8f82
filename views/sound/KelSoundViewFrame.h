#pragma once
// What the sound track views ask of the main window and of their neighbour panes: the graphics track
// view above them (pane (0,1)), the information pane beside the chart (pane (1,0)), the bars, the player
// and the emulator windows' list. The main frame's pane slots implement it; the defaults answer as a
// window without neighbours, which is what the views' tests run in.

#include <cstdint>
#include <string>
#include <vector>

class KelTempoMapBase;
class KelTrack;
class wxMenuBar;
class wxWindow;

// One terminal of the emulator controller as the Emulator menu lists it.
struct KelTerminalWindowEntry {
    std::string name;
    bool inUse = false;
    bool hasWindow = false;
    bool windowVisible = false;
};

class KelSoundViewFrame {
public:
    virtual ~KelSoundViewFrame() = default;

    // Pane (0,1).
    virtual bool HasGraphicsView() const { return false; }
    virtual std::int64_t GetGraphicsExtent() const { return 0; }
    // Scrolls it horizontally to the position (its own range rules apply).
    virtual void ScrollGraphicsTo(std::int64_t /*position*/) {}
    // Moves its time cursor to a pane x (the margin and the pane's left already taken off).
    virtual void MoveGraphicsCursorToPixel(int /*paneX*/) {}
    // Posts Undo or Redo to it, which performs them.
    virtual void PostToGraphicsView(int /*commandId*/) {}

    // The main window.
    virtual wxWindow* GetMainWindow() const { return nullptr; }
    virtual wxMenuBar* GetMenuBar() const { return nullptr; }
    virtual int GetPlayMode() const { return 0; }
    virtual bool IsBusy() const { return false; }
    virtual void RefreshAllBars() {}
    virtual void UpdatePlayInfoBar() {}
    virtual void RebuildTrackBar() {}
    virtual void Stop() {}
    virtual int GetEmulatorVolume() const { return 0; }
    virtual void SetPlayerVolume(int /*volume*/) {}
    // Both time displays to 0, counting in measure:beat (tick mode) or ms, over the tempo map.
    virtual void ResetTimeDisplays(int /*timeMode*/, const KelTempoMapBase* /*map*/) {}
    virtual void PostCommand(int /*commandId*/) {}
    // The modal AAC Information dialog over the window.
    virtual void ShowAacInformation(wxWindow* /*parent*/) {}

    // The emulator controller's terminal entries, read again from their files.
    virtual std::vector<KelTerminalWindowEntry> RescanTerminals() { return {}; }
    virtual int CountOpenEmulatorWindows() const { return 0; }
    virtual void CloseAllEmulatorWindows() {}
};

// A frame that answers nothing; the views use it until a slot gives them their own.
KelSoundViewFrame& KelQuietSoundViewFrame();
