// The score track's chart rows: one per channel, built, ordered and laid out by the track, with the
// item selection, drags and channel header labels the track chart asks for.
#include "sound/score/KelScoreTrack.h"

#include "core/KelDataRoot.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelScoreChartRows.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelTempoMap.h"
#include "sound/KelXvEventTable.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {
// Keeps the track chart's rows in step with the score track and answers the chart's questions
// about selection, dragging and labels. SetChartMode is the centre: it notes the row order and
// selection, deletes the rows, parses the play data again, builds new rows and puts the selection
// back. Row pointers therefore do not outlive a mode change. Selection and item drags work through
// BarRows, which leaves out rows of kind 2. A row drag runs from BeginRowDrag through DragRowTo to
// EndRowDrag, sharing m_draggedRow and m_dragOffset.
constexpr int kControlKey = 8;
} // namespace

// The index runs up until GetRowByIndex gives null. The cast is unchecked and relies on the
// track's rows being the kinds BuildRows makes.
std::vector<KelScoreChartRow*> KelScoreTrack::ScoreRows() const
{
    std::vector<KelScoreChartRow*> rows;
    for (int i = 0; KelTrackChartLane* row = GetRowByIndex(i); ++i) {
        rows.push_back(static_cast<KelScoreChartRow*>(row));
    }
    return rows;
}

std::vector<KelScoreBarRow*> KelScoreTrack::BarRows() const
{
    std::vector<KelScoreBarRow*> rows;
    for (int i = 0; KelTrackChartLane* row = GetRowByIndex(i); ++i) {
        // The kind is tested first because the unchecked cast below would be wrong for a row of
        // kind 2.
        if (row->GetKind() != 2) {
            rows.push_back(static_cast<KelScoreBarRow*>(row));
        }
    }
    return rows;
}

// Takes y measured from the track's top, so callers subtract GetTrackTop first.
KelScoreBarRow* KelScoreTrack::BarRowAt(int y) const
{
    KelTrackChartLane* row = GetRowAt(y);
    return row != nullptr && row->GetKind() != 2 ? static_cast<KelScoreBarRow*>(row) : nullptr;
}

int KelScoreTrack::SetChartMode(int mode)
{
    return SetChartMode(mode, nullptr);
}

// Returns 0 when done, -1 for a format type outside 0-3, or the code of the parse or language read
// that failed. The old rows are already gone when the first two checks fail, so the track is then
// left without rows.
int KelScoreTrack::SetChartMode(int mode, bool* deferred)
{
    m_chartMode = mode;
    std::vector<int> channels;
    // The selected row and items live on in the new rows: a time-mode or zoom change keeps them.
    std::set<const KelScoreEvent*> selected;
    int selectedChannel = -1;
    for (const KelScoreChartRow* row : ScoreRows()) {
        channels.push_back(row->GetChannel());
        if (row->IsSelected()) {
            selectedChannel = row->GetChannel();
        }
    }
    for (const KelScoreBarRow* row : BarRows()) {
        for (const KelScoreChartItem* item : row->GetSelectedItems()) {
            // Events are remembered rather than items, because the items go with their rows while
            // the events are matched again below.
            selected.insert(item->GetEvent());
        }
    }
    const int count = RowCount(m_formatType);
    // The old channel order, including one made by dragging, is kept only while the row count
    // still fits. If 16 rows are there and 32 are needed, the order restarts as 0 to 31.
    if (static_cast<int>(channels.size()) != count) {
        channels.clear();
        for (int i = 0; i < count; ++i) {
            channels.push_back(i);
        }
    }
    // Cleared before the rows are deleted, or it would point at a row that no longer exists.
    m_draggedRow = nullptr;
    DeleteRows();
    if (m_formatType < 0 || m_formatType > 3) {
        return -1;
    }
    if (const int result = ParsePlayRanges(m_sequenceType); result != 0) {
        return result;
    }
    WorkOutPlayLength(deferred);
    BuildRows(channels);
    for (KelScoreChartRow* row : ScoreRows()) {
        // With no row selected before, selectedChannel is still -1 and matches no channel.
        row->SetSelected(row->GetChannel() == selectedChannel);
    }
    if (!selected.empty()) {
        for (KelScoreBarRow* row : BarRows()) {
            for (KelScoreChartItem& item : row->GetItems()) {
                item.SetSelected(item.GetEvent() != nullptr && selected.count(item.GetEvent()) != 0);
            }
        }
    }
    if (m_formatType == 0) {
        m_xvLanguages = 0;
        return 0;
    }
    return FindChunk("Mtxv") != nullptr ? ReadXvLanguages() : 0;
}

