/*
 * Edits the text of an event as a flat row of character cells, closed by an empty cell on which
 * the caret can stand. Changes go to the cells first; BuildLines then cuts them into lines and
 * LayoutCells gives each cell its rectangle, both run by Relayout. Drawing, hit testing and caret
 * movement read these rectangles, so a change to the cells needs a Relayout before them. Alignment
 * is kept in the text itself as leading tab cells: none for left, one for centre, two for right.
 */
#include "app/textedit/KelEventTextEdit.h"

#include "core/KelTextString.h"

#include <algorithm>

wxDEFINE_EVENT(KEL_EVT_TEXTEDIT_CARET_ALIGNMENT, wxCommandEvent);
wxDEFINE_EVENT(KEL_EVT_TEXTEDIT_ESCAPE, wxCommandEvent);
wxDEFINE_EVENT(KEL_EVT_TEXTEDIT_TAB, wxCommandEvent);

namespace {

// The column the caret keeps through Up and Down; one value for every text editor, as it always was.
int g_columnX = 0;

// Flips the 24 colour bits and leaves the top byte alone; inverting twice restores the pixel.
int InvertPixel(std::uint32_t& pixel)
{
    pixel ^= 0xFFFFFF;
    return 0;
}

} // namespace

KelEventTextEdit::KelEventTextEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : KelGlyphEdit(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL | wxALWAYS_SHOW_SB)
{
    m_insert = true;
    SetOffersPalette(true);
    // The closing empty cell is there from the start, so the caret has a cell even without text.
    m_cells.push_back(KelCharCell{});
    Bind(wxEVT_KEY_DOWN, &KelEventTextEdit::OnKeyDown, this);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION,
                             wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK}) {
        Bind(wxEventTypeTag<wxMouseEvent>(type), &KelEventTextEdit::OnMouse, this);
    }
    // The capture is already gone here, so only the flag is cleared and ButtonUp has nothing left
    // to release.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        LayoutCells();
        UpdateCaret();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        Refresh(false);
    });
    Bind(wxEVT_SCROLLWIN_TOP, &KelEventTextEdit::OnScrollWin, this);
    for (wxEventType type :
         {wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP,
          wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
        Bind(wxEventTypeTag<wxScrollWinEvent>(type), &KelEventTextEdit::OnScrollWin, this);
    }
    Relayout();
}

// Queues the event, so the parent handles it after the current code has returned; wxQueueEvent
// takes ownership of it. Tab carries Shift in the extra long and Ctrl in the int; the caret
// message carries the alignment in the int.
void KelEventTextEdit::Post(wxEventType type, int /*message*/, long wParam, int lParam)
{
    if (wxWindow* parent = GetParent()) {
        auto* event = new wxCommandEvent(type, GetId());
        event->SetEventObject(this);
        event->SetExtraLong(wParam);
        event->SetInt(lParam);
        wxQueueEvent(parent->GetEventHandler(), event);
    }
}

void KelEventTextEdit::SetFontManager(KelFontManager* manager)
{
    KelGlyphEdit::SetFontManager(manager);
    BuildLines();
    LayoutCells();
}

int KelEventTextEdit::FirstTextCell() const
{
    int i = 0;
    while (i < LastIndex() && m_cells[static_cast<std::size_t>(i)].IsTab()) {
        ++i;
    }
    return i;
}

void KelEventTextEdit::SetText(const std::string& text)
{
    m_selStart = m_selEnd = 0;
    ParseText(text, m_cells);
    // The closing cell has to be there before the lines are built: it ends the last line and takes
    // the caret at the end of the text.
    m_cells.push_back(KelCharCell{});
    m_caret = m_undoCaret = FirstTextCell();
    BuildLines();
    LayoutCells();
    ResetUndoCopy();
    Refresh(false);
}

std::string KelEventTextEdit::GetText() const
{
    return GetCellsText(m_cells, 0, static_cast<int>(m_cells.size()));
}

// A negative or too large index means the closing cell: 0 and -1 select the whole text, -1 and -1
// leave an empty selection at its end.
void KelEventTextEdit::SetSelection(int start, int end)
{
    const int last = LastIndex();
    m_selStart = start < 0 || start > last ? last : start;
    m_selEnd = end < 0 || end > last ? last : end;
    Refresh(false);
    Update();
}

