/*
 * Lays out, scrolls and draws a row of overlapping tabs beside a band of two arrows. Each tab is
 * measured once when added; the layout then places all of them from the index of the first visible
 * tab, so scrolling means changing that index and laying out again. The rectangles left by the
 * layout serve both drawing and hit testing, and must be renewed after every change of the index.
 * The strip owns its tabs, and the selection is a plain pointer to one of them.
 */
#include "app/controls/KelTabStrip.h"

#include "app/controls/KelControlEvents.h"
#include "core/KelAnsiText.h"
#include "platform/KelCodePage.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// Each tab starts this many pixels before the end of the one on its left.
constexpr int kTabOverlap = 3;
// How far the bottom corners are drawn in from the sides of the tab's rectangle.
constexpr int kTabSlant = 7;

int ArrowWidth()
{
    const int metric = wxSystemSettings::GetMetric(wxSYS_HSCROLL_ARROW_X);
    // GetMetric gives -1 where the platform has no such value.
    return metric > 0 ? metric : 16;
}

wxFont TabFont(bool bold)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(10);
    font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    return font;
}

} // namespace

void KelTabItem::Set(const std::string& newText, void* data)
{
    text = newText;
    itemData = data;
}

// Walks whole characters from the start, because a trail byte can only be told from its lead byte.
// With 15 single bytes and then a lead byte, the cut stays at 15, as 15 + 2 exceeds 16, and the
// result is 15 bytes and the dots. The limit does not count the dots, so up to 19 bytes come back.
std::string KelTabItem::MakeDisplayText(const std::string& source, int codePage)
{
    if (source.size() <= kMaxShownBytes) {
        return source;
    }
    std::size_t cut = 0;
    while (cut < kMaxShownBytes) {
        const std::size_t length = KelIsLeadByte(codePage, static_cast<std::uint8_t>(source[cut])) ? 2 : 1;
        if (cut + length > kMaxShownBytes) {
            break;
        }
        cut += length;
    }
    return source.substr(0, cut) + "...";
}

std::string KelTabItem::GetDisplayText() const
{
    const std::string shown = MakeDisplayText(text, KelGetSystemCodePage());
    // An empty text is measured and drawn as one space.
    return shown.empty() ? std::string(" ") : shown;
}

void KelTabItem::Measure(wxDC& dc)
{
    // Measured in bold, the face of the selected tab, so that a change of selection needs no new
    // measuring or layout.
    dc.SetFont(TabFont(true));
    const wxSize extent = dc.GetTextExtent(wxString::FromUTF8(KelAnsiToUtf8(GetDisplayText())));
    // The two slants take 14 of the 24 extra pixels at the bottom edge, which leaves 10 around the
    // text.
    width = extent.x + 24;
    height = extent.y + 2;
}

void KelTabItem::Draw(wxDC& dc, bool selected) const
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const int left = rect.GetLeft();
    const int top = rect.GetTop();
    // Right and bottom are one past the last pixel here, unlike wxRect::GetRight and GetBottom.
    const int right = rect.GetLeft() + rect.GetWidth();
    const int bottom = rect.GetTop() + rect.GetHeight();
    const wxPoint outline[] = {
        {left, top}, {right, top}, {right - kTabSlant, bottom - 1}, {left + kTabSlant, bottom - 1}};
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(selected ? highlight : face));
    dc.DrawPolygon(4, outline);
    dc.SetPen(wxPen(shadow));
    dc.DrawLine(right - 1, top + 1, right - 8, bottom - 1);
    if (selected) {
        dc.SetPen(wxPen(highlight));
        dc.DrawLine(left + 1, top, right - 1, top);
    }
    dc.SetFont(TabFont(selected));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString shown = wxString::FromUTF8(KelAnsiToUtf8(GetDisplayText()));
    const wxSize extent = dc.GetTextExtent(shown);
    dc.DrawText(shown, left + (rect.GetWidth() - extent.x) / 2, top + (rect.GetHeight() - extent.y) / 2);
}