// Channels are stacked in the order given: each AppendRowAt call returns the top for the next row.
// The chart mode picks the row class, 2 for the piano roll and anything else for bars.
void KelScoreTrack::BuildRows(const std::vector<int>& channels)
{
    int top = 0;
    for (int channel : channels) {
        KelScoreChartRow* row = nullptr;
        if (m_chartMode == 2) {
            row = new KelScorePianoRollRow(*this, *this);
        } else {
            row = new KelScoreBarRow(*this, *this, m_chartMode == 1 ? 1 : 0);
        }
        top = AppendRowAt(row, channel, top, false);
    }
    // One walk of the events for every row, not one a row; while the track is read the events are not
    // there yet and the items are built once they are.
    if (!m_holdRowItems) {
        RefreshRowItems();
    }
}

void KelScoreTrack::SetViewMode(int chartMode, int timeMode)
{
    try {
        // The result code is dropped like the exceptions, so the time mode is applied even when no
        // rows could be built.
        SetChartMode(chartMode);
    } catch (...) {
        // The rows stay as they came out; the time mode still applies to them.
    }
    SetRowsTimeMode(timeMode);
}

void KelScoreTrack::SetRowsOption(int value)
{
    for (KelScoreChartRow* row : ScoreRows()) {
        row->SetOption(value);
    }
}

// A null row draws them all; otherwise just the one given.
void KelScoreTrack::DrawRowsOf(KelChartDc& dc, const KelChartViewport* view, KelTrackChartLane* row)
{
    const KelChartPoint origin = dc.GetViewportOrigin();
    for (KelScoreChartRow* each : ScoreRows()) {
        if (row != nullptr && each != row) {
            continue;
        }
        const KelRowPoint rowOrigin = each->GetOrigin();
        // Each origin is worked out from the saved one, so offsets do not pile up: with a saved y
        // of 100, rows at 0 and 40 draw at 100 and 140.
        dc.SetViewportOrigin({origin.x + rowOrigin.x, origin.y + rowOrigin.y});
        each->Draw(dc, view);
    }
    dc.SetViewportOrigin(origin);
}

KelScoreChartRow* KelScoreTrack::FindRowByChannel(int channel) const
{
    for (KelScoreChartRow* row : ScoreRows()) {
        if (row->GetChannel() == channel) {
            return row;
        }
    }
    return nullptr;
}

void KelScoreTrack::RefreshRowItems()
{
    KelScoreChartRow::RebuildItemsOf(*this, *this, ScoreRows());
}

void KelScoreTrack::RefreshAudioItems()
{
    for (KelScoreBarRow* row : BarRows()) {
        row->RefreshAudioItems();
    }
}

void KelScoreTrack::ClearItemSelection()
{
    for (KelScoreBarRow* row : BarRows()) {
        row->DeselectAll();
    }
}

bool KelScoreTrack::HasSelectedItems() const
{
    const auto rows = BarRows();
    return std::any_of(rows.begin(), rows.end(), [](const KelScoreBarRow* r) { return r->GetFirstSelectedItem() != nullptr; });
}

// The -1 start value also means that nothing is selected, which gives false. Channels 3, 3 and 5
// stop at the third item with false.
bool KelScoreTrack::IsSelectionOnOneChannel() const
{
    int channel = -1;
    for (const KelScoreBarRow* row : BarRows()) {
        for (const KelScoreChartItem* item : row->GetSelectedItems()) {
            const int c = item->GetThirdValue();
            if (channel != -1 && c != channel) {
                return false;
            }
            channel = c;
        }
    }
    return channel != -1;
}

