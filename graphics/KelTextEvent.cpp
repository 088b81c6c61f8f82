/*
 * Keeps a text with its font and terminal settings, and saves, loads, exchanges, changes and draws
 * it. Defaults come from the document and the track's parameter set, and loading or a CSV line
 * then overwrites them. The font pointer follows from the other fields, so paths that may change
 * the size end in SelectFont, which asks the font manager again. The setters of text, size,
 * direction and style go through ChangeText, which wraps the store in the change record and the
 * hints. Measuring and drawing create a short-lived glyph renderer that reads the event's current
 * fields back through its getters.
 */
#include "graphics/KelTextEvent.h"

#include "core/KelAccessGuard.h"
#include "core/KelCsv.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTextString.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "core/font/KelFontManager.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplaySettingsCopy.h"
#include "graphics/KelEventPlacement.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsTrackParams.h"

#include <cstdio>
#include <new>

namespace {

// These ids are written into the archive and select the case in Read, so renumbering them would
// make stored records load into the wrong fields.
constexpr std::uint32_t kItemText = 0;
constexpr std::uint32_t kItemDirection = 1;
constexpr std::uint32_t kItemStyle = 2;
constexpr std::uint32_t kItemExtra = 3;
constexpr std::uint32_t kItemFontName = 4;
constexpr std::uint32_t kItemTerminalName = 5;
constexpr std::uint32_t kItemFontSize = 6;
// Written into the record header, so it has to grow with the list of ids. Items 4 and 5 count even
// when they carry no name, because Write still gives them a zero flag.
constexpr std::uint32_t kItemCount = 7;
// Header, item 0's header, items 1 to 3, the flags of items 4 and 5, and item 6.
constexpr std::uint32_t kFixedSize = 88;

// Passed to both the lookup and the creation of a font, so the two ask the manager for the same
// kind.
constexpr int kFontKindTextEvent = 3;

// Null for a null block, so callers need one test for both a missing block and missing parameters.
const KelGraphicsTrackParams* ParamsOf(const KelBlock* block)
{
    return block ? KelFindGraphicsTrackParams(block->GetTrack()) : nullptr;
}

} // namespace

KelTextEvent::KelTextEvent(KelDataRoot* root, KelBlock* block) : KelDisplayObject(root, block)
{
    SetTypeCode(kKelTextEventType);
    const KelGraphicsEnvironment& environment = KelGetGraphicsEnvironment();
    // Document values go in first, so the event has a font and a terminal to work with even when
    // no parameter set follows.
    m_font = environment.GetDocumentFont(root);
    m_displayConfig = environment.GetDocumentDisplayConfig(root);
    SetWipeDesignation(1);
    // Without a block or parameters the member defaults stay: horizontal, style 0 and size 12,
    // with the document's font.
    if (const KelGraphicsTrackParams* params = ParamsOf(block)) {
        KelParamType set;
        params->GetParamType(GetParameter(), set);
        m_direction = static_cast<int>(set.direction);
        m_fontStyle = static_cast<int>(set.attribute);
        m_fontSize = static_cast<int>(set.fontSize);
        // Has to follow the three stores above, since the font description is drawn from the
        // event's fields. During construction the renderer's virtual calls reach this class's
        // getters, not those of a derived class.
        SelectFont();
    }
}

KelTextEvent::KelTextEvent(const KelTextEvent& other)
    : KelDisplayObject(other), KelTextEventSource(other), m_text(other.m_text), m_font(other.m_font),
      m_fontSize(other.m_fontSize), m_displayConfig(other.m_displayConfig), m_direction(other.m_direction),
      m_extraValue(other.m_extraValue), m_fontStyle(other.m_fontStyle), m_unknownTerminal(other.m_unknownTerminal)
{
    // The copied pointer is a valid fallback: it stays in place when there is no font manager.
    SelectFont();
}

KelTextEvent::~KelTextEvent() = default;

