// The track chart's editing of the score track's XV and audio events: the drag of the selected events
// along the time line (with Ctrl a duplicate), the arrow-key nudge, the edit commands with their enable
// rules, and new events at the play cursor or under a double click.
#include "views/sound/KelTrackChartView.h"

#include "app/commands/KelCommandIds.h"
#include "app/controls/KelTrackingToolTip.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelAccessGuard.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelTrack.h"
#include "core/KelUndoScope.h"
#include "core/accessor/KelDataAccessor.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelChartLayout.h"
#include "sound/KelScoreChartRows.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "views/sound/KelChartEditRules.h"
#include "views/sound/KelTrackChartInfoView.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::uint32_t kMsgNoMemory = 25028;
// How far above the first outline the drag's tip is placed, in pixels.
constexpr int kTipRise = 19;

// Lets the channel rules ask a real track through its processor. It is built as a temporary for
// one call, and the track has to outlive it.
class ProcessorContents : public KelChannelContents {
public:
    explicit ProcessorContents(KelScoreTrack& track) : m_processor(track) {}
    bool HasNormalNotes(int channel, bool ignoreBanks) const override
    {
        return m_processor.HasNormalNotes(channel, ignoreBanks);
    }
    bool HasXvEvents(int channel) const override { return m_processor.HasXvEvents(channel); }
    bool HasWaveNotes(int channel) const override { return m_processor.HasWaveNotes(channel); }
    int FindFreeChannel(int first, int last) const override { return m_processor.FindFreeChannel(first, last); }

private:
    KelScoreTrackProcessor m_processor;
};

// Finds the chart item that now stands for an event. The event pointer is compared and not read,
// so the search also works as a test of whether the track still shows it.
KelScoreChartItem* FindItemOf(const KelScoreTrack& track, const KelScoreEvent* event)
{
    if (event == nullptr) {
        return nullptr;
    }
    for (const KelScoreBarRow* row : track.BarRows()) {
        for (KelScoreChartItem& item : row->GetItems()) {
            if (item.GetEvent() == event) {
                return &item;
            }
        }
    }
    return nullptr;
}

// The earliest start of the selected items, with the item; null for none.
KelScoreChartItem* EarliestSelected(const KelScoreTrack& track)
{
    KelScoreChartItem* earliest = nullptr;
    for (const KelScoreBarRow* row : track.BarRows()) {
        for (KelScoreChartItem* item : row->GetSelectedItems()) {
            // The strict comparison keeps the first item found when several start together.
            if (earliest == nullptr || item->GetStart() < earliest->GetStart()) {
                earliest = item;
            }
        }
    }
    return earliest;
}

bool HasTrackOfType(const KelDataRoot* root, std::uint32_t type)
{
    if (root == nullptr) {
        return false;
    }
    const auto& tracks = root->GetTracks();
    return std::any_of(tracks.begin(), tracks.end(), [type](const KelTrack* t) { return t->GetTypeCode() == type; });
}

// The root must not be null. The first track with the score type code decides: if the cast fails
// the answer is null, and later tracks are not tried.
KelScoreTrack* FirstScoreTrack(const KelDataRoot* root)
{
    for (KelTrack* track : root->GetTracks()) {
        if (track->GetTypeCode() == kKelTrackTypeScore) {
            return dynamic_cast<KelScoreTrack*>(track);
        }
    }
    return nullptr;
}

KelAudioChannels AudioChannelsOf(const KelDataRoot& root)
{
    KelAudioChannels channels;
    // Without the wave table part both lists stay empty, which the channel rules read as no audio
    // channel at all.
    if (root.FindPart(KelRootPartId::AudioWaves) == nullptr) {
        return channels;
    }
    const KelAudioWaveTable& table = KelAudioWaveTableOf(root);
    for (int c : table.GetAudioChannels()) {
        channels.listed.push_back(c);
        // Marks are read for listed channels alone, so the marked list is a part of the listed
        // one.
        if (table.IsMarkedChannel(c)) {
            channels.marked.push_back(c);
        }
    }
    return channels;
}

