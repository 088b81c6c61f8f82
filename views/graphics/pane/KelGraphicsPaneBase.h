#pragma once
// The graphics track as the pane shows it: a row per block stacked by start time, a bar per event, a
// marker per backdrop-colour entry, on the pane's time scale. It owns the items and the state of a press
// or drag; the selection stays in the objects' own flags. A window draws it (views/graphics); the lists,
// layout, lookups and queries here need no display.

#include "core/KelOwnerLink.h"
#include "core/timescale/KelTrackChartRow.h"
#include "views/graphics/pane/KelGraphicsPaneItems.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KelBlock;
class KelDataRoot;
class KelEvent;
class KelGraphicsPaneHost;
class KelTrack;
struct KelGraphicsCommandState;

// One outline of a drag: where the thing is now and where it started.
struct KelDragOutline {
    KelRowRect current;
    KelRowRect start;
};

// One selected event's new time (or row) of an arrow-key move.
struct KelEventMove {
    KelEventItem* item;
    std::int64_t value;
};

// A drag in progress. Everything here points into the current items and is cleared with them.
struct KelPaneDragState {
    KelBlockRow* draggedRow = nullptr;
    KelBlockRow* targetRow = nullptr;
    KelEventItem* draggedItem = nullptr;
    KelBackdropItem* draggedBackdrop = nullptr;
    int draggedWipeEntry = -1;
    int mode = 0; // 0 none, 1 colour time, 2 gate, 3 move events, 4 move block, 5/9 scale, 6 backdrop, 7, 8
    std::int32_t statusTime = 0;
    int dragX = 0;
    int dragY = 0;
    int gripX = 0;
    int gripY = 0;
    std::int32_t snapOffset = 0;
    int pressX = 0;
    int pressY = 0;
    bool nearPressX = false;
    bool nearPressY = false;
};

class KelGraphicsPaneBase : public KelTrackChartRow, public KelOwnerLink {
public:
    static constexpr int kMaxKeyRepeat = 100;

    KelGraphicsPaneBase(KelDataRoot* root, KelGraphicsPaneHost* view, const KelPaneTextMeasure& measure);
    ~KelGraphicsPaneBase() override;
    KelGraphicsPaneBase(const KelGraphicsPaneBase&) = delete;
    KelGraphicsPaneBase& operator=(const KelGraphicsPaneBase&) = delete;

    void ClearOutlines() { m_outlines.clear(); }
    // Also ends a press or drag: no drag state may point at the items it frees.
    void ClearItems();
    void BuildBlockRows();
    void BuildBackdropItems();
    void Rebuild();
    KelRowRect LayoutRows();

    KelTrack* GetGraphicsTrack() const;
    KelDataRoot* GetDataRoot() const { return m_root; }
    KelGraphicsPaneHost* GetHost() const { return m_view; }
    // The block whose span holds the time, else a new block made there (null when that failed).
    KelBlock* FindOrCreateBlockAt(std::uint32_t time);
    bool WasBlockCreated() const { return m_blockCreated; }
    int GetNudgeStep() const;

    // Key repeat: the same key again raises the count (to 100), any other key or a release resets it.
    void CountKeyDown(int key);
    void ResetKeyRepeat() { m_keyRepeat = 1; }
    int GetKeyRepeat() const { return m_keyRepeat; }

    const KelBlockRowList& GetBlockRows() const { return m_rows; }
    const KelEventItemList& GetEventItems() const { return m_items; }
    const KelBackdropItemList& GetBackdropItems() const { return m_backdrops; }
    int GetBlockRowCount() const { return m_rows.GetCount(); }
    int GetEventItemCount() const;

    KelBlockRow* GetFirstSelectedBlockRow() const;
    KelEventItem* GetFirstSelectedEventItem(std::uint32_t kindMask) const;
    KelEventItem* FindEventItem(const KelEvent* event) const;
    KelBlockRow* FindBlockRow(const KelBlock* block) const;
    KelBlockRow* GetBlockRowAt(int x, int y) const;
    KelBlock* GetBlockAt(int x, int y) const;
    KelEventItem* GetEventItemAt(int x, int y) const;
    bool HasEventItemAt(int x, int y) const { return GetEventItemAt(x, y) != nullptr; }
    KelEventItem* GetEventItemAtColorMark(int x, int y) const;
    KelEventItem* GetEventItemAtWipeEntry(int x, int y) const;
    KelBackdropItem* GetBackdropItemAtX(int x) const;
    struct BackdropAt {
        KelBackdropItem* item = nullptr;
        std::int64_t nextTime = INT_MAX;
    };
    BackdropAt FindBackdropItemAt(std::int64_t time) const;
    KelColor GetBackdropColorAt(std::int64_t time) const;
    bool HasDefaultBackdrop() const;

    int HitTest(int x, int y) const;