// A cell outside the lines counts as in the last one; without lines the result is 0, which is then
// no valid index.
int KelEventTextEdit::LineOfCell(int cell) const
{
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const KelTextLine& l = m_lines[static_cast<std::size_t>(i)];
        if (cell >= l.first && cell < l.first + l.count) {
            return i;
        }
    }
    return m_lines.empty() ? 0 : static_cast<int>(m_lines.size()) - 1;
}

int KelEventTextEdit::GetCaretLineAlignment() const
{
    return m_lines.empty() ? 0 : m_lines[static_cast<std::size_t>(LineOfCell(m_caret))].alignment;
}

// A line's count includes its line feed or closing cell, its width does not. Width is in half
// cells: tab, narrow, wide, line feed gives count 4 and width 3. After a final line feed the
// closing cell forms a line of its own, so the caret can go there.
void KelEventTextEdit::BuildLines()
{
    if (!m_font) {
        return;
    }
    m_lines.clear();
    const int n = static_cast<int>(m_cells.size());
    int i = 0;
    while (i < n) {
        KelTextLine line;
        line.first = i;
        while (i < n) {
            const KelCharCell& c = m_cells[static_cast<std::size_t>(i)];
            ++line.count;
            ++i;
            if (c.IsLineFeed() || c.IsEmpty()) {
                break;
            }
            if (!c.IsTab()) {
                line.width += c.IsWide() ? 2 : 1;
            }
        }
        const auto tab = [this, &line](int k) {
            return m_cells[static_cast<std::size_t>(line.first + k)].IsTab();
        };
        // The count is tested first so that tab(1) cannot read into the next line or past the
        // cells.
        line.alignment = line.count > 1 && tab(0) && tab(1) ? 2 : (tab(0) ? 1 : 0);
        m_lines.push_back(line);
    }
}

// Places the cells in content coordinates, without margins or scroll offsets; the code that draws
// or takes window positions converts between the two.
void KelEventTextEdit::LayoutCells()
{
    if (!m_font) {
        return;
    }
    const int w = CellW();
    const int h = CellH();
    const wxSize client = GetClientSize();
    const int areaW = client.x - 2 * m_marginX;
    const int areaH = client.y - 2 * m_marginY;
    int contentW = 0;
    if (!m_lines.empty()) {
        // Content is at least as wide as the visible area, so short lines align against the
        // window: with content 200, a half cell of 8 and a width of 5, a centred line starts at 80
        // and a right-aligned one at 160.
        contentW = areaW;
        for (const KelTextLine& l : m_lines) {
            contentW = std::max(contentW, l.width * (w / 2));
        }
    }
    m_contentWidth = contentW;
    m_contentHeight = (h + 1) * static_cast<int>(m_lines.size());
    // The scroll offsets are added to positions when drawing, so the bars take them negated.
    SetScrollbar(wxHORIZONTAL, -m_scrollX, std::max(areaW + 1, 1), m_contentWidth + 1);
    SetScrollbar(wxVERTICAL, -m_scrollY, std::max(areaH + 1, 1), m_contentHeight + 1);
    const auto lineStart = [&](const KelTextLine& l) {
        const int lw = l.width * (w / 2);
        return l.alignment == 1 ? (contentW - lw) / 2 : (l.alignment == 2 ? contentW - lw : 0);
    };
    int top = 0;
    for (int li = 0; li < static_cast<int>(m_lines.size()); ++li) {
        const KelTextLine& l = m_lines[static_cast<std::size_t>(li)];
        int x = lineStart(l);
        for (int k = 0; k < l.count; ++k) {
            KelCharCell& c = m_cells[static_cast<std::size_t>(l.first + k)];
            const int width = c.IsWide() ? w : w / 2;
            c.rect = {x, top, x + width, top + h + 1};
            c.line = li;
            // Tabs and line feeds take no room, so leading tabs share their left edge with the
            // first character; DrawCells uses that edge as the start of the line's text.
            if (!c.IsTab() && !c.IsLineFeed()) {
                x += width;
            }
        }
        top += h + 1;
    }
}