// Both a missing table and a table without a channel come out as -1, and the callers need not tell
// them apart.
int XvChannelOf(const KelDataRoot& root)
{
    return root.FindPart(KelRootPartId::XvEvents) != nullptr ? KelXvEventTableOf(root).GetXvChannel() : -1;
}

// The event times' offset: the contents chunk's second word in the track's ticks.
std::int64_t ContentsOffset(const KelDataRoot& root, const KelScoreTrack& track)
{
    if (root.FindPart(KelRootPartId::ContentsInfo) == nullptr) {
        return 0;
    }
    KelChunkBuffer* chunk = KelFindContentsChunk(root);
    // The word is widened before the multiplication so that the product cannot overflow 32 bits.
    // Word 4 at time base 480 gives 1920; a negative time base counts as 0.
    return chunk != nullptr ? std::int64_t{chunk->GetSecondWord()} * std::max(track.GetDurationTimeBase(), 0) : 0;
}

// A result of -1 is the "no row" that the paste rule and the channel choosers test for.
int SelectedChannel(const KelScoreTrack& track)
{
    const KelTrackChartLane* row = track.GetSelectedRow();
    return row != nullptr ? row->GetChannel() : -1;
}

} // namespace

// Converts a document x to the x that KelTimeScale works in: document x 180 with margin 50 and
// origin 10 gives 120. Left of the time line the result is negative, so callers clamp before they
// use it as a time.
int KelTrackChartView::TrackX(int docX) const
{
    return docX - m_leftMargin - GetTrackOriginX();
}

// The cast is unchecked: it relies on GetSelectedScoreTrack giving a score track or null, and null
// stays null.
KelScoreTrack* KelTrackChartView::SelectedScore() const
{
    return static_cast<KelScoreTrack*>(GetSelectedScoreTrack());
}

void KelTrackChartView::AfterEdit(KelScoreTrack& track, bool secondPass)
{
    // The items follow their events at once; the score parts follow on the deferred refresh.
    track.RefreshRowItems();
    // Moves and pastes ask for the second pass; deletes, attribute edits and new events do not.
    ScheduleRefresh(secondPass);
    Refresh();
    if (m_info != nullptr) {
        m_info->InvalidateTrackBand(&track);
    }
}

// ---- the drag ----

bool KelTrackChartView::BeginEventDrag(int flags, const wxPoint& docPoint, KelScoreTrack& track)
{
    if (!track.CanUseAudioEvents()) {
        return false;
    }
    // Whatever an earlier drag left is cleared before the hit test, so a press that hits nothing
    // leaves no old outlines or track pointer behind.
    m_drag = EventDrag();
    SyncRowZoom();
    std::vector<KelChartRect> rectangles;
    KelScoreChartItem* hit = nullptr;
    {
        KelAccessGuard guard(&track, &m_link);
        // The viewport takes the margin off itself.
        hit = track.BeginItemDrag(flags, docPoint.x - GetTrackOriginX(), docPoint.y, m_viewport, rectangles);
    }
    Refresh();
    if (hit == nullptr) {
        return false;
    }
    // With Ctrl an unselected hit stays as it is for now, because DropEvents toggles its selection
    // on release.
    if (!hit->IsSelected() && (flags & kMouseControlFlag) == 0) {
        hit->SetSelected(true);
    }
    // The whole drag is measured from the earliest start. A hit that Ctrl left unselected is not
    // among the selected items, so it is compared too: selected starts 960 and 1440 with a hit at
    // 480 give 480.
    const KelScoreChartItem* earliest = EarliestSelected(track);
    if (earliest == nullptr || earliest->GetStart() > hit->GetStart()) {
        earliest = hit;
    }
    m_drag.track = &track;
    // The event is remembered, not the item, as items are refreshed after an edit; DropEvents
    // finds the item again through FindItemOf.
    m_drag.hit = hit->GetEvent();
    for (const KelChartRect& r : rectangles) {
        // The chart rectangles exclude their right and bottom edges while this wxRect constructor
        // includes them: left 10 and right 20 become 10 to 19, still 10 wide.
        m_drag.outlines.emplace_back(wxPoint(r.left, r.top), wxPoint(r.right - 1, r.bottom - 1));
    }
    m_drag.earliest = earliest->GetStart();
    m_drag.outlineX = KelTimeScale::TimeToPixel(m_drag.earliest);
    // Keeps the pointer at the same distance from the earliest event, so the outlines do not jump
    // to it on the first move.
    m_drag.grabOffset = TrackX(docPoint.x) - m_drag.outlineX;
    m_drag.press = docPoint;
    m_drag.deadZone = true;
    // What the rounding to a pixel loses. If a pixel were 10 time units, a start of 1234 would
    // stand at pixel 123, whose time is 1230, and the remainder would be 4. DragEvents adds it
    // back, so an unmoved drag gives exactly the old time and a delta of 0.
    m_drag.remainder = static_cast<std::int32_t>(m_drag.earliest - KelTimeScale::PixelToTime(m_drag.outlineX));
    m_drag.dropTime = m_drag.earliest;
    // GetTooltipText answers in this mode alone and reads dropTime, so both are set before the tip
    // is shown.
    m_mode = kEventDragMode;
    if (!m_drag.outlines.empty()) {
        const wxPoint at = m_drag.outlines.front().GetTopLeft() - wxPoint(0, kTipRise);
        ShowTrackingTip(at);
        // Where the tip stands from the point it follows: asking the display for the window's place on
        // every move is a round trip each, and the window does not move while the button is down.
        if (const KelTrackingToolTip* tip = GetTrackingTip()) {
            m_drag.tipOffset = tip->GetPosition() - DocToClientPoint(at);
        }
    }
    // Nothing was drawn before, so there are no old bands to repaint.
    RefreshOutlines({});
    SetCursor(wxCursor(wxCURSOR_HAND));
    return true;
}