    int GetSelectionMode() const;
    bool IsWholeBlockSelected() const;
    bool AreBlocksSelected() const;
    bool AreEventsSelected() const;
    bool HasSelection() const;
    bool IsSingleBlockTouched() const;
    bool IsEventKindSelected(std::uint32_t mask) const;
    bool SelectedBlocksHoldKind(std::uint32_t mask, std::uint32_t planeFlags) const;
    bool IsAnyObjectBusy() const;

    void UpdateEventStatus();
    void UpdateBlockStatus();
    void UpdateSelectionStatus();

    // Selection gestures. The flags stay in the objects; rows and items only reflect them.
    void ClearSelection();
    // True when something was hit (a header toggles its block, else the last shown bar its event).
    bool ClickSelect(int x, int y, bool clearFirst);
    // True when an event item was selected.
    bool RubberBandSelect(const KelRowRect& band);
    void SelectAll();
    bool SelectBlock(const KelBlock* block);
    // Rows holding a selected event become selected; none is unmarked.
    void RefreshSelectedRows();
    // Rows are selected exactly when they hold a selected event.
    void SyncRowSelection();

    // Repaints, through the host, widened by 4 pixels left and right.
    void InvalidateEventItem(const KelEventItem& item, bool now);
    void InvalidateBlockRow(const KelBlockRow& row, bool now);
    void InvalidateEvent(const KelEvent* event, bool now);
    void InvalidateBlock(const KelBlock* block);

    void ScrollEventItemIntoView(const KelEventItem& item);
    void ScrollBlockRowIntoView(const KelBlockRow& row);
    void ScrollSelectionIntoView();

    // Outlines are drawn over the blit; a change repaints where they were and where they go.
    void RefreshOutlines();
    void OffsetOutlines(int dx, int dy);
    void ScaleOutlines(int anchor, double ratio, bool fromLeft);

    // The drag tooltip's text for the drag in progress; none where the text stays as it was (mode 9,
    // no drag).
    bool FormatStatusText(std::string& text) const;

    // With plane 0 shown, or where no entry lies at the time, the colour sheet of the time's entry.
    void ModifyBackdropColorAt(int x);

    // Drags, nudges and the commands of the press machine and keys (KelGraphicsPaneDrag, ...Nudge,
    // ...CopyDrop, ...Edits and ...Commands hold them).
    virtual bool StartDrag(int flags, int x, int y);
    virtual bool TrackDrag(int x, int y);
    // `moved`: the pointer left the press area.
    virtual void EndDrag(bool moved);
    virtual void EndCopyDrag(bool moved);
    virtual void CancelDrag(int x, int y);

    // The commit of a move of events: within their blocks, or into the target row's block (the kinds a
    // block can hold as its own); false when nothing moved (rows would leave 16-bit coordinates).
    bool DropMovedEvents(const KelPaneDragState& drag);
    // The commit of a Ctrl-drag: copies of the dragged and selected events at the drop place, each in
    // its own block; the first copy, or null when nothing was copied.
    KelEvent* DropEventCopies(const KelPaneDragState& drag);
    void MoveEventToBlock(KelBlock& target, KelEvent& event, std::uint32_t time, std::int32_t row);
    bool ScaleBlockFromRight(const KelPaneDragState& drag, int unit, std::int64_t offset);
    bool ScaleBlockFromLeft(const KelPaneDragState& drag, int unit, std::int64_t offset);
    // The block's start moves to its earliest event and its length covers its events, 3000 ms at
    // least.
    void FitBlockToEvents(KelBlock& block);
    // Whether the rectangles, stacked by left with the 8-pixel gaps, stay within 16-bit coordinates.
    bool CanStackRects(const std::vector<KelRowRect>& rects) const;
    // Every row's rectangle, in list order, for a fit check.
    std::vector<KelRowRect> CollectRowRects() const;
    // Milliseconds of the graphics track's time unit, at least 1.
    int GetTimeUnit() const;
    // The time unit times the contents' offset word (0 without a contents chunk): how far the content
    // file places the graphics track later, which the time limit leaves room for.
    std::int64_t GetContentsOffset() const;
    // The time rounded down to whole units, held so that time + span + offset stays within the limit.
    static std::int64_t HoldInTimeLimit(std::int64_t time, std::int64_t span, int unit, std::int64_t offset);
    // Which cursor the drag in progress shows (a hit code of the same look), 0 without one.
    int GetDragCursorHit() const;
    virtual void NudgeLeft() { NudgeInTime(false); }
    virtual void NudgeRight() { NudgeInTime(true); }
    virtual void NudgeUp() { NudgeInRow(false); }
    virtual void NudgeDown() { NudgeInRow(true); }

    // ---- the view's commands ----
    // What the command rules read of the pane and the document at the view's current time; the
    // clipboard, frame and service facts are the view's to add.
    void GatherCommandState(KelGraphicsCommandState& s, std::int64_t currentTime) const;
    // The block of the first selected row, else of the row of the first selected event item.
    KelBlock* GetTargetBlock() const;
    // The graphics events of the selected items in item order; the blocks of the selected rows.
    std::vector<KelEvent*> GetSelectedEvents() const;
    std::vector<KelBlock*> GetSelectedBlocks() const;

