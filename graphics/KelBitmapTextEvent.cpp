/*
 * Models a line of text with its own desktop font: its editing, storage, CSV exchange, measuring
 * and painting. The setters for text, font and parameter values go through Change, which records
 * the old state, announces and marks the event modified, while Read and CopyFrom store this
 * class's own fields directly. Geometry and size limits are looked up from the block's track when
 * needed rather than kept. Write, GetArchiveSize and Read share one item layout and have to change
 * together. GetLogFont feeds both measuring and drawing, so the display rectangle agrees with the
 * painted text.
 */
#include "graphics/KelBitmapTextEvent.h"

#include "core/KelAccessGuard.h"
#include "core/KelCsv.h"
#include "core/KelDataRoot.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTextString.h"
#include "core/KelViewHint.h"
#include "core/pixeldraw/KelDcHelper.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEventFactory.h"
#include "graphics/KelGraphicsTrackLink.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelTerminalDirectory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Has to equal the number of items Write puts behind the record header, and the number of entries
// in Item.
constexpr std::uint32_t kItemCount = 13;
// GetArchiveSize adds the string lengths to this, so a new item in Write needs its header and
// value counted here too.
constexpr std::uint32_t kFixedSize = 148; // the record with empty text, font name and terminal name
constexpr int kBlendWeight = 48;
constexpr std::int32_t kSmallestFontSize = 2;
// Also the limit used when no graphics track supplies a width.
constexpr std::int32_t kLargestFontSize = 254;

// These values are the item ids stored in the record, so existing entries keep their place and a
// new one goes at the end. Inserting one in the middle would make Read take older records' values
// for the wrong fields.
enum Item : std::uint32_t {
    kText,
    kValueA,
    kValueB,
    kValueC,
    kFontName,
    kTerminal,
    kFontSize,
    kWeight,
    kBold,
    kItalic,
    kStrikeOut,
    kUnderline,
    kCharSet,
};

// Versions 4 and those after 8 stored font sizes as they are drawn; the others in points of 3/4 pixel.
bool StoresPointSizes(std::int32_t version)
{
    // Versions 3 and 8 give true, 4 and 9 give false. An event made without a data root has
    // version 0 and so counts as storing points.
    return version != 4 && version <= 8;
}

// The item is a 32-bit flag followed by the bytes, without a terminator. "Arial" is stored with
// length 9: flag 1 and five characters. An empty string has length 4 and flag 0, which Read
// handles as a case of its own.
void WriteFlaggedString(KelArchive& archive, std::uint32_t id, const std::string& text)
{
    KelWriteItemHeader(archive, id, static_cast<std::uint32_t>(4 + text.size()));
    archive.WriteU32(text.empty() ? 0 : 1);
    archive.Write(text.data(), text.size());
}

std::unique_ptr<KelEvent> MakeBitmapTextEvent(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<KelBitmapTextEvent>(root, block);
}

} // namespace

KelBitmapTextEvent::KelBitmapTextEvent(KelDataRoot* root, KelBlock* block) : KelDisplayObject(root, block)
{
    SetTypeCode(kKelTypeBitmapTextEvent);
    WipeDefaults().designation = 1;
    // Kept because Read needs it to decide whether a stored font size is in points.
    m_documentVersion = root ? static_cast<std::int32_t>(root->GetFileVersion()) : 0;
    // The block may be null. Without graphics track parameters the values keep the initialisers
    // from the class, such as font size 12.
    if (const KelGraphicsTrackParams* params =
            block ? KelFindGraphicsTrackParams(block->GetTrack()) : nullptr) {
        KelParamType set;
        params->GetParamType(GetParameter(), set);
        m_valueA = static_cast<std::int32_t>(set.direction);
        m_valueB = static_cast<std::int32_t>(set.attribute);
        m_fontSize = static_cast<std::int32_t>(set.fontSize);
    }
    if (const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(block)) {
        m_terminal = link->GetDisplayConfig();
    }
}

