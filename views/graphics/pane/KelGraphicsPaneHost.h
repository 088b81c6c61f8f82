#pragma once
// What the pane asks of the view that owns it: the status panes of the main frame, the page edit view's
// edit target and repaints. The view implements it; tests record the calls.

#include "core/KelOwnerLink.h"
#include "core/timescale/KelTrackChartRow.h"

#include <cstddef>
#include <cstdint>
#include <string>

class KelBlock;
class KelEvent;

class KelGraphicsPaneHost : public KelOwnerLink {
public:
    // Null shows the pane's "Not selected" text.
    virtual void ShowEventStatus(KelEvent* /*event*/) {}
    virtual void ShowBlockStatus(KelBlock* /*block*/) {}
    virtual void SetEditTarget(KelBlock* /*block*/) {}
    // Pane coordinates; the view converts to its client area.
    virtual void InvalidatePaneRect(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/, bool /*now*/) {}
    virtual void ReleasePress() {}
    // The part of the pane the view shows, in pane coordinates.
    virtual KelRowRect GetVisiblePaneRect() const { return {0, 0, 0x7FFF, 0x7FFF}; }
    // Scroll requests in pane coordinates: bring the rectangle in by the least amount; centre on the
    // point when it lies outside; move just enough towards the point (drags).
    virtual void ScrollToRect(const KelRowRect& /*rect*/) {}
    virtual void CenterOnPoint(int /*x*/, int /*y*/) {}
    virtual void ScrollTowardsPoint(int /*x*/, int /*y*/) {}
    // The document changed under the pane: lay it out again and repaint.
    virtual void RefreshLayout() {}
    // The time cursor goes to a pane x (a click that selected nothing).
    virtual void SetCursorAtPixel(int /*x*/) {}
    // The context menu at a pane point.
    virtual void ShowContextMenu(int /*x*/, int /*y*/) {}
    // What is drawn over the blit (rubber band, outlines) changed inside the pane rectangle.
    virtual void RefreshOverlayRect(const KelRowRect& /*rect*/) {}
    // The ruler's part of the view, in ruler coordinates (x as the pane's, y from the ruler's top).
    virtual void RefreshRulerRect(const KelRowRect& /*rect*/) {}
    // The player: 0 stopped, 1 playing, 2 paused; its position; a seek; the play bar's time display.
    virtual int GetPlayState() const { return 0; }
    virtual std::int64_t GetPlayPosition() const { return 0; }
    virtual void SeekPlayer(std::int64_t /*time*/) {}
    virtual void ShowPlayTime(std::int64_t /*time*/) {}
    // The drag's tracking tooltip at a pane point; its text is the pane's status text.
    virtual void ShowDragTip(int /*x*/, int /*y*/) {}
    virtual void MoveDragTip(int /*x*/, int /*y*/) {}
    // The window that owns the pane's dialogs, opaque to the model.
    virtual void* GetDialogParent() const { return nullptr; }
    // While on, message boxes belong to the view's frame (a drop's messages).
    virtual void SetMessageOwner(bool /*on*/) {}
    // The view's time cursor: where pasted and new blocks go.
    virtual std::int64_t GetCurrentTime() const { return 0; }
    // The whole view invalidated and updated at once.
    virtual void RepaintNow() {}
    // The ruler's time mark at the time goes, repainted (a new event was made there).
    virtual void RemoveTimeMark(std::uint32_t /*time*/) {}
    // The program's settings file, for what the commands keep there.
    virtual bool ReadSettingBytes(const std::string& /*section*/, const std::string& /*key*/, void* /*data*/,
                                  std::size_t /*size*/) const
    {
        return false;
    }
    virtual int ReadSettingInt(const std::string& /*section*/, const std::string& /*key*/, int def) const
    {
        return def;
    }
    virtual std::string ReadSettingString(const std::string& /*section*/, const std::string& /*key*/) const
    {
        return {};
    }
    virtual void WriteSettingBytes(const std::string& /*section*/, const std::string& /*key*/,
                                   const void* /*data*/, std::size_t /*size*/)
    {
    }
    virtual void WriteSettingInt(const std::string& /*section*/, const std::string& /*key*/, int /*value*/) {}
    virtual void WriteSettingString(const std::string& /*section*/, const std::string& /*key*/,
                                    const std::string& /*value*/)
    {
    }
};
