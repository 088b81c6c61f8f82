#pragma once
// What the main frame's own commands act on: the transport, the bars, the views' settings and the
// document tools. The frame implements it; a command context hands it out (null while there is no
// frame, and then every frame command is grey). The rules of the rows read only what is here.

#include <cstdint>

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

class KelFrameCommandTarget {
public:
    virtual ~KelFrameCommandTarget() = default;

    virtual KelTransportState GetTransportState() const = 0;
    // The transport command of that id (play, pause, stop, the moves, download, emulator open/close).
    virtual void RunTransport(int commandId) = 0;

    // The bar that a toggle command shows and hides, by the command's id.
    virtual bool IsBarVisible(int commandId) const = 0;
    virtual void ToggleBar(int commandId) = 0;
};