void KelTextEvent::SelectFont()
{
    KelFontManager* manager = KelGetGraphicsEnvironment().GetFontManager();
    if (!manager) {
        return;
    }
    KelFontDescription description{};
    // The renderer fills the description from this event, so the fields must already hold their
    // new values when SelectFont is called.
    KelGlyphRenderer(*this).GetFontDescription(&description);
    KelFont* font = manager->FindFont(description, kFontKindTextEvent);
    // An existing font is reused before a new one is made. The event doesn't own the result, so
    // nothing is released when the pointer is replaced.
    m_font = font ? font : manager->CreateFont(description, kFontKindTextEvent, nullptr);
}

KelTextDisplayRecord KelTextEvent::GetDisplayRecord() const
{
    // Filled anew from the display object's getters on each call, so a colour change there needs
    // no second copy kept in step here.
    KelTextDisplayRecord record;
    record.textColor = GetTextColor().GetValue();
    record.backColor = GetBackdropColor().GetValue();
    record.transparent = IsTransparent();
    record.transparentColor = GetTransparentColor().GetValue();
    return record;
}

// ---- owner track and document ----

const KelDisplayConfig* KelTextEvent::TrackDisplayConfig() const
{
    const KelTrack* track = KelOwnerTrack(*this);
    // Null for an event without a track; callers then fall back to another terminal or keep the
    // one they have.
    return track ? KelGetGraphicsEnvironment().GetTrackDisplayConfig(track) : nullptr;
}

KelFont* KelTextEvent::TrackDocumentFont() const
{
    const KelTrack* track = KelOwnerTrack(*this);
    return track ? KelGetGraphicsEnvironment().GetDocumentFont(track->GetDataRoot()) : nullptr;
}

// ---- record ----

bool KelTextEvent::WritesFontName() const
{
    const KelFont* document = TrackDocumentFont();
    // The name is written only where it tells the reader something: when it differs from the
    // document font's name, or when there is no document font to compare with. Without a font
    // there is no name, and the answer is false.
    return m_font && (!document || document->GetName() != m_font->GetName());
}

bool KelTextEvent::WritesTerminalName() const
{
    // A remembered name is written even if the substitute terminal matches the track's; otherwise
    // the next save would lose it.
    if (!m_unknownTerminal.empty()) {
        return true;
    }
    const KelDisplayConfig* track = TrackDisplayConfig();
    const KelGraphicsEnvironment& environment = KelGetGraphicsEnvironment();
    return m_displayConfig &&
           (!track || environment.GetTerminalName(*track) != environment.GetTerminalName(*m_displayConfig));
}

// Call it only after WritesTerminalName has answered true: with no remembered name it dereferences
// m_displayConfig, which that test has checked.
std::string KelTextEvent::TerminalNameToWrite() const
{
    return m_unknownTerminal.empty() ? KelGetGraphicsEnvironment().GetTerminalName(*m_displayConfig)
                                     : m_unknownTerminal;
}

// Must add up to what Write puts out, so both use the same two tests for the names. Of the 88
// fixed bytes, 24 are the six 4-byte values and 64 are headers. The text "Hello" without names
// gives the base size + 88 + 5 = base + 93.
std::uint32_t KelTextEvent::GetArchiveSize() const
{
    std::uint32_t size = KelDisplayObject::GetArchiveSize() + kFixedSize + static_cast<std::uint32_t>(m_text.size());
    if (WritesFontName()) {
        size += static_cast<std::uint32_t>(m_font->GetName().size());
    }
    if (WritesTerminalName()) {
        size += static_cast<std::uint32_t>(TerminalNameToWrite().size());
    }
    return size;
}

