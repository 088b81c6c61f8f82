/*
 * Edits a text held as an array of character cells that ends in an empty end cell, with caret and
 * selection as indexes into it. Typed, pasted and palette characters become cells, after which the
 * layout is recomputed, the caret scrolled into view and the parent told by a queued text event.
 * Undo is a single copy of the cells, taken before a change and swapped with the live ones. Scroll
 * offsets are zero or negative and are added to a cell's rectangle when drawing. Which glyph or
 * image a cell gets depends on the current edition.
 */
#include "terminal/glyphedit/KelGlyphEdit.h"

#include "app/drawing/KelCanvasDraw.h"
#include "core/KelAnsiText.h"
#include "core/KelEdition.h"
#include "core/KelTextFromUtf8.h"
#include "core/KelTextString.h"
#include "core/font/KelMonoGlyph.h"
#include "platform/KelCodePage.h"
#include "terminal/glyphedit/KelGlyphEditIme.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <cstring>

// The order matters: a palette index counts through the pages as they are listed here, so moving a
// row renumbers the pictograms. The second value is what PaletteInsertPictogram adds to a glyph's
// code to get the character for the text.
const KelPictogramPage kKelPictogramPages[6] = {
    {0x2447, 0xF920}, {0x2445, 0xF720}, {0x2446, 0xF780},
    {0x244F, 0xF980}, {0x2450, 0xFB20}, {0x2451, 0xFB80},
};

namespace {

// The lead byte of a double-byte character typed as two characters; one for the whole program.
int g_pendingLead = -1;

// OnContextMenu gives its items these ids and the handler bound in the constructor dispatches on
// them, so both sides must use the same constants.
constexpr int kIdUndo = 57643;
constexpr int kIdCut = 57635;
constexpr int kIdCopy = 57634;
constexpr int kIdPaste = 57637;
constexpr int kIdDelete = 40005;
constexpr int kIdSelectAll = 57642;

// Each row is read from its highest bit, leftmost pixel first, for twelve pixels; the low four
// bits are not tested.
constexpr std::uint16_t kPlaceholderRows[12] = {0xFFF0, 0xFFF0, 0x8010, 0x8010, 0x8010, 0xFFF0,
                                                0xFFF0, 0x8010, 0x8010, 0x8010, 0xFFF0, 0xFFF0};

bool IsPellinorPageSet(std::uint16_t set)
{
    return std::any_of(std::begin(kKelPictogramPages), std::end(kKelPictogramPages),
                       [set](const KelPictogramPage& p) { return p.set == set; });
}

std::uint32_t SystemPixel(wxSystemColour which)
{
    return KelWxToPixel(wxSystemSettings::GetColour(which));
}

} // namespace

KelGlyphEdit::KelGlyphEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
    : wxWindow(parent, id, pos, size, style | wxWANTS_CHARS | wxBORDER_SUNKEN)
{
    // The paint handler covers the whole client area, so the system need not erase it first, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Undo swaps the two arrays whole, so the copy needs its end cell from the start, before any
    // edit has filled it.
    m_undo.push_back(KelCharCell{});
    m_ime = std::make_unique<KelGlyphEditIme>(*this);
    Bind(wxEVT_PAINT, &KelGlyphEdit::OnPaint, this);
    Bind(wxEVT_CHAR, &KelGlyphEdit::OnChar, this);
    Bind(wxEVT_CONTEXT_MENU, &KelGlyphEdit::OnContextMenu, this);
    Bind(wxEVT_SIZE, &KelGlyphEdit::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &KelGlyphEdit::OnFocus, this);
    Bind(wxEVT_CHAR_HOOK, &KelGlyphEdit::OnCharHook, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        switch (event.GetId()) {
        case kIdUndo:
            OnEditUndo();
            break;
        case kIdCut:
            OnEditCut();
            break;
        case kIdCopy:
            OnEditCopy();
            break;
        case kIdPaste:
            PasteCommand();
            break;
        case kIdDelete:
            OnDeleteSelection();
            break;
        case kIdSelectAll:
            OnEditSelectAll();
            break;
        default:
            event.Skip();
        }
    });
}

KelGlyphEdit::~KelGlyphEdit()
{
    // The input method object was given a reference to this control, so it goes while the control
    // is still whole.
    m_ime.reset();
    // The palette's callbacks capture this control and draw from its font, so the popup is
    // destroyed before the font is released.
    m_palette.Destroy();
    if (m_fontManager && m_font) {
        m_fontManager->ReleaseFont(m_font);
    }
}

// Without a font both cell sizes fall back to 12, the size SetFontManager asks for, so that
// scrolling and the input method's rectangle have something to work with.
int KelGlyphEdit::CellW() const
{
    return m_font ? m_font->GetDescription().charWidth : 12;
}

int KelGlyphEdit::CellH() const
{
    return m_font ? m_font->GetDescription().charHeight : 12;
}

void KelGlyphEdit::SetFontManager(KelFontManager* manager)
{
    // The old font goes back to the manager that created it, so this must happen before
    // m_fontManager is replaced.
    if (m_fontManager && m_font) {
        m_fontManager->ReleaseFont(m_font);
    }
    m_font = nullptr;
    m_table = nullptr;
    m_fontManager = manager;
    // A null manager leaves the control without a font: the text can still be edited, but DrawCell
    // draws nothing and the palette does not open.
    if (!manager) {
        return;
    }
    const int glyphY = KelGetSystemCodePage() == 1252 ? -2 : 0;
    m_font = manager->CreateFont({0, 12, 12, 0, glyphY, 12, 12}, 0, nullptr);
    m_table = m_font ? m_font->GetGlyphTable() : nullptr;
}

std::string KelGlyphEdit::GetCellsText(const KelCellArray& cells, int first, int end)
{
    return KelCellsText(cells, first, end);
}

void KelGlyphEdit::ParseText(std::string_view text, KelCellArray& cells)
{
    KelParseCellText(text, cells);
}