KelScoreEvent* KelScoreTrack::FindFirstAudioEvent() const
{
    // The selected ones only: an unselected first item is no answer.
    for (const KelScoreBarRow* row : BarRows()) {
        for (const KelScoreChartItem* item : row->GetSelectedItems()) {
            if (item->IsAudioItem()) {
                return item->GetEvent();
            }
        }
    }
    return nullptr;
}

bool KelScoreTrack::DeleteSelectedEvents()
{
    bool any = false;
    for (KelScoreBarRow* row : BarRows()) {
        // The call stands left of the "or" so that every row deletes its items even after an
        // earlier one has answered true.
        any = row->DeleteSelectedAudioItems() || any;
    }
    return any;
}

// The test is on the track number, not the format type, and also needs sub-chunks and a busy count
// of 0.
bool KelScoreTrack::IsFormat5To7() const
{
    return !GetSubChunks().empty() && GetBusyCount() == 0 && IsTrackNumber5To7();
}

// An item must lie under the pointer on a row whose kind is not 1, otherwise the answer is null.
// That item competes with the selected ones on every bar row; on equal starts the one found first
// stays.
KelScoreChartItem* KelScoreTrack::GetEarliestSelectedItem(int /*flags*/, int x, int y,
                                                        const KelChartViewport& view) const
{
    const KelScoreBarRow* row = BarRowAt(y - view.GetTrackTop(*this));
    if (row == nullptr || row->GetKind() == 1) {
        return nullptr;
    }
    KelScoreChartItem* earliest = row->ItemAtTime(view.PixelToTime(x));
    if (earliest == nullptr) {
        return nullptr;
    }
    for (const KelScoreBarRow* other : BarRows()) {
        for (KelScoreChartItem* item : other->GetSelectedItems()) {
            if (item->GetStart() < earliest->GetStart()) {
                earliest = item;
            }
        }
    }
    return earliest;
}

KelScoreChartItem* KelScoreTrack::BeginItemDrag(int flags, int x, int y, const KelChartViewport& view,
                                              std::vector<KelChartRect>& rectangles)
{
    const int trackTop = view.GetTrackTop(*this);
    KelScoreBarRow* row = BarRowAt(y - trackTop);
    // Rows of kind 1 have no item drag, and neither has channel 9 while it is marked as a wave
    // channel.
    if (row == nullptr || row->GetKind() == 1 || (row->GetChannel() == 9 && IsMarkedWaveChannel(9))) {
        return nullptr;
    }
    KelScoreChartItem* item = row->ItemAtTime(view.PixelToTime(x));
    // Pressing a selected item leaves the selection alone so that the whole group can be dragged.
    // Without Ctrl, a press on an unselected item or on empty space clears it; with Ctrl it stays.
    // The pressed item is not selected here.
    if (item == nullptr || (!item->IsSelected() && (flags & kControlKey) == 0)) {
        if ((flags & kControlKey) == 0) {
            ClearItemSelection();
        }
        if (item == nullptr) {
            return nullptr;
        }
    }
    const auto rectOf = [trackTop](const KelScoreBarRow& r, const KelScoreChartItem& i) {
        const int left = r.GetLeft() + r.GetOrigin().x + i.TimeToPixel(i.GetStart());
        const int right = r.GetLeft() + r.GetOrigin().x + i.TimeToPixel(i.GetEnd());
        // The frame is one pixel larger on each side: an item from pixel 40 to 60 gives 39 to 61.
        return KelChartRect{left - 1, trackTop + r.GetTop() - 1, right + 1,
                            trackTop + r.GetTop() + r.GetHeight() + 1};
    };
    // The pressed item's rectangle always comes first, and the loop skips that item so it is not
    // added twice.
    rectangles.push_back(rectOf(*row, *item));
    for (const KelScoreBarRow* other : BarRows()) {
        for (const KelScoreChartItem* selected : other->GetSelectedItems()) {
            if (selected != item) {
                rectangles.push_back(rectOf(*other, *selected));
            }
        }
    }
    return item;
}