// Clone relies on this list. A member left out of it compiles without complaint and starts from
// its initialiser in the copy, which is wanted for the render fields only.
KelBitmapTextEvent::KelBitmapTextEvent(const KelBitmapTextEvent& other)
    : KelDisplayObject(other), m_text(other.m_text), m_fontName(other.m_fontName),
      m_fontSize(other.m_fontSize), m_weight(other.m_weight), m_bold(other.m_bold), m_italic(other.m_italic),
      m_strikeOut(other.m_strikeOut), m_underline(other.m_underline), m_charSet(other.m_charSet),
      m_terminal(other.m_terminal), m_unknownTerminalName(other.m_unknownTerminalName),
      m_valueA(other.m_valueA), m_valueC(other.m_valueC), m_valueB(other.m_valueB),
      m_documentVersion(other.m_documentVersion)
{
}

// The shared path of the editing setters; `store` does the actual assignment. The order matters:
// the state has to be recorded before the store overwrites it, and the last announcement has to
// follow the store so that listeners see the new value. The guard lives to the end of the function
// and so spans both announcements and the store.
template <class Store> void KelBitmapTextEvent::Change(bool hintBefore, Store store)
{
    RecordBeforeChange();
    KelAccessGuard guard(GetParent(), this);
    if (hintBefore) {
        Announce(kKelHintEventChanged);
    }
    store();
    Announce(kKelHintEventChanged);
    MarkModified();
}

// Equal values leave no record, announcement or modified mark. The result is true in either case,
// so a caller cannot learn from it whether something changed. The lambda holds references, which
// is sound because Change runs it before returning.
template <class T> bool KelBitmapTextEvent::ChangeIfDifferent(T& field, const T& value)
{
    if (value != field) {
        Change(true, [&] { field = value; });
    }
    return true;
}

bool KelBitmapTextEvent::SetText(const std::string& text)
{
    return ChangeIfDifferent(m_text, text);
}

bool KelBitmapTextEvent::SetFontName(const std::string& name)
{
    return ChangeIfDifferent(m_fontName, name);
}

// Stores the size as given, without applying any limit; ReadCsvLine narrows the value before
// calling. Setting the size the event already has still records and announces a change.
void KelBitmapTextEvent::SetFontSize(std::int32_t size)
{
    Change(true, [&] { m_fontSize = size; });
}

std::int32_t KelBitmapTextEvent::SetParamValueA(std::int32_t value)
{
    // Taken before Change runs, since the store overwrites the member and the caller is owed the
    // earlier value.
    const std::int32_t old = m_valueA;
    if (value != old) {
        Change(true, [&] { m_valueA = value; });
    }
    return old;
}

std::int32_t KelBitmapTextEvent::SetParamValueB(std::int32_t value)
{
    const std::int32_t old = m_valueB;
    if (value != old) {
        Change(false, [&] { m_valueB = value; });
    }
    return old;
}

bool KelBitmapTextEvent::SetWeight(std::int32_t weight)
{
    return ChangeIfDifferent(m_weight, weight);
}

bool KelBitmapTextEvent::SetBold(bool on)
{
    return ChangeIfDifferent(m_bold, on);
}

bool KelBitmapTextEvent::SetItalic(bool on)
{
    return ChangeIfDifferent(m_italic, on);
}

bool KelBitmapTextEvent::SetStrikeOut(bool on)
{
    return ChangeIfDifferent(m_strikeOut, on);
}

bool KelBitmapTextEvent::SetUnderline(bool on)
{
    return ChangeIfDifferent(m_underline, on);
}

bool KelBitmapTextEvent::SetCharSet(std::int32_t charSet)
{
    return ChangeIfDifferent(m_charSet, charSet);
}

// Copies the list, so the caller's vector need not outlive the call; null empties it. Like the
// other render fields it is set without recording or announcing.
void KelBitmapTextEvent::SetCharWidths(const std::vector<std::uint32_t>* widths)
{
    m_charWidths = widths ? *widths : std::vector<std::uint32_t>{};
}