void KelGlyphEdit::SetText(const std::string& text)
{
    m_caret = m_undoCaret = m_selStart = m_selEnd = 0;
    ParseText(text, m_cells);
    // The control holds one line. Tabs are removed and everything after the first line feed is
    // cut, while the line feed itself stays: A, B, tab, C, line feed, D becomes A, B, C, line feed
    // and the end cell.
    std::erase_if(m_cells, [](const KelCharCell& c) { return c.IsTab(); });
    const auto lineFeed =
        std::find_if(m_cells.begin(), m_cells.end(), [](const KelCharCell& c) { return c.IsLineFeed(); });
    if (lineFeed != m_cells.end()) {
        m_cells.erase(lineFeed + 1, m_cells.end());
    }
    m_cells.push_back(KelCharCell{});
    RecalcLayout();
    // A loaded text is not an edit: the undo copy becomes the same text, the modified flag is
    // cleared and the parent gets no event from here.
    ResetUndoCopy();
}

std::string KelGlyphEdit::GetText() const
{
    return GetCellsText(m_cells, 0, static_cast<int>(m_cells.size()));
}

// Removes cells [first, end) after clamping both ends, so a reversed range removes nothing, and
// puts the end cell back if it was in the range. Caret, selection and layout are left as they
// were, and the caller must bring them up to date.
void KelGlyphEdit::DeleteCells(int first, int end)
{
    first = std::clamp(first, 0, static_cast<int>(m_cells.size()));
    end = std::clamp(end, first, static_cast<int>(m_cells.size()));
    m_cells.erase(m_cells.begin() + first, m_cells.begin() + end);
    if (m_cells.empty() || !m_cells.back().IsEmpty()) {
        m_cells.push_back(KelCharCell{});
    }
}

// The clamp keeps the iterator valid but still allows the place behind the end cell. Only an index
// at or before the end cell keeps that cell last.
void KelGlyphEdit::InsertCell(int at, const KelCharCell& cell)
{
    at = std::clamp(at, 0, static_cast<int>(m_cells.size()));
    m_cells.insert(m_cells.begin() + at, cell);
}

void KelGlyphEdit::ClampSelection()
{
    const int last = LastIndex();
    m_selStart = std::clamp(m_selStart, 0, last);
    m_selEnd = std::clamp(m_selEnd, 0, last);
    m_caret = std::clamp(m_caret, 0, last);
}

// Inserts at the caret and leaves the caret behind the new cells. It neither saves an undo copy
// nor removes the selection, so the paste and palette paths do both first through
// OnDeleteSelection or UpdateUndoCopy. The text goes through the pictogram escapes so that
// ParseText puts pictograms in their own sets.
void KelGlyphEdit::InsertText(const std::string& text)
{
    const std::string encoded = KelTextString(text).EncodePictogramEscapes();
    KelCellArray cells;
    ParseText(encoded, cells);
    for (const KelCharCell& cell : cells) {
        InsertCell(m_caret++, cell);
    }
    m_selStart = m_selEnd = m_caret;
    // The layout comes before the scroll because ScrollToCaret reads the caret cell's rectangle.
    RecalcLayout();
    ScrollToCaret();
    NotifyChange();
}

// Must run before the cells change, as it stores them as the state to return to. The parent's
// event is only queued, so it is delivered after the caller has finished the change.
void KelGlyphEdit::UpdateUndoCopy()
{
    const auto onlyEnd = [](const KelCellArray& a) { return a.empty() || (a.size() == 1 && a[0].IsEmpty()); };
    // When both the text and the copy hold nothing but the end cell there is nothing to report,
    // and the modified flag stays as it was.
    if (!(onlyEnd(m_cells) && onlyEnd(m_undo))) {
        NotifyChange();
        m_modified = true;
    }
    m_undo.clear();
    for (const KelCharCell& c : m_cells) {
        // Only set, code and attribute are kept. Rectangles and line numbers start at zero and
        // OnEditUndo lays the cells out again after the swap.
        m_undo.push_back(KelCharCell::Make(c.set, c.code));
        m_undo.back().attribute = c.attribute;
    }
    m_undoCaret = m_caret;
}

// Takes the same copy as UpdateUndoCopy, but as a clean starting point: no event, and the modified
// flag is cleared.
void KelGlyphEdit::ResetUndoCopy()
{
    m_undo.clear();
    for (const KelCharCell& c : m_cells) {
        m_undo.push_back(KelCharCell::Make(c.set, c.code));
        m_undo.back().attribute = c.attribute;
    }
    m_undoCaret = m_caret;
    m_modified = false;
}

// Packs the selection as byte offsets, m_selStart in the low 16 bits and m_selEnd in the high 16.
// With a one-byte cell followed by a two-byte one and only the second selected, the offsets are 1
// and 3 and the result is 0x00030001. The ends are not sorted, so the low half may be the larger
// one, and an offset beyond 65535 wraps.
std::uint32_t KelGlyphEdit::GetSelectionBytes() const
{
    const auto offsetOf = [this](int index) {
        std::uint32_t bytes = 0;
        for (int i = 0; i < index && i < static_cast<int>(m_cells.size()); ++i) {
            bytes += static_cast<std::uint32_t>(KelCellByteCount(m_cells[static_cast<std::size_t>(i)]));
        }
        return bytes & 0xFFFF;
    };
    if (m_selStart == m_selEnd) {
        const std::uint32_t caret = offsetOf(m_caret);
        return caret | (caret << 16);
    }
    return offsetOf(m_selStart) | (offsetOf(m_selEnd) << 16);
}

std::uint16_t KelGlyphEdit::JisToShiftJis(std::uint16_t code)
{
    return KelJisToShiftJis(code);
}

// Walks the font's glyphs of a set to the one at a zero-based index. The walk starts one below
// rowStart because each search continues from the code it is handed, so rowStart itself can be the
// first hit. Returns -1 without a font, for a negative index or when the glyphs run out.
int KelGlyphEdit::FindGlyphRange(std::uint16_t set, std::uint16_t rowStart, int index) const
{
    if (!m_font || index < 0) {
        return -1;
    }
    int code = rowStart - 1;
    for (int n = 0; n <= index; ++n) {
        code = m_font->FindNextGlyphRange(set, static_cast<std::uint16_t>(code));
        if (code < 0) {
            return -1;
        }
    }
    return code;
}