KelTabStrip::KelTabStrip(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : KelBufferedWnd(parent, id, pos, size)
{
    Bind(wxEVT_SIZE, &KelTabStrip::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &KelTabStrip::OnLeftDown, this);
}

KelTabStrip::~KelTabStrip() = default;

int KelTabStrip::GetArrowBandWidth() const
{
    return 2 * ArrowWidth();
}

// Takes ownership of the tab, which must not be null. Measuring comes first because the layout
// places tabs by their stored width and height.
void KelTabStrip::AddTab(std::unique_ptr<KelTabItem> tab)
{
    wxClientDC dc(this);
    tab->Measure(dc);
    m_tabs.push_back(std::move(tab));
    LayoutTabs();
    Refresh();
    UpdateScrollState();
}

// Data that no tab carries leaves the selection as it was.
void KelTabStrip::SelectTabByData(void* itemData)
{
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i]->itemData == itemData) {
            m_selected = m_tabs[i].get();
            EnsureTabVisible(i);
            break;
        }
    }
    Refresh();
    Update();
    UpdateScrollState();
}

void* KelTabStrip::GetSelectedItem() const
{
    return m_selected != nullptr ? m_selected->itemData : nullptr;
}

void KelTabStrip::RemoveAllTabs()
{
    m_tabs.clear();
    // The selection points into the vector just cleared, so it has to go with it.
    m_selected = nullptr;
    m_firstVisible = 0;
    m_scrollOffset = 0;
    Refresh();
}

// The union of the tab rectangles as they are now scrolled, so its left edge may be negative. An
// empty strip answers with the size of a sample tab at the origin.
wxRect KelTabStrip::GetTabExtent()
{
    if (m_tabs.empty()) {
        KelTabItem probe;
        probe.Set("Dammy", nullptr);
        wxClientDC dc(this);
        probe.Measure(dc);
        return wxRect(0, 0, probe.width, probe.height);
    }
    wxRect extent = m_tabs.front()->rect;
    for (const auto& tab : m_tabs) {
        extent.Union(tab->rect);
    }
    return extent;
}

wxSize KelTabStrip::DoGetBestSize() const
{
    KelTabItem probe;
    probe.Set("Dammy", nullptr);
    wxClientDC dc(const_cast<KelTabStrip*>(this));
    probe.Measure(dc);
    return wxSize(GetArrowBandWidth() + probe.width, probe.height);
}

// Places the tabs unscrolled, then shifts them all so that the first visible one touches the arrow
// band. With a band of 32 and widths 60, 50 and 70 the tabs start at 32, 89 and 136; if the second
// is the first visible, the offset is 57 and they end up at -25, 32 and 79.
void KelTabStrip::LayoutTabs()
{
    if (m_tabs.empty()) {
        return;
    }
    const int height = m_tabs.front()->height;
    int x = GetArrowBandWidth();
    for (const auto& tab : m_tabs) {
        tab->rect = wxRect(x, 0, tab->width, height);
        x += tab->width - kTabOverlap;
    }
    // The index may be out of date after tabs were replaced; the empty case has already returned,
    // so size() - 1 cannot wrap.
    m_firstVisible = std::min(m_firstVisible, m_tabs.size() - 1);
    m_scrollOffset = m_tabs[m_firstVisible]->rect.GetLeft() - GetArrowBandWidth();
    for (const auto& tab : m_tabs) {
        tab->rect.Offset(-m_scrollOffset, 0);
    }
}

void KelTabStrip::UpdateScrollState()
{
    const wxRect extent = GetTabExtent();
    // The arrows also stay enabled when the rest fits but tabs are scrolled off at the left, or
    // there would be no way back to them.
    m_arrowsEnabled = GetClientSize().x < extent.GetRight() + 1 || m_firstVisible != 0;
    RefreshRect(wxRect(0, 0, GetArrowBandWidth(), GetClientSize().y));
}

void KelTabStrip::EnsureTabVisible(std::size_t index)
{
    if (index >= m_tabs.size()) {
        return;
    }
    // The rectangles must match the current first visible index before they are compared, since
    // OnSize resets that index just before calling.
    LayoutTabs();
    const int spanLeft = GetArrowBandWidth();
    const int spanRight = GetClientSize().x;
    const wxRect tab = m_tabs[index]->rect;
    const int tabRight = tab.GetLeft() + tab.GetWidth();
    if (tab.GetLeft() >= spanLeft && tabRight <= spanRight) {
        return;
    }
    if (tab.GetWidth() > spanRight - spanLeft) {
        // A tab wider than the whole span cannot fit, so its start is shown.
        m_firstVisible = index;
    } else if (tab.GetLeft() < spanLeft) {
        // The tab before it becomes the first visible one, which keeps a neighbour in view on the
        // left.
        m_firstVisible = index > 0 ? index - 1 : 0;
    } else {
        // Moves on one tab at a time until the right edge comes in.
        while (m_firstVisible < index) {
            ++m_firstVisible;
            LayoutTabs();
            if (m_tabs[index]->rect.GetLeft() + m_tabs[index]->rect.GetWidth() <= spanRight) {
                break;
            }
        }
    }
    m_firstVisible = std::min(m_firstVisible, m_tabs.size() - 1);
    LayoutTabs();
    Refresh();
    Update();
}

