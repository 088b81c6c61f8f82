#pragma once
// The page at the current time, the main window's upper-left pane: every graphics event of every block
// of the graphics tracks whose lifetime covers the current time, drawn over the backdrop colour in force
// then, and edited in place. The graphics track view's time cursor moves it (SetCurrentTime); the
// document's hints keep it up to date (HandleHint); what it changes itself it shows at once.

#include "core/KelColor.h"
#include "editors/page/KelPageEditView.h"

class KelViewHint;

// The two display planes that are drawn, back to front.
constexpr std::uint32_t kKelPlaneBack = 16;
constexpr std::uint32_t kKelPlaneFront = 32;

class KelPageEditViewAtTime : public KelPageEditView {
public:
    KelPageEditViewAtTime(wxWindow* parent, wxWindowID id, KelPageViewHost* host);
    ~KelPageEditViewAtTime() override;

    void SetDataRoot(KelDataRoot* root) override;
    // The document's hint, as the framework's view update hands it on (null: a plain refresh).
    void HandleHint(const KelViewHint* hint);
    KelColor GetBackdropColor() const { return m_backdrop; }
    std::int64_t GetCurrentTime() const { return m_currentTime; }
    const KelShownEventList& GetShownEvents() const { return m_shownEvents; }
    KelEvent* GetCurrentEvent() const { return m_currentEvent; }
    KelBlock* GetTargetBlock() const;

    // Returns the old magnification; the main window's splitter follows the page's size at the new one.
    int SetZoom(int zoom) override;
    KelPoint EventToPage(const KelEvent& event, std::uint32_t code, int x, int y, int areaWidth,
                         int areaHeight, const KelRect& reference) const override;
    KelPoint PageToEvent(const KelEvent& event, std::uint32_t code, int x, int y, int areaWidth,
                         int areaHeight, const KelRect& reference) const override;
    void SetTargetBlock(KelBlock* block) override;
    KelRect GetPageRect() const override;
    bool CopySelection() override;
    void PasteEvents() override;
    void DeleteSelection() override;
    void AlignCenter() override;
    void AlignRight() override;
    void AlignLeft() override;
    void SelectAll() override;
    void ScrollToSelection() override;
    void NewEvent(std::uint32_t typeCode) override;
    void Undo() override;
    void Redo() override;
    void DeselectAll() override;
    void MergeText() override;
    void JoinNextText(KelEvent* event) override;
    void JoinPreviousText(KelEvent* event) override;
    void RefreshPage() override;
    void DeselectOthers() override;
    void PasteText() override;
    void ImportEvtFile() override;
    void AddMoveStep(KelEvent* event, int x, int y) override;
    bool SetCurrentTime(std::int64_t ms) override;
    bool IsAtCurrentTime(const KelEvent& event) const override;
    bool HasShownEvents() const override;
    bool HasSeveralSelected() const override;
    bool HasEditTarget() const override;
    bool HasSelectedOfKinds(std::uint32_t kindMask) const override;
    void OnButtonDown(int flags, int x, int y) override;
    void EditEvent(KelEvent* event, int page) override;
    void EditAttributes() override;
    bool OnKey(int key, int repeat, int flags) override;
    void ImportEventCsv() override;
    void ImportEventCsvNewBlocks() override;

protected:
    void DrawBuffer(wxDC& dc, const wxRect& clip) override;

private:
    // Undo or Redo of the data root, under the page's link and the context of its kind.
    void StepHistory(bool undo);
    // Every graphics block and every event of them but `keep` deselected.
    void DeselectBlocksAndEvents(const KelEvent* keep);
    // One event, or the events of every block, selected or not, repainting what changed.
    void SelectEvent(KelEvent& event, bool selected);
    void SelectBlock(KelBlock& block, bool selected);
    bool IsInDocument(const KelEvent* event) const;
    void Align(int mode);
    void MoveByKeys(int dx, int dy);
    void SelectNextEvent();
    void Join(KelEvent* event, bool next);
    // The document's view of the page changed: shown events, scroll sizes, a repaint.
    void RefreshAll();
    std::vector<KelEvent*> SelectedShownEvents(bool skipBusy) const;

    KelColor m_backdrop;
};
