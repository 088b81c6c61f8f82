/*
 * Shows text rows under a column header, with at most one row selected, and tells the parent when
 * the selection changes. The panel holds the rows, the font and the selection, while its child
 * window scrolls, paints and takes the input. Clicks and keys go from the child to ClickRow and
 * PressKey, which ask m_selection for the outcome; a change then repaints the rows and sends the
 * event. Scrolling counts vertically in whole rows, so UpdateExtent must follow each change of
 * font, columns or rows.
 */
#include "editors/page/dialogs/KelTextMergeList.h"

#include "app/drawing/KelCanvasDraw.h"
#include "core/KelColor.h"
#include "core/KelTextString.h"
#include "core/font/KelFont.h"
#include "core/font/KelTextDc.h"
#include "editors/page/dialogs/rules/KelTextMergeRules.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>

namespace {

// Pixels in one horizontal scroll unit, so one press of Left or Right moves the view by 8 pixels.
constexpr int kHorizontalStep = 8;

constexpr std::pair<int, KelListKey> kListKeys[] = {
    {WXK_UP, KelListKey::Up},         {WXK_DOWN, KelListKey::Down},
    {WXK_PAGEUP, KelListKey::PageUp}, {WXK_PAGEDOWN, KelListKey::PageDown},
    {WXK_HOME, KelListKey::Home},     {WXK_END, KelListKey::End},
    {WXK_SPACE, KelListKey::Space},
};

std::uint32_t SystemPixel(wxSystemColour which)
{
    return KelWxToPixel(wxSystemSettings::GetColour(which));
}

} // namespace

// The scrolled child of the list. It keeps no row data of its own and reads everything through
// m_owner, so the two must live together.
class KelTextMergeRows : public wxScrolledCanvas {
public:
    explicit KelTextMergeRows(KelTextMergeList* owner)
        : wxScrolledCanvas(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxBORDER_NONE),
          m_owner(owner)
    {
        // OnPaint covers the whole client area, so the background need not be erased first, which
        // would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &KelTextMergeRows::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, &KelTextMergeRows::OnLeftDown, this);
        // The second press of a quick pair arrives as a double click; handled the same way, it is
        // not lost.
        Bind(wxEVT_LEFT_DCLICK, &KelTextMergeRows::OnLeftDown, this);
        Bind(wxEVT_KEY_DOWN, &KelTextMergeRows::OnKeyDown, this);
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            Refresh(false);
        });
    }

    // The header moves with the rows across.
    void ScrollWindow(int dx, int dy, const wxRect* rect) override
    {
        wxScrolledCanvas::ScrollWindow(dx, dy, rect);
        // Vertical scrolling leaves the header in place.
        if (dx != 0) {
            m_owner->GetHeader()->ScrollWindow(dx, 0);
        }
    }

    // A row cut off at the bottom does not count: 100 pixels with rows of 16 give 6. The minimum
    // of 1 keeps paging and ShowRow working in a very low window.
    int WholeRowsShown() const { return std::max(GetClientSize().y / m_owner->GetRowHeight(), 1); }

    void ShowRow(int row)
    {
        if (row < 0) {
            return;
        }
        int x = 0;
        int y = 0;
        // The vertical unit is one row, so y is the index of the top row. With y = 2 and 6 whole
        // rows, rows 2 to 7 are in view; row 9 scrolls to 9 - 6 + 1 = 4 and becomes the last whole
        // one.
        GetViewStart(&x, &y);
        const int first = y;
        const int last = y + WholeRowsShown() - 1;
        if (row < first) {
            Scroll(-1, row);
        } else if (row > last) {
            Scroll(-1, row - WholeRowsShown() + 1);
        }
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        const wxSize client = GetClientSize();
        // The rows are composed off screen and drawn in one go. The minimum of 1 avoids an empty
        // canvas.
        KelPixelCanvas canvas(std::max(client.x, 1), std::max(client.y, 1), SystemPixel(wxSYS_COLOUR_WINDOW));
        int left = 0;
        int top = 0;
        CalcUnscrolledPosition(0, 0, &left, &top);
        const int height = m_owner->GetRowHeight();
        // In a window wider than the columns, the row's background still reaches the right edge.
        const int width = std::max(GetVirtualSize().x, client.x);
        const int first = top / height;
        // Includes a partly visible last row: top 32, client height 100 and rows of 16 give rows 2
        // to 8, cut to the rows there are. An empty list gives -1 and the loop does not run.
        const int last = std::min((top + client.y) / height, m_owner->GetRowCount() - 1);
        for (int row = first; row <= last; ++row) {
            // The origin moves against the scroll position, so PaintRow can draw from 0, 0 for any
            // row.
            canvas.SetOrigin(-left, row * height - top);
            m_owner->PaintRow(row, canvas, width);
        }
        KelDrawCanvas(dc, 0, 0, canvas);
    }

    void OnLeftDown(wxMouseEvent& event)
    {
        SetFocus();
        m_owner->ClickRow(m_owner->HitTest(event.GetPosition()), event.ControlDown());
    }

    void OnKeyDown(wxKeyEvent& event)
    {
        const int code = event.GetKeyCode();
        for (const auto& [keyCode, key] : kListKeys) {
            if (code == keyCode) {
                m_owner->PressKey(key, event.ControlDown());
                return;
            }
        }
        switch (code) {
        case WXK_LEFT:
        case WXK_RIGHT: {
            int x = 0;
            int y = 0;
            GetViewStart(&x, &y);
            // Scroll takes -1 as "leave this direction alone", so the column is held at 0 or
            // above, while the -1 for the row is meant.
            Scroll(std::max(x + (code == WXK_LEFT ? -1 : 1), 0), -1);
            return;
        }
        case WXK_TAB:
            // wxWANTS_CHARS brings Tab to this window, so moving on to the next control has to be
            // done here.
            Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
            return;
        default:
            // Enter and Esc go on to the dialog's buttons.
            event.Skip();
        }
    }

    KelTextMergeList* m_owner;
};

