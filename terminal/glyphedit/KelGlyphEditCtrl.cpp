/*
 * Runs a one-line text field over the cell array held by its base class. Layout gives the cells
 * rectangles in content coordinates, and the caret, painting and hit testing all work from those,
 * adding or subtracting the scroll offset and margin. Keys and mouse events change the caret and
 * the two selection indices, then bring the scroll position, caret or picture up to date. An edit
 * has to go through RecalcLayout before anything reads a cell rectangle again. Enter and Escape
 * are passed to the parent as queued events.
 */
#include "terminal/glyphedit/KelGlyphEditCtrl.h"

#include "core/KelEdition.h"

#include <algorithm>

wxDEFINE_EVENT(KEL_EVT_GLYPHEDIT_ENTER, wxCommandEvent);
wxDEFINE_EVENT(KEL_EVT_GLYPHEDIT_ESCAPE, wxCommandEvent);

namespace {

// The event is queued, so the parent's handler runs after the current key handling has returned.
// wxQueueEvent takes ownership of the heap object, so it must not be deleted here.
void PostToParent(wxWindow* self, wxEventType type, int message)
{
    if (wxWindow* parent = self->GetParent()) {
        auto* event = new wxCommandEvent(type, self->GetId());
        event->SetEventObject(self);
        event->SetInt(message);
        wxQueueEvent(parent->GetEventHandler(), event);
    }
}

int SelectionInvert(std::uint32_t& pixel)
{
    // Flips the 24 colour bits and leaves the top byte alone: ink 0x000000 becomes 0xFFFFFF, and a
    // second pass would restore it.
    pixel ^= 0xFFFFFF;
    return 0;
}

} // namespace

KelGlyphEditCtrl::KelGlyphEditCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : KelGlyphEdit(parent, id, pos, size, style)
{
    m_insert = true;
    SetOffersPalette(true);
    // One cell exists from the start, so index 0 is valid for the caret before any text is set.
    m_cells.push_back(KelCharCell{});
    Bind(wxEVT_KEY_DOWN, &KelGlyphEditCtrl::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &KelGlyphEditCtrl::OnKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &KelGlyphEditCtrl::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &KelGlyphEditCtrl::OnKillFocus, this);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION}) {
        Bind(wxEventTypeTag<wxMouseEvent>(type), &KelGlyphEditCtrl::OnMouse, this);
    }
    // wxWidgets expects a window that captures the mouse to handle losing it. Clearing the flag
    // makes MouseDrag ignore further motion until the next press.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_capturing = false; });
}

// Places the cells left to right from x = 0, without scroll or margin. With no font there is
// nothing to measure, so the old rectangles stay.
bool KelGlyphEditCtrl::Layout()
{
    if (!m_font) {
        return true;
    }
    const int w = CellW();
    const int h = CellH();
    int visible = 0;
    for (const KelCharCell& c : m_cells) {
        visible += c.IsVisible() ? 1 : 0;
    }
    const wxSize client = GetClientSize();
    // Counts each visible cell at full width, whatever its real one, and never goes below the
    // client width less both margins. With 12-pixel cells, 3 visible ones give 36, but a 104-pixel
    // client with margins of 2 gives 100.
    m_contentWidth = std::max(2 * (w / 2) * visible, client.x - 2 * m_marginX);
    m_contentHeight = h + 1;
    int x = 0;
    for (KelCharCell& c : m_cells) {
        const int width = c.IsWide() ? w : w / 2;
        c.rect = {x, 0, x + width, h + 1};
        c.line = 0;
        x += width;
    }
    return true;
}

void KelGlyphEditCtrl::RecalcLayout()
{
    Layout();
    UpdateCaret();
    ClampSelection();
    Refresh(false);
}

void KelGlyphEditCtrl::UpdateCaret()
{
    if (m_cells.empty()) {
        return;
    }
    const KelRect r = m_cells[static_cast<std::size_t>(std::clamp(m_caret, 0, LastIndex()))].rect;
    const wxRect caret(r.left + m_scrollX + m_marginX, r.top + m_scrollY + m_marginY, 1, r.Height());
    const wxSize client = GetClientSize();
    // A caret that is only partly in view vertically still counts as inside, because either its
    // top or its bottom edge is enough.
    const bool inside =
        (caret.y >= 0 && caret.y < client.y) || (caret.GetBottom() >= 0 && caret.GetBottom() < client.y);
    SetCaretRect(caret, inside && caret.x >= 0 && caret.x <= client.x);
}

