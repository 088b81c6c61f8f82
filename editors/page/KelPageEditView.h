#pragma once
// The common base of the views that show and edit the graphics events of a page: the page at the
// current time (main window, pane (0,0)) and the page of one block (block edit frame). It keeps the
// editing state, converts between event, page and window coordinates, lays the page out at its
// magnification, and handles the mouse (hover cursors, moving, resizing, dragging move steps, holding
// to split a text), the keys, the two timers and the commands. What is on the page, how it is drawn and
// how hints are answered is the subclass's, through the virtual operations below.
//
// Drag outlines and move-step arrows are drawn over the blitted page from the drag state (the window
// cannot invert under GTK3); showing the buffer again erases them. Each press of an auto-repeated key
// comes with a repeat count of 1.

#include "app/controls/KelPlayKeyHandler.h"
#include "core/KelOwnerLink.h"
#include "editors/page/KelPageEditState.h"
#include "editors/page/KelPageView.h"
#include "editors/page/model/KelPageMapping.h"

#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <vector>

class KelAppSettings;
class KelDisplayRect;
class KelTrack;
class KelPageViewHost;

class KelPageEditView : public KelPageView, public KelPageEditState, public KelPlayKeyHandler {
public:
    static constexpr int kSplitTimerId = 100;
    static constexpr int kRepaintTimerId = 101;
    static constexpr int kSplitHoldMs = 1000;
    static constexpr int kRepaintDelayMs = 50;
    static constexpr int kTipLift = 22;
    // Key flags of PressKey and OnKey.
    static constexpr int kKeyShift = 1;
    static constexpr int kKeyControl = 2;
    static constexpr int kKeyAlt = 4;

    // Reads the magnification from "Page Edit" / "Magnification" of the host's settings (2 when it lies
    // outside 1 to 4); the destructor writes it back.
    KelPageEditView(wxWindow* parent, wxWindowID id, KelPageViewHost* host);
    ~KelPageEditView() override;

    // The host goes before the view: it forgets it first (null: a host that answers quietly).
    void SetHost(KelPageViewHost* host);
    KelPageViewHost& GetHost() const;
    const KelOwnerLink* GetOwnerLinkObject() const { return &m_ownerLink; }
    // The document the view shows; null shows nothing.
    virtual void SetDataRoot(KelDataRoot* root);

    // The page view's initial update, then SetZoom with the magnification.
    void OnInitialUpdate() override;
    // Stores the magnification, fits the frame to the display at it and repaints; the old one.
    int SetZoom(int zoom) override;

    bool SetDrawRsGuideline(bool on);
    bool SetDrawOdGuideline(bool on);
    bool GetDrawRsGuideline() const { return m_drawRsGuideline; }
    bool GetDrawOdGuideline() const { return m_drawOdGuideline; }
    // Whether the view is the active view of its frame (selection marks, the graphics track selected).
    bool IsActiveView() const { return m_active; }

    // ---- the virtual operations, in their order ----
    // Between an event's coordinates in a coordinate code and page coordinates, against the drawing
    // area's size and a reference rectangle whose size is the event's.
    virtual KelPoint EventToPage(const KelEvent& event, std::uint32_t code, int x, int y, int areaWidth,
                                 int areaHeight, const KelRect& reference) const;
    virtual KelPoint PageToEvent(const KelEvent& event, std::uint32_t code, int x, int y, int areaWidth,
                                 int areaHeight, const KelRect& reference) const;
    virtual KelPoint GetPageOrigin() const;
    virtual int PickCurrentFromSelection();
    virtual void SetTargetBlock(KelBlock* block);
    virtual KelRect GetPageRect() const;
    virtual bool CopySelection();
    virtual void PasteEvents();
    virtual void DeleteSelection();
    virtual void AlignCenter();
    virtual void AlignRight();
    virtual void AlignLeft();
    virtual void SelectAll();
    virtual void ScrollToSelection();
    virtual void NewEvent(std::uint32_t typeCode);
    virtual void Undo();
    virtual void Redo();
    virtual void DeselectAll();
    virtual void MergeText();
    virtual void JoinNextText(KelEvent* event);
    virtual void JoinPreviousText(KelEvent* event);
    // The page's own Refresh (what it shows is gathered again); the window's Refresh repaints.
    virtual void RefreshPage();
    virtual void DeselectOthers();
    virtual void PasteText();
    virtual void ImportEvtFile();
    virtual void AddMoveStep(KelEvent* event, int x, int y);
    virtual bool SetCurrentTime(std::int64_t ms);
    virtual bool IsAtCurrentTime(const KelEvent& event) const;
    virtual bool HasShownEvents() const;
    virtual bool HasSeveralSelected() const;
    virtual bool HasEditTarget() const;
    virtual bool HasSelectedOfKinds(std::uint32_t kindMask) const;
    virtual void OnButtonDown(int flags, int x, int y);
    virtual void EditEvent(KelEvent* event, int page);
    virtual void EditAttributes();
    virtual bool OnKey(int key, int repeat, int flags);
    virtual void ImportEventCsv();
    virtual void ImportEventCsvNewBlocks();
    virtual void SelectFirstOfBlock();
    // The drag tip's text for a request from `window`: filled (1) only for this view's own window while
    // there is a current event; otherwise the text is left as it is (0).
    virtual int GetCursorTip(const wxWindow* window, wxString& text) const;