// To be called after the cells change. It pulls the selection ends back to the last cell, but
// correcting m_caret is left to the caller.
void KelEventTextEdit::Relayout()
{
    BuildLines();
    LayoutCells();
    UpdateCaret();
    const int n = static_cast<int>(m_cells.size());
    if (m_selStart >= n) {
        m_selStart = LastIndex();
    }
    if (m_selEnd >= n) {
        m_selEnd = LastIndex();
    }
    Refresh();
}

void KelEventTextEdit::DrawCells(KelPixelCanvas& canvas, const KelRect& clip) const
{
    canvas.SetClip(clip);
    for (const KelCharCell& c : m_cells) {
        if (c.IsVisible()) {
            DrawCell(canvas, c);
        }
    }
    const int n = static_cast<int>(m_cells.size());
    // The selection is shown by inverting pixels over the finished glyphs and stops at the left
    // edge of its end cell, which stays outside. Its ends may be in either order, hence min and
    // max.
    if (m_selStart != m_selEnd && m_selStart >= 0 && m_selEnd >= 0 && m_selStart < n && m_selEnd < n &&
        !m_lines.empty()) {
        const int s = std::min(m_selStart, m_selEnd);
        const int e = std::max(m_selStart, m_selEnd);
        const KelCharCell& cs = m_cells[static_cast<std::size_t>(s)];
        const KelCharCell& ce = m_cells[static_cast<std::size_t>(e)];
        const int dx = m_scrollX + m_marginX;
        const int dy = m_scrollY + m_marginY;
        const auto invert = [&](KelRect r) {
            canvas.ForEachPixel(r.Offset(dx, dy), [](int, int, std::uint32_t& p) { InvertPixel(p); });
        };
        if (cs.line == ce.line) {
            invert({cs.rect.left, cs.rect.top, ce.rect.left, ce.rect.bottom});
        } else {
            const int half = CellW() / 2;
            for (int li = cs.line; li <= ce.line && li < static_cast<int>(m_lines.size()); ++li) {
                const KelTextLine& l = m_lines[static_cast<std::size_t>(li)];
                const KelCharCell& first = m_cells[static_cast<std::size_t>(l.first)];
                KelRect r{first.rect.left, first.rect.top, first.rect.left + l.width * half,
                          first.rect.bottom};
                if (li == cs.line) {
                    r.left = cs.rect.left;
                }
                if (li == ce.line) {
                    r.right = ce.rect.left;
                }
                invert(r);
            }
        }
    }
    canvas.ResetClip();
}

// Turns the caret cell's rectangle into window coordinates, which depend on the scroll offsets,
// and passes on whether it lies inside the client area. It also reports the alignment of the
// caret's line to the parent.
void KelEventTextEdit::UpdateCaret()
{
    if (m_cells.empty()) {
        return;
    }
    const KelRect r = m_cells[static_cast<std::size_t>(std::clamp(m_caret, 0, LastIndex()))].rect;
    const int left = r.left + m_scrollX + m_marginX;
    const int top = r.top + m_scrollY + m_marginY;
    const int bottom = r.bottom + m_scrollY + m_marginY - 1;
    const wxSize client = GetClientSize();
    const bool inside = left >= 0 && left <= client.x && top >= 0 && bottom <= client.y;
    SetCaretRect(wxRect(left, top, 1, std::max(bottom - top, 1)), inside);
    Post(KEL_EVT_TEXTEDIT_CARET_ALIGNMENT, kKelTextEditAlignmentMessage, 0, GetCaretLineAlignment());
}

int KelEventTextEdit::HitTest(int x, int y) const
{
    if (m_lines.empty()) {
        return 0;
    }
    const int xx = x - m_scrollX - m_marginX;
    const int yy = y - m_scrollY - m_marginY;
    int line = static_cast<int>(m_lines.size()) - 1;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const KelCharCell& first =
            m_cells[static_cast<std::size_t>(m_lines[static_cast<std::size_t>(i)].first)];
        // Neighbouring lines share an edge, where the upper one wins. A point above the text gives
        // the first line, one below it the last.
        if (first.rect.top > yy || (first.rect.top <= yy && yy <= first.rect.bottom)) {
            line = i;
            break;
        }
    }
    const KelTextLine& l = m_lines[static_cast<std::size_t>(line)];
    for (int k = 0; k < l.count; ++k) {
        const int index = l.first + k;
        const KelCharCell& c = m_cells[static_cast<std::size_t>(index)];
        if (c.IsTab()) {
            continue;
        }
        // The middle of a character decides: for a cell 16 wide at 32, position 40 gives this cell
        // and 41 the next. A line feed or the closing cell ends the search, so a click right of
        // the text goes to the line's end.
        if (c.IsLineFeed() || c.IsEmpty() || c.rect.left > xx || !(c.rect.left + c.rect.Width() / 2 < xx)) {
            return index;
        }
    }
    return l.first + l.count - 1;
}