// Counts by the same walk as FindGlyphRange, so an index below this count is one which that method
// can resolve.
int KelGlyphEdit::CountRowGlyphs(std::uint16_t set, std::uint16_t rowStart) const
{
    if (!m_font) {
        return 0;
    }
    int count = 0;
    for (int code = m_font->FindNextGlyphRange(set, static_cast<std::uint16_t>(rowStart - 1)); code >= 0;
         code = m_font->FindNextGlyphRange(set, static_cast<std::uint16_t>(code))) {
        ++count;
    }
    return count;
}

int KelGlyphEdit::CountPageGlyphs() const
{
    int count = 0;
    for (const KelPictogramPage& page : kKelPictogramPages) {
        count += CountRowGlyphs(page.set, 0x21);
    }
    return count;
}

// Treats the six pages as one list by taking each page's count off the index until it falls inside
// a page. If the first page has 10 glyphs, index 12 is glyph 2 of the second page, provided that
// page has at least three. For an index below zero or past the end, page and code are not written.
bool KelGlyphEdit::FindPageGlyph(int index, int& page, int& code) const
{
    if (index < 0) {
        return false;
    }
    for (int p = 0; p < 6; ++p) {
        const int n = CountRowGlyphs(kKelPictogramPages[p].set, 0x21);
        if (index < n) {
            page = p;
            code = FindGlyphRange(kKelPictogramPages[p].set, 0x21, index);
            return code >= 0;
        }
        index -= n;
    }
    return false;
}

// Four codes on one page and two on another, six in all. The palette counts for index -2 take
// these numbers off, so a change here has to be made there as well.
bool KelGlyphEdit::IsDisabledPellinorPictogram(std::uint16_t set, int code)
{
    return (set == 0x2446 && (code == 0x74 || code == 0x78 || code == 0x79 || code == 0x7A)) ||
           (set == 0x2451 && (code == 0x58 || code == 0x59));
}

void KelGlyphEdit::NotifyChange()
{
    wxWindow* parent = GetParent();
    if (!parent) {
        return;
    }
    auto* event = new wxCommandEvent(wxEVT_TEXT, GetId());
    event->SetEventObject(this);
    // The queue takes ownership of the event and delivers it later, so a handler that asks for the
    // text sees the finished edit rather than a half-changed array.
    wxQueueEvent(parent->GetEventHandler(), event);
}

// With nothing selected it returns before touching the undo copy, so insertions can call it
// unconditionally. The selection may run backwards, hence the minimum and maximum, and the caret
// ends where the removed cells began.
void KelGlyphEdit::OnDeleteSelection()
{
    if (m_selStart == m_selEnd) {
        return;
    }
    UpdateUndoCopy();
    const int first = std::min(m_selStart, m_selEnd);
    DeleteCells(first, std::max(m_selStart, m_selEnd));
    m_caret = m_selStart = m_selEnd = first;
    RecalcLayout();
}

void KelGlyphEdit::SetClipboardText(const std::string& utf8)
{
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(utf8)));
        // Flushing leaves the text on the clipboard after the program has ended.
        wxTheClipboard->Flush();
        wxTheClipboard->Close();
    }
}

bool KelGlyphEdit::GetClipboardText(std::string& text) const
{
    // False means that text was not changed; once the clipboard is open, each path below closes it
    // again.
    if (!wxTheClipboard->Open()) {
        return false;
    }
    bool ok = false;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) {
            // Other programs speak UTF-8; the pictograms come back from their private-use code points.
            text = KelUtf8ToTextWithPictograms(data.GetText().utf8_string());
            ok = true;
        }
    }
    wxTheClipboard->Close();
    return ok;
}

void KelGlyphEdit::OnEditCopy()
{
    if (m_selStart == m_selEnd) {
        return;
    }
    const std::string text =
        GetCellsText(m_cells, std::min(m_selStart, m_selEnd), std::max(m_selStart, m_selEnd));
    // Line ends become CR LF for other programs. On the way back KelFilterPastedText drops the
    // carriage return again.
    std::string crlf = KelTextString(text).ToCrLf();
    const std::string plain = KelTextString(crlf).RemoveTabs();
    SetClipboardText(KelTextString(plain).ToUtf8WithPictograms());
}

// Cutting in a read-only control still copies, but removes nothing.
void KelGlyphEdit::OnEditCut()
{
    OnEditCopy();
    if (!m_readOnly) {
        OnDeleteSelection();
    }
}

void KelGlyphEdit::OnEditPaste()
{
    PasteFiltered(false);
}

void KelGlyphEdit::PasteFiltered(bool keepLineFeeds)
{
    if (m_readOnly) {
        return;
    }
    // OnDeleteSelection saves an undo copy only when something is selected, so one is taken here
    // for a paste at a bare caret. With a selection the same cells are simply stored a second
    // time.
    UpdateUndoCopy();
    OnDeleteSelection();
    std::string text;
    if (GetClipboardText(text)) {
        InsertText(KelFilterPastedText(text, keepLineFeeds));
    }
}

// False tells the caller that the key is no shortcut of this control. Select all returns early
// because OnEditSelectAll has already scrolled to the caret.
bool KelGlyphEdit::RunEditShortcut(int keyCode)
{
    switch (keyCode) {
    case 'A':
        OnEditSelectAll();
        UpdateCaret();
        return true;
    case 'C':
        OnEditCopy();
        break;
    case 'V':
        PasteCommand();
        break;
    case 'X':
        OnEditCut();
        break;
    case 'Z':
        OnEditUndo();
        break;
    default:
        return false;
    }
    ScrollToCaret();
    return true;
}

// Removes a cell together with the tabs directly behind it, stopping before the end cell. For A,
// tab, tab, B and the end cell, deleting at 0 moves end from 1 to 3 and leaves B and the end cell.
// Caret and layout are left to the caller.
void KelGlyphEdit::DeleteCellAndTabs(int at)
{
    int end = at + 1;
    while (end < LastIndex() && m_cells[static_cast<std::size_t>(end)].IsTab()) {
        ++end;
    }
    DeleteCells(at, end);
}

