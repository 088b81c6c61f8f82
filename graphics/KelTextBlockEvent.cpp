/*
 * Wraps a text into lines of a given width and paints them with alignment, line spacing and a
 * background colour. The wrapped lines are kept in m_lines, derived from text, font and width, so
 * code here that changes one of these runs Relayout afterwards; spacing and background do not
 * affect the breaks. BreakLines cuts the text by asking FitLineLength repeatedly how many bytes
 * the next line takes, and a running prefix carries the escape state from line to line. Painting
 * and the display rectangle read the stored lines, while a drag wraps into a list of its own and
 * leaves them untouched.
 */
#include "graphics/KelTextBlockEvent.h"

#include "core/KelCsv.h"
#include "core/KelEdition.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTextString.h"
#include "core/KelViewHint.h"
#include "core/pixeldraw/KelDcHelper.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEventPlacement.h"
#include "platform/KelCodePage.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

constexpr std::uint32_t kItemWidth = 0;
constexpr std::uint32_t kItemSpacing = 1;
constexpr std::uint32_t kItemColor = 2;
// Bytes of the TEBE header and its three items as Write emits them; GetArchiveSize adds it to the
// base size, so the two have to change together.
constexpr std::uint32_t kRecordSize = 44;

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kShiftOut = 14;
constexpr std::uint8_t kShiftIn = 15;
constexpr std::uint8_t kEscape = 27;
// Leading tabs set the alignment, one for centre and two for right, so a line takes at most this
// many.
constexpr int kTabAllowance = 2;
// Half-width pictograms of the Japanese carriers' code range.
constexpr unsigned kNarrowPictogramFirst = 0x879E;
constexpr unsigned kNarrowPictogramLast = 0x889E;
// A fixed advance that does not follow the font's cell size.
constexpr int kNarrowPictogramAdvance = 12;

constexpr int kGhostWeight = 48;
constexpr int kWidestBlock = 2047;
constexpr int kNegativeWidthReach = 2048;
constexpr int kTallestLine = 16511;

std::uint8_t ByteAt(const std::string& text, std::size_t i)
{
    return static_cast<std::uint8_t>(text[i]);
}

// When low is above high, low wins.
int Between(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

void Normalise(KelRect& rect)
{
    if (rect.left > rect.right) {
        std::swap(rect.left, rect.right);
    }
    if (rect.top > rect.bottom) {
        std::swap(rect.top, rect.bottom);
    }
}

bool NarrowPictogramsApply()
{
    const std::int32_t edition = KelGetCurrentEdition();
    return edition != kKelEditionGeneric && edition != kKelEditionKorean && edition != kKelEditionChinese;
}

} // namespace

KelTextBlockEvent::KelTextBlockEvent(KelDataRoot* root, KelBlock* block) : KelTextEvent(root, block)
{
    SetTypeCode(kKelTextBlockEventType);
    SetResizable(1);
}

KelTextBlockEvent::KelTextBlockEvent(const KelTextBlockEvent& other)
    : KelTextEvent(other), m_blockWidth(other.m_blockWidth), m_spacing(other.m_spacing),
      m_background(other.m_background)
{
    Relayout();
}

KelTextBlockEvent::~KelTextBlockEvent() = default;

// ---- layout ----

int KelTextBlockEvent::GetEffectiveWidth() const
{
    if (m_blockWidth > 0) {
        return m_blockWidth;
    }
    const int drawingWidth = KelGetEventGeometry(*this).drawingSize.cx;
    if (m_blockWidth == 0) {
        return drawingWidth;
    }
    return std::max(drawingWidth + m_blockWidth, 1);
}