KelTextMergeList::KelTextMergeList(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN | wxTAB_TRAVERSAL)
{
    m_header = new wxHeaderCtrlSimple(this, wxID_ANY);
    m_rowsWindow = new KelTextMergeRows(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_header, 0, wxEXPAND);
    sizer->Add(m_rowsWindow, 1, wxEXPAND);
    SetSizer(sizer);
    // Needs m_rowsWindow, so it comes after the children are made.
    UpdateExtent();
}

wxScrolledCanvas* KelTextMergeList::GetRowsWindow() const
{
    return m_rowsWindow;
}

void KelTextMergeList::SetTerminalFont(KelFont* font)
{
    m_font = font;
    UpdateExtent();
}

void KelTextMergeList::AddColumn(const wxString& title, int width)
{
    m_header->AppendColumn(wxHeaderColumnSimple(title, width, wxALIGN_LEFT, wxCOL_RESIZABLE));
    m_columns.push_back({title, width});
    UpdateExtent();
}

wxString KelTextMergeList::GetColumnTitle(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<std::size_t>(column)].title
                                                    : wxString();
}

int KelTextMergeList::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<std::size_t>(column)].width : 0;
}

int KelTextMergeList::AddRow(const std::string& text, KelEvent* data, bool selected)
{
    m_rows.push_back({text, data});
    const int row = GetRowCount() - 1;
    // The selection must know the new count before the row can be selected.
    m_selection.SetCount(GetRowCount());
    UpdateExtent();
    if (selected) {
        m_selection.Select(row);
        SelectionChanged();
    }
    return row;
}

int KelTextMergeList::GetRowHeight() const
{
    // The height is a divisor in HitTest, OnPaint and WholeRowsShown, so it has to be above zero,
    // also for the null font that holds until SetTerminalFont.
    return KelTextMergeRowHeight(m_font);
}

KelEvent* KelTextMergeList::GetRowData(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)].data : nullptr;
}

const std::string& KelTextMergeList::GetRowText(int row) const
{
    // Static, so the returned reference stays valid for a row out of range.
    static const std::string kNone;
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)].text : kNone;
}

int KelTextMergeList::HitTest(const wxPoint& point) const
{
    int x = 0;
    int y = 0;
    m_rowsWindow->CalcUnscrolledPosition(point.x, point.y, &x, &y);
    // Negative y is tested first because integer division rounds towards zero: -5 / 16 would give
    // row 0.
    const int row = y >= 0 ? y / GetRowHeight() : -1;
    return row < GetRowCount() ? row : -1;
}

void KelTextMergeList::ClickRow(int row, bool ctrl)
{
    if (m_selection.Click(row, ctrl)) {
        SelectionChanged();
    }
}

void KelTextMergeList::PressKey(KelListKey key, bool ctrl)
{
    if (m_selection.Key(key, m_rowsWindow->WholeRowsShown(), ctrl)) {
        SelectionChanged();
    }
    // Runs even when the selection did not change, so a key brings a focus row that was scrolled
    // away back into view.
    m_rowsWindow->ShowRow(m_selection.GetFocus());
}

void KelTextMergeList::SelectionChanged()
{
    m_rowsWindow->Refresh(false);
    wxCommandEvent changed(wxEVT_LISTBOX, GetId());
    changed.SetEventObject(this);
    changed.SetInt(m_selection.GetSelected());
    // Handled synchronously: the parent's handler has run before AddRow, ClickRow or PressKey
    // returns. Being a command event, it travels up to the dialog if unhandled here.
    ProcessWindowEvent(changed);
}

void KelTextMergeList::UpdateExtent()
{
    const int height = GetRowHeight();
    // A new font changes the row height, and the scroll unit must match it or ShowRow would scroll
    // to the wrong place.
    m_rowsWindow->SetScrollRate(kHorizontalStep, height);
    int width = 0;
    for (const Column& column : m_columns) {
        width += column.width;
    }
    // One column of 1024 and three rows of 16 pixels give an area of 1024 by 48.
    m_rowsWindow->SetVirtualSize(width, height * GetRowCount());
    m_rowsWindow->Refresh(false);
}

void KelTextMergeList::PaintRow(int row, KelPixelCanvas& canvas, int width) const
{
    const bool selected = row == m_selection.GetSelected();
    const wxColour back =
        wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_ACTIVECAPTION : wxSYS_COLOUR_WINDOW);
    const wxColour ink =
        wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_CAPTIONTEXT : wxSYS_COLOUR_WINDOWTEXT);
    canvas.FillRect({0, 0, width, GetRowHeight()}, KelWxToPixel(back));
    // Without a font just the background is drawn.
    if (m_font) {
        KelTextDc dc{canvas, static_cast<KelColorRef>(ink.GetRGB()), static_cast<KelColorRef>(back.GetRGB())};
        KelTextString(GetRowText(row)).Draw(*m_font, dc, 0, 0);
    }
}

void KelTextMergeList::RenderRow(int row, KelPixelCanvas& canvas, int width) const
{
    canvas.Reset(std::max(width, 1), GetRowHeight(), SystemPixel(wxSYS_COLOUR_WINDOW));
    PaintRow(row, canvas, width);
}