bool KelTextEvent::Write(KelArchive& archive) const
{
    // The display object's records come first, and Read takes them in the same order.
    KelDisplayObject::Write(archive);
    KelWriteRecordHeader(archive, "TXTE", kItemCount);
    KelWriteItemString(archive, kItemText, m_text);
    KelWriteItemU32(archive, kItemDirection, static_cast<std::uint32_t>(m_direction));
    KelWriteItemU32(archive, kItemStyle, static_cast<std::uint32_t>(m_fontStyle));
    KelWriteItemU32(archive, kItemExtra, m_extraValue);
    // A name item is a flag, 1 followed by the bytes or 0 alone. The item length includes the 4
    // flag bytes, so a name of 6 bytes gives 10, and no terminator is written.
    const auto writeName = [&archive](std::uint32_t id, bool carries, const std::string& name) {
        if (!carries) {
            KelWriteItemU32(archive, id, 0);
            return;
        }
        KelWriteItemHeader(archive, id, 4 + static_cast<std::uint32_t>(name.size()));
        archive.WriteU32(1);
        archive.Write(name.data(), name.size());
    };
    const bool fontName = WritesFontName();
    // The conditional keeps m_font from being dereferenced when it is null.
    writeName(kItemFontName, fontName, fontName ? m_font->GetName() : std::string());
    const bool terminalName = WritesTerminalName();
    writeName(kItemTerminalName, terminalName, terminalName ? TerminalNameToWrite() : std::string());
    KelWriteItemU32(archive, kItemFontSize, static_cast<std::uint32_t>(m_fontSize));
    return true;
}

void KelTextEvent::ReadTerminal(const std::string& name, KelLoadReport& report)
{
    const KelGraphicsEnvironment& environment = KelGetGraphicsEnvironment();
    if (const KelDisplayConfig* known = environment.FindTerminal(name)) {
        m_displayConfig = known;
        // A name remembered from an earlier read must go, or the next save would write it in place
        // of the terminal just found.
        m_unknownTerminal.clear();
        return;
    }
    // Keep the document readable: lay out for the track's terminal and write the name back unchanged.
    const KelDisplayConfig* fallback = TrackDisplayConfig();
    if (!fallback) {
        fallback = environment.GetDocumentDisplayConfig(GetDataRoot());
    }
    m_displayConfig = fallback;
    m_unknownTerminal = name;
    report.NoteUnknownTerminal(name);
}

bool KelTextEvent::Read(KelArchive& archive)
{
    KelDisplayObject::Read(archive);
    KelRecordReader reader(archive, "TXTE");
    // Items are matched by id, not by position, and an id with no case is ignored. A field whose
    // item is absent keeps the value it had.
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kItemText:
            m_text = reader.ReadRestAsString();
            break;
        case kItemDirection:
            m_direction = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kItemStyle:
            m_fontStyle = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kItemExtra:
            m_extraValue = reader.ReadU32();
            break;
        case kItemFontName: {
            // The stored name only says which font the writer had; the document's font is used.
            reader.ReadU32();
            // A provisional choice: SelectFont after the loop replaces it when there is a font
            // manager. Without a track the current font stays.
            if (KelFont* document = TrackDocumentFont()) {
                m_font = document;
            }
            break;
        }
        case kItemTerminalName: {
            if (reader.ReadU32() == 1) {
                ReadTerminal(reader.ReadRestAsString(), archive.GetLoadReport());
            } else if (const KelDisplayConfig* track = TrackDisplayConfig()) {
                m_displayConfig = track;
                m_unknownTerminal.clear();
            }
            break;
        }
        case kItemFontSize:
            m_fontSize = static_cast<std::int32_t>(reader.ReadU32());
            break;
        default:
            break;
        }
    }
    // Waits for the end of the loop because the font size is the last item written, after the font
    // name.
    SelectFont();
    return true;
}

// ---- copies ----