// Puts the render fields back to the values a new event has; -1 is the bitmap number of an event
// that has not been rendered.
void KelBitmapTextEvent::ClearRender()
{
    m_renderedBitmap = -1;
    m_renderOffset = 0;
    m_charWidths.clear();
    m_renderPosition = {0, 0};
}

// Size 12 at scale 2 asks for a height of 24 pixels. The size is used unchecked, so limits have to
// be applied where it is set.
KelDesktopFontSpec KelBitmapTextEvent::GetLogFont(int scale) const
{
    KelDesktopFontSpec spec;
    spec.faceName = m_fontName;
    // A point size of size x scale x 7.5 tenths is a character height of size x scale pixels at 96 dpi.
    spec.height = m_fontSize * scale;
    spec.weight = m_weight;
    spec.italic = m_italic;
    spec.underline = m_underline;
    spec.strikeOut = m_strikeOut;
    spec.charSet = m_charSet;
    return spec;
}

// Opens the font anew for each call and keeps nothing, so no cached extent has to be dropped when
// the text or font changes. The bytes are turned into code points first, because the font measures
// characters rather than code page bytes.
KelSize KelBitmapTextEvent::GetTextExtent(int scale) const
{
    KelDesktopFont font;
    if (!font.Create(GetLogFont(scale))) {
        return {0, 0};
    }
    return font.GetTextExtent(KelCodePageToCodePoints(m_text));
}

// Without a graphics track the result is a default geometry, which a caller cannot tell from a
// real one. Callers that must know the difference look for the track link first, as HitTest does.
KelEventGeometry KelBitmapTextEvent::Geometry() const
{
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
    return link ? link->GetEventGeometry() : KelEventGeometry{};
}

std::int32_t KelBitmapTextEvent::FontSizeLimit(int drawingWidth)
{
    // The integer division drops an odd pixel before the range is applied: 97 gives 96, 300 gives
    // 254, and 1 gives 0, which is raised to 2.
    return std::clamp(drawingWidth / 2 * 2, kSmallestFontSize, kLargestFontSize);
}

std::int32_t KelBitmapTextEvent::CurrentFontSizeLimit() const
{
    // Without a graphics track there is no drawing area to narrow the size to.
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
    return link ? FontSizeLimit(link->GetEventGeometry().displayWidth) : kLargestFontSize;
}

// Picks the name in order of precedence. A track with a configuration gives an empty name, so that
// reading takes the terminal from the track again. Otherwise the event's own terminal is named
// through the directory, and failing that the unknown name kept by Read goes back out. Write and
// GetArchiveSize both call this, which keeps the stored length and the stored bytes in agreement.
std::string KelBitmapTextEvent::TerminalNameToWrite() const
{
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
    if (link && link->GetDisplayConfig()) {
        return {};
    }
    const KelTerminalDirectory* directory = KelGetTerminalDirectory();
    if (m_terminal && directory) {
        return directory->GetTerminalName(*m_terminal);
    }
    return m_unknownTerminalName;
}

// Has to match what Write produces byte for byte; the three strings are the only parts of this
// record whose length varies.
std::uint32_t KelBitmapTextEvent::GetArchiveSize() const
{
    return KelDisplayObject::GetArchiveSize() + kFixedSize +
           static_cast<std::uint32_t>(m_text.size() + m_fontName.size() + TerminalNameToWrite().size());
}

