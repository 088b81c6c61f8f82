/*
 * Runs a scrolling pane that draws the channel headers of the root's tracks under an optional
 * settings line, and lets the user select a track, reorder rows by dragging and delete the
 * selection. Positions come from KelChartLayout in document coordinates: mouse points are
 * converted on the way in, and rectangles are converted back before a refresh or overlay drawing.
 * A press selects first and then tries to start a drag from the row just selected; moves update a
 * frame and a drop mark, and the release reorders the rows. The pane shares its vertical scroll
 * position and selection with the chart in m_chart, and both that pointer and the root may be
 * null. Drag state holds raw track and row pointers, so it is checked against the root before use
 * and dropped when the root changes.
 */
#include "views/sound/KelTrackChartInfoView.h"

#include "app/commands/KelCommandIds.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "core/accessor/KelDataAccessor.h"
#include "sound/KelAacData.h"
#include "sound/KelAacDataList.h"
#include "sound/KelChartLayout.h"
#include "sound/KelChartTrack.h"
#include "sound/KelSoundParts.h"
#include "sound/score/KelScoreTrack.h"
#include "views/sound/KelChartMenus.h"
#include "views/sound/KelTrackChartView.h"
#include "views/sound/KelWxChartDc.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

constexpr int kDragFrameWidth = 2;
// The mark is centred on a row edge, so it reaches 2 pixels above and 2 below.
constexpr int kDropMarkHeight = 4;

// Accepts null, so the result of a selection lookup can be passed straight in.
bool IsScore(const KelTrack* track)
{
    return track != nullptr && track->GetTypeCode() == kKelTrackTypeScore;
}

wxFont InfoFont(wxFontWeight weight)
{
    const std::int32_t edition = KelGetCurrentEdition();
    const bool western = edition == 16 || edition == 48 || edition == 64;
    wxFont font(wxFontInfo(wxSize(0, 12)).Family(wxFONTFAMILY_TELETYPE).Weight(weight));
    // The faces the program asks for; the desktop stands in where it has neither.
    font.SetFaceName(western ? "MS Sans Serif" : wxString::FromUTF8("ＭＳ ゴシック"));
    // wxFont becomes invalid when SetFaceName is given a face the system lacks, so the font is
    // built again from the same height, family and weight with no face name.
    if (!font.IsOk()) {
        font = wxFont(wxFontInfo(wxSize(0, 12)).Family(wxFONTFAMILY_TELETYPE).Weight(weight));
    }
    return font;
}

} // namespace

KelTrackChartInfoView::KelTrackChartInfoView(wxWindow* parent, wxWindowID id)
{
    // Its drawing sets its fonts, and the chart device sets whatever else it draws with; what it draws
    // depends on the clip it is given alone.
    m_keepContexts = true;
    m_drawsWholeInPieces = true;
    KelTrackChartInfoView::Create(parent, id);
}

bool KelTrackChartInfoView::MakeFonts()
{
    m_medium = InfoFont(wxFONTWEIGHT_MEDIUM);
    m_semibold = InfoFont(wxFONTWEIGHT_SEMIBOLD);
    return m_medium.IsOk() && m_semibold.IsOk();
}

// The fonts come first, so a font failure returns before the base window is made. Handlers are
// bound after the base Create has succeeded.
bool KelTrackChartInfoView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
{
    if (!MakeFonts()) {
        return false;
    }
    if (!KelTrackInfoView::Create(parent, id, pos, size, style)) {
        return false;
    }
    Bind(wxEVT_LEFT_DCLICK, &KelTrackChartInfoView::OnDoubleClick, this);
    // The pane's total width is at least its client width, so a resize changes the scroll sizes.
    // Skip lets other size handlers run as well.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        RecalcScrollSizes();
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        // The pane has no bars: the chart scrolls, and this pane with it.
        if (m_chart != nullptr) {
            m_chart->GetEventHandler()->ProcessEvent(event);
        }
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDeleteTracks(); }, KelTrackChartView::kCmdDeleteTrack);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanDeleteTracks()); },
         KelTrackChartView::kCmdDeleteTrack);
    // Undo and the graphics track command are reported as disabled whenever the update query
    // reaches this pane.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, kCmdEditUndo);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); },
         KelTrackChartView::kCmdGraphicsTrackInformation);
    return true;
}

void KelTrackChartInfoView::SetDataRoot(KelDataRoot* root)
{
    // The drag must end before the root is replaced, because its track and row pointers belong to
    // the old root.
    CancelRowDrag();
    m_root = root;
}

