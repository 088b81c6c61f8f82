/*
 * Builds the chart window, draws the track rows, turns mouse input into selections, event drags
 * and cursor moves, and answers the document's change hints. A client point becomes a document
 * point first; the layout then finds the track by y, and the track finds the row by what is left
 * of y below its top. A press sets m_buttonDown and may switch m_mode to dragging, moves feed the
 * drag, and the release either drops the events or places the cursor. m_link marks the changes
 * made here, so their hints can be told from those of others. Vertical scrolling carries the
 * information pane along and horizontal scrolling the graphics view, with m_following set while
 * that view is told.
 */
#include "views/sound/KelTrackChartView.h"

#include "app/base/KelMessageBox.h"
#include "app/commands/KelCommandIds.h"
#include "app/views/KelWindowUpdates.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelEvent.h"
#include "sound/KelChartLayout.h"
#include "sound/KelChartTrack.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelTempoMap.h"
#include "sound/score/KelScoreTrack.h"
#include "views/sound/KelChartMenus.h"
#include "views/sound/KelTrackChartInfoView.h"
#include "views/sound/KelWxChartDc.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <algorithm>
#include <array>

namespace {

// The bitmaps are our own 7 x 12 drawings: a note head with its stem, and a small pointer.
constexpr std::array<const char*, 12> kNoteArt = {"....#..", "....##.", "....#.#", "....#..", "....#..",
                                                  "....#..", "....#..", "..###..", ".####..", ".####..",
                                                  "..##...", "......."};
constexpr std::array<const char*, 12> kMarkArt = {".......", "#......", "##.....", "###....", "####...",
                                                  "#####..", "######.", "#####..", "####...", "###....",
                                                  "##.....", "#......"};

// Items the main menu shows with a check mark are check items here too: the main window's update
// handlers check them.
wxMenu* ToWxMenu(const std::vector<KelMenuEntry>& entries, const wxMenuBar* mainMenu = nullptr)
{
    auto* menu = new wxMenu;
    for (const KelMenuEntry& entry : entries) {
        // The sub-entries are tested before the id, so a submenu whose id is 0 does not turn into
        // a separator.
        if (!entry.sub.empty()) {
            menu->AppendSubMenu(ToWxMenu(entry.sub, mainMenu), wxString::FromUTF8(entry.text));
        } else if (entry.id == 0) {
            menu->AppendSeparator();
        } else {
            // The kind is settled when the item is made, because wxWidgets allows a check mark on
            // checkable items only. Without a main menu, or for an id it does not hold, the item
            // is a normal one.
            const wxMenuItem* main = mainMenu != nullptr ? mainMenu->FindItem(entry.id) : nullptr;
            const wxItemKind kind = main != nullptr && main->IsCheckable() ? wxITEM_CHECK : wxITEM_NORMAL;
            menu->Append(entry.id, wxString::FromUTF8(entry.text), wxString(), kind)->Enable(entry.enabled);
        }
    }
    return menu;
}

// Accepts null, so the result of TrackAtY can be passed straight in. HandleLeftDown relies on this
// type code for its static_cast to KelScoreTrack.
bool IsScoreTrack(const KelTrack* track)
{
    return track != nullptr && track->GetTypeCode() == kKelTrackTypeScore;
}

} // namespace

// The caller owns the returned menu; submenus belong to the menu they hang in and are deleted with
// it.
wxMenu* KelMakeWxMenu(const std::vector<KelMenuEntry>& entries, const wxMenuBar* mainMenu)
{
    return ToWxMenu(entries, mainMenu);
}

wxDEFINE_EVENT(wxEVT_KEL_CHART_SCROLL, wxCommandEvent);

KelTrackChartView::KelTrackChartView(wxWindow* parent, wxWindowID id)
{
    // Its drawing sets its fonts, and the chart device sets whatever else it draws with; what it draws
    // depends on the clip it is given alone.
    m_keepContexts = true;
    m_drawsWholeInPieces = true;
    KelTrackChartView::Create(parent, id);
}