bool KelBitmapTextEvent::Write(KelArchive& archive) const
{
    KelDisplayObject::Write(archive);
    // Although Write is const, the event takes over the track's configuration here. It does not
    // affect the stored name, which is empty whenever the track has a configuration.
    if (const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
        link && link->GetDisplayConfig()) {
        m_terminal = link->GetDisplayConfig();
    }
    KelWriteRecordHeader(archive, "BTXE", kItemCount);
    KelWriteItemString(archive, kText, m_text);
    KelWriteItemU32(archive, kValueA, static_cast<std::uint32_t>(m_valueA));
    KelWriteItemU32(archive, kValueB, static_cast<std::uint32_t>(m_valueB));
    KelWriteItemU32(archive, kValueC, static_cast<std::uint32_t>(m_valueC));
    WriteFlaggedString(archive, kFontName, m_fontName);
    WriteFlaggedString(archive, kTerminal, TerminalNameToWrite());
    KelWriteItemU32(archive, kFontSize, static_cast<std::uint32_t>(m_fontSize));
    KelWriteItemU32(archive, kWeight, static_cast<std::uint32_t>(m_weight));
    KelWriteItemU8(archive, kBold, m_bold ? 1 : 0);
    KelWriteItemU8(archive, kItalic, m_italic ? 1 : 0);
    KelWriteItemU8(archive, kStrikeOut, m_strikeOut ? 1 : 0);
    KelWriteItemU8(archive, kUnderline, m_underline ? 1 : 0);
    KelWriteItemU32(archive, kCharSet, static_cast<std::uint32_t>(m_charSet));
    return true;
}

// Reads the base part first, in the order Write stores it, then takes items by id, so their order
// within the record does not matter. Items with other ids are ignored, and fields whose item is
// absent keep the value they had. The track is found through the parent, so the event has to
// belong to its block before this runs for the track's terminal and size limit to apply.
bool KelBitmapTextEvent::Read(KelArchive& archive)
{
    KelDisplayObject::Read(archive);
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(GetParent());
    const KelDisplayConfig* trackTerminal = link ? link->GetDisplayConfig() : nullptr;
    KelRecordReader reader(archive, "BTXE");
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kText:
            m_text = reader.ReadRestAsString();
            break;
        case kValueA:
            m_valueA = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kValueB:
            m_valueB = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kValueC:
            m_valueC = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kFontName:
            if (reader.ReadU32() != 0) {
                m_fontName += reader.ReadRestAsString();
            } else {
                m_fontName.clear();
            }
            break;
        case kTerminal:
            // A known name sets the event's own terminal, even if the track has a different one.
            // An unknown name falls back to the track's configuration, and without one m_terminal
            // stays as it was.
            if (reader.ReadU32() != 0) {
                const std::string name = reader.ReadRestAsString();
                const KelTerminalDirectory* directory = KelGetTerminalDirectory();
                const KelDisplayConfig* found = directory ? directory->FindTerminal(name) : nullptr;
                // A terminal this installation does not have: the document still opens, on the track's
                // configuration, and the name is kept for writing back.
                m_unknownTerminalName = found ? std::string() : name;
                if (found) {
                    m_terminal = found;
                } else if (trackTerminal) {
                    m_terminal = trackTerminal;
                }
            } else if (trackTerminal) {
                // Flag 0 carries no name; Write stores it when the track has a configuration, so
                // the terminal comes from the track this event is now in.
                m_terminal = trackTerminal;
            }
            break;
        case kFontSize: {
            const std::int32_t limit = CurrentFontSizeLimit();
            std::int32_t size = static_cast<std::int32_t>(reader.ReadU32());
            // Stored sizes may be negative, and their magnitude is used. INT32_MIN has no positive
            // counterpart in 32 bits, so std::abs on it would be undefined; it becomes the limit
            // instead.
            size = size == INT32_MIN ? limit : std::abs(size);
            size = std::min(size, limit);
            if (size <= 1) {
                size = kSmallestFontSize;
            }
            const KelTerminalDirectory* directory = KelGetTerminalDirectory();
            // Points are converted only while the directory reports a document being opened; at
            // other times the size stays as stored. A stored -9 from version 8 becomes 9 and then
            // 12 pixels, and 10 becomes 13 because the division truncates. The limit was applied
            // first and is at most 254, so the multiplication cannot overflow.
            if (StoresPointSizes(m_documentVersion) && directory && directory->IsOpeningDocument()) {
                size = size * 4 / 3;
            }
            m_fontSize = size;
            break;
        }
        case kWeight:
            m_weight = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kBold:
            m_bold = reader.ReadU8() != 0;
            break;
        case kItalic:
            m_italic = reader.ReadU8() != 0;
            break;
        case kStrikeOut:
            m_strikeOut = reader.ReadU8() != 0;
            break;
        case kUnderline:
            m_underline = reader.ReadU8() != 0;
            break;
        case kCharSet:
            m_charSet = static_cast<std::int32_t>(reader.ReadU32());
            break;
        default:
            break;
        }
    }
    return true;
}

