/*
 * Keeps a play cursor and a marker as times and turns them into client pixels only when they are
 * drawn, repainted or scrolled to, so both stay right when the view scrolls. Horizontal origin and
 * time mode are pushed from here into the rows of the sound tracks, which needs a data root;
 * without one just the view's own state changes. The menu part rebuilds a block of check items
 * from the terminals the frame reports.
 */
#include "views/sound/KelTrackView.h"

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "sound/KelChartLayout.h"
#include "sound/KelChartTrack.h"
#include "views/sound/KelChartMenus.h"

#include <wx/dc.h>
#include <wx/menu.h>

#include <algorithm>

// One shared object, built on the first call, stands in wherever a view has no frame, so
// GetFrame() can return a reference without a null test.
KelSoundViewFrame& KelQuietSoundViewFrame()
{
    static KelSoundViewFrame quiet;
    return quiet;
}

bool KelTrackView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!KelChartView::Create(parent, id, pos, size, style)) {
        return false;
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skip only marks the event: the handlers further down the chain run after HandleSize
        // returns.
        event.Skip();
        HandleSize();
    });
    return true;
}

void KelTrackView::HandleSize()
{
    // Stored first, so that m_stored holds the position from before the scroll sizes are worked
    // out again.
    StorePosition();
    RecalcScrollSizes();
}

int KelTrackView::PlayCursorClientX(std::int64_t time) const
{
    // With a time at pixel 500, an origin of 40 and a scroll of 200, the cursor stands at client x
    // 340.
    return TimeToPixel(time) + m_originX - GetScrollPosition().x;
}

void KelTrackView::MovePlayCursor(std::int64_t time)
{
    const int height = GetClientSize().y;
    // The old place has to be taken before m_playCursor changes, or the old bar would stay on
    // screen. Each strip spans x - 1 to x + 1 and so covers the two columns DrawPlayCursor fills.
    const int oldX = PlayCursorClientX(m_playCursor);
    m_playCursor = time;
    const int newX = PlayCursorClientX(m_playCursor);
    // The cursor is drawn over the blit: showing the buffer again erases it.
    RefreshOverlay(wxRect(oldX - 1, 0, 3, height));
    RefreshOverlay(wxRect(newX - 1, 0, 3, height));
    Update();
}

std::int64_t KelTrackView::SetPlayCursorTime(std::int64_t time)
{
    m_playCursor = time;
    return time;
}

void KelTrackView::DrawPlayCursor(wxDC& dc)
{
    const int x = PlayCursorClientX(m_playCursor);
    const int height = GetClientSize().y;
    // No inverting raster operation here: a dark bar with a light edge shows on every background.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 255, 255)));
    // Both rectangles cover the same columns, x - 1 and x, so the white one must come first or it
    // would hide the hatch.
    dc.DrawRectangle(x - 1, 0, 2, height);
    dc.SetBrush(wxBrush(wxColour(0, 0, 0), wxBRUSHSTYLE_BDIAGONAL_HATCH));
    dc.DrawRectangle(x - 1, 0, 2, height);
}

void KelTrackView::MoveMarker(const wxPoint& point)
{
    const auto markArea = [this](std::int64_t time) {
        const int x = TimeToPixel(time) - GetScrollPosition().x;
        return wxRect(x - 4, m_headerHeight - 14, 9, 11);
    };
    RefreshOverlay(markArea(m_marker));
    const std::int64_t time = PixelToTime(GetScrollPosition().x + point.x);
    // A point left of time 0 gives a negative time, which is held at 0.
    m_marker = std::max<std::int64_t>(time, 0);
    RefreshOverlay(markArea(m_marker));
}

void KelTrackView::ResetMarker()
{
    // MoveMarker adds the scroll offset back, so the pixel it converts is that of time 0 wherever
    // the view is scrolled.
    MoveMarker(wxPoint(TimeToPixel(0) - GetScrollPosition().x, 0));
}