void KelGlyphEdit::ScrollRequest(int code, int position, bool vertical)
{
    const wxSize client = GetClientSize();
    const int visible = vertical ? client.y - 2 * m_marginY : client.x - 2 * m_marginX;
    const int content = vertical ? m_contentHeight : m_contentWidth;
    // The lowest offset, at which the end of the content meets the edge of the visible area. With
    // 100 pixels visible and 250 of content it is -150; content that fits gives 0, so nothing
    // scrolls.
    const int low = std::min(visible - content, 0);
    const int line = vertical ? CellH() + 1 : 2 * CellW();
    int& offset = vertical ? m_scrollY : m_scrollX;
    // Codes 0 and 1 move a line back and forward, 2 and 3 a visible page, 4 and 5 go to a
    // position, and 6 and 7 to the start and the end. Positions are positive and offsets negative,
    // so position 40 gives -40. Another code leaves the offset alone.
    switch (code) {
    case 0:
        offset = std::min(offset + line, 0);
        break;
    case 1:
        offset = std::max(offset - line, low);
        break;
    case 2:
        offset = std::min(offset + visible, 0);
        break;
    case 3:
        offset = std::max(offset - visible, low);
        break;
    case 4:
    case 5:
        offset = std::clamp(-position, low, 0);
        break;
    case 6:
        offset = 0;
        break;
    case 7:
        offset = low;
        break;
    default:
        break;
    }
    RecalcLayout();
}

void KelGlyphEdit::OnEditUndo()
{
    if (m_readOnly) {
        return;
    }
    // The swap keeps the undone text in the copy, so a second undo brings it back. There is one
    // level only.
    std::swap(m_cells, m_undo);
    std::swap(m_caret, m_undoCaret);
    // The caret comes from the copy and is clamped to the cells just swapped in; the selection
    // collapses onto it.
    m_selStart = m_selEnd = m_caret = std::clamp(m_caret, 0, LastIndex());
    RecalcLayout();
    Refresh(false);
    UpdateCaret();
    NotifyChange();
}

void KelGlyphEdit::OnEditSelectAll()
{
    // Selections exclude their end index, so ending at the last index covers the text but not the
    // end cell.
    m_caret = m_selEnd = LastIndex();
    m_selStart = 0;
    Refresh(false);
    UpdateCaret();
    ScrollToCaret();
}

// Moves the offsets just far enough to show the caret cell. It relies on that cell's rectangle, so
// after an edit the layout must have been recomputed first.
void KelGlyphEdit::ScrollToCaret()
{
    if (m_cells.empty()) {
        return;
    }
    const wxSize client = GetClientSize();
    const int visibleW = client.x - 2 * m_marginX;
    const int visibleH = client.y - 2 * m_marginY;
    const KelRect r = m_cells[static_cast<std::size_t>(std::clamp(m_caret, 0, LastIndex()))].rect;
    // The margins serve as a least size, so a caret cell with an empty rectangle still gets some
    // room.
    const int cellW = std::max(r.Width(), m_marginX);
    const int cellH = std::max(r.Height(), m_marginY);
    int x = m_scrollX;
    int y = m_scrollY;
    if (r.left < -x) {
        // The visible part of the content starts at -x. With 100 pixels visible, x at 0 and a cell
        // 12 wide at 130, the cell ends at 142 and x becomes -42, which puts it flush with the
        // right edge.
        x = -r.left;
    } else if (r.left + cellW > -x + visibleW) {
        x = -(r.left + cellW - visibleW);
    }
    if (r.top < -y) {
        y = -r.top;
    } else if (r.top + cellH > -y + visibleH) {
        y = -(r.top + cellH - visibleH);
    }
    // Text narrower than the window gives 0 for both bounds and so goes back to the start. Taking
    // the minimum with 0 also keeps the lower bound from exceeding the upper one, which std::clamp
    // requires.
    x = std::clamp(x, std::min(visibleW - m_contentWidth, 0), 0);
    y = std::clamp(y, std::min(visibleH - m_contentHeight, 0), 0);
    if (x != m_scrollX || y != m_scrollY) {
        m_scrollX = x;
        m_scrollY = y;
        RecalcLayout();
    }
}

void KelGlyphEdit::TypeByte(std::uint8_t byte)
{
    if (m_readOnly) {
        return;
    }
    // A waiting lead byte takes whatever byte comes next as its trail, so 0x82 and then 0xA0 type
    // 0x82A0. This is tested first because a trail may itself look like a lead byte. The lead is
    // cleared before the character is typed, so it cannot be used twice.
    if (g_pendingLead >= 0) {
        const auto code = static_cast<std::uint16_t>((g_pendingLead << 8) | byte);
        g_pendingLead = -1;
        TypeCode(code);
        return;
    }
    if (KelIsSystemLeadByte(byte)) {
        g_pendingLead = byte;
        return;
    }
    if (byte < 32) {
        return;
    }
    TypeCode(byte);
}

// Puts one cell at the caret and steps past it. When overwriting, the end cell and a line feed are
// not replaced but pushed along, as the line would otherwise lose its end.
void KelGlyphEdit::PlaceTypedCell(const KelCharCell& cell)
{
    KelCharCell& at = m_cells[static_cast<std::size_t>(std::clamp(m_caret, 0, LastIndex()))];
    if (m_insert || at.IsEmpty() || at.IsLineFeed()) {
        // Inserting may move the array's storage, so the reference above must not be used after
        // this call.
        InsertCell(m_caret, cell);
    } else {
        at = cell;
    }
    ++m_caret;
}

// Finishes each way of typing: the selection collapses onto the caret, and the layout is
// recomputed before ScrollToCaret reads it. TypeText calls it once after its last cell, so a
// longer entry sends one event from here.
void KelGlyphEdit::FinishTyping()
{
    m_selStart = m_selEnd = m_caret;
    RecalcLayout();
    ScrollToCaret();
    NotifyChange();
    m_modified = true;
}

