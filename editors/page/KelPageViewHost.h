#pragma once
// What a page edit view reaches of the window around it: the main window for the page at the current
// time (its bars, status, splitter, the "Synchronize With Drag" flag, the graphics track view's time and
// the lower panes), or the block edit frame for the page of a block. Every call has a quiet answer, so
// a view on its own (tests) reaches nothing.

#include <cstdint>

class KelAppSettings;
class KelBlock;
class KelEvent;
class wxMenuBar;
class wxWindow;

class KelPageViewHost {
public:
    virtual ~KelPageViewHost() = default;

    // Vosk.ini of the edition; null leaves every setting at its default and writes nothing.
    virtual KelAppSettings* GetSettings() const { return nullptr; }
    // The menu bar of the view's parent frame, whose items some update rules grey directly.
    virtual wxMenuBar* GetMenuBar() const { return nullptr; }

    virtual void RefreshMainBars() {}
    // The view's frame sized for that client area, its tool bar updated (the block edit frame).
    virtual void FitFrameToClient(int /*width*/, int /*height*/) {}
    // The current event in the status bar of the main window (or of the block edit frame).
    virtual void ShowEventStatus(KelEvent* /*event*/) {}
    // The main window's flag of command 40284; the setter stores it and answers the old one.
    virtual bool GetDragModeMoveInfo() const { return false; }
    virtual bool SetDragModeMoveInfo(bool /*on*/) { return false; }
    // The main window's guideline state that a read document switches on.
    virtual void SetOdGuidelineState(bool /*on*/) {}
    // Column 0 and row 0 of the main window's splitter.
    virtual void SetSplitterSize(int /*width*/, int /*height*/) {}
    // The graphics track view of pane (0,1): whether there is one, and its time cursor (ms).
    virtual bool HasGraphicsView() const { return false; }
    virtual std::int64_t GetGraphicsViewTime() const { return 0; }
    // The information view of pane (1,0) deselects the sound tracks it lists.
    virtual void DeselectSoundTracks() {}
    // Whether the window is one of the main window's two lower panes (or inside one).
    virtual bool IsLowerPane(const wxWindow* /*window*/) const { return false; }
    // Whether the window that is active is the view's frame.
    virtual bool IsFrameActive() const { return true; }

    // The block edit frame's part (the page of a block).
    virtual void StopBlockFrameTimer() {}
    virtual void RestartBlockFrameTimer() {}
    virtual void UpdateFrameTitle(bool /*flag*/) {}
    virtual void ShowBlock(KelBlock& /*block*/, bool /*activate*/) {}
};