void KelTrackChartInfoView::OnInitialUpdate()
{
    KelTrackInfoView::OnInitialUpdate();
    // A provisional size just past the margins stands until the text has been measured.
    // RecalcScrollSizes reads m_textWidth, so it has to follow the measurement below.
    SetScrollSizes(wxSize(m_leftMargin + 1, m_headerHeight + 1));
    wxMemoryDC dc;
    dc.SetFont(m_medium);
    // The sample line, measured in the font that DrawBuffer uses for the headers, sets the
    // smallest width of the pane's content.
    m_textWidth = dc.GetTextExtent(" Score   Track: 00  Channel:00   ").x;
    RecalcScrollSizes();
    Refresh();
}

void KelTrackChartInfoView::OnUpdate(const KelViewHint* hint)
{
    // An update without a hint counts as a full replacement of the contents.
    const std::uint32_t code = hint != nullptr ? hint->GetCode() : kKelHintContentsReplaced;
    if (code == kKelHintTrackInserted || code == kKelHintTrackRemoved || code == kKelHintRefreshAll ||
        code == kKelHintContentsReplaced) {
        // Rows may have been made anew: a drag in progress would hold a freed row.
        if (!DragStillValid()) {
            CancelRowDrag();
        }
        RecalcScrollSizes();
        Refresh();
    }
}

// Makes the content as wide as the larger of client and sample text: with a text width of 220, a
// client of 300 gives 300 and one of 150 gives 220. The height is at least 1 even for an empty
// layout. The vertical position is then taken from the chart, which keeps the rows of both panes
// level.
wxSize KelTrackChartInfoView::RecalcScrollSizes()
{
    const wxSize client = GetClientSize();
    const wxSize total(std::max(client.x, m_textWidth), std::max(GetLayout().GetTotalHeight(), 1));
    SetScrollSizes(total);
    HideBars();
    if (m_chart != nullptr) {
        ScrollToPosition(wxPoint(0, m_chart->GetScrollPosition().y));
    }
    return total;
}

// Builds the layout anew on each call, so no stored copy has to be kept in step with track
// changes. Callers that need several answers hold one result.
KelChartLayout KelTrackChartInfoView::GetLayout() const
{
    return KelChartLayout(m_root, m_headerHeight);
}

int KelTrackChartInfoView::GetTrackTop(const KelTrack* track) const
{
    return GetLayout().GetTrackTop(track);
}

KelTrack* KelTrackChartInfoView::TrackAtY(int y, bool* onBand) const
{
    const KelChartLayout layout = GetLayout();
    if (onBand != nullptr) {
        *onBand = layout.IsOnSettingsBand(y);
    }
    return layout.TrackAtY(y);
}

// A track without a band gives an empty rectangle, which InvalidateTrackBand takes as nothing to
// repaint.
wxRect KelTrackChartInfoView::GetTrackBand(const KelTrack* track) const
{
    const KelChartLayout layout = GetLayout();
    const KelChartLayout::Band* band = layout.FindBand(track);
    if (band == nullptr) {
        return wxRect();
    }
    return wxRect(0, band->top, GetWidth(), band->height);
}

int KelTrackChartInfoView::GetWidth() const
{
    return GetTotalSize().x;
}

// Returns the first selected sound track in root order, or null.
KelTrack* KelTrackChartInfoView::GetSelectedTrack() const
{
    if (m_root == nullptr) {
        return nullptr;
    }
    for (KelTrack* track : m_root->GetTracks()) {
        if (KelChartLayout::IsSoundTrack(*track) && track->IsSelected()) {
            return track;
        }
    }
    return nullptr;
}

KelTrack* KelTrackChartInfoView::GetSelectedScoreTrack() const
{
    KelTrack* track = GetSelectedTrack();
    return IsScore(track) ? track : nullptr;
}

// Makes the given track the sole selected sound track; null clears the selection. Other sound
// tracks also lose their row selection, while the given one keeps its own. Returns true when the
// track was found in the root, so a null argument gives false.
bool KelTrackChartInfoView::SelectTrack(KelTrack* track)
{
    if (m_root == nullptr) {
        return false;
    }
    bool found = false;
    for (KelTrack* each : m_root->GetTracks()) {
        if (!KelChartLayout::IsSoundTrack(*each)) {
            continue;
        }
        // The guard is taken per track and lasts for one pass of the loop, covering the selection
        // change made in it.
        KelAccessGuard guard(each, m_chart != nullptr ? &m_chart->GetLink() : nullptr);
        if (each == track) {
            found = true;
            if (!each->IsSelected()) {
                each->SetSelected(true);
                InvalidateTrackBand(each);
            }
            continue;
        }
        if (auto* chart = dynamic_cast<KelChartTrack*>(each)) {
            chart->ClearRowSelection();
        }
        each->SetSelected(false);
        InvalidateTrackBand(each);
    }
    return found;
}