// Paints the '#' cells black on white and then masks the white out. Row 0 of the note, "....#..",
// sets the single point (4, 0). An unknown id gives an invalid bitmap, which Create takes as
// failure.
wxBitmap KelTrackChartView::MakeBitmap(int id)
{
    const std::array<const char*, 12>* art = id == kBitmapNote ? &kNoteArt : id == kBitmapMark ? &kMarkArt : nullptr;
    if (art == nullptr) {
        return wxBitmap();
    }
    wxBitmap bitmap(7, 12, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 7; ++x) {
            if ((*art)[static_cast<std::size_t>(y)][x] == '#') {
                dc.DrawPoint(x, y);
            }
        }
    }
    // The bitmap has to leave the memory DC before its mask is made from it; the bitmap then owns
    // the mask.
    dc.SelectObject(wxNullBitmap);
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

// Init runs last, so a failed bitmap or window leaves no handlers bound and the link unchanged.
bool KelTrackChartView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    m_noteBitmap = MakeBitmap(kBitmapNote);
    m_markBitmap = MakeBitmap(kBitmapMark);
    if (!m_noteBitmap.IsOk() || !m_markBitmap.IsOk()) {
        return false;
    }
    if (!KelTrackView::Create(parent, id, pos, size, style)) {
        return false;
    }
    Init();
    return true;
}

void KelTrackChartView::Init()
{
    m_background = wxColour(32, 0, 128);
    // The view's own address serves as its link value: it differs from that of any other live
    // view, and here it is only compared, never followed.
    m_link.ExchangeLink(reinterpret_cast<KelLinkValue>(this));
    KelTimeScale::SetTimeMode(kMsMode);
    // Bound after the base's: a drag's paint shows the rows it changed, not their box.
    Bind(wxEVT_PAINT, &KelTrackChartView::OnPaintChart, this);
    Bind(wxEVT_RIGHT_UP, &KelTrackChartView::OnRightUp, this);
    Bind(wxEVT_LEFT_DCLICK, &KelTrackChartView::OnDoubleClick, this);
    // Skipping the event while the frame is not busy leaves the usual cursor handling in force.
    Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& event) {
        if (GetFrame().IsBusy()) {
            event.SetCursor(*wxHOURGLASS_CURSOR);
        } else {
            event.Skip();
        }
    });
    Bind(wxEVT_KEL_CHART_SCROLL, [this](wxCommandEvent& event) { OnWmUserScroll(event.GetInt()); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnUndoRedo(kCmdEditUndo); }, kCmdEditUndo);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnUndoRedo(kCmdEditRedo); }, kCmdEditRedo);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDeleteTracks(); }, kCmdDeleteTrack);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowNotYet(); }, kCmdNotYetFirst);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowNotYet(); }, kCmdNotYetSecond);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanUndoRedo(kCmdEditUndo)); }, kCmdEditUndo);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanUndoRedo(kCmdEditRedo)); }, kCmdEditRedo);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanDeleteTracks()); }, kCmdDeleteTrack);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, kCmdGraphicsTrackInformation);
    BindEditCommands();
}

// The drag is cancelled while m_mode still says that there is one; setting the mode first would
// skip the cancel and leave the drag's data behind.
void KelTrackChartView::ResetState()
{
    ClearMarker();
    if (m_mode == kEventDragMode) {
        CancelEventDrag();
    }
    m_mode = kPlainMode;
    m_buttonDown = false;
    m_pressPoint = wxPoint();
}

// Puts the view at the start of the current document, and also copes with none: the row count is
// then 0 and snap and grid stay as they are. The tempo map comes first, because whether tick mode
// can stay depends on it.
void KelTrackChartView::OnInitialUpdate()
{
    KelDataRoot* root = GetDataRoot();
    const KelTempoMap* map = KelFindTempoMap(root);
    SetTempoMap(map);
    if (!map && GetTimeMode() == kTickMode) {
        KelTimeScale::SetTimeMode(kMsMode); // ticks need the document's tempo map
    }
    if (root != nullptr) {
        // The grid step is kept at 1 or more, so a quantize time of 0 gives a step of 1.
        SetSnap(root->GetQuantizeMeter());
        SetGridStep(std::max(1, root->GetQuantizeTime()));
    }
    GetFrame().Stop();
    GetFrame().SetPlayerVolume(GetFrame().GetEmulatorVolume());
    GetFrame().ResetTimeDisplays(GetTimeMode(), map);
    ResetState();
    // A track pointer from earlier contents must not outlive them, so no track is current until a
    // press or a hint names one.
    m_currentTrack = nullptr;
    SetPlayCursorTime(0);
    SetRowCount(root != nullptr ? root->GetTrackCount() : 0, false);
    SetHeaderHeight(0, true);
    if (root != nullptr) {
        KelAccessGuard guard(root, &m_link);
        KelDataAccessor(*root).UpdateTrackViewMode();
    }
    // The rows take this view's time mode, whatever the program reported.
    SetTimeMode(GetTimeMode());
    GetFrame().UpdatePlayInfoBar();
    // The range goes back to the margin plus one axis width before the view scrolls to the start,
    // so a long range from earlier scrolling is not kept.
    m_extent = m_leftMargin + KelChartScroll::kAxisWidth;
    ScrollToPosition(wxPoint(0, 0));
    StorePosition();
    SetOriginX(GetTrackOriginX());
    KelChartView::OnInitialUpdate();
    Refresh();
}