void KelTrackChartView::DragEvents(const wxPoint& clientPoint)
{
    if (m_mode != kEventDragMode || m_drag.track == nullptr) {
        return;
    }
    const wxPoint doc = ClientToDocPoint(clientPoint);
    int x = TrackX(doc.x);
    const int pressX = TrackX(m_drag.press.x);
    if (m_drag.deadZone) {
        // Small movement is treated as none, which keeps a shaky click from moving events. Once
        // the pointer has left the zone the flag stays off for this drag, and coming back near the
        // press point no longer snaps.
        if (std::abs(x - pressX) <= kDeadZone) {
            x = pressX;
        } else {
            m_drag.deadZone = false;
        }
    }
    const int newX = std::max(0, x - m_drag.grabOffset);
    // At the left edge the remainder is dropped so that events can reach the time of pixel 0
    // itself. In the example of 10 units a pixel, pixel 130 gives 1304, which is 70 after the
    // start of 1234.
    m_drag.dropTime = std::int64_t{KelTimeScale::PixelToTime(newX)} + (newX != 0 ? m_drag.remainder : 0);
    // Taken before the scroll and the shift below, while the outlines still stand where they were
    // last shown.
    const std::vector<wxRect> before = OutlineBands();
    // Auto-scroll toward the pointer when it left the window.
    const int originBefore = GetTrackOriginX();
    const wxSize client = GetClientSize();
    // The scroll is as long as the pointer's way past the edge: x -5 scrolls by -5, and x 805 in a
    // window 800 wide scrolls by 6.
    if (clientPoint.x < 0) {
        OnScrollBy(wxSize(clientPoint.x, 0), true);
    } else if (clientPoint.x >= client.x) {
        OnScrollBy(wxSize(clientPoint.x - client.x + 1, 0), true);
    }
    // The outlines are in document coordinates, which move with the track origin when the view
    // scrolls. From pixel 120 to 130 with the origin going from 10 to 14 the shift is 14.
    const int shift = newX - m_drag.outlineX + (GetTrackOriginX() - originBefore);
    for (wxRect& outline : m_drag.outlines) {
        outline.Offset(shift, 0);
    }
    m_drag.outlineX = newX;
    if (!m_drag.outlines.empty()) {
        if (KelTrackingToolTip* tip = GetTrackingTip()) {
            tip->TrackPosition(DocToClientPoint(m_drag.outlines.front().GetTopLeft() - wxPoint(0, kTipRise)) +
                               m_drag.tipOffset);
        }
    }
    RefreshOutlines(before);
    // Set even when the outlines stayed in place, so a press and release without movement still
    // reaches the selection step of DropEvents.
    m_drag.dragged = true;
}