    // ---- what the subclasses call ----
    void UpdateScrollSizes();
    // The page rectangle grown to hold a window rectangle (an empty one counts one pixel each way).
    void ExtendScrollSizes(const KelRect& windowRect);
    // The event's display rectangle with a pixel at each move step, in page coordinates.
    KelRect EventPageRect(const KelEvent& event) const;
    KelRect EventClientRect(const KelEvent& event) const;
    void InvalidateEvent(const KelEvent& event);
    // A current event on a visible plane, and the view not busy.
    bool CanEditCurrent() const;
    KelTrack* GetGraphicsTrack() const;
    void StartRepaintTimer();
    bool IsRepaintPending() const { return m_repaintPending; }
    // The display geometry: display size, drawing area, RS tag size and origin designation.
    KelDisplayRect GetDisplayGeometry() const;
    KelSize GetAreaSize() const;
    // The view's page/window mapping now (magnification, drawing area origin, page origin, scroll).
    KelPageMapping Mapping() const;

    // ---- input, as the window's handlers pass it on (tests call these) ----
    void PressLeft(int flags, const wxPoint& point);
    void MoveMouse(const wxPoint& point);
    void ReleaseLeft(const wxPoint& point);
    void DoubleClick(const wxPoint& point);
    void PressRight(const wxPoint& point);
    // A right press during a drag, or the capture taken by another window: nothing of the event changes.
    void CancelDrag();
    // A key press; false when the key went nowhere (the window's default handling then runs).
    bool PressKey(int key, int repeat, int flags);
    void HoldTimerFired();
    void RepaintTimerFired();
    bool IsSplitTimerRunning() const { return m_splitTimer.IsRunning(); }
    // The outline a drag shows, on the window.
    const KelRect& GetDragRect() const { return m_dragRect; }
    bool IsRepaintTimerRunning() const { return m_repaintTimer.IsRunning(); }
    // The text the drag tip shows now (empty without a tip).
    wxString GetTipText() const;

    // ---- commands (ids as in the menus) ----
    void RunCommand(int commandId);
    // Whether the command is enabled now; `checked` gets its check mark for the commands that have one.
    bool IsCommandEnabled(int commandId, bool* checked = nullptr);
    // Every command id the view answers.
    static const std::vector<int>& CommandIds();

    // The Paste Special dialog: the offered string ids in, the chosen one out (-1 for Cancel). Tests
    // answer it; by default it is the dialog.
    using PasteFormChooser = std::function<int(wxWindow* parent, const std::vector<std::uint32_t>& forms)>;
    void SetPasteFormChooser(PasteFormChooser chooser) { m_chooseForm = std::move(chooser); }
    void PasteAttributesFromClipboard();
    // The clipboard's event data; 25028 when it cannot be read.
    bool ReadClipboardEvents(std::vector<std::uint8_t>& data) const;
    void PasteEventsWithObjects();
    // The context menu's model, for the window and for tests.
    wxMenu* BuildContextMenu() const;

protected:
    void DrawOverlay(wxDC& dc) override;
    void HandleLeftDown(wxMouseEvent& event) override;
    void HandleLeftUp(wxMouseEvent& event) override;
    void HandleMouseMove(wxMouseEvent& event) override;
    void HandleRightDown(wxMouseEvent& event) override;
    // Whether move steps are being dragged (the subclasses leave the marks of selected events then).
    bool IsDraggingSteps() const { return m_tracking && m_dragPart == kKelDragSteps; }
    // Sets up a drag of the current event at the window point for the part; the subclasses' OnButtonDown
    // calls it after choosing the event (the steps are copied for part 5).
    void BeginDrag(const KelPoint& client, int part, const KelPoint& grabbed);
    void OpenTip(const KelPoint& screen);
    void DestroyTip();
    // The window point as the scroll view's document point, and back.
    KelPoint Scrolled(const KelPoint& client) const;
    // While a paste runs its messages belong to this view.
    class MessageOwnerScope;

    KelOwnerLink m_ownerLink;
    KelDataRoot* m_dataRoot = nullptr;
    bool m_repaintPending = false;
    KelPoint m_pageOrigin;
    KelPoint m_stepPoint;
    bool m_drawRsGuideline = true;
    bool m_drawOdGuideline = true;
    bool m_active = false;

private:
    friend class KelPageEditState;

    void TrackMouse(const KelPoint& client);
    void TrackSteps(const KelPoint& client);
    void Drop(const KelPoint& client);
    void DropWhole(KelDisplayObject& object);
    void DropSteps(KelDisplayObject& object);
    void DropRectangle(KelEvent& event);
    void DropTextBlock(KelEvent& event);
    void SplitHeldText();
    // The path of the steps being dragged, in window pixels: the event's position first.
    std::vector<KelPoint> StepPath() const;
    void Hover(const KelPoint& client);
    // Shows the page again (from the buffer) under a window rectangle and what is drawn over it.
    void RefreshDragArea(const KelRect& rect);
    void ResetDrag();
    void AfterEdit();

    void BindHandlers();
    void BindCommands();
    void OnKeyDown(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    // Rules and work of the command tables.
    bool CurrentShown() const;
    bool IsTimeLimitMet() const;
    bool IsScoreClipboard() const;
    bool CanPaste();
    bool CanPasteSpecial();
    bool PasteAttributeTest(std::uint32_t kind) const;
    bool HasMoveKind() const;
    KelBlock* NeighbourBlock(bool next) const;
    void SplitText();
    void PasteSpecial();
    void TogglePlane(std::uint32_t bit);
    void ShowNeighbourBlock(bool next);
    void CloseAllBlockWindows();
    void AddStepAtPoint();
    void MirrorMenuItem(int commandId, bool enabled) const;

    KelPageViewHost* m_host = nullptr;
    wxTimer m_splitTimer;
    wxTimer m_repaintTimer;
    PasteFormChooser m_chooseForm;
};