// A null hint means that anything may have changed: sizes and picture are done again at once.
// Otherwise the hint's code decides between a scheduled refresh, a full one and mere bookkeeping.
void KelTrackChartView::OnUpdate(const KelViewHint* hint)
{
    if (hint == nullptr) {
        RecalcScrollSizes();
        Refresh();
        return;
    }
    const KelDataRoot* root = GetDataRoot();
    // True for an existing object whose link is not this view's, and only while the view's own
    // link has no context open. Null counts as not foreign, so a hint without its object schedules
    // nothing.
    const auto notMine = [this](const KelOwnerLink* object) {
        return object != nullptr && object->GetOwnerLink() != m_link.GetOwnerLink() &&
               m_link.GetCurrentContext() == kKelContextNone;
    };
    const std::uint32_t code = hint->GetCode();
    switch (code) {
    case kKelHintEventInserted:
    case kKelHintEventRemoved:
    case kKelHintEventChanged:
    case kKelHintEventMoved:
        // Anything that is not a KelEvent casts to null and is dropped by notMine; of the rest,
        // just the two type codes below lead to a refresh.
        if (const auto* event = dynamic_cast<const KelEvent*>(hint->GetEvent()); notMine(event)) {
            const std::uint32_t type = event->GetTypeCode();
            if (type == 0x10100 || type == 0x10200) {
                ScheduleRefresh(false);
            }
        }
        break;
    case kKelHintEntryInserted:
    case kKelHintEntryRemoved:
    case kKelHintEntryChanged:
        if (notMine(hint->GetEntry())) {
            ScheduleRefresh(false);
        }
        break;
    // The current track is forgotten whichever track was removed, since the pointer might be to
    // that one. The fall through then does the recount that an insertion needs too.
    case kKelHintTrackRemoved:
        m_currentTrack = nullptr;
        [[fallthrough]];
    case kKelHintTrackInserted:
    case kKelHintQuantizeChanged:
        SetRowCount(root != nullptr ? root->GetTrackCount() : 0, false);
        RecalcScrollSizes();
        Refresh();
        break;
    case kKelHintTrackSelection:
        m_currentTrack = hint->GetTrack();
        break;
    case kKelHintRefreshAll:
        UpdateWindowsMenu();
        if (notMine(hint->GetDataRoot())) {
            ScheduleRefresh(false);
        }
        RecalcScrollSizes();
        Refresh();
        break;
    // The tracks may be other objects after a replacement, so the old pointer is dropped before
    // anything is measured or drawn.
    case kKelHintContentsReplaced:
        m_currentTrack = nullptr;
        RecalcScrollSizes();
        Refresh();
        UpdateWindowsMenu();
        break;
    default:
        break;
    }
}

// The base is told not to redraw, because the rows still hold the old zoom at that point; the one
// refresh follows once they agree. Returns the zoom from before.
int KelTrackChartView::SetZoom(int zoom, bool redraw)
{
    const int old = KelTrackView::SetZoom(zoom, false);
    SyncRowZoom();
    if (redraw) {
        Refresh();
    }
    return old;
}