void KelGlyphEdit::TypeCode(std::uint16_t code)
{
    OnDeleteSelection();
    PlaceTypedCell(KelCharCell::Make(0, code));
    FinishTyping();
}

void KelGlyphEdit::TypeText(const wxString& text)
{
    if (m_readOnly) {
        return;
    }
    std::string bytes = KelUtf8ToTextWithPictograms(text.utf8_string());
    // Control bytes go before the pictogram escapes are added, since those escapes begin with a
    // control byte themselves and would be stripped too.
    std::erase_if(bytes, [](char c) { return static_cast<std::uint8_t>(c) < 32; });
    KelCellArray cells;
    ParseText(KelTextString(bytes).EncodePictogramEscapes(), cells);
    // An entry that leaves no cells returns before the selection is touched, so it deletes
    // nothing.
    if (cells.empty()) {
        return;
    }
    // The selection goes first, as a typed character's does, but the whole entry is one change.
    if (m_selStart != m_selEnd) {
        const int first = std::min(m_selStart, m_selEnd);
        DeleteCells(first, std::max(m_selStart, m_selEnd));
        m_caret = m_selStart = m_selEnd = first;
    }
    for (const KelCharCell& cell : cells) {
        PlaceTypedCell(cell);
    }
    FinishTyping();
}

void KelGlyphEdit::OnChar(wxKeyEvent& event)
{
    // Control and Alt combinations are passed on so that shortcuts can be handled elsewhere.
    if (event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    const wxChar ch = event.GetUnicodeKey();
    // Keys without a character and control characters stop here and type nothing.
    if (ch == WXK_NONE || ch < 32) {
        return;
    }
    TypeText(wxString(ch));
}

bool KelGlyphEdit::IsComposing() const
{
    // The pointer is null once the destructor has reset it, hence the test here and in
    // GetComposition.
    return m_ime && m_ime->IsComposing();
}

wxString KelGlyphEdit::GetComposition() const
{
    return m_ime ? m_ime->GetPreedit() : wxString();
}

// Cell rectangles are in content coordinates; adding the scroll offset and the margin gives the
// place in the window, as DrawCell does too.
wxPoint KelGlyphEdit::GetCompositionPoint() const
{
    if (m_cells.empty()) {
        return {m_marginX + m_scrollX, m_marginY + m_scrollY};
    }
    const KelRect r = m_cells[static_cast<std::size_t>(std::clamp(m_caret, 0, LastIndex()))].rect;
    return {r.left + m_scrollX + m_marginX, r.top + m_scrollY + m_marginY};
}

void KelGlyphEdit::OnCompositionChanged()
{
    Refresh(false);
}

void KelGlyphEdit::SetCaretRect(const wxRect& rect, bool shown)
{
    m_caretRect = rect;
    m_caretShown = shown;
    if (m_ime) {
        // The candidate window goes beside the composition, which stands at the caret cell.
        const wxPoint at = GetCompositionPoint();
        m_ime->SetCursorLocation(wxRect(at.x, at.y, std::max(rect.width, 1), std::max(rect.height, CellH())));
    }
    Refresh(false);
}

// Fills pixels with a 12 by 12 image only for a pictogram that belongs to the current edition.
// False sends DrawCell on to its glyphs, or to the box for a pictogram of another edition.
bool KelGlyphEdit::CellPixels(const KelCharCell& cell, std::vector<std::uint32_t>& pixels, int& width) const
{
    // Pictogram images: 12 x 12 pixels, drawn as they are.
    if (!m_font) {
        return false;
    }
    const std::int32_t edition = KelGetCurrentEdition();
    if (!KelEditionHasPictograms(edition) || cell.set == kKelCellSetShift ||
        (cell.set == 0 && cell.code <= 0xFF)) {
        return false;
    }
    KelPictogramRequest request;
    request.width = 12;
    request.height = 12;
    request.background = 0xFFFFFF;
    bool ok = false;
    if (IsPellinorPageSet(cell.set)) {
        request.pageWord = cell.set;
        request.code = cell.code;
        ok = edition == kKelEditionPellinor && m_font->GetPictogramImageJ(request);
    } else if (cell.set == 0 && IsArvoPictogramCode(cell.code)) {
        request.code = cell.code;
        ok = edition == kKelEditionArvo && m_font->GetPictogramImageK(request);
    } else if (cell.set == 0 && IsZandrelPictogramCode(cell.code)) {
        request.code = cell.code;
        ok = edition == kKelEditionZandrel && m_font->GetPictogramImageE(request);
    }
    if (!ok || request.pixels.size() < 144u) {
        return false;
    }
    pixels.assign(144, 0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The font delivers the image bottom row first, so the rows are turned over: the top
            // row, y = 0, is read from index 11 x 12 = 132 onwards.
            pixels[static_cast<std::size_t>(y * 12 + x)] =
                request.pixels[static_cast<std::size_t>((11 - y) * 12 + x)];
        }
    }
    width = 12;
    return true;
}