void KelGlyphEditCtrl::DrawCells(KelPixelCanvas& canvas, const KelRect& clip) const
{
    canvas.SetClip(clip);
    for (const KelCharCell& c : m_cells) {
        if (c.IsVisible()) {
            DrawCell(canvas, c);
        }
    }
    const int last = static_cast<int>(m_cells.size());
    // The selection is shown only while the control has focus, which is why OnKillFocus repaints.
    // Both indices must name existing cells.
    if (HasFocus() && m_selStart >= 0 && m_selEnd >= 0 && m_selStart < last && m_selEnd < last) {
        const KelCharCell& a = m_cells[static_cast<std::size_t>(std::min(m_selStart, m_selEnd))];
        const KelCharCell& b = m_cells[static_cast<std::size_t>(std::max(m_selStart, m_selEnd))];
        // Ends at the left edge of the later cell, so that cell is not part of the selection;
        // equal indices give a rectangle of zero width. The min and max above allow for a
        // selection dragged backwards.
        const KelRect r = KelRect{a.rect.left, a.rect.top, b.rect.left, b.rect.bottom}.Offset(
            m_scrollX + m_marginX, m_scrollY + m_marginY);
        canvas.ForEachPixel(r, [](int, int, std::uint32_t& p) { SelectionInvert(p); });
    }
    canvas.ResetClip();
}

// Returns the index the caret should take for a client x. The left half of a cell selects the cell
// itself, the right half the next one: for a cell spanning 0 to 12, content x 6 gives that cell
// and 7 moves on. Tab cells are passed over, and an empty or line-feed cell ends the search.
int KelGlyphEditCtrl::HitTest(int x) const
{
    const int xx = x - m_scrollX - m_marginX;
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i) {
        const KelCharCell& c = m_cells[static_cast<std::size_t>(i)];
        if (c.IsTab()) {
            continue;
        }
        if (c.IsEmpty() || c.IsLineFeed() || c.rect.left > xx || xx <= c.rect.right - c.rect.Width() / 2) {
            return i;
        }
    }
    return LastIndex();
}

void KelGlyphEditCtrl::ButtonDown(int x)
{
    SetFocus();
    m_caret = m_selStart = m_selEnd = HitTest(x);
    Refresh(false);
    Update();
    UpdateCaret();
    CaptureMouse();
    m_capturing = true;
}

void KelGlyphEditCtrl::MouseDrag(int x)
{
    if (!m_capturing) {
        return;
    }
    const int hit = HitTest(x);
    // While the caret sits on a selection end, m_selStart stays as the anchor and only m_selEnd
    // follows the mouse. Pressing at 3 and dragging to 7, then back to 1, leaves start 3 and end
    // 1.
    if (m_caret == m_selStart || m_caret == m_selEnd) {
        m_caret = m_selEnd = hit;
    } else {
        m_caret = m_selStart = m_selEnd = hit;
    }
    ScrollToCaret();
    UpdateCaret();
    Refresh(false);
}

void KelGlyphEditCtrl::ButtonUp()
{
    m_capturing = false;
    // Capture may already be gone, or never taken after a double click, and ReleaseMouse must only
    // be called while this window holds it.
    if (HasCapture()) {
        ReleaseMouse();
    }
    UpdateCaret();
}

void KelGlyphEditCtrl::OnMouse(wxMouseEvent& event)
{
    if (event.LeftDown()) {
        ButtonDown(event.GetX());
    } else if (event.LeftUp()) {
        ButtonUp();
    } else if (event.LeftDClick()) {
        OnEditSelectAll();
        UpdateCaret();
    } else if (event.Dragging() && event.LeftIsDown()) {
        MouseDrag(event.GetX());
    } else {
        event.Skip();
    }
}

// Needs m_caret to still hold the old position, since a new shifted selection is anchored there.
// Shift+Right from 4 gives start 4 and end 5. Home and End move the caret without the selection,
// so a caret on neither end starts a new one.
void KelGlyphEditCtrl::MoveCaret(int caret, bool shift)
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