// Passes the zoom to each row of the sound tracks and rebuilds the items only in tracks where some
// row had another zoom, so a repeated call costs no rebuilding.
void KelTrackChartView::SyncRowZoom()
{
    const KelDataRoot* root = GetDataRoot();
    if (root == nullptr) {
        return;
    }
    const int zoom = KelTimeScale::GetZoom();
    for (KelTrack* track : root->GetTracks()) {
        auto* lanes = dynamic_cast<KelChartTrack*>(track);
        if (lanes == nullptr || !KelChartLayout::IsSoundTrack(*track)) {
            continue;
        }
        bool changed = false;
        // GetRowByIndex ends the loop by returning null past the last row.
        for (int i = 0; KelTrackChartLane* row = lanes->GetRowByIndex(i); ++i) {
            if (row->GetZoom() != zoom) {
                row->SetZoom(zoom);
                changed = true;
            }
        }
        if (!changed) {
            continue;
        }
        // A score track refreshes its items in one call of its own; other tracks are rebuilt row
        // by row, including rows that already had the zoom.
        if (auto* score = dynamic_cast<KelScoreTrack*>(track)) {
            score->RefreshRowItems();
        } else {
            for (int i = 0; KelTrackChartLane* row = lanes->GetRowByIndex(i); ++i) {
                row->RebuildItems();
            }
        }
    }
}

// The layout is computed anew for each call and not cached, so it follows track and header changes
// by itself. Code that needs several bands should keep one layout, as DrawTrackRows does.
KelChartLayout KelTrackChartView::GetLayout() const
{
    return KelChartLayout(GetDataRoot(), m_headerHeight);
}

// The pointer must have been a KelTrack* when it became void*. Passing a KelChartTrack* directly
// would compile but could give a wrong address, as the cast back adjusts nothing.
int KelTrackChartView::GetTrackTop(const void* track) const
{
    return GetLayout().GetTrackTop(static_cast<const KelTrack*>(track));
}

KelTrack* KelTrackChartView::TrackAtY(int y) const
{
    return GetLayout().TrackAtY(y);
}

// Takes the first match in document order. A selected score track without a selected row does not
// count.
KelTrack* KelTrackChartView::GetSelectedScoreTrack() const
{
    const KelDataRoot* root = GetDataRoot();
    if (root == nullptr) {
        return nullptr;
    }
    for (KelTrack* track : root->GetTracks()) {
        if (IsScoreTrack(track) && track->IsSelected()) {
            if (auto* score = dynamic_cast<KelScoreTrack*>(track); score != nullptr && score->HasSelectedRow()) {
                return track;
            }
        }
    }
    return nullptr;
}

// Row 0 of the first sound track with chart rows stands for them all. With no such track the
// present origin comes back, so setting it again changes nothing.
int KelTrackChartView::GetTrackOriginX() const
{
    if (const KelDataRoot* root = GetDataRoot()) {
        for (KelTrack* track : root->GetTracks()) {
            if (KelChartLayout::IsSoundTrack(*track)) {
                if (auto* chart = dynamic_cast<KelChartTrack*>(track); chart != nullptr) {
                    return chart->GetRowPosition(0).x;
                }
            }
        }
    }
    return GetOriginX();
}

// While there is a graphics view its extent sets the width, at least 1; otherwise the last extent
// stays. The height is at least one pixel more than the client's: a client of 300 with a layout of
// 120 gives max(301, 121) = 301.
wxSize KelTrackChartView::RecalcScrollSizes()
{
    if (GetFrame().HasGraphicsView()) {
        m_extent = std::max<std::int64_t>(GetFrame().GetGraphicsExtent(), 1);
    }
    const int client = GetClientSize().y;
    const int height = std::max(client + 1, GetLayout().GetTotalHeight() + 1);
    // The extent has 64 bits and wxSize holds ints, so longer ranges are cut to INT32_MAX instead
    // of wrapping.
    const wxSize total(static_cast<int>(std::min<std::int64_t>(m_extent, INT32_MAX)), height);
    SetScrollSizes(total);
    return total;
}

// Resizing can change this view's scroll position, so the pane is set to the resulting y
// afterwards to keep the header cells level with their rows.
void KelTrackChartView::HandleSize()
{
    KelTrackView::HandleSize();
    if (m_info != nullptr) {
        m_info->ScrollToPosition(wxPoint(0, GetScrollPosition().y));
    }
}

void KelTrackChartView::DrawBuffer(wxDC& dc, const wxRect& clip)
{
    KelWxChartDc::UseFont(dc, GetSmallFont());
    KelWxChartDc device(dc, clip);
    // The background fills the clip before the rows are drawn, so space without a row never shows
    // old pixels.
    device.GetPainter().FillRect(clip, m_background);
    DrawTrackRows(device);
}