void KelTrackView::EnsureTimeVisible(std::int64_t time)
{
    // Time 0 stands for the very left edge of the document, whatever pixel TimeToPixel gives for
    // it.
    const int pixel = time == 0 ? 0 : TimeToPixel(time);
    const wxPoint position = GetScrollPosition();
    const auto target = KelChartScroll::EnsureVisible(position.x, GetClientSize().x, pixel);
    if (target) {
        // OnScrollBy takes a distance, not a position: from 300 to a target of 120 it gets -180.
        OnScrollBy(wxSize(static_cast<int>(*target - position.x), 0), true);
    }
}

std::int64_t KelTrackView::TimeFromPoint(int x, int y) const
{
    const wxSize client = GetClientSize();
    if (x < 0 || y < 0 || x >= client.x || y >= client.y) {
        return -1;
    }
    return PixelToTime(ClientToDocPoint(wxPoint(x, y)).x);
}

void KelTrackView::ResetScroll()
{
    ScrollToPosition(wxPoint(0, 0));
    m_stored.x = 0;
}

void KelTrackView::SetOriginX(int x)
{
    if (m_root != nullptr) {
        for (KelTrack* track : m_root->GetTracks()) {
            if (KelChartLayout::IsSoundTrack(*track)) {
                if (auto* chart = dynamic_cast<KelChartTrack*>(track)) {
                    chart->SetRowsLeft(x);
                }
            }
        }
    }
    // Kept even without a data root, since PlayCursorClientX needs it too. Nothing is repainted
    // here.
    m_originX = x;
}

void KelTrackView::SetTimeMode(int mode)
{
    KelMeterView::SetTimeMode(mode);
    if (m_root == nullptr) {
        return;
    }
    for (KelTrack* track : m_root->GetTracks()) {
        if (KelChartLayout::IsSoundTrack(*track)) {
            track->SetRowsTimeMode(mode);
        }
    }
    // Comes after the rows have their new mode, so that the sizes are worked out from rows already
    // switched.
    RecalcScrollSizes();
    Refresh();
}

void KelTrackView::BuildWindowsMenu(wxMenuBar* bar)
{
    if (bar == nullptr || static_cast<int>(bar->GetMenuCount()) <= kKelEmulatorMenuIndex) {
        return;
    }
    wxMenu* menu = bar->GetMenu(kKelEmulatorMenuIndex);
    if (menu == nullptr) {
        return;
    }
    for (int id = kKelEmulatorListFirstId; id < kKelEmulatorListFirstId + kKelEmulatorListCount; ++id) {
        // Looping until nothing is found also removes items that share an id. FindChildItem looks
        // in this menu alone, not in submenus, so Destroy gets an item the menu owns.
        while (wxMenuItem* item = menu->FindChildItem(id)) {
            menu->Destroy(item);
        }
    }
    const std::vector<KelEmulatorMenuItem> items = KelEmulatorMenuItems(GetFrame().RescanTerminals());
    for (std::size_t n = 0; n < items.size(); ++n) {
        // Adding n keeps the terminals in list order; a menu shorter than the list position gets
        // them at its end, because inserting past the end is not allowed.
        const std::size_t at = std::min<std::size_t>(kKelEmulatorListPosition + n, menu->GetMenuItemCount());
        wxMenuItem* item =
            menu->InsertCheckItem(at, items[n].id, wxString::FromUTF8(items[n].label));
        item->Check(items[n].checked);
    }
    if (wxMenuItem* window = menu->FindChildItem(kKelEmulatorWindowCommand)) {
        window->Enable(GetFrame().CountOpenEmulatorWindows() == 0);
    }
}

void KelTrackView::UpdateWindowsMenu()
{
    BuildWindowsMenu(GetFrame().GetMenuBar());
}

void KelTrackView::OnTerminalInformation()
{
    UpdateWindowsMenu();
    GetFrame().CloseAllEmulatorWindows();
}