void KelTrackChartInfoView::InvalidateTrackBand(KelTrack* track)
{
    const wxRect band = GetTrackBand(track);
    if (band.IsEmpty()) {
        return;
    }
    const wxRect client = DocToClientRect(band);
    Refresh(false, &client);
}

// Collects the gains into one line. Bit 1 of flags stands for a score track and bit 2 for an AAC
// track, so a gain of 0 still shows. Score gain -3 and AAC gain 0 give "Setting... Score
// Track:-3dB AAC:0dB". With neither kind present the text is empty, and DrawBuffer then draws no
// band.
wxString KelTrackChartInfoView::GetSettingsText() const
{
    if (m_root == nullptr) {
        return wxString();
    }
    int flags = 0;
    int scoreGain = 0;
    int aacGain = 0;
    const bool numbered = KelChartLayout::NeedsSettingsBand(*m_root);
    for (const KelTrack* track : m_root->GetTracks()) {
        if (IsScore(track) && numbered) {
            if (const auto* score = dynamic_cast<const KelScoreTrack*>(track)) {
                flags |= 1;
                scoreGain = score->GetPeakGain();
            }
        } else if (track->GetTypeCode() == kKelTrackTypeAac) {
            flags |= 2;
            // The AAC gain is read from the first entry of the root's list, whichever AAC track is
            // being visited; a missing list or entry counts as 0.
            const KelAacDataList* list = KelFindAacDataList(*m_root);
            const KelAacData* data = list != nullptr ? list->GetAt(0) : nullptr;
            aacGain = data != nullptr ? data->GetGain() : 0;
        }
    }
    if (flags == 0) {
        return wxString();
    }
    wxString text = "Setting...";
    if ((flags & 1) != 0) {
        text += wxString::Format(" Score Track:%ddB", scoreGain);
    }
    if ((flags & 2) != 0) {
        text += wxString::Format(" AAC:%ddB", aacGain);
    }
    return text;
}

