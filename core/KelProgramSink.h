#pragma once
// What the document commands need of the program around the model: its main window and lower panes,
// the track bar, the play-information bar, the player and the playback board, and the owner of message
// boxes. The GUI registers one at start; without one (tests, tools) there is no main window.

#include <cstdint>

class KelProgramSink {
public:
    virtual ~KelProgramSink() = default;

    // The main window as an opaque handle; null while there is none.
    virtual void* GetMainWindow() const = 0;
    // The view mode of the lower left and lower right splitter panes (1 chart, 2 piano roll, ...).
    virtual int GetLowerLeftViewMode() const = 0;
    virtual int GetLowerRightViewMode() const = 0;
    // The unit mode of the lower right pane's time scale (time or ticks).
    virtual int GetTimeUnitMode() const = 0;
    // The track bar is built anew and its first entry selected.
    virtual void RebuildTrackBar() = 0;
    virtual void UpdatePlayInfoBar() = 0;
    // Both lower panes recompute their layout and repaint.
    virtual void RelayoutLowerPanes() = 0;
    // The player's content must be rebuilt before it plays again.
    virtual void InvalidatePlayerContent() = 0;
    // The playback board found at start-up; 0 without one.
    virtual std::int32_t GetBoardType() const = 0;
    // The window that owns message boxes until it is cleared; null clears it.
    virtual void SetModelessOwner(void* window) = 0;
    // The new-event select dialog, modal on the parent, in mode 1 (text kinds: choices 0 to 2), 2 (image
    // kinds: 3, 4) or 3 (bitmap kinds: 5, 6); the chosen index, or -1 for Cancel.
    virtual int SelectNewEventKind(void* parent, int mode) = 0;
};