void KelTrackChartView::DropEvents(int flags, const wxPoint& clientPoint)
{
    if (m_mode != kEventDragMode) {
        return;
    }
    // Brings the drop time up to the release point, which may differ from the last move seen.
    DragEvents(clientPoint);
    KelScoreTrack* track = m_drag.track;
    KelDataRoot* root = GetDataRoot();
    // The track must still be the document's and the hit event still shown by it.
    const bool trackThere = track != nullptr && root != nullptr &&
                            std::find(root->GetTracks().begin(), root->GetTracks().end(), track) !=
                                root->GetTracks().end();
    // A missing track or item leaves hit null, and the drag then ends without an edit.
    KelScoreChartItem* hit = trackThere ? FindItemOf(*track, m_drag.hit) : nullptr;
    if (hit != nullptr && m_drag.dragged) {
        // One distance for the whole selection, so the gaps between the events are kept.
        const std::int64_t delta = m_drag.dropTime - m_drag.earliest;
        const bool ctrl = (flags & kMouseControlFlag) != 0;
        const bool allowed = track->CanDropSelection(hit, delta != 0);
        // With Ctrl the hit event's selection toggles; a plain press selects it.
        const bool flag = ctrl && allowed ? !hit->IsSelected() : true;
        if (delta != 0) {
            KelScoreTrackProcessor processor(*track);
            try {
                // When the drop is not allowed, Ctrl makes no duplicate and the drag becomes a
                // plain move.
                if (ctrl && allowed) {
                    const wxPoint press = m_drag.press;
                    // The copy is taken at the press point, because the events themselves have not
                    // moved; the outlines alone did.
                    const std::vector<std::uint8_t> dragged =
                        processor.CopyDraggedEvents(press.x - GetTrackOriginX(), press.y, m_viewport);
                    if (processor.PasteEventsAtOffset(dragged, delta)) {
                        AfterEdit(*track, true);
                    }
                } else {
                    KelUndoScope step(*root, kMsgNoMemory);
                    processor.MoveSelectedItems(hit, delta);
                    AfterEdit(*track, true);
                }
            } catch (const std::invalid_argument&) {
                // An XV index outside the table: nothing more moves.
            }
        }
        // Looked up again because AfterEdit refreshes the row items and the earlier pointer may no
        // longer hold. It also runs for a delta of 0, which is how a plain click selects and a
        // Ctrl click toggles.
        if (KelScoreChartItem* again = FindItemOf(*track, m_drag.hit)) {
            again->SetSelected(flag);
        }
    }
    EndEventDrag();
}

// Needs no undo: before the drop the track's events have not moved. A selection made by the press
// stays.
void KelTrackChartView::CancelEventDrag()
{
    if (m_mode == kEventDragMode) {
        EndEventDrag();
    }
}

void KelTrackChartView::EndEventDrag()
{
    m_mode = kPlainMode;
    // Drops the raw track and event pointers, so nothing of the drag outlives it.
    m_drag = EventDrag();
    DestroyTrackingTip();
    SetCursor(wxNullCursor);
    Refresh();
}

// Gives the window areas the outlines cover, one for each pair of top and height. Two outlines of
// one row, at x 10 and x 200, become a single band that spans both; outlines outside the window
// add nothing.
std::vector<wxRect> KelTrackChartView::OutlineBands() const
{
    const wxRect client(wxPoint(0, 0), GetClientSize());
    std::vector<wxRect> bands;
    for (const wxRect& outline : m_drag.outlines) {
        // One pixel more on each side takes in the border of the outline.
        const wxRect shown = DocToClientRect(outline).Inflate(1).Intersect(client);
        if (shown.IsEmpty()) {
            continue;
        }
        const auto band = std::find_if(bands.begin(), bands.end(), [&shown](const wxRect& b) {
            return b.y == shown.y && b.height == shown.height;
        });
        if (band == bands.end()) {
            bands.push_back(shown);
        } else {
            *band = band->Union(shown);
        }
    }
    return bands;
}