void KelTrackChartInfoView::DrawBuffer(wxDC& dc, const wxRect& clip)
{
    KelWxChartDc device(dc, clip);
    device.GetPainter().FillRect(clip, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    int top = m_headerHeight;
    const int width = GetWidth();
    // The tracks are walked for the settings text just when the clip touches the band. An empty
    // string then skips the whole band.
    const wxString settings = clip.Intersects(wxRect(0, top, width, KelChartLayout::kSettingsBandHeight))
                                  ? GetSettingsText()
                                  : wxString();
    if (!settings.empty()) {
        KelWxChartDc::UseFont(dc, m_semibold);
        device.FillRect({0, top, width, top + KelChartLayout::kSettingsBandHeight},
                        KelChartColor::Sys(KelChartColor::kButtonFace));
        // KelChartRect takes left, top, right and bottom, unlike wxRect with its width and height.
        // At a width of 200 the frame runs from 3 to 198.
        const KelChartRect framed{3, top + 2, width - 2, top + KelChartLayout::kSettingsBandHeight - 2};
        device.Frame3d(framed, KelChartColor::Sys(KelChartColor::kButtonHighlight),
                       KelChartColor::Sys(KelChartColor::kButtonShadow));
        device.Text({framed.left + 1, framed.top + 1, framed.right - 1, framed.bottom - 1},
                    settings.utf8_string(), KelChartColor::Sys(KelChartColor::kButtonText), kKelTextLeft);
    }
    if (m_root == nullptr) {
        return;
    }
    // The settings line may have left the semibold font selected, so the medium one is set before
    // the headers are drawn.
    KelWxChartDc::UseFont(dc, m_medium);
    const KelChartLayout layout = GetLayout();
    for (KelTrack* track : m_root->GetTracks()) {
        const KelChartLayout::Band* band = layout.FindBand(track);
        auto* lanes = dynamic_cast<KelLaneTrack*>(track);
        // Tracks without a band in the layout, or that are not lane tracks, have no header here.
        if (band != nullptr && lanes != nullptr) {
            lanes->DrawChannelHeader(device, *this, m_viewport, band->top);
        }
    }
}

// Uses the pane's own cell drawer when the device is the wx one, and the general chart painting
// for any other device.
void KelTrackChartInfoView::DrawHeaderCell(KelChartDc& dc, const KelChartRect& rect, const std::string& text,
                                           bool selected)
{
    if (auto* device = dynamic_cast<KelWxChartDc*>(&dc)) {
        m_cells.Draw(*device, rect, text, selected);
        return;
    }
    KelChartPaint::HeaderCell(dc, rect, text, selected);
}

// Selects the track first, then the row under the point, with y made relative to the track's top.
// SelectTrack does not repaint a track that was already selected, so the band is invalidated here
// to show a changed row. Update paints it at once, before a drag or menu follows.
void KelTrackChartInfoView::SelectAt(const wxPoint& docPoint, KelTrack* track)
{
    SelectTrack(track);
    if (auto* chart = dynamic_cast<KelChartTrack*>(track)) {
        KelAccessGuard guard(track, m_chart != nullptr ? &m_chart->GetLink() : nullptr);
        chart->SelectRowsAt(docPoint.y - GetTrackTop(track));
    }
    InvalidateTrackBand(track);
    Update();
}

void KelTrackChartInfoView::HandleLeftDown(wxMouseEvent& event)
{
    const wxPoint doc = ClientToDocPoint(event.GetPosition());
    KelTrack* track = TrackAtY(doc.y);
    if (track == nullptr) {
        KelTrackInfoView::HandleLeftDown(event);
        return;
    }
    SelectAt(doc, track);
    // Every point of a band lies on a row's header cell: the cells span the pane.
    if (BeginRowDrag(doc)) {
        m_dragging = true;
    }
    if (m_chart != nullptr) {
        m_chart->SetCurrentTrack(track);
        m_chart->Refresh();
    }
    // Set even when no row drag began: holding the button on a track is enough for HandleMouseMove
    // to scroll.
    m_buttonDown = true;
    KelTrackInfoView::HandleLeftDown(event);
}

// Starts a drag if the selected row's rectangle contains the point, and otherwise leaves the drag
// state untouched. The caller sets m_dragging on success.
bool KelTrackChartInfoView::BeginRowDrag(const wxPoint& docPoint)
{
    KelTrack* track = GetSelectedTrack();
    auto* chart = dynamic_cast<KelChartTrack*>(track);
    KelTrackChartLane* row = chart != nullptr ? chart->GetSelectedRow() : nullptr;
    if (row == nullptr) {
        return false;
    }
    const wxRect band = GetTrackBand(track);
    const wxRect rect(band.x + 1, band.y + row->GetTop(), std::max(0, band.width - 1), row->GetHeight());
    if (!rect.Contains(docPoint)) {
        return false;
    }
    m_dragTrack = track;
    m_dragRow = row;
    m_limit = band;
    // Keeps the grip point steady: with a row top of 100 and a press at 106 the offset is -6, so a
    // pointer at 130 puts the frame's top at 124.
    m_dragOffset = rect.y - docPoint.y;
    m_frame = rect;
    // DropMarkAt reads m_dragTrack and m_limit, so both are set before this call.
    m_dropMark = DropMarkAt(docPoint.y);
    SetCursor(*wxSTANDARD_CURSOR);
    RefreshDragArea();
    return true;
}

// Finds the row edge nearest to y and centres the mark on it. For a row from 120 with height 30, y
// 130 is in the upper half and gives edge 120, mark top 118; y 140 gives edge 150, mark top 148.
// Without a dragged track it returns before the clamp, which an empty m_limit would break.
wxRect KelTrackChartInfoView::DropMarkAt(int y) const
{
    auto* chart = dynamic_cast<KelChartTrack*>(m_dragTrack);
    if (chart == nullptr) {
        return wxRect();
    }
    // wxRect's GetBottom is the last row of pixels inside the rectangle, so the clamped y stays
    // within the band.
    const int clamped = std::clamp(y, m_limit.GetTop(), m_limit.GetBottom());
    const KelTrackChartLane* row = chart->GetRowAt(clamped - m_limit.y);
    if (row == nullptr) {
        return wxRect();
    }
    const int rowTop = m_limit.y + row->GetTop();
    const int edge = clamped - rowTop < row->GetHeight() / 2 ? rowTop : rowTop + row->GetHeight();
    return wxRect(m_limit.x, edge - kDropMarkHeight / 2, m_limit.width, kDropMarkHeight);
}

bool KelTrackChartInfoView::DragStillValid() const
{
    if (m_dragTrack == nullptr || m_root == nullptr) {
        return false;
    }
    const auto& tracks = m_root->GetTracks();
    // The stored pointer is compared with the root's tracks before the cast below, because
    // dynamic_cast reads the object and it may be gone. The row is likewise compared by address
    // and not read.
    if (std::find(tracks.begin(), tracks.end(), m_dragTrack) == tracks.end()) {
        return false;
    }
    auto* chart = dynamic_cast<KelChartTrack*>(m_dragTrack);
    for (int i = 0; chart != nullptr; ++i) {
        const KelTrackChartLane* row = chart->GetRowByIndex(i);
        if (row == nullptr) {
            break;
        }
        if (row == m_dragRow) {
            return true;
        }
    }
    return false;
}

void KelTrackChartInfoView::RefreshDragArea()
{
    // The frame and the mark are drawn over the blit; showing the band again moves them.
    if (!m_limit.IsEmpty()) {
        // The frame may lie a full frame height beyond either end of the band, so the area is
        // widened by that much plus the mark.
        RefreshOverlay(DocToClientRect(m_limit).Inflate(0, m_frame.height + kDropMarkHeight));
    }
}

// Moves the frame and the mark with the pointer, refreshing before and after the change. The frame
// may go just past the band: for a band from 100 to 189 and a frame height of 30, its top stays
// between 70 and 189.
void KelTrackChartInfoView::TrackRowDrag(int y)
{
    if (!DragStillValid()) {
        CancelRowDrag();
        return;
    }
    RefreshDragArea();
    int top = y + m_dragOffset;
    if (top + m_frame.height < m_limit.GetTop()) {
        top = m_limit.GetTop() - m_frame.height;
    }
    if (top > m_limit.GetBottom()) {
        top = m_limit.GetBottom();
    }
    m_frame.y = top;
    m_dropMark = DropMarkAt(y);
    RefreshDragArea();
    SetCursor(*wxSTANDARD_CURSOR);
}

void KelTrackChartInfoView::EndRowDrag(int y)
{
    RefreshDragArea();
    // A valid drag also means that the cast below succeeds, since DragStillValid finds the row
    // through the same type.
    if (DragStillValid()) {
        auto* chart = dynamic_cast<KelChartTrack*>(m_dragTrack);
        const int clamped = std::clamp(y, m_limit.GetTop(), m_limit.GetBottom());
        KelTrackChartLane* target = chart->GetRowAt(clamped - m_limit.y);
        if (target != nullptr && target != m_dragRow) {
            const int rowTop = m_limit.y + target->GetTop();
            // Uses the same halfway rule as DropMarkAt, so the row lands where the mark was shown.
            // A drop on the dragged row itself changes nothing.
            if (clamped - rowTop < target->GetHeight() / 2) {
                chart->MoveRowBefore(m_dragRow, target);
            } else {
                chart->MoveRowAfter(m_dragRow, target);
            }
            chart->StackRows();
        }
        Refresh();
        if (m_chart != nullptr) {
            m_chart->Refresh();
        }
    }
    CancelRowDrag();
}

void KelTrackChartInfoView::CancelRowDrag()
{
    // The refresh needs m_limit and m_frame, so it precedes the clearing. Neither the track nor
    // the row is read, which lets this run after they have been freed.
    if (m_dragging) {
        RefreshDragArea();
    }
    m_dragging = false;
    m_dragTrack = nullptr;
    m_dragRow = nullptr;
    m_frame = wxRect();
    m_dropMark = wxRect();
    m_limit = wxRect();
}

void KelTrackChartInfoView::DrawOverlay(wxDC& dc)
{
    if (!m_dragging) {
        return;
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxBLACK, kDragFrameWidth));
    // The frame and mark are kept in document coordinates and converted at each drawing, so they
    // stay right after the pane scrolls.
    dc.DrawRectangle(DocToClientRect(m_frame));
    if (!m_dropMark.IsEmpty()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(0, 0, 0), wxBRUSHSTYLE_CROSSDIAG_HATCH));
        dc.DrawRectangle(DocToClientRect(m_dropMark));
    }
}