std::unique_ptr<KelEvent> KelBitmapTextEvent::Clone() const
{
    return std::make_unique<KelBitmapTextEvent>(*this);
}

// Does nothing for an event of another type or for itself. The terminal, the unknown terminal
// name, the document version and the render fields are not copied and stay those of this event.
void KelBitmapTextEvent::CopyFrom(const KelEvent& other)
{
    const auto* source = dynamic_cast<const KelBitmapTextEvent*>(&other);
    if (!source || source == this) {
        return;
    }
    Announce(kKelHintEventChanged);
    SetDisplayTime(source->GetDisplayTime(), false, nullptr);
    SetLifetime(source->GetLifetime());
    // Each display property is fetched into a local record and handed to this event's setter, so
    // the base class stores it by its own rules.
    KelDisplayRecord display;
    source->GetDisplayRecord(display);
    SetDisplayRecord(display);
    KelWipeRecord wipe;
    source->GetWipeRecord(wipe);
    SetWipeRecord(wipe);
    KelWipeSequenceRecord sequence;
    source->GetWipeSequenceRecord(sequence);
    SetWipeSequenceRecord(sequence);
    KelFadeRecord fade;
    source->GetFadeRecord(fade);
    SetFadeRecord(fade);
    KelMoveRecord move;
    source->GetMoveRecord(move);
    SetMoveRecord(move);
    KelBannerRecord banner;
    source->GetBannerRecord(banner);
    SetBannerRecord(banner);
    KelBlinkRecord blink;
    source->GetBlinkRecord(blink);
    SetBlinkRecord(blink);
    KelColorBlinkRecord colorBlink;
    source->GetColorBlinkRecord(colorBlink);
    SetColorBlinkRecord(colorBlink);
    SetParameter(source->GetParameter());
    // Assigned directly rather than through the setters, so these fields do not each record and
    // announce a change; the announcements around the whole copy stand for them.
    m_text = source->m_text;
    m_fontName = source->m_fontName;
    m_fontSize = source->m_fontSize;
    m_valueA = source->m_valueA;
    m_valueB = source->m_valueB;
    m_valueC = source->m_valueC;
    m_weight = source->m_weight;
    m_bold = source->m_bold;
    m_italic = source->m_italic;
    m_strikeOut = source->m_strikeOut;
    m_underline = source->m_underline;
    m_charSet = source->m_charSet;
    Announce(kKelHintEventMoved);
    // Comes last, once the new display time and lifetime are in place. An event without a parent
    // has no block to update.
    if (KelBlock* block = GetParent()) {
        block->UpdateLength(0);
    }
}

// Takes the columns GetCsvLine writes; the first two, block and event number, are not used. The
// track is looked up from the block passed in, not from the parent. Values go through the setters,
// so each one that differs is recorded and announced by itself.
bool KelBitmapTextEvent::ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block)
{
    if (const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(block);
        link && link->GetDisplayConfig()) {
        m_terminal = link->GetDisplayConfig();
    }
    const std::string text = GetStringField(fields, 4);
    const std::string fontName = GetStringField(fields, 5);
    SetDisplayTime(static_cast<std::uint32_t>(GetIntField(fields, 2, false)), false, block);
    SetLifetime(static_cast<std::uint32_t>(GetIntField(fields, 3, false)));
    SetText(text);
    SetFontName(fontName);
    const KelGraphicsTrackLink* link = KelFindGraphicsTrackLink(block);
    const std::int32_t limit =
        link ? FontSizeLimit(link->GetEventGeometry().drawingSize.cx) : kLargestFontSize;
    std::int32_t size = GetIntField(fields, 6, true);
    // Narrowed here because SetFontSize stores what it gets. With a limit of 96, 120 becomes 96,
    // and 1, 0 or -5 becomes 2; a negative size is not turned positive as it is in Read.
    size = std::min(size, limit);
    if (size <= 1) {
        size = kSmallestFontSize;
    }
    SetFontSize(size);
    SetWeight(GetIntField(fields, 7, true));
    // Only a positive number switches a style on; 0 and negative numbers switch it off.
    SetBold(GetIntField(fields, 8, true) > 0);
    SetItalic(GetIntField(fields, 9, true) > 0);
    SetStrikeOut(GetIntField(fields, 10, true) > 0);
    SetUnderline(GetIntField(fields, 11, true) > 0);
    SetCharSet(GetIntField(fields, 12, true));
    return true;
}

