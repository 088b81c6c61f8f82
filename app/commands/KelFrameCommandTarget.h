#pragma once
// What the main frame's own commands act on: the transport, the bars, the views' settings and the
// document tools. The frame implements it; a command context hands it out (null while there is no
// frame, and then every frame command is grey). The rules of the rows read only what is here.

#include <cstdint>

class KelViewCommandTarget;

// A snapshot of what the transport's greying reads.
struct KelTransportState {
    int state = 0;          // 0 stopped, 1 playing, 2 paused, 3 held by another instance
    bool busy = false;      // the player's busy flag
    bool importing = false; // a File-menu import runs
    bool tracks = false;    // the document has at least one track
    std::int64_t position = 0;
    bool beatMode = false; // pane (0,1) in tick mode with a tempo map
    int presetCount = 0;
};

// A snapshot of what the other frame commands' rules read: the program, the document and the views.
struct KelFrameState {
    int playState = 0;
    bool importing = false;
    int editionCode = 16;
    int playMode = 0;
    bool developerMode = false;
    int codePage = 0; // the system code page in force
    bool boardReady = false; // play mode 1 with a board of type 23 or 35

    bool dataRoot = false;
    bool contentsPages = false; // the contents sheet's pages of the edition are registered
    bool graphicsTrack = false;
    bool graphicsSelected = false;
    int blocks = 0;
    int backdrops = 0;
    int graphicsEvents = 0;
    bool textEvents = false; // a block holds a text or text-block event
    bool nonGraphicsTrack = false;
    bool aacTrack = false;
    bool audioTrack = false;
    bool scoreTrack = false;
    bool scoreFormat67 = false;
    bool canAddXv = false;
    bool canAddAudio = false;
    bool registrationRunning = false;
    int openEmulatorWindows = 0;
    bool userFontOpen = false;

    int timeMode = 0; // 0 ticks, 1 milliseconds
    int zoom = 0;
    int maxZoom = 0;
    int displayKind = 1; // 1 track chart, 2 piano roll
    int pageMagnification = 0; // the page pane's, 1 to 4; 0 without the pane
    std::uint32_t planeMask = 0;
    bool drawRs = false;
    bool drawOd = false;
};

class KelFrameCommandTarget {
public:
    virtual ~KelFrameCommandTarget() = default;

    virtual KelTransportState GetTransportState() const = 0;
    // The transport command of that id (play, pause, stop, the moves, download, emulator open/close).
    virtual void RunTransport(int commandId) = 0;

    // The bar that a toggle command shows and hides, by the command's id.
    virtual bool IsBarVisible(int commandId) const = 0;
    virtual void ToggleBar(int commandId) = 0;

    virtual KelFrameState GetFrameState() const = 0;
    // The work of every other frame command, by its id.
    virtual void RunFrameCommand(int commandId) = 0;

    // The graphics track view of pane (0,1), which answers the editing commands; null while there is
    // none.
    virtual KelViewCommandTarget* GetGraphicsViewTarget() const { return nullptr; }
};