void KelTrackChartView::DrawTrackRows(KelWxChartDc& device)
{
    const KelDataRoot* root = GetDataRoot();
    if (root == nullptr) {
        return;
    }
    const KelChartLayout layout = GetLayout();
    int index = 0;
    for (KelTrack* track : root->GetTracks()) {
        if (const KelChartLayout::Band* band = layout.FindBand(track)) {
            track->DrawRows(device, &m_viewport, index, band->top);
        }
        // The index counts tracks without a band as well: if the second of three has none, the
        // third is still drawn with index 2.
        ++index;
    }
}

// Hands the region over and empties it, so an area is reported once.
wxRegion KelTrackChartView::TakeAreasToShow()
{
    wxRegion region = m_toShow;
    m_toShow.Clear();
    return region;
}

void KelTrackChartView::OnPaintChart(wxPaintEvent&)
{
    // A paint handler has to create a wxPaintDC even if little is drawn, or the window may stay
    // marked for painting. The event is not skipped, so the handler bound earlier does not paint
    // again.
    wxPaintDC dc(this);
    PaintRegion(dc, GetUpdateRegion());
}

// Outside a drag the region's box is painted in one go. During a drag the buffer is copied
// rectangle by rectangle, then the overlay is drawn once, clipped to the region.
void KelTrackChartView::PaintRegion(wxDC& target, const wxRegion& region)
{
    m_toShow.Clear();
    if (m_mode != kEventDragMode) {
        PaintFrame(target, region.GetBox());
        return;
    }
    // Two narrow strips at the top and bottom of the window have a box as large as the window;
    // going by rectangles copies just the strips.
    for (wxRegionIterator it(region); it; ++it) {
        PaintTo(target, it.GetRect());
    }
    // A paint's context is clipped to its region already; any other target is clipped here.
    target.SetDeviceClippingRegion(region);
    // The region belongs to the caller, so the pointer to it is held for this one call only.
    m_painting = &region;
    DrawOverlay(target);
    m_painting = nullptr;
    target.DestroyClippingRegion();
}

void KelTrackChartView::DrawOverlay(wxDC& dc)
{
    KelChartView::DrawOverlay(dc);
    const KelDataRoot* root = GetDataRoot();
    // Only the number of bands matters here, so the layout is made without the header height. With
    // no band there is no play cursor.
    if (root != nullptr && KelChartLayout(root).GetBands().size() > 0) {
        DrawPlayCursor(dc);
    }
    // The dragged events' outlines: two nested 2-px frames, light outside and dark inside, as bands of
    // one brush each (wide pens are slow to draw, and a change of brush costs as much as a band).
    if (m_mode == kEventDragMode) {
        const wxRect view(wxPoint(0, 0), GetClientSize());
        std::vector<wxRect> shown;
        for (const wxRect& outline : m_drag.outlines) {
            const wxRect r = DocToClientRect(outline);
            // Outlines that are empty, out of the window or outside the region being painted are
            // left out before any drawing, which keeps a drag of many events quick.
            if (r.Intersects(view) && r.width > 0 && r.height > 0 &&
                (m_painting == nullptr || m_painting->Contains(r) != wxOutRegion)) {
                shown.push_back(r);
            }
        }
        dc.SetPen(*wxTRANSPARENT_PEN);
        // All light rings are drawn before all dark ones, so the brush changes only twice. An
        // outline of 20 x 10 gets a light frame at its edge, then a dark one around the 16 x 6
        // left after deflating by 2.
        for (int ring = 0; ring < 2; ++ring) {
            dc.SetBrush(ring == 0 ? *wxWHITE_BRUSH : *wxBLACK_BRUSH);
            for (const wxRect& outer : shown) {
                const wxRect r = wxRect(outer).Deflate(ring * 2);
                // Too small for two bands with space between them: the outer ring is filled light
                // and the inner one dropped. An outline 6 wide keeps its light frame, but its
                // inner ring would be 2 wide and is not drawn.
                if (r.width <= 4 || r.height <= 4) {
                    if (ring == 0) {
                        dc.DrawRectangle(r);
                    }
                    continue;
                }
                dc.DrawRectangle(r.x, r.y, r.width, 2);
                // GetBottom is the last row inside the rectangle, so for y 0 and height 10 the
                // band starts at 8 and covers rows 8 and 9. The side bands are 4 shorter than the
                // height and do not overlap the corners.
                dc.DrawRectangle(r.x, r.GetBottom() - 1, r.width, 2);
                dc.DrawRectangle(r.x, r.y + 2, 2, r.height - 4);
                dc.DrawRectangle(r.GetRight() - 1, r.y + 2, 2, r.height - 4);
            }
        }
    }
}