void KelTrackChartView::RefreshOutlines(const std::vector<wxRect>& before)
{
    // Where the outlines were and are, a row's two bands shown as one: a drag of hundreds of events
    // repaints only the rows that hold them.
    std::vector<wxRect> bands = OutlineBands();
    for (const wxRect& old : before) {
        const auto band = std::find_if(bands.begin(), bands.end(), [&old](const wxRect& b) {
            return b.y == old.y && b.height == old.height;
        });
        if (band == bands.end()) {
            bands.push_back(old);
        } else {
            *band = band->Union(old);
        }
    }
    for (const wxRect& band : bands) {
        RefreshOverlay(band);
        // The bands add up here across calls, beside the repaint asked for at once.
        m_toShow.Union(band);
    }
}

// The text follows dropTime, so it shows where the earliest event would land, not where the
// pointer is.
wxString KelTrackChartView::GetTooltipText() const
{
    if (m_mode != kEventDragMode) {
        return wxString();
    }
    if (GetTimeMode() == kTickMode && GetTempoMap() != nullptr) {
        // Measure and offset count from 0 inside and from 1 on screen: measure 2 with offset 0
        // reads "3:1".
        return wxString::Format("%d:%d", static_cast<int>(GetMeasureAt(m_drag.dropTime) + 1),
                                static_cast<int>(GetOffsetInMeasure(m_drag.dropTime) + 1));
    }
    return wxString::Format("%d msec", static_cast<int>(m_drag.dropTime));
}

// ---- keys and commands ----

void KelTrackChartView::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // D works as a second Delete key.
    const bool editKey = key == WXK_LEFT || key == WXK_RIGHT || key == WXK_DELETE || key == 'D';
    if (m_mode == kEventDragMode) {
        if (key == WXK_ESCAPE) {
            CancelEventDrag();
            // wx asserts when a window releases a mouse it has not captured, so the capture is
            // tested first.
            if (HasCapture()) {
                ReleaseMouse();
            }
            m_buttonDown = false;
            return;
        }
        if (editKey) {
            return; // nothing changes under a drag
        }
    }
    // Shift+D or Ctrl+Left are not edits here; skipping passes them on to other handlers.
    if (!editKey || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    if (key == WXK_LEFT || key == WXK_RIGHT) {
        NudgeSelectedEvents(key == WXK_LEFT ? -1 : 1);
    } else {
        DeleteSelectedEvents();
    }
}

void KelTrackChartView::NudgeSelectedEvents(int direction)
{
    KelDataRoot* root = GetDataRoot();
    // The nudge works on the current track, not on the selected score track the other commands
    // use; the type test is what makes the cast below valid.
    if (root == nullptr || m_mode == kEventDragMode || m_currentTrack == nullptr ||
        m_currentTrack->GetTypeCode() != kKelTrackTypeScore) {
        return;
    }
    auto& track = static_cast<KelScoreTrack&>(*m_currentTrack);
    // The moves snap to the gate ticks, so a step is one of them.
    const std::int32_t step = track.GetGateTimeBase();
    if (step <= 0 || !track.HasSelectedItems()) {
        return;
    }
    try {
        KelUndoScope group(*root, kMsgNoMemory);
        // A null hit stands for a move without a dragged item. With a gate time base of 5, the
        // left key moves the selection by -5.
        KelScoreTrackProcessor(track).MoveSelectedItems(nullptr, std::int64_t{direction} * step);
    } catch (const std::invalid_argument&) {
    }
    // Stands after the try block, so the items follow their events even when a bad XV index
    // stopped the move part way.
    AfterEdit(track, true);
}

void KelTrackChartView::DeleteSelectedEvents()
{
    KelDataRoot* root = GetDataRoot();
    KelScoreTrack* track = SelectedScore();
    if (root == nullptr || track == nullptr || m_mode == kEventDragMode) {
        return;
    }
    bool deleted = false;
    {
        // The inner block closes the guard and then the undo step before AfterEdit starts its
        // refresh.
        KelUndoScope step(*root, kMsgNoMemory);
        KelAccessGuard guard(track, &m_link);
        deleted = track->DeleteSelectedEvents();
    }
    if (deleted) {
        AfterEdit(*track, false);
    }
}