void KelTabStrip::ScrollTabs(int direction)
{
    UpdateScrollState();
    if (direction < 0 && m_firstVisible > 0) {
        --m_firstVisible;
    } else if (direction > 0 && !m_tabs.empty() && m_firstVisible + 1 < m_tabs.size()) {
        ++m_firstVisible;
    }
    LayoutTabs();
    Refresh();
    Update();
}

void KelTabStrip::ClickAt(const wxPoint& point)
{
    const int band = GetArrowBandWidth();
    if (point.x < band) {
        if (m_arrowsEnabled) {
            // With a band of 32, x from 0 to 15 scrolls left and 16 to 31 scrolls right.
            ScrollTabs(point.x < band / 2 ? -1 : 1);
            UpdateScrollState();
        }
        return;
    }
    for (const auto& tab : m_tabs) {
        if (!tab->rect.Contains(point)) {
            continue;
        }
        wxNotifyEvent asking(wxEVT_KEL_TAB_CHANGING, GetId());
        asking.SetEventObject(this);
        asking.SetClientData(tab->itemData);
        // Processed at once rather than queued, because the answer is needed before the selection
        // may change.
        GetEventHandler()->ProcessEvent(asking);
        if (!asking.IsAllowed()) {
            break;
        }
        m_selected = tab.get();
        KelPostToParent(this, wxEVT_KEL_TAB_CHANGED, tab->itemData);
    }
    Refresh();
    Update();
}

void KelTabStrip::DrawArrows(wxDC& dc) const
{
    const int arrow = ArrowWidth();
    const int height = GetClientSize().y;
    const int flags = m_arrowsEnabled ? 0 : static_cast<int>(wxCONTROL_DISABLED);
    wxRendererNative& renderer = wxRendererNative::Get();
    for (int i = 0; i < 2; ++i) {
        const wxRect cell(i * arrow, 0, arrow, height);
        renderer.DrawPushButton(const_cast<KelTabStrip*>(this), dc, cell, flags);
        const wxColour ink =
            wxSystemSettings::GetColour(m_arrowsEnabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
        dc.SetPen(wxPen(ink));
        dc.SetBrush(wxBrush(ink));
        const int cx = cell.GetLeft() + arrow / 2;
        const int cy = height / 2;
        // Half the arrow's height: a cell 16 wide and 20 high gives 4, so the triangle is 8 high
        // and 4 wide.
        const int half = std::max(2, std::min(arrow, height) / 4);
        const wxPoint left[] = {{cx - half / 2, cy}, {cx + half / 2, cy - half}, {cx + half / 2, cy + half}};
        const wxPoint right[] = {{cx + half / 2, cy}, {cx - half / 2, cy - half}, {cx - half / 2, cy + half}};
        dc.DrawPolygon(3, i == 0 ? left : right);
    }
}

// The order of drawing settles the overlaps: the selected tab is drawn again over its neighbours,
// and the arrows come last to cover tabs scrolled in under the band.
void KelTabStrip::DrawBuffer(wxDC& dc, const wxRect&)
{
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, client.x, client.y);
    for (const auto& tab : m_tabs) {
        tab->Draw(dc, false);
    }
    if (m_selected != nullptr) {
        m_selected->Draw(dc, true);
    }
    DrawArrows(dc);
}

void KelTabStrip::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_selected != nullptr) {
        // Starting again from the first tab lets a widened strip show as many leading tabs as it
        // can; EnsureTabVisible then scrolls only as far as the selected tab needs.
        m_firstVisible = 0;
        const auto found = std::find_if(m_tabs.begin(), m_tabs.end(),
                                        [this](const auto& tab) { return tab.get() == m_selected; });
        EnsureTabVisible(static_cast<std::size_t>(found - m_tabs.begin()));
    }
    UpdateScrollState();
}

void KelTabStrip::OnLeftDown(wxMouseEvent& event)
{
    ClickAt(event.GetPosition());
}