// Returns whether the position changed, and does nothing when asked only to test. Both directions
// start from the position read at the top; the vertical move leaves x alone, so that x still holds
// for the horizontal part.
bool KelTrackChartView::OnScrollBy(const wxSize& amount, bool doScroll)
{
    if (!doScroll || (amount.x == 0 && amount.y == 0)) {
        return false;
    }
    const wxPoint position = GetScrollPosition();
    bool moved = false;
    KelTrackChartInfoView* paneMoved = nullptr;
    if (amount.y != 0) {
        // The target is clamped first, so scrolling on at either end moves neither this view nor
        // the pane.
        const int y = std::clamp(position.y + amount.y, 0, GetScrollLimit().y);
        if (y != position.y) {
            MoveScrollPosition(wxPoint(position.x, y));
            if (m_info != nullptr) {
                m_info->ScrollToPosition(wxPoint(0, y));
                paneMoved = m_info;
            }
            moved = true;
        }
    }
    if (amount.x != 0) {
        const KelChartScroll::Result result = KelChartScroll::Horizontal(
            position.x, m_extent, amount.x, GetClientSize().x, 0, GetOriginX(), *this);
        ApplyHorizontal(result.extent, result.position);
        moved = moved || result.position != position.x;
        if (GetFrame().HasGraphicsView() && result.position != position.x) {
            // The graphics view may answer by calling FollowHorizontal; the flag keeps that call
            // from applying the scroll a second time.
            m_following = true;
            GetFrame().ScrollGraphicsTo(result.position);
            m_following = false;
        }
    }
    StorePosition();
    // The pane first, as it moved first: both shown again with one wait for the display.
    KelUpdateWindows({paneMoved, this});
    return moved;
}

// The sizes are set before the position is clamped, because the scroll limit depends on them: a
// scroll that lengthens the range would otherwise stop at the old end. The height is kept.
void KelTrackChartView::ApplyHorizontal(std::int64_t extent, std::int64_t position)
{
    m_extent = extent;
    const int height = GetTotalSize().y;
    SetScrollSizes(wxSize(static_cast<int>(std::min<std::int64_t>(m_extent, INT32_MAX)), height));
    const int x = static_cast<int>(std::clamp<std::int64_t>(position, 0, GetScrollLimit().x));
    if (x != GetScrollPosition().x) {
        MoveScrollPosition(wxPoint(x, GetScrollPosition().y));
        SetOriginX(GetTrackOriginX());
    }
}

void KelTrackChartView::FollowHorizontal(std::int64_t extent, std::int64_t position)
{
    if (m_following) {
        // Our own scroll coming back: only the range may differ.
        m_extent = extent;
        return;
    }
    ApplyHorizontal(extent, position);
    StorePosition();
}

void KelTrackChartView::ResetScroll()
{
    KelTrackView::ResetScroll();
    SetOriginX(0);
}

// Counts from the stored position, not the one on show: stored x 100 with a delta of -150 gives 0.
// Afterwards only the stored x is renewed, from the position really reached.
void KelTrackChartView::OnWmUserScroll(int delta)
{
    const wxPoint stored = GetStoredScrollPosition();
    ScrollToPosition(wxPoint(std::max(0, stored.x + delta), stored.y));
    m_stored.x = GetScrollPosition().x;
}

// Takes client coordinates and gives -1 outside the window, where there is no track, on a track
// without chart rows and between rows. The row is sought from the track's top: document y 130 on a
// track at 100 asks for the row at 30.
int KelTrackChartView::ChannelAtPoint(int x, int y) const
{
    const wxSize client = GetClientSize();
    if (x < 0 || y < 0 || x >= client.x || y >= client.y) {
        return -1;
    }
    const wxPoint doc = ClientToDocPoint(wxPoint(x, y));
    KelTrack* track = TrackAtY(doc.y);
    auto* chart = dynamic_cast<KelChartTrack*>(track);
    if (chart == nullptr) {
        return -1;
    }
    const KelTrackChartLane* row = chart->GetRowAt(doc.y - GetTrackTop(track));
    return row != nullptr ? row->GetChannel() : -1;
}