void KelEventTextEdit::ButtonDown(int x, int y)
{
    SetFocus();
    // Both selection ends start at the hit cell, so a drag extends from here; the capture taken
    // below keeps the drag going outside the window.
    m_caret = m_selStart = m_selEnd = HitTest(x, y);
    Refresh(false);
    Update();
    UpdateCaret();
    CaptureMouse();
    m_dragging = true;
}

void KelEventTextEdit::MouseDrag(int x, int y)
{
    if (!m_dragging) {
        return;
    }
    const int hit = HitTest(x, y);
    if (m_caret != m_selStart && m_caret != m_selEnd) {
        m_selStart = hit;
    }
    m_selEnd = m_caret = hit;
    ScrollToCaret();
    UpdateCaret();
    Refresh(false);
    Update();
}

void KelEventTextEdit::ButtonUp()
{
    if (m_dragging) {
        // The toolkit treats releasing a capture that is not held as an error.
        if (HasCapture()) {
            ReleaseMouse();
        }
        UpdateCaret();
    }
    m_dragging = false;
}

void KelEventTextEdit::OnMouse(wxMouseEvent& event)
{
    if (event.LeftDown()) {
        ButtonDown(event.GetX(), event.GetY());
    } else if (event.LeftUp()) {
        ButtonUp();
    } else if (event.Dragging() && event.LeftIsDown()) {
        MouseDrag(event.GetX(), event.GetY());
    } else if (event.LeftDClick()) {
        UpdateCaret();
    } else {
        event.Skip();
        if (event.RightDown() || event.RightUp() || event.RightDClick()) {
            UpdateCaret();
        }
    }
}

void KelEventTextEdit::OnScrollWin(wxScrollWinEvent& event)
{
    const wxEventType type = event.GetEventType();
    // The position in this list is the code given to ScrollRequest, from 0 for line up to 7 for
    // bottom, so the order matters.
    const wxEventType codes[] = {wxEVT_SCROLLWIN_LINEUP,       wxEVT_SCROLLWIN_LINEDOWN,
                                 wxEVT_SCROLLWIN_PAGEUP,       wxEVT_SCROLLWIN_PAGEDOWN,
                                 wxEVT_SCROLLWIN_THUMBRELEASE, wxEVT_SCROLLWIN_THUMBTRACK,
                                 wxEVT_SCROLLWIN_TOP,          wxEVT_SCROLLWIN_BOTTOM};
    const int code =
        static_cast<int>(std::find(std::begin(codes), std::end(codes), type) - std::begin(codes));
    ScrollRequest(code, event.GetPosition(), event.GetOrientation() == wxVERTICAL);
}

// With Shift, m_selStart stays fixed and m_selEnd follows the caret; an empty selection is first
// anchored at the old caret. From caret 5, Shift to 8 selects 5 to 8, and a further Shift to 3
// gives 5 to 3. Without Shift the selection collapses onto the new caret.
void KelEventTextEdit::MoveCaret(int caret, bool shift)
{
    if (shift) {
        if (m_selStart == m_selEnd || (m_caret != m_selStart && m_caret != m_selEnd)) {
            m_selStart = m_selEnd = m_caret;
        }
        m_caret = m_selEnd = caret;
    } else {
        m_caret = m_selStart = m_selEnd = caret;
    }
}