void KelTrackChartView::CopyEvents()
{
    KelScoreTrack* track = SelectedScore();
    // Without a selected event the clipboard keeps what it had.
    if (track != nullptr && track->FindFirstAudioEvent() != nullptr) {
        KelScoreTrackProcessor(*track).CopyAudioEvents();
    }
}

void KelTrackChartView::CutEvents()
{
    KelScoreTrack* track = SelectedScore();
    // The events are deleted only after the copy succeeded, so a failed copy loses nothing.
    if (track != nullptr && track->FindFirstAudioEvent() != nullptr && KelScoreTrackProcessor(*track).CopyAudioEvents()) {
        DeleteSelectedEvents();
    }
}

void KelTrackChartView::PasteEvents()
{
    KelScoreTrack* track = SelectedScore();
    // Repeats a part of the paste rule, a selected event blocking it included. The channel and
    // time limit tests are made in IsEditCommandEnabled, which the menu handler asks first.
    if (track == nullptr || track->FindFirstAudioEvent() != nullptr || !track->CanUseAudioEvents()) {
        return;
    }
    if (KelScoreTrackProcessor(*track).PasteFromClipboard()) {
        AfterEdit(*track, true);
    }
}

void KelTrackChartView::EditAttribute()
{
    KelDataRoot* root = GetDataRoot();
    KelScoreTrack* track = SelectedScore();
    KelScoreEvent* event = track != nullptr ? track->FindFirstAudioEvent() : nullptr;
    if (root == nullptr || event == nullptr) {
        return;
    }
    // The page is given the time without the contents offset: event time 2400 with offset 1920
    // shows 480.
    const std::int64_t shown = std::int64_t{event->GetTime()} - ContentsOffset(*root, *track);
    // Raised to 0 before the unsigned cast, or an event earlier than the offset would wrap to a
    // huge time.
    const auto time = static_cast<std::uint32_t>(std::max<std::int64_t>(shown, 0));
    KelScoreTrackProcessor processor(*track);
    bool changed = false;
    {
        KelUndoScope step(*root, kMsgNoMemory);
        KelAccessGuard guard(event, &m_link);
        if (event->GetType() == KelScoreEvent::kXvEvent) {
            changed = processor.EditXvEvent(event, time, event->GetChannel(), event->GetXvIndex());
        } else if (event->IsWaveNote()) {
            // A velocity of -1 tells the page that this note has none of its own.
            const int velocity = event->GetType() == KelScoreEvent::kVelocityNote ? event->GetVelocity() : -1;
            changed = processor.EditWaveEvent(event, time, event->GetChannel(), event->GetWaveIndex(), velocity);
        }
    }
    if (changed) {
        AfterEdit(*track, false);
    }
}

bool KelTrackChartView::AddXvEvent(KelScoreTrack& track, std::int64_t time, int channel, int xvIndex)
{
    if (!track.CanUseAudioEvents()) {
        return false;
    }
    // The start delay is a lower bound, then the range limit applies: with a delay of 100, a time
    // of 40 becomes 100.
    const auto at = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
        std::max<std::int64_t>(time, track.GetStartDelay()), 0, KelScoreTrackProcessor::kTimeLimit));
    // The pointer owns the event while the page is open, so a cancelled page frees it on return.
    auto event = std::make_unique<KelScoreEvent>(track.GetFormatType(), KelScoreEvent::kXvEvent);
    // On OK the page puts the event into the track in one undo step.
    if (!KelScoreTrackProcessor(track).EditXvEvent(event.get(), at, channel, xvIndex)) {
        return false;
    }
    // After OK the track holds the event, so ownership is given up here; keeping it would free an
    // event still in use.
    KelScoreEvent* placed = event.release();
    placed->SetSecondFlag(true);
    AfterEdit(track, false);
    return true;
}

