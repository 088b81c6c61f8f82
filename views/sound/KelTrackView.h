#pragma once
// The base of the views that show the sound tracks on the time line (the track chart and the piano
// roll): the play cursor, drawn over the blit; the position marker, kept but never drawn; the
// horizontal origin handed to the tracks' rows; the time mode reaching every sound track; keeping a time
// in view; and the Emulator menu's list of terminal windows.

#include "app/views/KelChartView.h"
#include "views/sound/KelSoundViewFrame.h"

#include <cstdint>

class KelDataRoot;
class wxMenuBar;

class KelTrackView : public KelChartView {
public:
    KelTrackView() = default;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0) override;

    void SetFrame(KelSoundViewFrame* frame) { m_frame = frame != nullptr ? frame : &KelQuietSoundViewFrame(); }
    KelSoundViewFrame& GetFrame() const { return *m_frame; }
    void SetDataRoot(KelDataRoot* root) { m_root = root; }
    KelDataRoot* GetDataRoot() const { return m_root; }
    // 1 the track chart, 2 the piano roll.
    virtual int GetDisplayKind() const { return 0; }

    // Repaints the old and the new place of the cursor at once.
    void MovePlayCursor(std::int64_t time);
    // Stores the time without repainting; answers it.
    std::int64_t SetPlayCursorTime(std::int64_t time);
    std::int64_t GetPlayCursorTime() const { return m_playCursor; }
    void MoveMarker(const wxPoint& point);
    void ResetMarker();
    virtual void ClearMarker() { m_marker = 0; }
    std::int64_t GetMarkerTime() const { return m_marker; }
    // A time left of the view becomes its right edge, one right of it its left edge.
    void EnsureTimeVisible(std::int64_t time);
    // -1 outside the client area.
    std::int64_t TimeFromPoint(int x, int y) const;
    virtual void ResetScroll();
    virtual void SetOriginX(int x);
    int GetOriginX() const { return m_originX; }
    virtual int ChannelAtPoint(int /*x*/, int /*y*/) const { return -1; }
    void SetTimeMode(int mode) override;

    void BuildWindowsMenu(wxMenuBar* bar);
    void UpdateWindowsMenu();
    void OnTerminalInformation();

    wxPoint GetStoredScrollPosition() const { return m_stored; }

protected:
    // The client x of a time's cursor strip.
    int PlayCursorClientX(std::int64_t time) const;
    void DrawPlayCursor(wxDC& dc);
    virtual void HandleSize();
    void StorePosition() { m_stored = GetScrollPosition(); }

    wxPoint m_stored;

private:
    KelSoundViewFrame* m_frame = &KelQuietSoundViewFrame();
    KelDataRoot* m_root = nullptr;
    std::int64_t m_playCursor = 0;
    std::int64_t m_marker = 0;
    int m_originX = 0;
};