void KelTrackChartView::InvalidateLogicalRect(const wxRect& rect)
{
    const wxRect client = DocToClientRect(rect);
    // No erasing is asked for, as the drawing fills its own background.
    Refresh(false, &client);
}

void KelTrackChartView::ClearTrackSelection()
{
    m_currentTrack = nullptr;
    if (KelDataRoot* root = GetDataRoot()) {
        for (KelTrack* track : root->GetTracks()) {
            // The guard lasts for one track, so each is changed under the view's link and released
            // before the next.
            KelAccessGuard guard(track, &m_link);
            track->SetSelected(false);
        }
    }
    if (m_info != nullptr) {
        m_info->Refresh();
    }
}

// The accessor is made from a non-const root, hence the cast in this const query. Without a
// document nothing is busy.
bool KelTrackChartView::IsAnyTrackBusy() const
{
    const KelDataRoot* root = GetDataRoot();
    return root != nullptr && KelDataAccessor(*const_cast<KelDataRoot*>(root)).IsAnyTrackBusy();
}

// The selection goes through the information pane, so without a pane nothing is selected. The
// track is selected first, then the row under the point, and the pane's band is shown again last,
// with both in place.
void KelTrackChartView::SelectAt(const wxPoint& docPoint, KelTrack* track)
{
    if (track == nullptr || m_info == nullptr) {
        return;
    }
    m_info->SelectTrack(track);
    if (auto* chart = dynamic_cast<KelChartTrack*>(track)) {
        KelAccessGuard guard(track, &m_link);
        chart->SelectRowsAt(docPoint.y - GetTrackTop(track));
    }
    m_info->InvalidateTrackBand(track);
}

void KelTrackChartView::HandleLeftDown(wxMouseEvent& event)
{
    const wxPoint doc = ClientToDocPoint(event.GetPosition());
    m_buttonDown = true;
    m_pressPoint = doc;
    SetFocus();
    KelChartView::HandleLeftDown(event);
    KelTrack* track = TrackAtY(doc.y);
    // A press outside the tracks keeps the current track, unlike a right click, which clears it.
    m_currentTrack = track != nullptr ? track : m_currentTrack;
    SelectAt(doc, track);
    // The track and row are selected before the drag starts, so it begins from the selection under
    // the pointer. The mode test keeps a second press from starting over a drag that is still
    // under way.
    if (IsScoreTrack(track) && m_mode != kEventDragMode) {
        BeginEventDrag(event.ControlDown() ? kMouseControlFlag : 0, doc, static_cast<KelScoreTrack&>(*track));
    }
    GetFrame().RefreshAllBars();
}

void KelTrackChartView::HandleMouseMove(wxMouseEvent& event)
{
    // The left button must be down in both cases; with Ctrl held a press seen by this view is not
    // required. The mode is not tested here, so DragEvents is also called in plain mode.
    if ((event.LeftIsDown() && m_buttonDown) || (event.ControlDown() && event.LeftIsDown())) {
        DragEvents(event.GetPosition());
    }
}

void KelTrackChartView::HandleLeftUp(wxMouseEvent& event)
{
    const wxPoint doc = ClientToDocPoint(event.GetPosition());
    const bool wasDown = m_buttonDown;
    // The plain click is tested before the drop: a drop that returned the mode to plain would
    // otherwise count as a click as well and move the cursor.
    if (m_mode == kPlainMode && m_buttonDown) {
        const int paneX = doc.x - m_leftMargin;
        if (GetFrame().HasGraphicsView()) {
            GetFrame().MoveGraphicsCursorToPixel(paneX);
        } else {
            // A click left of the axis start would give a negative time and goes to 0 instead.
            MovePlayCursor(std::max<std::int64_t>(0, KelTimeScale::PixelToTime(paneX)));
        }
    }
    if (wasDown && m_mode == kEventDragMode) {
        DropEvents(event.ControlDown() ? kMouseControlFlag : 0, event.GetPosition());
    }
    m_buttonDown = false;
    KelChartView::HandleLeftUp(event);
}