    // Clipboard, files and layout. True when something went on the clipboard.
    bool CopySelection();
    // Blocks when the clipboard holds the block format, else events into the first selected block.
    bool Paste();
    bool PasteWithObjects();
    KelEvent* PasteEventsHere();
    KelBlock* PasteBlocksHere();
    void PasteText();
    void PasteAttributesToEvents();
    void PasteAttributesToBlocks();
    bool ExportEvtFile();
    bool ExportCsv();
    std::uint32_t GetCsvKindMask() const;
    void AutoLayout();
    bool EditBlock();
    void SplitBlock();
    void MergeBlocks();
    // The sheet of the selected shown events, opening at the page (-1: its first).
    virtual void EditAttributes(int page = -1);
    // Paste With Appointed Form: the choices (string ids) the clipboard's data allows, and the paste of
    // one of them.
    std::vector<std::uint32_t> GetPasteSpecialChoices() const;
    void PasteAsChosen(std::uint32_t choice);

    // Editing.
    void ChangeBlockName();
    virtual void DeleteSelection();
    void DeleteSelectedBlocks();
    // Deletes only what it copied; true when it copied.
    bool Cut();
    bool Copy() { return CopySelection(); }
    void PasteAttributesToSelection();
    void NewEvent(std::uint32_t type);
    // The type code of the event asked for, at an absolute time.
    virtual void NewEventAt(std::uint32_t type, std::uint32_t time);
    bool ImportEvtFile();
    bool ImportCsv();
    bool ImportCsvNewBlocks();
    // Every event of the kinds checked in the map (kind -> flag) into an event CSV file.
    bool ExportCsvOfKinds(const std::map<std::uint32_t, int>& kinds);
    void SplitText();
    void MergeText();
    // 0 centre, 1 left, 2 right.
    virtual void AlignSelection(int mode);
    virtual void EditEventAt(int x, int y);
    virtual void OpenBlockAt(int x, int y);

    std::int32_t LimitEventRowOffset(std::int32_t offset, const KelBlockRow* row) const;
    bool CanGrowBlockRow(const KelRowRect& rect, const KelBlockRow* row) const;

    int SetZoom(int zoom) override;
    void SetTimeMode(int mode) override;
    int SetSnap(int value) override;
    int SetGridStep(int step) override;

    KelPaneDragState& GetDrag() { return m_drag; }
    const KelPaneDragState& GetDrag() const { return m_drag; }
    std::vector<KelDragOutline>& GetOutlines() { return m_outlines; }
    const std::vector<KelDragOutline>& GetOutlines() const { return m_outlines; }
    // Hook for the window side: a press or drag must end (capture, outlines) before items go.
    virtual void EndPress() {}

protected:
    void CopyScaleTo(KelTrackChartRow& row, bool linkToView);
    void SortRows();
    void SortBackdrops();

private:
    void ResetDrag() { m_drag = KelPaneDragState{}; }
    // Ends the drag's outlines and target highlight and hands back its state.
    KelPaneDragState TakeDrag();
    // Fine steps move by pixels (milliseconds with a grid step below 2, ticks without snapping), else by
    // grid points.
    bool IsFineNudge() const;
    // The time one arrow step away; none when the step is given up.
    std::optional<std::int64_t> NudgedTime(std::int64_t time, bool later);
    void NudgeInTime(bool later);
    void NudgeInRow(bool down);
    void RecordSelectedBlocks();
    void CommitEventMoves(const std::vector<KelEventMove>& moves, bool rows);
    void FinishNudge();
    // The endings of the editing commands: the view laid out again, the rows' selection synced, the
    // page target, the status and the limits re-check.
    void FinishDeletion(KelBlock* pageTarget);
    void DeleteBlocksOfRows();
    void RefreshAndRepaint();
    // The rows built again after a block, its events or an event changed, the view repainted at once and
    // the block's row selected (none: the selection stays).
    void FinishBlockChange(KelBlock* block);
    void EditTextOfBlock(bool split);
    bool ExportSelectedEvents(bool csv);
    using KelBlockDialog = std::function<bool(void* parent, KelBlock& block, const KelOwnerLink* owner)>;
    void RunBlockDialog(const KelBlockDialog& dialog, bool guardTrack);
    void ShowBannerNotice(bool lifted);

    KelBlockRowList m_rows;
    KelEventItemList m_items;
    KelBackdropItemList m_backdrops;
    KelDataRoot* m_root;
    KelGraphicsPaneHost* m_view;
    const KelPaneTextMeasure& m_measure;
    KelPaneDragState m_drag;
    std::vector<KelDragOutline> m_outlines;
    bool m_blockCreated = false;
    int m_keyRepeat = 1;
};