// With a 24 x 24 cell, a single byte advances 12 in horizontal text and 24 in vertical, while a
// double-byte character or a byte inside an escape segment takes the full 24. Any other direction
// yields 0, so the width then never ends a line.
int KelTextBlockEvent::Advance(bool segment, bool doubleByte, unsigned code, const KelSize& cell) const
{
    const int direction = GetParamValueA();
    if (direction != kKelTextHorizontal && direction != kKelTextVertical) {
        return 0;
    }
    const int full = direction == kKelTextHorizontal ? cell.cx : cell.cy;
    if (segment) {
        return full;
    }
    if (doubleByte) {
        if (NarrowPictogramsApply() && code >= kNarrowPictogramFirst && code <= kNarrowPictogramLast) {
            return kNarrowPictogramAdvance;
        }
        return full;
    }
    return direction == kKelTextHorizontal ? cell.cx / 2 : cell.cy;
}

// Answers how many bytes of the text belong to the next line, including leading tabs, escape
// sequences and a closing line feed. On entry the prefix holds the escape sequence in force at the
// start; on return it holds the one in force for the following line.
int KelTextBlockEvent::FitLineLength(const std::string& text, int width, std::string& prefix) const
{
    const KelSize cell = KelGlyphRenderer(*this).GetCellSize();
    unsigned state = 0;
    // Replays the prefix to recover the segment state, since the text passed in starts in the
    // middle of the whole.
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const std::uint8_t b = ByteAt(prefix, i);
        if (b == kShiftOut || b == kShiftIn) {
            state = 0;
        } else if (b == kEscape && i + 2 < prefix.size()) {
            state = (static_cast<unsigned>(ByteAt(prefix, i + 1)) << 8) | ByteAt(prefix, i + 2);
            i += 2;
        }
    }
    int allowance = kTabAllowance;
    int sum = 0;
    bool hasChar = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint8_t b = ByteAt(text, i);
        if (b == kTab) {
            // Only leading tabs are taken. A third one, or a tab after any other byte, ends the
            // line unconsumed and so begins the next line, where it sets the alignment.
            if (allowance == 0) {
                break;
            }
            --allowance;
            ++i;
            continue;
        }
        // Tested before the width, so a line feed right after a line that is exactly full closes
        // that line instead of producing an empty one.
        if (b == kLineFeed) {
            ++i;
            break;
        }
        allowance = 0;
        // Ends the segment. The prefix is cleared as well, or the next line would reopen it.
        if (b == kShiftOut || b == kShiftIn) {
            state = 0;
            prefix.clear();
            ++i;
            continue;
        }
        // The three bytes take no width. An escape without two bytes behind it is not a sequence
        // and falls through to be measured as a character.
        if (b == kEscape && i + 2 < text.size()) {
            state = (static_cast<unsigned>(ByteAt(text, i + 1)) << 8) | ByteAt(text, i + 2);
            prefix = text.substr(i, 3);
            i += 3;
            continue;
        }
        // Lead bytes count only outside a segment, where every byte is a glyph of its own. A lead
        // byte at the very end has no partner and is taken as a single byte.
        const bool doubleByte = state == 0 && KelIsSystemLeadByte(b) && i + 1 < text.size();
        const std::size_t bytes = doubleByte ? 2 : 1;
        const unsigned code = doubleByte ? (static_cast<unsigned>(b) << 8) | ByteAt(text, i + 1) : b;
        const int advance = Advance(state != 0, doubleByte, code, cell);
        // The first character is accepted even when it is wider than the line, so each line makes
        // progress. At width 60 and 12 per character, "abcdef" breaks after five: the sixth would
        // reach 72.
        if (hasChar && sum + advance > width) {
            break;
        }
        sum += advance;
        hasChar = true;
        i += bytes;
    }
    return static_cast<int>(i);
}