void KelTrackChartInfoView::HandleMouseMove(wxMouseEvent& event)
{
    if (m_buttonDown && event.LeftIsDown()) {
        if (m_dragging) {
            TrackRowDrag(ClientToDocPoint(event.GetPosition()).y);
        }
        AutoScrollVertical(event.GetX(), event.GetY());
        // Autoscroll moves this pane, so here the chart follows it, the reverse of
        // RecalcScrollSizes. The chart keeps its own horizontal position.
        if (m_chart != nullptr && m_chart->GetScrollPosition().y != GetScrollPosition().y) {
            m_chart->ScrollToPosition(wxPoint(m_chart->GetScrollPosition().x, GetScrollPosition().y));
        }
        return;
    }
    SetCursor(*wxSTANDARD_CURSOR);
    KelTrackInfoView::HandleMouseMove(event);
}

void KelTrackChartInfoView::HandleLeftUp(wxMouseEvent& event)
{
    if (m_dragging) {
        EndRowDrag(ClientToDocPoint(event.GetPosition()).y);
    }
    m_dragging = false;
    m_buttonDown = false;
    KelTrackInfoView::HandleLeftUp(event);
    if (m_chart != nullptr) {
        m_chart->GetFrame().RefreshAllBars();
    }
}

// Selects what lies under the point before building the menu, so that deletion applies to the
// track that was clicked. A point off the tracks leaves the selection as it was.
std::unique_ptr<wxMenu> KelTrackChartInfoView::MakeContextMenu(const wxPoint& docPoint)
{
    if (KelTrack* track = TrackAtY(docPoint.y)) {
        SelectAt(docPoint, track);
    }
    const int playMode = m_chart != nullptr ? m_chart->GetFrame().GetPlayMode() : 0;
    std::vector<KelMenuEntry> entries = KelChartPopupMenu(kKelChartInfoPopupMenu, playMode);
    auto menu = std::unique_ptr<wxMenu>(
        KelMakeWxMenu(entries, m_chart != nullptr ? m_chart->GetFrame().GetMenuBar() : nullptr));
    if (m_root == nullptr || m_root->GetTrackCount() == 0) {
        if (wxMenuItem* item = menu->FindItem(KelTrackChartView::kCmdDeleteTrack)) {
            item->Enable(false);
        }
    }
    return menu;
}