// While the drag is still under way every position is allowed; the channels are judged only at the
// drop. The dragged item is tested on its own because it need not be part of the selection.
bool KelScoreTrack::CanDropSelection(const KelScoreChartItem* item, bool dropping) const
{
    if (!dropping) {
        return true;
    }
    if (item != nullptr && IsMarkedAudioChannel(item->GetThirdValue())) {
        return false;
    }
    for (const KelScoreBarRow* row : BarRows()) {
        for (const KelScoreChartItem* selected : row->GetSelectedItems()) {
            if (IsMarkedAudioChannel(selected->GetThirdValue())) {
                return false;
            }
        }
    }
    return true;
}

bool KelScoreTrack::BeginRowDrag(int /*x*/, int y, const KelChartViewport& view)
{
    const int inTrack = y - view.GetTrackTop(*this);
    KelTrackChartLane* row = GetRowAt(inTrack);
    if (row == nullptr || row->GetKind() != 1) {
        return false;
    }
    m_draggedRow = row;
    // Keeps the distance between the pointer and the row's top, so the row does not jump. With the
    // track at 100 and the row at 40, a press at 150 stores 10; moving to 170 puts the row at 60.
    m_dragOffset = inTrack - row->GetTop();
    return true;
}

// Returns the area to redraw: the visible width by the height of all rows. Without a dragged row
// nothing moves, but the area is still returned.
KelChartRect KelScoreTrack::DragRowTo(int y, const KelChartViewport& view)
{
    const int trackTop = view.GetTrackTop(*this);
    if (m_draggedRow != nullptr) {
        m_draggedRow->SetTop(y - trackTop - m_dragOffset);
    }
    return {view.GetScrollX(), trackTop, view.GetScrollX() + view.GetClientWidth(),
            trackTop + GetRowsHeight()};
}

KelChartRect KelScoreTrack::EndRowDrag(int y, const KelChartViewport& view)
{
    const KelChartRect area = DragRowTo(y, view);
    m_draggedRow = nullptr;
    return area;
}

// Format type 0 shows the channel number as it is, the others add 1, so channel 9 reads "10".
std::string KelScoreTrack::GetHeaderLabel(const KelTrackChartLane& row) const
{
    char text[80];
    const int channel = row.GetChannel();
    if (m_formatType == 0) {
        std::snprintf(text, sizeof text, " Score  Track    Channel: %2d", channel);
        return text;
    }
    const char* kind = "";
    // Each table is fetched only when the document has that part; a null table simply adds no kind
    // to the label.
    const KelDataRoot* root = GetDataRoot();
    const KelXvEventTable* xv =
        root != nullptr && root->FindPart(KelRootPartId::XvEvents) ? &KelXvEventTableOf(*root) : nullptr;
    const KelAudioWaveTable* waves =
        root != nullptr && root->FindPart(KelRootPartId::AudioWaves) ? &KelAudioWaveTableOf(*root) : nullptr;
    const bool audio =
        waves != nullptr && std::find(waves->GetAudioChannels().begin(), waves->GetAudioChannels().end(),
                                      channel) != waves->GetAudioChannels().end();
    // The order decides when several apply: the XV channel wins over audio, and a listed audio
    // channel is "Mixed" when marked. In format type 3, channels 16 to 31 count as audio even when
    // the table does not list them.
    if (xv != nullptr && xv->GetXvChannel() == channel) {
        kind = "  XV Channel";
    } else if (audio) {
        kind = waves->IsMarkedChannel(channel) ? "  Mixed Channel" : "  Audio Channel";
    } else if (m_formatType == 3 && channel >= 16 && channel <= 31) {
        kind = "  Audio Channel";
    }
    std::snprintf(text, sizeof text, " Score  Track    Channel: %2d%s", channel + 1, kind);
    return text;
}
