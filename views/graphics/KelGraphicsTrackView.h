#pragma once
// The graphics track on the time line, in the main window's upper right pane: the time ruler as the
// fixed 27-pixel header band, below it the track pane with backdrop bands, grid, a framed row per block
// and a bar per event. It paints from the scroll view's off-screen buffer, routes the mouse to the pane
// under the pointer, keeps the time cursor, and follows the document through its hints.

#include "app/commands/KelViewCommandTarget.h"
#include "app/controls/KelPlayKeyHandler.h"
#include "app/views/KelMeterView.h"
#include "views/graphics/pane/KelGraphicsCommandRules.h"
#include "views/graphics/pane/KelGraphicsPaneBase.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"
#include "views/graphics/pane/KelGraphicsTrackPane.h"
#include "views/graphics/pane/KelTimeRulerPane.h"

#include <wx/cursor.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/timer.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KelDataRoot;
class KelGraphicsBlock;
class KelViewHint;

// What the view reaches of the main window: the other panes, the time displays, the status panes and
// the player. The frame's slot answers for them; a view on its own (tests) reaches nothing.
class KelGraphicsViewNeighbours {
public:
    virtual ~KelGraphicsViewNeighbours() = default;
    virtual void SetTime(std::int64_t /*ms*/) {}       // the frame's time display and pane (0,0)
    virtual void SetEditTarget(KelBlock* /*block*/) {} // pane (0,0)
    // Pane (1,1): the play cursor's time, moved there with a repaint or only stored.
    virtual void SetPlayCursorTime(std::int64_t /*ms*/, bool /*repaint*/) {}
    virtual void SetRowsOriginX(int /*x*/) {}
    virtual void SetHorizontalRange(std::int64_t /*max*/, std::int64_t /*position*/) {}
    virtual void InvalidateTrackChart() {}
    virtual void SelectTrack(void* /*track*/) {}      // pane (1,0); null clears the sound tracks' selection
    virtual void ShowPlayTime(std::int64_t /*ms*/) {} // the play bar's time display
    virtual void ShowEventStatus(KelEvent* /*event*/) {}
    virtual void ShowItemStatus(KelBlock* /*block*/) {}
    virtual void ShowContentsStatus() {}
    virtual void RefreshFileInfoDlg() {}
    virtual void RefreshAllBars() {}
    // The next play builds the content anew.
    virtual void InvalidatePlayerContent() {}
    // The document's contents go: the player stops and lets go of what it built from them.
    virtual void ResetPlayer() {}
    virtual int GetPlayState() const { return 0; }
    virtual std::int64_t GetPlayPosition() const { return 0; }
    // The player takes the document and moves to the time.
    virtual void SeekPlayer(std::int64_t /*ms*/) {}
    // The main window's "Synchronize With Drag" flag; the setter stores it in the settings.
    virtual bool GetDragModeMoveInfo() const { return false; }
    virtual void SetDragModeMoveInfo(bool /*on*/) {}
    // The program's settings file.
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

// The faces of the pane's two fonts: by edition, the Western face in the system's character set or the
// Japanese face, each resolved to a desktop face that shows the edition's text.
struct KelPaneFontFace {
    std::string faceName; // as the program asks for it
    int charSet = 0;
    std::string family; // the desktop family that stands in for it
};
KelPaneFontFace KelPaneFontFaceFor(std::int32_t editionCode);

// Measures with the pane's two fonts on a memory device context.
class KelWxPaneTextMeasure : public KelPaneTextMeasure {
public:
    explicit KelWxPaneTextMeasure(std::int32_t editionCode);
    KelTextExtent Measure(const std::string& text, int fontHeight) const override;
    const wxFont& GetFont(int fontHeight) const { return fontHeight <= kSmallFont ? m_small : m_large; }

private:
    wxFont m_small;
    wxFont m_large;
    mutable wxMemoryDC m_dc;
};

class KelGraphicsTrackView : public KelMeterView,
                             public KelGraphicsPaneHost,
                             public KelPlayKeyHandler,
                             public KelViewCommandTarget {
public:
    static constexpr int kOriginX = 25;
    static constexpr int kRefreshTimerId = 1003;
    static constexpr std::int64_t kMaxRightTime = 2147383647;
    static constexpr std::int64_t kMaxScrollPos = 0x7FFFFFFE;
    static constexpr int kAutoScrollX = 20;
    static constexpr int kAutoScrollY = 10;

    KelGraphicsTrackView(wxWindow* parent, wxWindowID id);
    ~KelGraphicsTrackView() override;

    // Builds both panes for the document's data root (null: nothing shown).
    void InitialUpdate(KelDataRoot* root);
    void HandleHint(const KelViewHint* hint);
    void UpdateLayout();
    void StartRefreshTimer();
    void ClearPaneItems();
    bool IsRefreshPending() const { return m_refreshPending; }
    int GetRebuildCount() const { return m_rebuilds; }

    void SetCurrentTime(std::int64_t time);
    void SetCursorTime(std::int64_t time);
    void SetCursorAtPixel(int paneX) override;
    std::int64_t GetCurrentTime() const override { return m_currentTime; }
    void ShowPlayTime(std::int64_t time) override;
    // The play position of the main frame's updates: the ruler's play marker moves there and the view
    // scrolls to keep it in sight; true when it scrolled.
    bool SetPlayMarker(std::int64_t time);
    void InvalidateTimeMark(std::int64_t time);
    // Where a file dropped at a client point lands: the time under it (-1 outside the client area)
    // and the block whose row lies under it (null when none does).
    std::int64_t GetDropTime(const wxPoint& client) const;
    KelGraphicsBlock* GetDropBlock(const wxPoint& client) const;
    void SetNeighbours(KelGraphicsViewNeighbours* n) { m_neighbours = n ? n : &m_quiet; }
    // Whether this view is the active view of the active frame (0x20004 from another view is then
    // its own doing).
    void SetActiveView(bool active) { m_active = active; }

    int SetZoom(int zoom) override;
    void SetTimeMode(int mode) override;
    int SetSnap(int value) override;
    int SetGridStep(int step) override;

    bool OnScrollBy(const wxSize& amount, bool doScroll = true) override;
    void DrawBuffer(wxDC& dc, const wxRect& clip) override;
    KelGraphicsTrackPane* GetTrackPane() const { return m_pane.get(); }
    KelTimeRulerPane* GetRulerPane() const { return m_ruler.get(); }
    std::int64_t GetHorizontalExtent() const { return m_extent; }
    int GetPointerTarget() const { return m_pointerTarget; }

    // Keys as the window gets them: the ruler first, then Enter and A (attributes), C, L and R
    // (alignment), then the pane's arrows and Delete, then the play keys. True when used.
    bool HandleKeyDown(const wxKeyEvent& event);
    void HandleKeyUp();
    // A right click in the ruler at a client point: moves the time cursor there.
    void RightClickRuler(const wxPoint& client);
    wxMenu* CreateContextMenu() const;

    // The New Event Select dialog for a time mark; the track is busy while it runs. Answers the type
    // code asked of the pane, 0 on Cancel or without a graphics track.
    std::uint32_t NewEventAtMark(std::int64_t time);
    // Tests answer the dialog: parent and mode in, the choice 0..7 or -1 out.
    void SetNewEventChooser(std::function<int(wxWindow*, int)> chooser) { m_chooseKind = std::move(chooser); }

    // The view's commands (KelViewCommandTarget): the rules over a snapshot taken once per pass of the
    // update handlers, the handlers testing their rule again on a fresh one.
    bool IsViewCommandEnabled(int commandId) const override;
    bool IsViewCommandChecked(int commandId) const override;
    void RunViewCommand(int commandId) override;
    const KelGraphicsCommandState& GetCommandState() const;
    KelGraphicsCommandState GatherCommandState() const;
    // The clipboard changed: its facts are read again at the next pass.
    void ClipboardChanged() { ++m_clipboardChanges; }
    // Where the context menu's commands and the keys go.
    void OnEditUndo() { UndoOrRedo(true); }
    void OnEditRedo() { UndoOrRedo(false); }
    void OnEditPaste();
    void OnPasteSpecial();
    void OnDeleteGraphicsTrack();
    void OnCreateBlock();
    void OnBackdropColorAdd();
    void OnBackdropColorModify();
    void OnBackdropColorDelete();
    void OnCsvFileEventSelect();
    void OnGraphicsTrackInformation();

    // KelGraphicsPaneHost
    void ShowEventStatus(KelEvent* event) override { m_neighbours->ShowEventStatus(event); }
    void ShowBlockStatus(KelBlock* block) override { m_neighbours->ShowItemStatus(block); }
    void SetEditTarget(KelBlock* block) override { m_neighbours->SetEditTarget(block); }
    void InvalidatePaneRect(int left, int top, int right, int bottom, bool now) override;
    void ReleasePress() override;
    KelRowRect GetVisiblePaneRect() const override;
    void ScrollToRect(const KelRowRect& rect) override;
    // Scrolls by the least amount that brings a pane rectangle in, or centres a larger one lying
    // wholly outside on its edge.
    void EnsureRectVisible(const KelRowRect& rect);
    void CenterOnPoint(int x, int y) override;
    void ScrollTowardsPoint(int x, int y) override;
    void RefreshLayout() override;
    void ShowContextMenu(int x, int y) override;
    void RefreshOverlayRect(const KelRowRect& rect) override;
    void* GetDialogParent() const override { return const_cast<KelGraphicsTrackView*>(this); }
    void SetMessageOwner(bool on) override;
    void RefreshRulerRect(const KelRowRect& rect) override;
    void ShowDragTip(int x, int y) override;
    void MoveDragTip(int x, int y) override;
    int GetPlayState() const override { return m_neighbours->GetPlayState(); }
    std::int64_t GetPlayPosition() const override { return m_neighbours->GetPlayPosition(); }
    void SeekPlayer(std::int64_t time) override { m_neighbours->SeekPlayer(time); }
    void RepaintNow() override;
    void RemoveTimeMark(std::uint32_t time) override;
    bool ReadSettingBytes(const std::string& section, const std::string& key, void* data,
                          std::size_t size) const override
    {
        return m_neighbours->ReadSettingBytes(section, key, data, size);
    }
    int ReadSettingInt(const std::string& section, const std::string& key, int def) const override
    {
        return m_neighbours->ReadSettingInt(section, key, def);
    }
    std::string ReadSettingString(const std::string& section, const std::string& key) const override
    {
        return m_neighbours->ReadSettingString(section, key);
    }
    void WriteSettingBytes(const std::string& section, const std::string& key, const void* data,
                           std::size_t size) override
    {
        m_neighbours->WriteSettingBytes(section, key, data, size);
    }
    void WriteSettingInt(const std::string& section, const std::string& key, int value) override
    {
        m_neighbours->WriteSettingInt(section, key, value);
    }
    void WriteSettingString(const std::string& section, const std::string& key,
                            const std::string& value) override
    {
        m_neighbours->WriteSettingString(section, key, value);
    }

    // Mouse, from the scroll view's handlers.
    void HandleLeftDown(wxMouseEvent& event) override;
    void HandleLeftUp(wxMouseEvent& event) override;
    void HandleMouseMove(wxMouseEvent& event) override;
    void HandleRightDown(wxMouseEvent& event) override;

    // The tooltip's text: the drag's status while the track pane holds a press, the ruler's while the
    // ruler does, else the fallback text.
    wxString GetTrackingTipText() const override;

protected:
    void DrawOverlay(wxDC& dc) override;
    bool DrawOverlayPixels(KelBufferPixels& pixels) override;

private:
    wxPoint ToPane(const wxPoint& client) const;
    int PaneToClientX(int paneX) const;
    wxRect PaneToClient(const KelRowRect& rect) const;
    void CopyScale(KelTrackChartRow& row) const;
    wxSize ScrollSizes() const;
    void SetScrollHeight();
    void SelectGraphicsTrack(bool select);
    bool InRuler(const wxPoint& client) const { return client.y < KelTimeRulerPane::kHeight; }
    void AutoScroll(const wxPoint& client);
    void EndPendingPress();
    void OnTimer(wxTimerEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnFocus(wxFocusEvent& event);
    void UndoOrRedo(bool undo);
    // The clipboard's facts, read again when it changed.
    struct ClipboardFacts {
        unsigned long changes = ~0ul;
        std::uint32_t formats = 0;
        std::vector<std::uint8_t> eventData;
        std::optional<std::array<std::uint32_t, 3>> eventHeader;
        std::optional<std::array<std::uint32_t, 3>> blockHeader;
        // Whether the event data pastes into a block, for the last block asked.
        const KelBlock* pasteTarget = nullptr;
        unsigned long pasteTargetChanges = ~0ul;
        bool pastesHere = false;
    };
    const ClipboardFacts& GetClipboardFacts() const;
    void SetPaneCursor(KelPaneCursorKind kind);

    KelWxPaneTextMeasure m_measure;
    std::unique_ptr<KelTimeRulerPane> m_ruler;
    std::unique_ptr<KelGraphicsTrackPane> m_pane;
    KelDataRoot* m_root = nullptr;
    KelGraphicsViewNeighbours* m_neighbours = nullptr;
    KelGraphicsViewNeighbours m_quiet;
    std::function<int(wxWindow*, int)> m_chooseKind;
    mutable std::string m_dragTip; // mode 9 keeps the text it had
    int m_pointerTarget = 0;
    std::int64_t m_currentTime = 0;
    std::int64_t m_extent = kOriginX + 30001;
    wxTimer m_refreshTimer;
    bool m_refreshPending = false;
    // The pane's cursors, made once each (KelPaneCursorKind).
    std::array<wxCursor, 7> m_paneCursors;
    // The outlines in sight of the last paint that wrote them into the buffer.
    std::vector<wxRect> m_inSight;
    bool m_markerInBuffer = false;
    bool m_active = false;
    int m_rebuilds = 0;
    mutable ClipboardFacts m_clipboard;
    unsigned long m_clipboardChanges = 0;
    unsigned long m_documentChanges = 0; // every hint counts: a paste check depends on the document
    mutable std::optional<KelGraphicsCommandState> m_commandState;
};