void KelTrackChartInfoView::HandleRightDown(wxMouseEvent& event)
{
    // A click activates the pane before its menu shows: the chart's commands in the menu answer for
    // this pane, not for the pane that had the focus (the toolkit moves it only after the menu).
    SetFocus();
    std::unique_ptr<wxMenu> menu = MakeContextMenu(ClientToDocPoint(event.GetPosition()));
    if (m_chart != nullptr) {
        m_chart->GetFrame().RefreshAllBars();
    }
    // PopupMenu returns once the menu has closed and does not take ownership, so the unique_ptr
    // keeps it alive for the call and frees it afterwards.
    PopupMenu(menu.get(), event.GetPosition());
    KelTrackInfoView::HandleRightDown(event);
}

void KelTrackChartInfoView::OnDoubleClick(wxMouseEvent& event)
{
    const wxPoint doc = ClientToDocPoint(event.GetPosition());
    bool onBand = false;
    KelTrack* track = TrackAtY(doc.y, &onBand);
    // The quiet frame stands in when there is no chart, so the calls below need no null test.
    KelSoundViewFrame& frame = m_chart != nullptr ? m_chart->GetFrame() : KelQuietSoundViewFrame();
    if (track != nullptr && track->GetTypeCode() == kKelTrackTypeAac) {
        frame.ShowAacInformation(this);
        // An AAC track opens its information, and the settings band posts the play information
        // command. Other places do nothing.
        event.Skip();
    } else if (track == nullptr && onBand) {
        frame.PostCommand(kCmdPlayInformation);
    }
}

// Deletion is offered when a sound track is selected and its busy count is zero.
bool KelTrackChartInfoView::CanDeleteTracks() const
{
    const KelTrack* track = GetSelectedTrack();
    return track != nullptr && track->GetBusyCount() == 0;
}

void KelTrackChartInfoView::OnDeleteTracks()
{
    if (m_root == nullptr || GetSelectedTrack() == nullptr) {
        return;
    }
    // The deletion may free the dragged track and its rows, so the drag ends first.
    CancelRowDrag();
    if (KelDataAccessor(*m_root).DeleteSelectedTracks()) {
        SelectTrack(nullptr);
        if (m_chart != nullptr) {
            // The chart's current track may be one just deleted, so it is cleared before the chart
            // is measured and drawn again.
            m_chart->SetCurrentTrack(nullptr);
            m_chart->RecalcScrollSizes();
            m_chart->Refresh();
        }
        // Comes after the chart's own recalculation, because this pane takes its vertical position
        // from the chart.
        RecalcScrollSizes();
        Refresh();
    }
}