// Picks the cell for Up and Down by the remembered column. A line that ends before the column
// gives its last cell, and tabs are stepped over so that the caret does not rest on an alignment
// tab. The line index must be valid.
int KelEventTextEdit::ColumnCell(int line) const
{
    const KelTextLine& l = m_lines[static_cast<std::size_t>(line)];
    int found = l.first + l.count - 1;
    for (int k = 0; k < l.count; ++k) {
        const KelCharCell& c = m_cells[static_cast<std::size_t>(l.first + k)];
        if (c.rect.left > g_columnX || c.rect.right >= g_columnX) {
            found = l.first + k;
            break;
        }
    }
    while (found < LastIndex() && m_cells[static_cast<std::size_t>(found)].IsTab()) {
        ++found;
    }
    return found;
}

// True means the key was used up, which includes editing keys refused because the text is
// read-only; false lets the event go on.
bool KelEventTextEdit::HandleKey(int keyCode, bool shift, bool ctrl)
{
    if (ctrl) {
        return RunEditShortcut(keyCode);
    }
    const auto cell = [this](int i) -> const KelCharCell& { return m_cells[static_cast<std::size_t>(i)]; };
    switch (keyCode) {
    case WXK_BACK:
        if (m_readOnly) {
            return true;
        }
        if (m_selStart != m_selEnd) {
            OnDeleteSelection();
        } else if (m_caret > 0 && !(LineOfCell(m_caret) == 0 && cell(m_caret - 1).IsTab())) {
            int i = m_caret - 1;
            // Tabs before the caret belong to its line's alignment, so the cell before them is
            // deleted: with a, line feed, tab, b and the caret on b at 3, the line feed at 1 goes,
            // the lines join and the caret becomes 1.
            while (i > 0 && cell(i).IsTab()) {
                --i;
            }
            if (!cell(i).IsEmpty()) {
                DeleteCellAndTabs(i);
                m_caret = i;
                m_selStart = m_selEnd = m_caret;
            }
            m_modified = true;
        } else {
            return true;
        }
        // The cell rectangles are right again only after Relayout, so scrolling and taking the new
        // column come after it.
        Relayout();
        ScrollToCaret();
        g_columnX = cell(m_caret).rect.left;
        NotifyChange();
        return true;
    case WXK_DELETE:
        if (m_readOnly) {
            return true;
        }
        if (m_selStart != m_selEnd) {
            OnDeleteSelection();
        } else {
            m_modified = true;
            // The closing empty cell must stay, as the last line and the caret depend on it.
            if (!cell(m_caret).IsEmpty()) {
                DeleteCellAndTabs(m_caret);
            }
        }
        Relayout();
        ScrollToCaret();
        g_columnX = cell(m_caret).rect.left;
        NotifyChange();
        return true;
    case WXK_TAB:
        // Tab goes to the parent and is not inserted, since a leading tab cell means alignment.
        Post(KEL_EVT_TEXTEDIT_TAB, kKelTextEditTabMessage, shift ? 1 : 0, ctrl ? 1 : 0);
        return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (m_readOnly) {
            return true;
        }
        OnDeleteSelection();
        InsertCell(m_caret++, KelCharCell::Make(0, 10));
        m_selStart = m_selEnd = m_caret;
        m_modified = true;
        Relayout();
        ScrollToCaret();
        NotifyChange();
        return true;
    case WXK_ESCAPE:
        Post(KEL_EVT_TEXTEDIT_ESCAPE, kKelTextEditEscapeMessage, 0, 0);
        return true;
    case WXK_END:
    case WXK_HOME: {
        // Home goes to the start of the whole text, End to the line feed of the caret's line or
        // the closing cell; the selection ends stay as they are.
        if (keyCode == WXK_HOME) {
            m_caret = FirstTextCell();
        } else {
            while (m_caret < LastIndex() && !cell(m_caret).IsLineFeed()) {
                ++m_caret;
            }
        }
        UpdateCaret();
        ScrollToCaret();
        g_columnX = cell(m_caret).rect.left;
        return true;
    }
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN: {
        int target = m_caret;
        if (keyCode == WXK_LEFT && m_caret > 0) {
            int i = m_caret - 1;
            while (i > 0 && cell(i).IsTab()) {
                --i;
            }
            // Never into the first line's alignment tabs.
            if (!cell(i).IsTab()) {
                target = i;
            }
        } else if (keyCode == WXK_RIGHT && m_caret < LastIndex()) {
            int i = m_caret + 1;
            while (i < LastIndex() && cell(i).IsTab()) {
                ++i;
            }
            target = i;
        } else if (keyCode == WXK_UP || keyCode == WXK_DOWN) {
            // Above the first or below the last line the target stays the caret, but without Shift
            // MoveCaret still drops the selection.
            const int line = LineOfCell(m_caret) + (keyCode == WXK_UP ? -1 : 1);
            if (line >= 0 && line < static_cast<int>(m_lines.size())) {
                target = ColumnCell(line);
            }
        }
        MoveCaret(target, shift);
        ScrollToCaret();
        UpdateCaret();
        Refresh(false);
        // Up and Down leave the column alone, so passing through a short line does not lose it.
        if (keyCode == WXK_LEFT || keyCode == WXK_RIGHT) {
            g_columnX = cell(m_caret).rect.left;
        }
        return true;
    }
    default:
        return false;
    }
}

