#pragma once
// The editing state the two page edit views share: the edit operations bound to the edited block, the
// events shown, the current event, and everything a drag of an event, a corner or the move steps keeps
// between the press and the release. Its operations reach the view through the back pointer.

#include "editors/page/model/KelShownEvents.h"
#include "graphics/KelEffectRecords.h"
#include "graphics/KelGraphicsEventEditor.h"

#include <cstdint>
#include <memory>
#include <vector>

class KelBlock;
class KelDataRoot;
class KelDisplayObject;
class KelEvent;
class KelPageEditView;
class KelTrackingToolTip;
class wxWindow;

// What is dragged: the whole event, a corner of a resizable one (1 to 4), or the move steps.
constexpr int kKelDragNone = 0;
constexpr int kKelDragWhole = -1;
constexpr int kKelDragSteps = 5;

class KelPageEditState {
public:
    explicit KelPageEditState(KelPageEditView& view);
    virtual ~KelPageEditState();
    KelPageEditState(const KelPageEditState&) = delete;
    KelPageEditState& operator=(const KelPageEditState&) = delete;

    wxWindow* GetParentFrame() const;
    void StopBlockFrameTimer();
    void RestartBlockFrameTimer();
    void UpdateFrameTitle(bool flag);
    void ShowBlock(KelBlock& block, bool activate);
    // The parent frame fitted to the client size, its tool bar updated.
    void ResizeFrame(int width, int height);
    KelDataRoot* GetDataRoot() const;
    void RefreshMainBars();
    void SetCurrentEvent(KelEvent* event);
    // The view activated, or deactivated for `other` (the window that takes over, null when unknown).
    void OnActivate(bool activate, wxWindow* other);
    // The clipboard's events into the edited block; false when its data cannot be read (25028).
    bool PasteFromClipboard();
    // Page coordinates (terminal pixels from the drawing area's corner) and window pixels.
    KelPoint PageToClient(int x, int y) const;
    KelRect PageRectToClient(const KelRect& rect) const;
    KelPoint ClientToPage(int x, int y) const;
    KelRect ClientRectToPage(const KelRect& rect) const;
    // Column 0 and row 0 of the main window's splitter.
    void SetSplitterColumn(int width, int height);
    void ShowContextMenu(const KelPoint& point);
    KelPoint ComputePageOrigin(const KelRect& pageRect) const;
    // True while an open sheet or editor holds the edited block (one block) or a shown event or its
    // block (the page at the current time).
    bool IsBusy() const;
    // False, with the current event dropped, when it is no longer among the events offered.
    bool ValidateCurrentEvent();
    // The current event as a display object; null when there is none or it is not one.
    KelDisplayObject* CurrentObject() const;

    // The fields, in the order the views read them.
    KelGraphicsEventEditor m_editor;
    KelPageEditView* m_view;
    bool m_singleBlock = true;
    std::int64_t m_currentTime = 0;
    KelShownEventList m_shownEvents;
    KelEvent* m_currentEvent = nullptr;
    KelPoint m_grabOffset;
    int m_cursorX = 0;
    int m_cursorY = 0;
    KelRect m_dragRect; // window pixels
    bool m_moved = false;
    bool m_tracking = false;
    KelPoint m_pressPoint;
    int m_dragPart = kKelDragNone;
    KelTrackingToolTip* m_tipWindow = nullptr;
    int m_tipWidth = 0;
    int m_tipHeight = 0;
    int m_tipLineSpace = 0;
    KelMoveEntry* m_currentStep = nullptr;
    std::vector<std::unique_ptr<KelMoveEntry>> m_stepDrag;
};
