#pragma once
// The base of the sound tracks that the track chart shows as rows (score, master, audio, AAC): the
// operations the chart, its information pane and the piano roll call on a track's rows without knowing
// the track's kind.
//
// KelLaneTrack gives them the behaviour every such track shares over an owned list of chart lanes; the
// tracks that differ (the score track's view mode) replace what differs.

#include "core/KelPtrList.h"
#include "core/KelUnknownTrack.h"
#include "sound/KelChartDrawing.h"
#include "sound/KelTrackChartLane.h"

#include <string>

// Where the rows of the lane tracks start their time axis: 25 pixels in, behind the time ruler's margin.
inline constexpr int kKelLaneRowOriginX = 25;

class KelChartTrack : public KelUnknownTrack {
public:
    using KelUnknownTrack::KelUnknownTrack;

    virtual void ClearRowSelection() = 0;
    // Selects each row with top <= y <= top + height, deselects the others.
    virtual void SelectRowsAt(int y) = 0;
    // Each row keeps its left and gets as top the heights of the rows before it.
    virtual void StackRows() = 0;
    virtual void SetViewMode(int chartMode, int timeMode) = 0;
    virtual KelTrackChartLane* GetRowAt(int y) const = 0;
    virtual KelTrackChartLane* GetRowByIndex(int index) const = 0;
    virtual KelTrackChartLane* GetSelectedRow() const = 0;
    virtual void MoveRowBefore(KelTrackChartLane* row, KelTrackChartLane* target) = 0;
    virtual void MoveRowAfter(KelTrackChartLane* row, KelTrackChartLane* target) = 0;
    virtual void SetRowsLeft(int x) = 0;
    // Left and top of the n-th row; (0, 0) when there is none.
    virtual KelChartPoint GetRowPosition(int index) const = 0;
};

class KelLaneList : public KelTypedPtrList<KelTrackChartLane> {};

class KelLaneTrack : public KelChartTrack {
public:
    using KelChartTrack::KelChartTrack;
    // The track part only: a copy has no rows.
    KelLaneTrack(const KelLaneTrack& other) : KelChartTrack(other) {}
    ~KelLaneTrack() override;

    void DrawRows(KelChartDc& dc, const KelChartViewport* view, int unused, int yOffset) override;
    int GetRowsHeight() const override;
    void SetRowsTimeMode(int mode) override;

    void ClearRowSelection() override;
    void SelectRowsAt(int y) override;
    void StackRows() override;
    // The chart mode is for the score track; these tracks take only the time mode.
    void SetViewMode(int chartMode, int timeMode) override;
    KelTrackChartLane* GetRowAt(int y) const override;
    KelTrackChartLane* GetRowByIndex(int index) const override;
    KelTrackChartLane* GetSelectedRow() const override;
    void MoveRowBefore(KelTrackChartLane* row, KelTrackChartLane* target) override;
    void MoveRowAfter(KelTrackChartLane* row, KelTrackChartLane* target) override;
    void SetRowsLeft(int x) override;
    KelChartPoint GetRowPosition(int index) const override;

    // One header cell per row in the information pane, with the track's label; a selected track gets
    // two black frames around its whole header area.
    void DrawChannelHeader(KelChartDc& dc, KelChartInfoPane& pane, const KelChartViewport& view,
                           int yOffset) const;

    int GetRowCount() const { return m_rows.GetCount(); }
    const KelLaneList& GetRows() const { return m_rows; }

protected:
    // Takes the row.
    void AppendRow(KelTrackChartLane* row);
    // Takes the row, gives it the channel, the document's tempo map, the top and the drawing origin every
    // chart row has, builds its items (unless the caller builds every row's in one go) and appends it;
    // answers the top of the next row.
    int AppendRowAt(KelTrackChartLane* row, int channel, int top, bool buildItems = true);
    void DeleteRows();
    // The header label of a row ("%2d" of its channel inside).
    virtual std::string GetHeaderLabel(const KelTrackChartLane& row) const = 0;

private:
    void MoveRow(KelTrackChartLane* row, KelTrackChartLane* target, bool after);

    KelLaneList m_rows;
};