// Writes 13 quoted columns, numbers included, in the order ReadCsvLine indexes them: lifetime is
// column 3, text 4, font size 6 and character set 12. Text and font name are escaped before the
// quotes are added. Parameter values A, B and C and the terminal are not part of the line, so they
// do not survive a CSV round trip.
void KelBitmapTextEvent::GetCsvLine(std::string& out, int blockNumber, int eventNumber) const
{
    const auto quoted = [](const std::string& value) { return "\"" + value + "\""; };
    const auto number = [&](long long value) { return quoted(std::to_string(value)); };
    out = number(blockNumber) + "," + number(eventNumber) + "," + number(GetDisplayTime()) + "," +
          number(GetLifetime()) + "," + quoted(KelTextString(m_text).EscapeForCsv()) + "," +
          quoted(KelTextString(m_fontName).EscapeForCsv()) + "," + number(m_fontSize) + "," + number(m_weight) + "," +
          number(m_bold ? 1 : 0) + "," + number(m_italic ? 1 : 0) + "," + number(m_strikeOut ? 1 : 0) + "," +
          number(m_underline ? 1 : 0) + "," + number(m_charSet);
}

bool KelBitmapTextEvent::Edit(KelWindowRef parent, KelBlock* block, int firstPage)
{
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    // Without an edit sink the answer is false and nothing is opened.
    return sink && sink->EditEvent(*this, parent, block, firstPage);
}

int KelBitmapTextEvent::HitTest(int x, int y) const
{
    // Checked separately because Geometry() would otherwise supply a default geometry, and the
    // test would run against that instead of answering no hit.
    if (!KelFindGraphicsTrackLink(GetParent())) {
        return kKelHitNone;
    }
    const KelEventGeometry geometry = Geometry();
    return HitTestGeometry(x, y, geometry.drawingSize, geometry.placement);
}

KelMoveEntry* KelBitmapTextEvent::FindMoveEntryAt(int x, int y) const
{
    // As in HitTest, a default geometry must not be searched.
    if (!KelFindGraphicsTrackLink(GetParent())) {
        return nullptr;
    }
    const KelEventGeometry geometry = Geometry();
    return FindMoveEntryNear(x, y, geometry.drawingSize, geometry.placement);
}

void KelBitmapTextEvent::GetDescription(std::string& out) const
{
    out = "Bitmap Text:" + m_text;
}

void KelBitmapTextEvent::GetShortDescription(std::string& out) const
{
    out = " " + m_text;
}

bool KelBitmapTextEvent::DiffersFromParameter(std::uint8_t number) const
{
    if (KelDisplayObject::DiffersFromParameter(number)) {
        return true;
    }
    const KelGraphicsTrackParams* params =
        GetParent() ? KelFindGraphicsTrackParams(GetParent()->GetTrack()) : nullptr;
    if (!params) {
        return true;
    }
    KelParamType set;
    params->GetParamType(number, set);
    // Compares the same two values the constructor takes from the set. The font size also starts
    // from the set but is not compared, so changing it alone does not make the event differ here.
    return m_valueA != static_cast<std::int32_t>(set.direction) ||
           m_valueB != static_cast<std::int32_t>(set.attribute);
}

