/*
 * Keeps an alignment number for each line of a rich edit in m_alignments and converts that pair to
 * and from one stored string in the system code page. Loading splits the string, puts the text
 * into the control and then styles line by line; storing walks the control's lines and joins them
 * with their numbers. While the user types, OnText lets the vector follow the line count.
 * m_setting marks changes made by the code itself, so that text events they raise leave the vector
 * alone.
 */
#include "pages/KelAlignedRichEdit.h"

#include "platform/KelCodePageConvert.h"

#include <algorithm>
#include <vector>

wxString KelSystemBytesToWx(const std::string& bytes)
{
    if (bytes.empty()) {
        return wxString();
    }
    // Converted in two passes: the first has no buffer and gives the count, the second fills a
    // vector of that size. The max keeps a negative count from turning into a huge size.
    const int count = KelMultiByteToWide(0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::vector<std::uint16_t> wide(static_cast<std::size_t>(std::max(count, 0)));
    KelMultiByteToWide(0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), count);
    std::u16string units(wide.begin(), wide.end());
    // The length passed is in bytes, so three UTF-16 units are given as 6.
    return wxString(
        wxMBConvUTF16LE().cMB2WC(reinterpret_cast<const char*>(units.data()), units.size() * 2, nullptr));
}

std::string KelWxToSystemBytes(const wxString& text)
{
    if (text.empty()) {
        return {};
    }
    const wxCharBuffer utf16 = wxMBConvUTF16LE().cWC2MB(text.wc_str());
    // length() is in bytes; a character outside the basic plane takes 4 bytes and so counts as 2
    // units.
    const int units = static_cast<int>(utf16.length() / 2);
    std::vector<std::uint16_t> wide(static_cast<std::size_t>(units));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(utf16.data()), units * 2,
                reinterpret_cast<std::uint8_t*>(wide.data()));
    const int count = KelWideToMultiByte(0, wide.data(), units, nullptr, 0);
    std::string bytes(static_cast<std::size_t>(std::max(count, 0)), '\0');
    KelWideToMultiByte(0, wide.data(), units, bytes.data(), count);
    return bytes;
}

KelAlignedRichEdit::KelAlignedRichEdit(wxWindow* parent, wxWindowID id) : CRichEditCtrlEx(parent, id)
{
    Bind(wxEVT_TEXT, &KelAlignedRichEdit::OnText, this);
}

void KelAlignedRichEdit::SetStoredText(const std::string& text)
{
    const KelAlignedLines split = KelSplitAlignedLines(text);
    wxString shown;
    for (std::size_t i = 0; i < split.lines.size(); ++i) {
        if (i > 0) {
            shown += '\n';
        }
        shown += KelSystemBytesToWx(split.lines[i]);
    }
    m_setting = true;
    ChangeValue(shown);
    m_setting = false;
    m_alignments = split.alignments;
    // Styled after the text is in, since ShowAlignment looks up positions in the control.
    for (int line = 0; line < static_cast<int>(m_alignments.size()); ++line) {
        ShowAlignment(line);
    }
}

std::string KelAlignedRichEdit::GetStoredText() const
{
    KelAlignedLines lines;
    const int count = CountLines();
    for (int line = 0; line < count; ++line) {
        lines.lines.push_back(KelWxToSystemBytes(GetLineText(line)));
        lines.alignments.push_back(GetParagraphAlignment(line));
    }
    return KelJoinAlignedLines(lines);
}

int KelAlignedRichEdit::CountLines() const
{
    // An empty control still counts as one line, so it keeps one alignment.
    return std::max(GetNumberOfLines(), 1);
}

int KelAlignedRichEdit::GetCaretLine() const
{
    long column = 0;
    long line = 0;
    PositionToXY(GetInsertionPoint(), &column, &line);
    return static_cast<int>(line);
}

int KelAlignedRichEdit::GetParagraphAlignment(int line) const
{
    return line >= 0 && line < static_cast<int>(m_alignments.size())
               ? m_alignments[static_cast<std::size_t>(line)]
               : 0;
}

void KelAlignedRichEdit::SetCaretParagraphAlignment(int alignment)
{
    const int line = GetCaretLine();
    KelFollowLineCount(m_alignments, CountLines(), line);
    if (line >= 0 && line < static_cast<int>(m_alignments.size())) {
        m_alignments[static_cast<std::size_t>(line)] = alignment;
        ShowAlignment(line);
    }
}

void KelAlignedRichEdit::ShowAlignment(int line)
{
    const long start = XYToPosition(0, line);
    if (start < 0) {
        return;
    }
    const long end = start + GetLineLength(line);
    wxTextAttr style;
    const int alignment = GetParagraphAlignment(line);
    style.SetAlignment(alignment == 1   ? wxTEXT_ALIGNMENT_CENTRE
                       : alignment == 2 ? wxTEXT_ALIGNMENT_RIGHT
                                        : wxTEXT_ALIGNMENT_LEFT);
    m_setting = true;
    // An empty line has no characters to style, so its range is stretched by one: a start of 12
    // and length 0 give 12 to 13.
    SetStyle(start, std::max(end, start + 1), style);
    m_setting = false;
}

void KelAlignedRichEdit::OnText(wxCommandEvent& event)
{
    if (m_setting) {
        // Returning without Skip also keeps these events from handlers further up.
        return;
    }
    const std::size_t before = m_alignments.size();
    KelFollowLineCount(m_alignments, CountLines(), GetCaretLine());
    // A split, say from 2 lines to 3, moves the lines below it, so the whole vector is shown
    // again.
    if (m_alignments.size() > before) {
        for (int line = 0; line < static_cast<int>(m_alignments.size()); ++line) {
            ShowAlignment(line);
        }
    }
    event.Skip();
}