// Draws one cell at its scrolled place: the edition's pictogram image if there is one, otherwise a
// glyph in ink only. Pixels outside the glyph's shape are not written, so the background must
// already be on the canvas.
void KelGlyphEdit::DrawCell(KelPixelCanvas& canvas, const KelCharCell& cell) const
{
    if (!m_font) {
        return;
    }
    const KelSize size = m_font->GetCellSize();
    const int w = size.cx;
    const int h = size.cy;
    const int left = cell.rect.left + m_scrollX + m_marginX;
    const int top = cell.rect.top + m_scrollY + m_marginY;
    std::vector<std::uint32_t> pixels;
    int pw = 0;
    if (CellPixels(cell, pixels, pw)) {
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < pw; ++x) {
                canvas.SetPixel(left + x, top + y, pixels[static_cast<std::size_t>(y * pw + x)]);
            }
        }
        return;
    }
    std::array<std::uint8_t, kKelGlyphBitsSize> bits{};
    const std::size_t n = bits.size();
    const std::int32_t edition = KelGetCurrentEdition();
    bool half = false;
    bool got = false;
    bool placeholder = false;
    if (!KelEditionHasPictograms(edition)) {
        if (cell.set != 0) {
            got = m_font->GetGlyph(cell.set, cell.code, bits.data(), n);
        } else if (cell.code > 255) {
            got = m_font->GetGlyph(0, cell.code, bits.data(), n);
        } else {
            // A single byte of default text is looked up under the shift set's number and takes
            // half a cell. The edition with pictograms does the same below, but through the scaled
            // glyphs.
            got = m_font->GetGlyph(kKelCellSetShift, cell.code, bits.data(), n);
            half = true;
        }
    } else if (cell.set == 0 && cell.code <= 0xFF) {
        got = m_font->GetScaledGlyph(kKelCellSetShift, cell.code, bits.data(), n);
        half = true;
    } else if (IsPellinorPageSet(cell.set) || (cell.set == 0 && IsArvoPictogramCode(cell.code)) ||
               (cell.set == 0 && IsZandrelPictogramCode(cell.code))) {
        placeholder = true; // a pictogram of another edition (its own edition drew an image above)
    } else if (cell.set == 0 && IsUndefinedSjisCode(cell.code)) {
        // The pictogram ranges have been tested before this, so a code inside them gets the box
        // and is not looked up as a user character.
        got = m_font->GetUserGlyph(0, cell.code, bits.data(), n);
    } else {
        got = m_font->GetScaledGlyph(0, cell.code, bits.data(), n);
    }
    if (placeholder) {
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                if (kPlaceholderRows[y] & (0x8000 >> x)) {
                    canvas.SetPixel(left + x, top + y, kInk);
                }
            }
        }
        return;
    }
    if (!got) {
        // The buffer is cleared so that nothing left by the failed lookup mixes with the
        // substitute glyph.
        bits.fill(0);
        m_font->GetGlyph(kKelUserCharSet, 0x222E, bits.data(), n);
    }
    // A half cell shows only the left columns, 6 of a 12-pixel cell, while the bits are still
    // addressed by the full width.
    const int drawW = half ? w / 2 : w;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < drawW; ++x) {
            if (KelGlyphBit(bits, w, x, y)) {
                canvas.SetPixel(left + x, top + y, kInk);
            }
        }
    }
}

// Puts no cell on the canvas, so Render on this class shows the background, a composition and the
// caret only.
void KelGlyphEdit::DrawCells(KelPixelCanvas&, const KelRect&) const {}

void KelGlyphEdit::InsertPictogram(int index)
{
    // Index -1 means that no pictogram was chosen. It clears the flag and inserts nothing, as does
    // a control that offers no palette.
    m_paletteCurrent = m_offersPalette && index != -1;
    if (m_paletteCurrent) {
        PaletteInsertPictogram(index);
    }
}

int KelGlyphEdit::GetPictogramGlyph(int index, std::uint8_t* out)
{
    return m_offersPalette ? PalettePictogramGlyph(index, out) : 0;
}

int KelGlyphEdit::GetPictogramInfo(int index, int* set, int* code, KelFont** font)
{
    return m_offersPalette ? PalettePictogramInfo(index, set, code, font) : 0;
}

void KelGlyphEdit::InsertUserChar(int index)
{
    if (!m_offersPalette) {
        return;
    }
    // Unlike PaletteInsertPictogram, PaletteInsertUserChar does not remove the selection itself,
    // so it is done here.
    OnDeleteSelection();
    m_paletteCurrent = index != -1;
    PaletteInsertUserChar(index);
}

int KelGlyphEdit::GetUserCharGlyph(int index, std::uint8_t* out)
{
    return m_offersPalette ? PaletteUserCharGlyph(index, out) : 0;
}

bool KelGlyphEdit::IsPictogramEnabled(int index)
{
    return !m_offersPalette || PalettePictogramEnabled(index);
}

void KelGlyphEdit::Render(KelPixelCanvas& canvas) const
{
    const wxSize client = GetClientSize();
    // A window can have an empty client area, and the canvas is kept at one pixel or more each
    // way.
    canvas.Reset(std::max(client.x, 1), std::max(client.y, 1),
                 SystemPixel(m_readOnly ? wxSYS_COLOUR_BTNFACE : wxSYS_COLOUR_WINDOW));
    DrawCells(canvas, {0, 0, canvas.GetWidth(), canvas.GetHeight()});
    // Drawing the cells may have narrowed the clip, and the composition and the caret must not be
    // cut by it.
    canvas.ResetClip();
    if (IsComposing() && m_font) {
        // The composition stands at the caret cell, underlined, with the input method's cursor in it;
        // the cells underneath do not change.
        const wxPoint at = GetCompositionPoint();
        const wxString preedit = GetComposition();
        KelCellArray cells;
        // One x offset for each character of the composition, plus the total width at the end, so
        // that a cursor behind the last character has a place. Three wide characters in 12-pixel
        // cells give 0, 12, 24 and 36.
        std::vector<int> starts;
        int x = 0;
        for (std::size_t i = 0; i < preedit.length(); ++i) {
            starts.push_back(x);
            KelCellArray one;
            ParseText(KelUtf8ToAnsi(wxString(preedit[i]).utf8_string()), one);
            for (KelCharCell c : one) {
                // DrawCell adds scroll offset and margin to each rectangle, so they are taken off
                // here to land on the window position.
                c.rect = {x + at.x - m_scrollX - m_marginX, at.y - m_scrollY - m_marginY, 0, 0};
                x += c.IsWide() ? CellW() : CellW() / 2;
                cells.push_back(c);
            }
        }
        starts.push_back(x);
        const KelRect area{at.x, at.y, at.x + x, at.y + CellH() + 2};
        canvas.FillRect(area, SystemPixel(wxSYS_COLOUR_WINDOW));
        for (const KelCharCell& c : cells) {
            DrawCell(canvas, c);
        }
        canvas.FillRect({at.x, at.y + CellH() + 1, at.x + x, at.y + CellH() + 2}, kInk);
        // The cursor comes from the input method and is clamped to the recorded offsets. There is
        // at least one of them, even for an empty composition.
        const int cursor = std::clamp(m_ime->GetCursor(), 0, static_cast<int>(starts.size()) - 1);
        const int cx = at.x + starts[static_cast<std::size_t>(cursor)];
        canvas.FillRect({cx, at.y, cx + 1, at.y + CellH() + 1}, kInk);
    } else if (m_caretShown && HasFocus()) {
        canvas.FillRect({m_caretRect.x, m_caretRect.y, m_caretRect.x + 1, m_caretRect.y + m_caretRect.height},
                        kInk);
    }
}