// Returns true when the key is used up, even if it changed nothing; false lets OnKeyDown pass it
// on.
bool KelGlyphEditCtrl::HandleKey(int keyCode, bool shift, bool ctrl)
{
    if (ctrl) {
        return RunEditShortcut(keyCode);
    }
    switch (keyCode) {
    case WXK_BACK:
    case WXK_DELETE:
        if (m_readOnly) {
            return true;
        }
        if (m_selStart != m_selEnd) {
            OnDeleteSelection();
        } else if (keyCode == WXK_BACK ? m_caret > 0
                                       : !m_cells[static_cast<std::size_t>(m_caret)].IsEmpty()) {
            if (keyCode == WXK_BACK) {
                // Stepping back first turns Backspace into a Delete at the new caret, so both keys
                // share the code below.
                --m_caret;
            }
            DeleteCellAndTabs(m_caret);
            m_selStart = m_selEnd = m_caret;
            m_modified = true;
        } else {
            // Nothing was removed, so layout and the change notification are skipped.
            return true;
        }
        RecalcLayout();
        ScrollToCaret();
        NotifyChange();
        return true;
    case WXK_TAB: {
        wxWindow* parent = GetParent();
        if (!parent || !parent->GetParent()) {
            return true;
        }
        Navigate(shift ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return true;
    }
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        PostToParent(this, KEL_EVT_GLYPHEDIT_ENTER, kKelGlyphEditEnterMessage);
        return true;
    case WXK_ESCAPE:
        PostToParent(this, KEL_EVT_GLYPHEDIT_ESCAPE, kKelGlyphEditEscapeMessage);
        return true;
    case WXK_HOME: {
        int i = 0;
        while (i < LastIndex() && m_cells[static_cast<std::size_t>(i)].IsTab()) {
            ++i;
        }
        m_caret = i;
        ScrollToCaret();
        UpdateCaret();
        return true;
    }
    case WXK_END: {
        int i = m_caret;
        while (i < LastIndex() && !m_cells[static_cast<std::size_t>(i)].IsLineFeed()) {
            ++i;
        }
        m_caret = i;
        ScrollToCaret();
        UpdateCaret();
        return true;
    }
    case WXK_LEFT:
    case WXK_RIGHT: {
        int i = m_caret;
        if (keyCode == WXK_LEFT) {
            // Steps at least once, then on past tab cells, so the caret does not rest among them.
            // With tabs at 1 and 2, Left from 3 lands on 0. From 0 the step gives -1, which the
            // clamp below brings back.
            do {
                --i;
            } while (i > 0 && m_cells[static_cast<std::size_t>(i)].IsTab());
            i = std::max(i, 0);
        } else if (i < LastIndex()) {
            do {
                ++i;
            } while (i < LastIndex() && m_cells[static_cast<std::size_t>(i)].IsTab());
        }
        MoveCaret(i, shift);
        ScrollToCaret();
        UpdateCaret();
        Refresh(false);
        return true;
    }
    default:
        return false;
    }
}

void KelGlyphEditCtrl::OnKeyDown(wxKeyEvent& event)
{
    // While a composition is open every key belongs to the input method.
    if (KeyBelongsToComposition()) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    // Only plain Ctrl counts as a shortcut. With Shift or Alt also down the key is handled as if
    // Ctrl were up, so Ctrl+Shift+Left extends the selection like Shift+Left.
    if (event.ControlDown() && !event.ShiftDown() && !event.AltDown()) {
        if (!HandleKey(key, false, true)) {
            event.Skip();
        }
        return;
    }
    if (!HandleKey(key, event.ShiftDown(), false)) {
        // Skipping lets wxWidgets go on to produce the character event for ordinary typing.
        event.Skip();
    }
}

void KelGlyphEditCtrl::OnKeyUp(wxKeyEvent& event)
{
    // Focus moves on the key press, so the release reaches the control just entered, and tabbing
    // into the field selects its text.
    if (event.GetKeyCode() == WXK_TAB) {
        OnEditSelectAll();
        UpdateCaret();
    }
    event.Skip();
}

void KelGlyphEditCtrl::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    Layout();
    UpdateCaret();
}

void KelGlyphEditCtrl::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    Refresh(false);
}

void KelGlyphEditCtrl::Scroll(int code, int position, bool vertical)
{
    ScrollRequest(code, position, vertical);
}