bool KelTrackChartView::AddAudioEvent(KelScoreTrack& track, std::int64_t time, int channel, int audioIndex,
                                      int velocity)
{
    if (!track.CanUseAudioEvents()) {
        return false;
    }
    const auto at = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
        std::max<std::int64_t>(time, track.GetStartDelay()), 0, KelScoreTrackProcessor::kTimeLimit));
    // Starts as a plain note, and EditWaveEvent fills in channel, wave and velocity. Ownership
    // passes as in AddXvEvent: freed on cancel, released once the track has it.
    auto event = std::make_unique<KelScoreEvent>(track.GetFormatType(), KelScoreEvent::kNote);
    bool added = false;
    {
        KelAccessGuard guard(&track, &m_link);
        added = KelScoreTrackProcessor(track).EditWaveEvent(event.get(), at, channel, audioIndex, velocity);
    }
    if (!added) {
        return false;
    }
    KelScoreEvent* placed = event.release();
    placed->SetSecondFlag(true);
    AfterEdit(track, false);
    return true;
}

void KelTrackChartView::OnNewXvEvent()
{
    KelDataRoot* root = GetDataRoot();
    if (root == nullptr) {
        return;
    }
    KelScoreTrack* track = nullptr;
    // With no score track in the document one is made first. It is then fetched by type, since the
    // selection need not point to it, and the scroll sizes are worked out again for the added
    // rows.
    if (!HasTrackOfType(root, kKelTrackTypeScore)) {
        KelAccessGuard guard(root, &m_link);
        KelDataAccessor(*root).AddScoreTrackForXv();
        track = FirstScoreTrack(root);
        RecalcScrollSizes();
    } else {
        // A score track may exist without being selected; the command then stops at the null test
        // below.
        track = SelectedScore();
    }
    if (track == nullptr || !track->CanUseAudioEvents()) {
        return;
    }
    const int channel = KelChooseXvChannel(XvChannelOf(*root), SelectedChannel(*track), ProcessorContents(*track));
    bool added = false;
    {
        KelAccessGuard guard(track, &m_link);
        added = AddXvEvent(*track, GetPlayCursorTime(), channel, -1);
    }
    // A cancelled page skips AfterEdit, but a score track may just have been added, so the view is
    // refreshed all the same.
    if (!added) {
        ScheduleRefresh(false);
    }
}

void KelTrackChartView::OnNewAudioEvent()
{
    KelDataRoot* root = GetDataRoot();
    if (root == nullptr) {
        return;
    }
    KelScoreTrack* track = nullptr;
    if (!HasTrackOfType(root, kKelTrackTypeScore)) {
        KelAccessGuard guard(root, &m_link);
        KelDataAccessor(*root).AddScoreTrackForAudio();
        track = FirstScoreTrack(root);
        RecalcScrollSizes();
    } else {
        track = SelectedScore();
    }
    if (track == nullptr || !track->CanUseAudioEvents()) {
        return;
    }
    // The channel may be -1, which goes on to the page as it is. The format matters here because
    // it decides which channels are searched for a free one.
    const int channel = KelChooseAudioChannel(track->GetFormatType(), AudioChannelsOf(*root), SelectedChannel(*track),
                                              ProcessorContents(*track));
    if (!AddAudioEvent(*track, GetPlayCursorTime(), channel, -1, -1)) {
        ScheduleRefresh(false);
    }
}

void KelTrackChartView::EditAtPoint(const wxPoint& docPoint)
{
    KelScoreTrack* track = SelectedScore();
    KelDataRoot* root = GetDataRoot();
    if (track == nullptr || root == nullptr || !track->IsFormat5To7()) {
        return;
    }
    // A selected event takes precedence: the double click then edits it and adds nothing.
    if (track->FindFirstAudioEvent() != nullptr) {
        EditAttribute();
        return;
    }
    const int channel = SelectedChannel(*track);
    if (channel < 0) {
        return;
    }
    // A click left of the time line counts as time 0.
    const std::int64_t time = std::max<std::int64_t>(0, KelTimeScale::PixelToTime(TrackX(docPoint.x)));
    KelScoreTrackProcessor processor(*track);
    // The new event is of the kind the row already holds. XV is tested first, so a row with both
    // kinds gets an XV event, and a row with neither gets nothing.
    if (processor.HasXvEvents(channel)) {
        AddXvEvent(*track, time, channel, -1);
    } else if (processor.HasWaveNotes(channel) && !AudioChannelsOf(*root).IsMarked(channel)) {
        AddAudioEvent(*track, time, channel, -1, -1);
    }
}