void KelGlyphEdit::OnPaint(wxPaintEvent&)
{
    m_ime->Attach();
    // A paint handler has to create this object even if it draws little, since that is what marks
    // the area as painted. The picture is built on the canvas first and then shown in one step.
    wxPaintDC dc(this);
    KelPixelCanvas canvas;
    Render(canvas);
    KelDrawCanvas(dc, 0, 0, canvas);
}

void KelGlyphEdit::OnCharHook(wxKeyEvent& event)
{
    // The control wants every key, as an edit asking for all keys does: Esc, Enter and Tab do not
    // reach the dialog's own handling, and while a composition is open the input method gets them.
    // Every other key goes the usual way.
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_TAB) {
        if (IsComposing()) {
            // The input method gets it straight away; the dialog and the control do not.
            m_ime->FilterCurrentKey();
            return;
        }
        // The hook event is sent again as an ordinary key press to this window and not skipped, so
        // the control acts on the key and the dialog does not close or move the focus.
        wxKeyEvent down(event);
        down.SetEventType(wxEVT_KEY_DOWN);
        down.SetEventObject(this);
        ProcessWindowEvent(down);
        return;
    }
    event.Skip();
}

void KelGlyphEdit::OnFocus(wxFocusEvent& event)
{
    // The focus event is passed on because the window's own focus handling depends on it.
    event.Skip();
    m_ime->Attach();
}

void KelGlyphEdit::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Another window size changes the visible area that the layout and the scroll limits are
    // measured against.
    RecalcLayout();
}

// Opens the palette with callbacks that lead back into this control. They capture it by pointer,
// which is why the destructor destroys the palette. Pictograms also get callbacks for images and
// for enabling, user characters only those for inserting and for glyphs. Returns 0 without a font.
int KelGlyphEdit::ShowGlyphPalette(int mode, bool closeOnDeactivate, int choice)
{
    if (!m_table || !m_font) {
        return 0;
    }
    KelGlyphCallbacks pictograms;
    pictograms.insert = [this](int index) { InsertPictogram(index); };
    pictograms.glyph = [this](int index, std::uint8_t* out) { return GetPictogramGlyph(index, out); };
    pictograms.enabled = [this](int index) { return IsPictogramEnabled(index); };
    pictograms.image = [this](int index, int* set, int* code, KelFont** font) {
        return GetPictogramInfo(index, set, code, font);
    };
    KelGlyphCallbacks external;
    external.insert = [this](int index) { InsertUserChar(index); };
    external.glyph = [this](int index, std::uint8_t* out) { return GetUserCharGlyph(index, out); };
    const KelFontDescription header = m_font->GetDescription();
    return m_palette.ShowFor(choice, &header, pictograms, external, this, closeOnDeactivate, mode) ? 1 : 0;
}

void KelGlyphEdit::DestroyPopup()
{
    m_palette.Destroy();
}

void KelGlyphEdit::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(kIdUndo, "&Undo");
    menu.AppendSeparator();
    menu.Append(kIdCut, "Cu&t");
    menu.Append(kIdCopy, "&Copy");
    menu.Append(kIdPaste, "&Paste");
    menu.Append(kIdDelete, "&Delete");
    menu.AppendSeparator();
    menu.Append(kIdSelectAll, "Select &All");
    const bool empty = m_selStart == m_selEnd;
    bool canPaste = false;
    // Opened only to ask for the format and closed before the menu shows, because other programs
    // cannot use the clipboard while it is held.
    if (wxTheClipboard->Open()) {
        canPaste = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
        wxTheClipboard->Close();
    }
    const std::string all = GetCellsText(m_cells, 0, LastIndex());
    // Decoding drops the escapes, so what counts is whether any character remains.
    const bool nothing = KelTextString(all).DecodePictogramEscapes().empty();
    const bool everything =
        std::min(m_selStart, m_selEnd) == 0 && std::max(m_selStart, m_selEnd) == LastIndex();
    if (m_readOnly) {
        menu.Enable(kIdUndo, false);
        menu.Enable(kIdCut, false);
        menu.Enable(kIdPaste, false);
        menu.Enable(kIdDelete, false);
        menu.Enable(kIdCopy, !empty);
    } else {
        menu.Enable(kIdUndo, m_modified);
        menu.Enable(kIdCut, !empty);
        menu.Enable(kIdCopy, !empty);
        menu.Enable(kIdDelete, !empty);
        menu.Enable(kIdPaste, canPaste);
    }
    menu.Enable(kIdSelectAll, !nothing && !everything);
    // This returns only when the menu has closed, so the menu can live on the stack. The chosen
    // command arrives at the handler bound in the constructor.
    PopupMenu(&menu);
}

// ---- what the palette shows: the Pellinor rows, the ARVO and ZANDREL sets, the user characters ----

void KelGlyphEdit::PaletteInsertPictogram(int index)
{
    OnDeleteSelection();
    if (!m_font) {
        return;
    }
    const std::int32_t edition = KelGetCurrentEdition();
    int code = -1;
    if (edition == kKelEditionArvo) {
        code = m_font->GetArvoPictogramCode(index);
    } else if (edition == kKelEditionZandrel) {
        code = m_font->GetZandrelPictogramCode(index);
    } else {
        int page = 0;
        int glyph = 0;
        if (FindPageGlyph(index, page, glyph)) {
            // On the first page, glyph 0x21 plus 0xF920 gives the character 0xF941.
            code = (glyph + kKelPictogramPages[page].added) & 0xFFFF;
        }
    }
    if (code < 0) {
        return;
    }
    // The text stores a double-byte character lead byte first. InsertText then turns the pair into
    // the escape form.
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    InsertText(std::string(bytes, 2));
}