// The second press of a double click arrives as this event and not as a left down, so it is
// treated as a press to select. Any drag it began is cancelled and the button flag cleared, so the
// release that follows neither drops events nor moves the cursor; editing comes last.
void KelTrackChartView::OnDoubleClick(wxMouseEvent& event)
{
    HandleLeftDown(event);
    m_buttonDown = false;
    if (m_mode == kEventDragMode) {
        CancelEventDrag();
    }
    GetFrame().RefreshAllBars();
    KelChartView::HandleLeftUp(event);
    EditAtPoint(ClientToDocPoint(event.GetPosition()));
}

std::unique_ptr<wxMenu> KelTrackChartView::MakeContextMenu(const wxPoint& docPoint)
{
    if (IsAnyTrackBusy()) {
        return nullptr;
    }
    KelTrack* track = TrackAtY(docPoint.y);
    // Right clicking empty space leaves no current track. A graphics track becomes current but is
    // not selected.
    m_currentTrack = track;
    if (track != nullptr && track->GetTypeCode() != kKelTrackTypeGraphics) {
        SelectAt(docPoint, track);
    }
    return std::unique_ptr<wxMenu>(
        ToWxMenu(KelChartPopupMenu(kKelChartPopupMenu, GetFrame().GetPlayMode()), GetFrame().GetMenuBar()));
}

void KelTrackChartView::OnRightUp(wxMouseEvent& event)
{
    // The pointer keeps the menu alive while PopupMenu runs. While a track is busy there is no
    // menu and the event goes on to other handlers.
    std::unique_ptr<wxMenu> menu = MakeContextMenu(ClientToDocPoint(event.GetPosition()));
    if (!menu) {
        event.Skip();
        return;
    }
    // The commands the view does not handle go up to the main window.
    PopupMenu(menu.get(), event.GetPosition());
}

// Any id but undo is looked up on the redo stack.
bool KelTrackChartView::CanUndoRedo(int commandId) const
{
    const KelDataRoot* root = GetDataRoot();
    return root != nullptr && root->HasGroups(commandId == kCmdEditUndo ? kKelUndoStack : kKelRedoStack);
}

// The command is posted to the graphics view, so nothing has been undone yet when this returns.
void KelTrackChartView::OnUndoRedo(int commandId)
{
    GetFrame().PostToGraphicsView(commandId);
}

bool KelTrackChartView::CanDeleteTracks() const
{
    const KelDataRoot* root = GetDataRoot();
    if (root == nullptr) {
        return false;
    }
    // One selected track that is not busy is enough.
    return std::any_of(root->GetTracks().begin(), root->GetTracks().end(),
                       [](const KelTrack* t) { return t->IsSelected() && t->GetBusyCount() == 0; });
}

void KelTrackChartView::OnDeleteTracks()
{
    KelDataRoot* root = GetDataRoot();
    if (root == nullptr || m_currentTrack == nullptr) {
        return;
    }
    if (KelDataAccessor(*root).DeleteSelectedTracks()) {
        // The deleted tracks may include the current one, so this pointer and the pane's selection
        // are cleared before sizes and picture are renewed.
        m_currentTrack = nullptr;
        if (m_info != nullptr) {
            m_info->SelectTrack(nullptr);
        }
        RecalcScrollSizes();
        Refresh();
    }
}

void KelTrackChartView::ShowNotYet()
{
    KelMessageBox::ShowCaptioned("Not yet, Sorry.", "ERROR", KelMsgIcon::Error, KelMsgButtons::Ok);
}

wxIMPLEMENT_DYNAMIC_CLASS(KelTrackChartDocView, wxView);

bool KelTrackChartDocView::OnCreate(wxDocument*, long)
{
    // One document at a time, shown in the main window; the chart window itself lives in its pane.
    SetFrame(wxTheApp->GetTopWindow());
    return true;
}

void KelTrackChartDocView::OnDraw(wxDC*) {}

// Closing is left to the document, whose answer is returned; with no document there is nothing to
// keep the view open.
bool KelTrackChartDocView::OnClose(bool)
{
    return GetDocument() ? GetDocument()->Close() : true;
}