bool KelTextBlockEvent::BreakLines(KelTextBlockLineList& lines, int width) const
{
    lines.clear();
    // Narrower than one cell makes no sense for wrapping, so the width is raised to the cell's.
    width = std::max(width, KelGlyphRenderer(*this).GetCellSize().cx);
    const std::string& text = GetTextString();
    std::size_t start = 0;
    std::string prefix;
    std::int32_t carried = kKelAlignLeft;
    while (start < text.size()) {
        KelTextBlockLine line;
        // Copied before FitLineLength runs, because that call replaces the prefix with the state
        // for the line after this one.
        line.text = prefix;
        const std::string rest = text.substr(start);
        // At least one byte is consumed, which guarantees that the loop ends and that the piece
        // below is not empty.
        const auto n = static_cast<std::size_t>(std::max(FitLineLength(rest, width, prefix), 1));
        std::string piece = rest.substr(0, n);
        if (piece.size() > 1 && piece[0] == '\t' && piece[1] == '\t') {
            line.alignment = kKelAlignRight;
        } else if (piece[0] == '\t') {
            line.alignment = kKelAlignCentre;
        } else {
            line.alignment = carried;
        }
        // A line that merely wrapped hands its alignment to its continuation; a line feed resets
        // it to left. In a centred paragraph of three wrapped lines, the one leading tab centres
        // all three.
        carried = piece.back() == '\n' ? kKelAlignLeft : line.alignment;
        // The tabs have done their work as alignment marks and must not reach the renderer. A
        // piece of nothing but tabs becomes an empty line.
        piece.erase(0, piece.find_first_not_of('\t') == std::string::npos ? piece.size()
                                                                            : piece.find_first_not_of('\t'));
        while (!piece.empty() && (piece.back() == '\t' || piece.back() == '\n')) {
            piece.pop_back();
        }
        line.text += piece;
        lines.push_back(std::move(line));
        start += n;
    }
    // The loop ends with the bytes, so the empty line after a final line feed is added here: "a\n"
    // gives two lines, an empty text none.
    if (!text.empty() && text.back() == '\n') {
        lines.push_back({carried, std::string()});
    }
    return true;
}

void KelTextBlockEvent::Relayout()
{
    BreakLines(m_lines, GetEffectiveWidth());
}

// ---- settings ----

bool KelTextBlockEvent::SetText(const std::string& text)
{
    // The base stores the text first; wrapping before that would use the old one.
    const bool stored = KelTextEvent::SetText(text);
    Relayout();
    return stored;
}

void KelTextBlockEvent::SetFontSize(int size)
{
    KelTextEvent::SetFontSize(size);
    Relayout();
}

std::int32_t KelTextBlockEvent::SetBlockWidth(std::int32_t width)
{
    const std::int32_t old = m_blockWidth;
    // The lines are rebuilt after the store, since the effective width depends on the new value.
    // The previous width is returned.
    ChangeText(true, kKelHintEventMoved, [&] { m_blockWidth = width; });
    Relayout();
    return old;
}

std::int32_t KelTextBlockEvent::SetSpacing(std::int32_t spacing)
{
    const std::int32_t old = m_spacing;
    ChangeText(false, kKelHintEventChanged, [&] { m_spacing = spacing; });
    return old;
}

void KelTextBlockEvent::SetBackgroundColor(const KelColor& color)
{
    ChangeText(false, kKelHintEventChanged, [&] { m_background = color; });
}

// ---- record ----

std::uint32_t KelTextBlockEvent::GetArchiveSize() const
{
    return KelTextEvent::GetArchiveSize() + kRecordSize;
}

bool KelTextBlockEvent::Write(KelArchive& archive) const
{
    KelTextEvent::Write(archive);
    KelWriteRecordHeader(archive, "TEBE", 3);
    KelWriteItemU32(archive, kItemWidth, static_cast<std::uint32_t>(m_blockWidth));
    KelWriteItemU32(archive, kItemSpacing, static_cast<std::uint32_t>(m_spacing));
    KelWriteItemU32(archive, kItemColor, m_background.GetValue());
    return true;
}