// The rectangle is in unscaled display pixels and empty without a terminal or parent. Each axis is
// placed by its own coordinate system flag. If the font cannot be opened the extent is 0 by 0, so
// the result has a position but no area.
KelRect KelBitmapTextEvent::GetDisplayRect() const
{
    if (!m_terminal || !GetParent()) {
        return {};
    }
    const KelSize extent = GetTextExtent(1);
    const KelEventGeometry geometry = Geometry();
    const std::uint32_t flags = GetCoordinateFlags();
    const KelPoint at = GetCoordinates();
    const KelRect& place = geometry.placement;
    const int x =
        KelPlaceOnAxis(KelXSystem(flags), at.x, place.left, place.right, geometry.drawingSize.cx, extent.cx);
    const int y =
        KelPlaceOnAxis(KelYSystem(flags), at.y, place.top, place.bottom, geometry.drawingSize.cy, extent.cy);
    return {x, y, x + extent.cx, y + extent.cy};
}

// Renders the text once at scale 1 and enlarges that image, so every text pixel becomes a block of
// scale by scale canvas pixels and the shapes stay the same at any zoom. Positions are worked out
// unscaled and multiplied by the scale only when the rectangles are built.
void KelBitmapTextEvent::Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize,
                              const KelRect& area, int solid) const
{
    if (!m_terminal || scale <= 0) {
        return;
    }
    const KelPoint origin = ComputeOrigin(displaySize, area);
    KelDesktopFont font;
    if (!font.Create(GetLogFont(1))) {
        return;
    }
    const std::u32string text = KelCodePageToCodePoints(m_text);
    const KelSize extent = font.GetTextExtent(text);
    const int tw = extent.cx;
    const int th = extent.cy;
    std::uint32_t ink = KelColorToPixel(GetTextColor().GetValue());
    std::uint32_t paper = KelColorToPixel(GetBackdropColor().GetValue());
    if (!solid) {
        const std::uint32_t under = canvas.GetPixel(tw, th);
        ink = BlendColor(ink, under, kBlendWeight);
        paper = BlendColor(paper, under, kBlendWeight);
    }
    KelMonoImage image(tw, th);
    font.DrawText(text, image, 0, 0);

    const KelEventGeometry geometry = Geometry();
    const int s = scale;
    // The band behind the text covers at least the width of the area, and more where the text
    // sticks out. With an area from 0 to 128 and text 200 wide starting at -5, it runs from -5 to
    // 195 before scaling. Its height is that of the text.
    const KelRect band{s * std::min(origin.x, geometry.areaOffset.x), s * origin.y,
                       s * std::max(origin.x + tw, geometry.areaOffset.x + geometry.areaSize.cx),
                       s * (origin.y + th)};
    canvas.FillRect(band, paper);
    const KelRect target{s * origin.x, s * origin.y, s * (origin.x + tw), s * (origin.y + th)};
    canvas.ForEachPixel(target, [&](int x, int y, std::uint32_t& pixel) {
        // Integer division maps a block back to its source pixel: at scale 3 with the target
        // starting at 30, x from 30 to 32 reads image column 0 and 33 reads column 1.
        pixel = image.Get((x - target.left) / s, (y - target.top) / s) ? ink : paper;
    });
    if (!solid) {
        // Runs after the text is painted, so it covers ink as well as paper across the whole band.
        KelDcHelper(canvas).FillCheckerBlend(band.left, band.top, band.Width(), band.Height(),
                                             KelPixelToColor(paper), kBlendWeight, s);
    }
    // Drawn last so that nothing covers it; it frames the text itself, not the wider band.
    if (IsSelected()) {
        DrawSelectionFrame(canvas, target.left, target.top, target.right, target.bottom);
    }
}

// Ties the type code the constructor sets to the function that builds the event, so the registry
// can create one from its code.
void KelRegisterBitmapTextEvent(KelModelRegistry& registry)
{
    KelRegisterEventMaker(registry, kKelTypeBitmapTextEvent, &MakeBitmapTextEvent);
}