std::unique_ptr<KelEvent> KelTextEvent::Clone() const
{
    try {
        // Makes a plain KelTextEvent, so a derived class needs its own override to keep its extra
        // fields. Running out of memory is reported as null, which callers have to test.
        return std::make_unique<KelTextEvent>(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Font, terminal and remembered terminal name are left alone: they belong to the receiving event's
// own surroundings. The caller has to run SelectFont afterwards, as the size may have changed.
void KelTextEvent::CopyTextSettings(const KelTextEvent& source)
{
    m_text = source.m_text;
    m_fontSize = source.m_fontSize;
    m_direction = source.m_direction;
    m_extraValue = source.m_extraValue;
    m_fontStyle = source.m_fontStyle;
}

void KelTextEvent::CopyFrom(const KelEvent& other)
{
    const auto* source = dynamic_cast<const KelTextEvent*>(&other);
    if (!source) {
        return;
    }
    // Sent while the old settings are still in place; the second hint follows once the new ones
    // and their font are set.
    Announce(kKelHintEventChanged);
    KelCopyDisplaySettings(*this, *source, true);
    CopyTextSettings(*source);
    SelectFont();
    Announce(kKelHintEventMoved);
    if (KelBlock* block = GetParent()) {
        // The copied time and lifetime may move the event's end, so the block is told of the new
        // one last.
        block->UpdateLength(GetEnd());
    }
}

// ---- changes ----

void KelTextEvent::ChangeText(bool hintBefore, std::uint32_t hintAfter, const std::function<void()>& store)
{
    // Has to run before the store, while the event still holds the state to be recorded.
    RecordBeforeChange();
    // Held until the function returns, so it covers both hints, the store and the modified mark.
    KelAccessGuard guard(GetParent(), this);
    if (hintBefore) {
        Announce(kKelHintEventChanged);
    }
    store();
    Announce(hintAfter);
    MarkModified();
}

bool KelTextEvent::SetText(const std::string& text)
{
    // An equal text counts as success and leaves no change record, hint or modified mark.
    if (text == m_text) {
        return true;
    }
    bool stored = true;
    ChangeText(true, kKelHintEventChanged, [&] {
        try {
            m_text = text;
        } catch (const std::bad_alloc&) {
            stored = false;
        }
    });
    return stored;
}

void KelTextEvent::SetFontSize(int size)
{
    // There is no test for an equal size here, so setting the same size again is also recorded and
    // announced.
    ChangeText(true, kKelHintEventChanged, [&] { m_fontSize = size; });
    SelectFont();
}

int KelTextEvent::SetParamValueA(int direction)
{
    const int old = m_direction;
    if (direction != old) {
        // Answers the old value either way; an equal direction changes and announces nothing.
        ChangeText(true, kKelHintEventChanged, [&] { m_direction = direction; });
    }
    return old;
}

int KelTextEvent::SetParamValueB(int style)
{
    const int old = m_fontStyle;
    if (style != old) {
        // Passes false, so a style change is announced after the store but not before it.
        ChangeText(false, kKelHintEventChanged, [&] { m_fontStyle = style; });
    }
    return old;
}

bool KelTextEvent::DiffersFromParameter(std::uint8_t number) const
{
    const KelGraphicsTrackParams* params = ParamsOf(GetParent());
    // The null test comes first because the comparison below needs the parameters. A difference
    // found by the base class settles the answer without reading the set.
    if (!params || KelDisplayObject::DiffersFromParameter(number)) {
        return true;
    }
    KelParamType set;
    params->GetParamType(number, set);
    // One differing value is enough: a set with size 16 against an event with size 12 answers true
    // even when direction and style agree.
    return m_direction != static_cast<int>(set.direction) || m_fontStyle != static_cast<int>(set.attribute) ||
           m_fontSize != static_cast<int>(set.fontSize);
}

// ---- CSV ----

std::string KelTextEvent::CsvText() const
{
    // Pictograms are exported in a notation that starts with this same word, so text that already
    // holds it could not be told apart when read back.
    if (m_text.find("EMOJI:") != std::string::npos) {
        throw KelUserException();
    }
    const std::string emoji = KelTextString(m_text).ToEmojiNotation();
    return KelTextString(emoji).EscapeForCsv();
}

void KelTextEvent::GetCsvLine(std::string& out, int lineNumber, int blockNumber) const
{
    // Fetched before `out` is touched, so when CsvText throws, the caller's string is unchanged.
    const std::string text = CsvText();
    // Holds just the four numbers and their punctuation, at most 55 characters with 32-bit values.
    // The text is appended to the string instead, so its length is not limited by the buffer.
    char head[80];
    std::snprintf(head, sizeof head, "\"%d\",\"%d\",\"%u\",\"%u\",\"", lineNumber, blockNumber, GetDisplayTime(),
                  GetLifetime());
    out = head;
    out += text;
    out += "\",\"" + std::to_string(m_fontSize) + "\"";
}

void KelTextEvent::AdoptDocumentSettings()
{
    if (!GetParent()) {
        return;
    }
    if (KelFont* font = KelGetGraphicsEnvironment().GetDocumentFont(GetDataRoot())) {
        m_font = font;
    }
    if (const KelDisplayConfig* track = TrackDisplayConfig()) {
        m_displayConfig = track;
        // With the track's terminal and no remembered name, the next save writes a zero flag for
        // the terminal item.
        m_unknownTerminal.clear();
    }
}

bool KelTextEvent::ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block)
{
    AdoptDocumentSettings();
    // Every field is read before anything changes, so a bad line leaves the event as it was.
    const std::string field = GetStringField(fields, 4);
    const std::string text = KelTextString(field).FromEmojiNotation();
    const int time = GetIntField(fields, 2, false);
    const int lifetime = GetIntField(fields, 3, false);
    const int size = GetIntField(fields, 5, false);
    SetDisplayTime(static_cast<std::uint32_t>(time), false, block);
    SetLifetime(static_cast<std::uint32_t>(lifetime));
    SetText(text);
    // Also selects the font for the new size, replacing the document font adopted above when there
    // is a font manager.
    SetFontSize(size);
    return true;
}

// ---- display ----

bool KelTextEvent::Edit(KelWindowRef parent, KelBlock* block, int firstPage)
{
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    // Without a sink there is no editor to open, and the answer is false.
    return sink && sink->EditEvent(*this, parent, block, firstPage);
}

int KelTextEvent::HitTest(int x, int y) const
{
    // The geometry is worked out only for an event in a block; one without a block cannot be hit.
    if (!GetParent()) {
        return kKelHitNone;
    }
    const KelPlacementGeometry geometry = KelGetEventGeometry(*this);
    return HitTestGeometry(x, y, geometry.drawingSize, geometry.placement);
}

KelMoveEntry* KelTextEvent::FindMoveEntryAt(int x, int y) const
{
    if (!GetParent()) {
        return nullptr;
    }
    const KelPlacementGeometry geometry = KelGetEventGeometry(*this);
    return FindMoveEntryNear(x, y, geometry.drawingSize, geometry.placement);
}

void KelTextEvent::GetDescription(std::string& out) const
{
    out = "Text:" + KelTextString(m_text).ToControlNotation();
}

void KelTextEvent::GetShortDescription(std::string& out) const
{
    out = " " + KelTextString(m_text).ToControlNotation();
}

KelRect KelTextEvent::GetDisplayRect() const
{
    // An empty rectangle stands for an event that lacks a font, a terminal or a block.
    if (!CanLayOut()) {
        return {};
    }
    const KelSize extent = KelGlyphRenderer(*this).GetTextExtent();
    return KelPlaceBox(*this, extent.cx, extent.cy, KelGetEventGeometry(*this), false);
}

void KelTextEvent::Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
                        int solid) const
{
    // Unlike GetDisplayRect this needs no block, since the position comes from the display size
    // and area passed in.
    if (!m_font || !m_displayConfig) {
        return;
    }
    const KelPoint at = ComputeOrigin(displaySize, area);
    KelGlyphRenderer renderer(*this);
    const KelSize extent = renderer.GetTextExtent();
    renderer.DrawText(canvas, 0, extent.cx, scale, at.x, at.y, !solid, !solid);
    if (IsSelected()) {
        // Origin and extent are unscaled, so the frame multiplies them itself, while DrawText is
        // given the scale. At x 10 with an extent of 48 and scale 2, the frame runs from 20 to
        // 116.
        DrawSelectionFrame(canvas, at.x * scale, at.y * scale, (at.x + extent.cx) * scale,
                           (at.y + extent.cy) * scale);
    }
}