bool KelTextBlockEvent::Read(KelArchive& archive)
{
    KelTextEvent::Read(archive);
    KelRecordReader reader(archive, "TEBE");
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kItemWidth:
            m_blockWidth = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kItemSpacing:
            m_spacing = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kItemColor:
            m_background.SetColor(reader.ReadU32());
            break;
        default:
            break;
        }
    }
    // Once, after both records are read, because the wrapping needs the text from the base record
    // as well as the width from this one.
    Relayout();
    return true;
}

// ---- copies ----

std::unique_ptr<KelEvent> KelTextBlockEvent::Clone() const
{
    try {
        return std::make_unique<KelTextBlockEvent>(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void KelTextBlockEvent::CopyFrom(const KelEvent& other)
{
    const auto* source = dynamic_cast<const KelTextBlockEvent*>(&other);
    if (!source) {
        return;
    }
    // The base part goes first so that text and font are in place when the lines are wrapped; the
    // second announcement follows the wrapping, so that views meet the new lines.
    KelTextEvent::CopyFrom(other);
    Announce(kKelHintEventChanged);
    m_blockWidth = source->m_blockWidth;
    m_spacing = source->m_spacing;
    m_background = source->m_background;
    Relayout();
    Announce(kKelHintEventChanged);
}

// ---- CSV ----

void KelTextBlockEvent::GetCsvLine(std::string& out, int lineNumber, int blockNumber) const
{
    const std::string text = CsvText();
    const KelColorRef color = m_background.GetValue();
    // Only the numbers go through fixed buffers. The text has no length limit here and is joined
    // in as a string.
    char head[80];
    std::snprintf(head, sizeof head, "\"%d\",\"%d\",\"%u\",\"%u\",\"", lineNumber, blockNumber, GetDisplayTime(),
                  GetLifetime());
    char tail[80];
    std::snprintf(tail, sizeof tail, "\",\"%d\",\"%d\",\"0x%02X%02X%02X\"", m_blockWidth, m_spacing,
                  KelColorRed(color), KelColorGreen(color), KelColorBlue(color));
    out = head + text + tail;
}

bool KelTextBlockEvent::ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block)
{
    AdoptDocumentSettings();
    const std::string colorField = GetStringField(fields, 7);
    if (colorField.size() != 8) {
        throw KelCsvFormatError(KelCsvFormatError::Cause::NotHex, "colour field is not 0xRRGGBB");
    }
    KelColor color;
    color.SetRgb(static_cast<std::uint8_t>(ParseHexField(std::string_view(colorField).substr(2, 2))),
                 static_cast<std::uint8_t>(ParseHexField(std::string_view(colorField).substr(4, 2))),
                 static_cast<std::uint8_t>(ParseHexField(std::string_view(colorField).substr(6, 2))));
    // The remaining fields are parsed into locals before the first of the setters below, so a
    // malformed number cannot leave half of them applied.
    const std::string field = GetStringField(fields, 4);
    const std::string text = KelTextString(field).FromEmojiNotation();
    const int time = GetIntField(fields, 2, false);
    const int lifetime = GetIntField(fields, 3, false);
    const int width = GetIntField(fields, 5, true);
    const int spacing = GetIntField(fields, 6, false);
    SetDisplayTime(static_cast<std::uint32_t>(time), false, block);
    SetLifetime(static_cast<std::uint32_t>(lifetime));
    SetText(text);
    SetBlockWidth(width);
    SetSpacing(spacing);
    SetBackgroundColor(color);
    return true;
}

// ---- display ----

bool KelTextBlockEvent::Edit(KelWindowRef parent, KelBlock* block, int firstPage)
{
    // An edit that fails or is cancelled by the base returns early and keeps the present lines.
    if (!KelTextEvent::Edit(parent, block, firstPage)) {
        return false;
    }
    Relayout();
    return true;
}

void KelTextBlockEvent::GetDescription(std::string& out) const
{
    out = "Text Block:" + KelTextString(GetTextString()).ToControlNotation();
}

void KelTextBlockEvent::GetShortDescription(std::string& out) const
{
    out = " " + KelTextString(GetTextString()).ToControlNotation();
}

KelRect KelTextBlockEvent::GetDisplayRect() const
{
    if (!CanLayOut()) {
        return {};
    }
    const int w = GetEffectiveWidth();
    // Spacing is counted once per line, the last included, as Draw also advances: three lines of
    // 24 with spacing 4 are 84 high.
    const int h = static_cast<int>(m_lines.size()) * (KelGlyphRenderer(*this).GetTextExtent().cy + m_spacing);
    return KelPlaceBox(*this, w, h, KelGetEventGeometry(*this), false);
}

bool KelTextBlockEvent::PaintsBackground() const
{
    return !(IsTransparent() && GetTransparentColor() == m_background);
}

// Positions are kept in unscaled display pixels and multiplied by the scale at each fill. Each
// line paints its own text, then the background beside it, so the block is covered to its full
// width even where lines are short.
void KelTextBlockEvent::Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
                             int solid) const
{
    if (!GetFont() || !GetDisplayConfig()) {
        return;
    }
    const KelPoint start = ComputeOrigin(displaySize, area);
    const int width = GetEffectiveWidth();
    const int s = scale;
    const bool paint = PaintsBackground();
    const KelColorRef back = m_background.GetValue();
    const auto fill = [&](int x, int y, int w, int h) {
        // Callers pass gaps without checking them; an empty or negative one, such as from negative
        // spacing, paints nothing.
        if (!paint || w <= 0 || h <= 0) {
            return;
        }
        if (solid) {
            canvas.FillRect({x, y, x + w, y + h}, KelColorToPixel(back));
        } else {
            KelDcHelper(canvas).FillCheckerBlend(x, y, w, h, back, kGhostWeight, s);
        }
    };
    const bool ghost = !solid;
    int x = start.x;
    int y = start.y;
    for (const KelTextBlockLine& line : m_lines) {
        KelGlyphRenderer renderer(line.text, *this);
        const KelSize extent = renderer.GetTextExtent();
        const int lw = extent.cx;
        const int lh = extent.cy;
        // The smaller and the larger of line and block width: the first is how much of the line
        // shows, and their difference is what has to be cut off.
        const int l = std::min(lw, width);
        const int e = std::max(lw, width);
        if (line.alignment == kKelAlignCentre) {
            // A line of 120 in a block of 200 starts at 40. In a block of 100 the offset is -10
            // and 10 is skipped at the front, so the visible part, 10 to 110, fills the block
            // exactly.
            const int o = (width - lw) / 2;
            const int c = o < 0 ? (e - l) / 2 : 0;
            const KelPoint end = renderer.DrawText(canvas, c, c + l, s, x + o, y, ghost, ghost);
            if (width >= lw) {
                fill(x * s, y * s, o * s, lh * s);
                if (width != lw) {
                    fill(end.x * s, end.y * s, (width - o - lw) * s, lh * s);
                }
            }
        } else if (line.alignment == kKelAlignRight) {
            const int t = width - lw;
            if (width >= lw) {
                fill(x * s, y * s, t * s, lh * s);
            }
            // A line that is too long keeps its end: 120 in a block of 100 shows 20 to 120,
            // shifted left by 20.
            const int first = t < 0 ? e - l : 0;
            renderer.DrawText(canvas, first, first + l, s, x + t, y, ghost, ghost);
        } else {
            const KelPoint end = renderer.DrawText(canvas, 0, l, s, x, y, ghost, ghost);
            if (width >= lw) {
                fill(end.x * s, end.y * s, (width - lw) * s, lh * s);
            }
        }
        // Vertical lines follow each other to the left, horizontal ones downwards. Only the
        // horizontal case fills the strip of spacing between lines.
        if (GetParamValueA() == kKelTextVertical) {
            x -= lw + m_spacing;
        } else {
            y += lh;
            if (m_spacing != 0) {
                fill(x * s, y * s, width * s, m_spacing * s);
            }
            y += m_spacing;
        }
    }
    if (IsSelected()) {
        const int height = static_cast<int>(m_lines.size()) *
                           (KelGlyphRenderer(*this).GetTextExtent().cy + m_spacing);
        // In vertical text the lines stack along x, so the two extents trade places.
        const bool vertical = GetParamValueA() == kKelTextVertical;
        const int w = vertical ? height : width;
        const int h = vertical ? width : height;
        DrawSelectionFrame(canvas, start.x * s, start.y * s, (start.x + w) * s, (start.y + h) * s);
    }
}

KelDisplayObject::Cursor KelTextBlockEvent::SetDragCursor(int hitCode) const
{
    return KelCornerCursor(hitCode);
}

int KelTextBlockEvent::ApplyDrag(int hitCode, KelRect& rect, int x, int y, int extra1, int /*extra2*/) const
{
    return ApplyDragWithSpacing(hitCode, rect, x, y, extra1, nullptr);
}

// Width is settled first, because the number of wrapped lines depends on it and the height limits
// depend on that number. The spacing pointer may be null; when given, it receives the spacing the
// dragged height implies.
int KelTextBlockEvent::ApplyDragWithSpacing(int hitCode, KelRect& rect, int x, int y, int scale,
                                            int* spacing) const
{
    // Relies on the four corner codes lying in one unbroken range from top left to bottom left.
    if (hitCode < kKelHitTopLeft || hitCode > kKelHitBottomLeft) {
        if (spacing) {
            *spacing = m_spacing;
        }
        return KelDisplayObject::ApplyDrag(hitCode, rect, x, y, scale, 0);
    }
    // The scale is a divisor further down, so it must be at least 1.
    const int s = std::max(scale, 1);
    const KelSize cell = KelGlyphRenderer(*this).GetCellSize();
    const int drawingWidth = KelGetEventGeometry(*this).drawingSize.cx;
    int minWidth = cell.cx * s;
    int maxWidth = kWidestBlock * s;
    // For a width relative to the drawing, the limits keep the dragged width between 2048 and 1
    // below the drawing width, so it can still be expressed as a negative value. A drawing 3000
    // wide allows 952 to 2999.
    if (m_blockWidth < 0) {
        minWidth = std::max(cell.cx, drawingWidth - kNegativeWidthReach) * s;
        maxWidth = (drawingWidth - 1) * s;
    }
    // A large cell on a small drawing could turn the range around.
    maxWidth = std::max(maxWidth, minWidth);
    if (hitCode == kKelHitTopRight || hitCode == kKelHitBottomRight) {
        rect.right = Between(x, rect.left + minWidth, rect.left + maxWidth);
    } else {
        rect.left = Between(x, rect.right - maxWidth, rect.right - minWidth);
    }
    Normalise(rect);
    KelTextBlockLineList lines;
    BreakLines(lines, rect.Width() / s);
    const int count = static_cast<int>(lines.size());
    // The lowest height fits the lines with no spacing at all, so a drag cannot produce a negative
    // one.
    const int minHeight = count * cell.cy * s;
    const int maxHeight = count * std::max(cell.cy, kTallestLine) * s;
    if (hitCode == kKelHitBottomRight || hitCode == kKelHitBottomLeft) {
        rect.bottom = Between(y, rect.top + minHeight, rect.top + maxHeight);
    } else {
        rect.top = Between(y, rect.bottom - maxHeight, rect.bottom - minHeight);
    }
    Normalise(rect);
    // With three lines of 24 at scale 2, a height of 168 gives 168 / 2 / 3 - 24 = 4. Division
    // rounds down, so pixels that do not suffice for every line are dropped.
    if (spacing) {
        // No lines, no spacing to derive: the height says nothing.
        *spacing = count == 0 ? 0 : std::max(rect.Height() / s / count - cell.cy, 0);
    }
    // The limits keep the dragged corner from crossing the opposite one, so the handle stays the
    // same.
    return hitCode;
}