void KelEventTextEdit::OnKeyDown(wxKeyEvent& event)
{
    // While a composition is open every key belongs to the input method.
    if (KeyBelongsToComposition()) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    // Ctrl with Alt is not taken as a shortcut, since AltGr can arrive as that pair while typing
    // characters.
    const bool ctrl = event.ControlDown() && !event.AltDown();
    if (key == WXK_TAB) {
        Post(KEL_EVT_TEXTEDIT_TAB, kKelTextEditTabMessage, event.ShiftDown() ? 1 : 0, ctrl ? 1 : 0);
        return;
    }
    if (ctrl && !event.ShiftDown()) {
        if (!HandleKey(key, false, true)) {
            event.Skip();
        }
        return;
    }
    if (!HandleKey(key, event.ShiftDown(), false)) {
        event.Skip();
    }
}

void KelEventTextEdit::Paste()
{
    PasteFiltered(true);
}

// A caret on the line's first cell moves along and so stays on its character, while a selection
// end there stays and takes the tabs in. With one tab inserted at 5, caret 5 becomes 6 and a
// selection from 5 to 8 becomes 5 to 9.
void KelEventTextEdit::InsertTabs(int at, int count)
{
    const bool caretMoves = m_caret >= at;
    for (int k = 0; k < count; ++k) {
        InsertCell(at, KelCharCell::Make(0, 9));
    }
    if (caretMoves) {
        m_caret += count;
    }
    if (m_selStart > at) {
        m_selStart += count;
    }
    if (m_selEnd > at) {
        m_selEnd += count;
    }
}

// The caret moves back by the removed cells but not before the line's start: removing 2 at 5 takes
// it from 9 to 7, and from 6 to 5.
void KelEventTextEdit::RemoveTabs(int at, int count)
{
    DeleteCells(at, at + count);
    if (m_caret > at) {
        m_caret = std::max(m_caret - count, at);
    }
    if (m_selStart > at) {
        m_selStart = std::max(m_selStart - count, 0);
    }
    if (m_selEnd > at) {
        m_selEnd = std::max(m_selEnd - count, 0);
    }
}

// Changes the leading tabs of each line the selection touches by the difference: from 0 to 2
// inserts two, from 2 to 1 removes one. Tabs add no lines, so the last line index stays valid
// throughout.
void KelEventTextEdit::Align(int target)
{
    if (m_lines.empty() || m_readOnly) {
        return;
    }
    const int first = LineOfCell(std::min(m_selStart, m_selEnd));
    const int last = LineOfCell(std::max(m_selStart, m_selEnd));
    bool changed = false;
    for (int li = first; li <= last && li < static_cast<int>(m_lines.size()); ++li) {
        const KelTextLine line = m_lines[static_cast<std::size_t>(li)];
        if (line.alignment < target) {
            InsertTabs(line.first, target - line.alignment);
            changed = true;
        } else if (line.alignment > target) {
            RemoveTabs(line.first, line.alignment - target);
            changed = true;
        }
        // Needed in each turn: the first cells of the following lines have shifted, and the next
        // tabs would otherwise be put in or taken out at the wrong place.
        Relayout();
    }
    if (changed) {
        m_modified = true;
        NotifyChange();
    }
}

void KelEventTextEdit::AlignSelectionLeft()
{
    Align(0);
}

void KelEventTextEdit::AlignSelectionCenter()
{
    Align(1);
}

void KelEventTextEdit::AlignSelectionRight()
{
    Align(2);
}