// ---- enable rules ----

bool KelTrackChartView::IsEditCommandEnabled(int commandId) const
{
    const KelDataRoot* root = GetDataRoot();
    if (root == nullptr) {
        return false;
    }
    KelScoreTrack* track = SelectedScore();
    // The track's own facts keep their false defaults when none is selected, so the rules can be
    // asked without a null test.
    KelChartEditState state;
    state.edition = KelGetCurrentEdition();
    state.hasAudioTrack = HasTrackOfType(root, kKelTrackTypeAudio);
    state.hasScoreTrack = HasTrackOfType(root, kKelTrackTypeScore);
    state.hasSelectedScoreTrack = track != nullptr;
    if (track != nullptr) {
        state.canUseAudioEvents = track->CanUseAudioEvents();
        state.hasSelectedEvent = track->FindFirstAudioEvent() != nullptr;
        state.selectionOnOneChannel = track->IsSelectionOnOneChannel();
    }
    switch (commandId) {
    case kCmdEditCut:
    case kCmdEditCopy:
        return KelCanCutOrCopyEvents(state);
    case kCmdEditDelete:
    case kCmdDeleteEvent:
    case kCmdEventAttribute:
        return KelCanDeleteEvents(state);
    case kCmdNewXv:
        return KelCanNewXvEvent(state);
    case kCmdNewAudio:
        return KelCanNewAudioEvent(state);
    case kCmdEditPaste: {
        // The facts below read the track, so this case cannot leave the missing selection to the
        // rule.
        if (track == nullptr) {
            return false;
        }
        KelPasteFacts facts;
        facts.state = state;
        facts.offset = ContentsOffset(*root, *track);
        facts.cursor = GetPlayCursorTime();
        facts.selectedChannel = SelectedChannel(*track);
        facts.clipboardHasXv = KelScoreTrackProcessor::ClipboardHasXvEvents();
        facts.clipboardHasWave = KelScoreTrackProcessor::ClipboardHasWaveEvents();
        facts.xvChannel = XvChannelOf(*root);
        facts.formatType = track->GetFormatType();
        facts.audio = AudioChannelsOf(*root);
        return KelCanPasteEvents(facts, ProcessorContents(*track));
    }
    default:
        return false;
    }
}

// True means that the command belongs here, not that anything changed. The enable rules are not
// asked, so a caller has to do that first.
bool KelTrackChartView::RunEditCommand(int commandId)
{
    switch (commandId) {
    case kCmdEditCut:
        CutEvents();
        return true;
    case kCmdEditCopy:
        CopyEvents();
        return true;
    case kCmdEditPaste:
        PasteEvents();
        return true;
    case kCmdEditDelete:
    case kCmdDeleteEvent:
        DeleteSelectedEvents();
        return true;
    case kCmdEventAttribute:
        EditAttribute();
        return true;
    case kCmdNewXv:
        OnNewXvEvent();
        return true;
    case kCmdNewAudio:
        OnNewAudioEvent();
        return true;
    default:
        return false;
    }
}

void KelTrackChartView::BindEditCommands()
{
    Bind(wxEVT_KEY_DOWN, &KelTrackChartView::OnKeyDown, this);
    // The capture is already gone here, so the drag is ended without releasing the mouse.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent& event) {
        CancelEventDrag();
        m_buttonDown = false;
        event.Skip();
    });
    // Each handler captures its id by value, as the loop variable is gone when an event arrives.
    for (int id : {kCmdEditCut, kCmdEditCopy, kCmdEditPaste, kCmdEditDelete, kCmdDeleteEvent, kCmdEventAttribute,
                   kCmdNewXv, kCmdNewAudio}) {
        Bind(wxEVT_MENU, [this, id](wxCommandEvent&) {
            // Asked again at the moment of the command, since a shortcut can arrive before the
            // menu state was last updated.
            if (IsEditCommandEnabled(id)) {
                RunEditCommand(id);
            }
        }, id);
        Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& e) { e.Enable(IsEditCommandEnabled(id)); }, id);
    }
}