// Serves two requests. A negative index asks for the number of pictograms, with -2 leaving out the
// disabled ones in the Pellinor edition; out is not touched then and may be null. Any other index
// clears out, which must hold kKelGlyphBitsSize bytes, and copies the glyph in if the font has it.
int KelGlyphEdit::PalettePictogramGlyph(int index, std::uint8_t* out)
{
    const std::int32_t edition = KelGetCurrentEdition();
    if (index < 0) {
        if (edition == kKelEditionArvo) {
            return m_font ? m_font->CountArvoPictograms() : 0;
        }
        if (edition == kKelEditionZandrel) {
            return m_font ? m_font->CountZandrelPictograms() : 0;
        }
        int count = CountPageGlyphs();
        if (index == -2 && edition == kKelEditionPellinor) {
            // The disabled pictograms are taken off only if the font has their page at all, as
            // they were not counted otherwise.
            count -= CountRowGlyphs(0x2446, 0x21) > 0 ? 4 : 0;
            count -= CountRowGlyphs(0x2451, 0x21) > 0 ? 2 : 0;
        }
        return count;
    }
    if (!m_font || !out) {
        return 0;
    }
    std::memset(out, 0, kKelGlyphBitsSize);
    const std::uint8_t* bits = nullptr;
    std::size_t size = 0;
    if (edition == kKelEditionArvo) {
        if (m_font->GetGlyphBits(kKelUserCharSet,
                                 static_cast<std::uint16_t>(m_font->GetArvoPictogramGlyphCode(index)), &bits,
                                 &size)) {
            // The copy is limited to the buffer. A shorter glyph leaves the rest zero from the
            // clearing above.
            std::memcpy(out, bits, std::min<std::size_t>(size, kKelGlyphBitsSize));
        }
        return 0;
    }
    if (edition == kKelEditionZandrel) {
        return 0;
    }
    int page = 0;
    int glyph = 0;
    if (FindPageGlyph(index, page, glyph) &&
        m_font->GetGlyphBits(kKelPictogramPages[page].set, static_cast<std::uint16_t>(glyph), &bits, &size)) {
        std::memcpy(out, bits, std::min<std::size_t>(size, kKelGlyphBitsSize));
    }
    return index;
}

// Tells the palette which set, code and font draw a pictogram. The three outputs are written only
// when the result is 1 for an index of zero or more; a negative index returns a count instead, and
// the pointers may be null.
int KelGlyphEdit::PalettePictogramInfo(int index, int* set, int* code, KelFont** font)
{
    const std::int32_t edition = KelGetCurrentEdition();
    if (index < 0) {
        if (index == -2 && edition == kKelEditionPellinor) {
            return CountPageGlyphs() - 6;
        }
        return PalettePictogramGlyph(index, nullptr);
    }
    if (!m_font) {
        return 0;
    }
    if (edition == kKelEditionArvo || edition == kKelEditionZandrel) {
        const int c = edition == kKelEditionArvo ? m_font->GetArvoPictogramCode(index)
                                                 : m_font->GetZandrelPictogramCode(index);
        if (c == -1) {
            return 0;
        }
        *set = 0;
        *code = c;
        *font = m_font;
        return 1;
    }
    int page = 0;
    int glyph = 0;
    if (!FindPageGlyph(index, page, glyph)) {
        return 0;
    }
    *set = kKelPictogramPages[page].set;
    *code = glyph;
    *font = m_font;
    return 1;
}

bool KelGlyphEdit::PalettePictogramEnabled(int index)
{
    if (KelGetCurrentEdition() != kKelEditionPellinor) {
        return true;
    }
    int page = 0;
    int glyph = 0;
    // An index that matches no glyph counts as enabled; only the listed Pellinor codes are
    // refused.
    return !FindPageGlyph(index, page, glyph) ||
           !IsDisabledPellinorPictogram(kKelPictogramPages[page].set, glyph);
}

void KelGlyphEdit::PaletteInsertUserChar(int index)
{
    if (!m_font || index < 0) {
        return;
    }
    // The two rows of user characters form one list. If the first row has 94 glyphs, index 100 is
    // glyph 6 of the second.
    const int first = CountRowGlyphs(kKelUserCharSet, kKelUserCharRows[0]);
    const int row = index < first ? 0 : 1;
    const int jis = FindGlyphRange(kKelUserCharSet, kKelUserCharRows[row], row == 0 ? index : index - first);
    if (jis < 0) {
        return;
    }
    // The font is searched by JIS code, while the text holds Shift-JIS bytes, so the code is
    // converted before it is inserted.
    const std::uint16_t sjis = JisToShiftJis(static_cast<std::uint16_t>(jis));
    const char bytes[2] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
    InsertText(std::string(bytes, 2));
}

// A negative index returns the number of user characters in both rows. Otherwise the index itself
// comes back, and out, if given, receives the glyph, or stays all zero when the index lies past
// the last one or no font is set.
int KelGlyphEdit::PaletteUserCharGlyph(int index, std::uint8_t* out)
{
    if (index < 0) {
        return CountRowGlyphs(kKelUserCharSet, kKelUserCharRows[0]) +
               CountRowGlyphs(kKelUserCharSet, kKelUserCharRows[1]);
    }
    if (!out) {
        return index;
    }
    std::memset(out, 0, kKelGlyphBitsSize);
    const int first = CountRowGlyphs(kKelUserCharSet, kKelUserCharRows[0]);
    const int row = index < first ? 0 : 1;
    const int jis = FindGlyphRange(kKelUserCharSet, kKelUserCharRows[row], row == 0 ? index : index - first);
    const std::uint8_t* bits = nullptr;
    std::size_t size = 0;
    if (jis >= 0 && m_font &&
        m_font->GetGlyphBits(kKelUserCharSet, static_cast<std::uint16_t>(jis), &bits, &size)) {
        std::memcpy(out, bits, std::min<std::size_t>(size, kKelGlyphBitsSize));
    }
    return index;
}
