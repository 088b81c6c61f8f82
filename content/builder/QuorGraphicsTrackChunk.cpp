/*
 * Turns a graphics track into one framed chunk. BuildGraphicsTrackChunk checks the code type and
 * time base, then lets GatherEntries flatten blocks, events and backdrop items into sequence
 * entries. That walk also marks in a shared TrackGather which images, bitmaps and user-defined
 * characters the events use, so it has to run before the font and image sections are built.
 * BuildQuorSequences turns the entries into one byte stream per plane, and ConcatChunks nests the
 * sections under their ids.
 */
#include "content/builder/QuorGraphicsTrackChunk.h"

#include "content/builder/QuorTextConvert.h"
#include "core/KelEdition.h"
#include "core/font/KelFont.h"
#include "core/font/KelMonoGlyph.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelControlEvent.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEvent.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "graphics/KelTextEvent.h"
#include "resources/strings/KelStrings.h"

#include <array>
#include <bitset>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Filled by a single walk over the track and read by the later sections. The bitsets are indexed
// by object number, so an object shown by many events is still written once.
struct TrackGather {
    std::vector<QuorSequenceEntry> entries;
    std::vector<std::uint16_t> userCodes;
    std::bitset<256> images;
    std::bitset<256> bitmaps;
};

// Records only the settings in which the object differs from its parameter set, as pairs of tag
// and byte. Colours are compared before QuorRgb332 reduces them, so two unequal colours can still
// end up as the same byte.
void AddParamChanges(const KelDisplayObject& object, const KelParamType& set, QuorDisplayEvent& e)
{
    if (!object.DiffersFromOwnParameter()) {
        return;
    }
    const auto colour = [&e](std::uint8_t tag, const KelColor& mine, const KelColor& theirs) {
        if (!(mine == theirs)) {
            e.paramChanges.emplace_back(tag, QuorRgb332(mine));
        }
    };
    // The kind is read from the entry, not the object, so the caller must have set e.kind before
    // this runs.
    const std::uint32_t kind = e.kind;
    const bool texty = kind == kQuorKindText || kind == kQuorKindTextBlock;
    if (texty) {
        const auto* text = dynamic_cast<const KelTextEvent*>(&object);
        if (text != nullptr && text->GetFontSize() != set.fontSize) {
            e.paramChanges.emplace_back(2, static_cast<std::uint8_t>(text->GetFontSize()));
        }
    }
    if (texty || kind == kQuorKindBitmap) {
        colour(16, object.GetTextColor(), set.textColor);
        colour(17, object.GetTextColorAfterWipe(), set.textChangedColor);
        colour(20, object.GetBackdropColor(), set.backgroundColor);
        colour(21, object.GetBackdropColorAfterWipe(), set.backgroundChangedColor);
    } else if (kind == kQuorKindBitmapTile) {
        // A bitmap tile gets no after-wipe colours. Images, image tiles and rectangles match
        // neither branch and can only get the transparency entries further down.
        colour(16, object.GetTextColor(), set.textColor);
        colour(20, object.GetBackdropColor(), set.backgroundColor);
    }
    // Edge colours belong to text kinds alone. They are added after tags 20 and 21, so the list is
    // not in tag order here.
    if (texty) {
        colour(18, object.GetThirdColor(), set.edgeColor);
        colour(19, object.GetThirdColorAfterWipe(), set.edgeChangedColor);
    }
    // The transparent colour matters only while the object is transparent. The flag itself is
    // compared separately and works both ways: an opaque object on a transparent set records tag
    // 50 with 0.
    if (object.IsTransparent()) {
        colour(49, object.GetTransparentColor(), set.transparentColor);
    }
    if (object.IsTransparent() != set.transparent) {
        e.paramChanges.emplace_back(50, object.IsTransparent() ? 1 : 0);
    }
}

// Copies an effect into the entry when its designation is nonzero; otherwise the entry's fields
// for that effect keep their defaults. BitmapTextParts relies on this to find wipeTime empty when
// there is no wipe.
void AddEffects(const KelDisplayObject& object, QuorDisplayEvent& e)
{
    if (object.GetWipeDesignation() != 0) {
        e.wipeTime = object.GetWipeTime();
    }
    if (object.GetWipeSequenceDesignation() != 0) {
        const auto& steps = object.GetWipeSequenceList();
        e.wipeSteps.assign(steps.begin(), steps.end());
    }
    KelBannerRecord banner;
    object.GetBannerRecord(banner);
    if (banner.designation != 0) {
        e.banner = banner;
        e.bannerBackground = QuorRgb332(object.GetBackdropColor());
        // The banner extent is the height of the display rectangle when the type bit is set and
        // the width otherwise. The clamp to 0 comes before the cast, since an inverted rectangle
        // giving -5 would turn into 4294967291.
        const KelRect rect = object.GetDisplayRect();
        e.bannerExtent = static_cast<std::uint32_t>(std::max(
            0, (banner.flags & kKelBannerTypeBit) != 0 ? rect.bottom - rect.top : rect.right - rect.left));
    }
    // The move record goes straight into the entry with no designation check here, unlike the
    // other effects.
    object.GetMoveRecord(e.move);
    KelBlinkRecord blink;
    object.GetBlinkRecord(blink);
    if (blink.designation != 0) {
        e.blink = blink;
    }
    KelColorBlinkRecord colorBlink;
    object.GetColorBlinkRecord(colorBlink);
    if (colorBlink.designation != 0) {
        e.colorBlink = colorBlink;
    }
    KelFadeRecord fade;
    object.GetFadeRecord(fade);
    if (fade.designation != 0) {
        e.fade = fade;
    }
}

bool IsTile(std::uint32_t kind)
{
    return kind == kKelEventKindImageTile || kind == kKelEventKindBitmapTile;
}

// A display event as its sequence entry; false for kinds that write nothing.
bool DisplayEntry(const KelGraphicsTrack& track, const KelDisplayObject& object, std::int32_t characterCode,
                  std::int32_t edition, TrackGather& gather, QuorDisplayEvent& e)
{
    // The kind is set first because the tile test, the switch and AddParamChanges all read it back
    // from the entry.
    e.kind = object.GetKind();
    e.paramNumber = object.GetParameter();
    e.plane = object.GetDisplayPlane();
    e.lifetime = object.GetLifetime();
    e.coordinateFlags = object.GetCoordinateFlags();
    const KelPoint at = object.GetCoordinates();
    e.x = at.x;
    e.y = at.y;
    if (IsTile(e.kind)) {
        // Tiles carry the same flags and position a second time in their own fields; x, y and
        // coordinateFlags stay set as well.
        e.tileFlags = e.coordinateFlags;
        e.tileX = at.x;
        e.tileY = at.y;
    }
    const auto number = [](std::int32_t n) { return static_cast<std::uint32_t>(n); };
    switch (e.kind) {
    case kKelEventKindText:
    case kKelEventKindTextBlock: {
        // The casts in this switch are unchecked and rest on the kind alone, so a class must
        // report the kind that belongs to it.
        const auto& text = static_cast<const KelTextEvent&>(object);
        const std::string& stored = text.GetTextString();
        // Codes are collected from the stored bytes, not from the converted text, and pile up in
        // userCodes over the whole track for the later call to BuildGftdBody.
        CollectUserDefinedCodes({reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()}, edition,
                                gather.userCodes);
        e.text = QuorConvertText(stored, characterCode, edition);
        if (e.kind == kKelEventKindTextBlock) {
            const auto& block = static_cast<const KelTextBlockEvent&>(object);
            e.blockWidth = block.GetBlockWidth();
            e.spacing = static_cast<std::uint32_t>(block.GetSpacing());
            e.color = QuorRgb332(block.GetBackgroundColor());
        }
        break;
    }
    case kKelEventKindBitmap:
    case kKelEventKindBitmapTile: {
        const std::int32_t n = static_cast<const KelBitmapEvent&>(object).GetBitmapNumber();
        e.objectNumber = number(n);
        // Bitset::set throws for an index of 256 or more, hence the range test. A number outside 0
        // to 255 is still stored in the entry, but no bitmap data is written for it.
        if (n >= 0 && n < 256) {
            gather.bitmaps.set(static_cast<std::size_t>(n));
        }
        break;
    }
    case kKelEventKindImage:
    case kKelEventKindImageTile: {
        const std::int32_t n = static_cast<const KelImageEvent&>(object).GetImageNumber();
        e.objectNumber = number(n);
        if (n >= 0 && n < 256) {
            gather.images.set(static_cast<std::size_t>(n));
        }
        break;
    }
    case kKelEventKindRectangle: {
        const auto& rect = static_cast<const KelRectangleEvent&>(object);
        e.width = static_cast<std::uint32_t>(rect.GetSize().cx);
        e.height = static_cast<std::uint32_t>(rect.GetSize().cy);
        e.color = QuorRgb332(rect.GetColor());
        break;
    }
    default:
        // The entry is partly filled by now; GatherEntries drops it when it gets false.
        return false;
    }
    // Differences are measured against the parameter set that the event names, looked up in the
    // same track.
    KelParamType set;
    track.GetParamType(object.GetParameter(), set);
    AddParamChanges(object, set, e);
    AddEffects(object, e);
    return true;
}

// A rendered bitmap-text event as three events: a rectangle in its text colour under the bitmap, one in
// its changed colour that the wipe uncovers, and the bitmap itself. Nothing when the render failed.
std::vector<QuorDisplayEvent> BitmapTextParts(const KelGraphicsTrack& track, const KelBitmapTextEvent& text,
                                              TrackGather& gather)
{
    // The range test guards both the lookup and the later bitmaps.set, which needs an index below
    // 256.
    const std::int32_t number = text.GetRenderedBitmap();
    const KelBitmapData* bitmap = number >= 0 && number < 256 ? track.FindBitmap(number) : nullptr;
    if (bitmap == nullptr) {
        return {};
    }
    // Holds what the three parts share: position, plane, lifetime and effects. Each part is copied
    // from it and then given its own kind and content.
    QuorDisplayEvent base;
    base.paramNumber = text.GetParameter();
    base.plane = text.GetDisplayPlane();
    base.lifetime = text.GetLifetime();
    base.coordinateFlags = text.GetCoordinateFlags();
    base.x = text.GetRenderPosition().x;
    base.y = text.GetRenderPosition().y;
    AddEffects(text, base);
    // The wipe time is lifted out of the base so that the lower rectangle and the bitmap do not
    // get it. Only the rectangle in the changed colour has it put back.
    const std::optional<std::uint32_t> wipe = base.wipeTime;
    base.wipeTime.reset();
    const KelRect extent = bitmap->GetRect();
    QuorDisplayEvent under = base;
    under.kind = kQuorKindRectangle;
    // The rectangles take the bitmap's own size: left 10 and right 130 give a width of 120. An
    // inverted extent gives 0 instead of a huge unsigned number.
    under.width = static_cast<std::uint32_t>(std::max(0, extent.right - extent.left));
    under.height = static_cast<std::uint32_t>(std::max(0, extent.bottom - extent.top));
    under.color = QuorRgb332(text.GetTextColor());
    // Copied from the lower rectangle so that both cover exactly the same area; only colour and
    // wipe time differ.
    QuorDisplayEvent changed = under;
    changed.color = QuorRgb332(text.GetTextColorAfterWipe());
    changed.wipeTime = wipe;
    QuorDisplayEvent picture = base;
    picture.kind = kQuorKindBitmap;
    picture.objectNumber = static_cast<std::uint32_t>(number);
    gather.bitmaps.set(static_cast<std::size_t>(number));
    // GatherEntries numbers the parts in this order, so both rectangles come before the bitmap
    // that lies over them.
    return {under, changed, picture};
}

// Works in two passes: first the blocks with their events, then the backdrop colours after time 0.
// Nothing is sorted here; each entry carries its time, block index and order for
// BuildQuorSequences.
void GatherEntries(const KelGraphicsTrack& track, std::int32_t characterCode, std::int32_t edition,
                   TrackGather& gather)
{
    // The count only sizes the reserve. With 80 events there is room for 90 entries, enough for
    // five bitmap-text events that take two extra each; beyond that the vector simply grows.
    std::size_t events = 0;
    for (const KelTrackEntry* entry : track.GetEntries()) {
        if (const auto* block = dynamic_cast<const KelBlock*>(entry); block != nullptr) {
            events += block->GetEvents().size();
        }
    }
    // A bitmap-text event takes three entries; the rest one each.
    gather.entries.reserve(events + events / 8);
    std::uint32_t blockIndex = 0;
    for (const KelTrackEntry* entry : track.GetEntries()) {
        const auto* block = dynamic_cast<const KelBlock*>(entry);
        if (block == nullptr) {
            continue;
        }
        std::uint32_t order = 0;
        for (const auto& event : block->GetEvents()) {
            // Numbers start at 1 in each block. An event of a kind that writes no entry still uses
            // up its number, so gaps can occur.
            ++order;
            QuorSequenceEntry item;
            item.blockStart = block->GetStartTime();
            // Display times are relative to the block: an event at 250 in a block starting at 1000
            // gets the time 1250.
            item.time = item.blockStart + event->GetDisplayTime();
            item.blockIndex = blockIndex;
            item.order = order;
            if (event->GetKind() == kKelEventKindControl) {
                const auto* control = dynamic_cast<const KelControlEvent*>(event);
                if (control != nullptr) {
                    item.what = QuorControlEntry{control->GetData()};
                    gather.entries.push_back(std::move(item));
                }
                continue;
            }
            // Kinds before casts: a cast compares type names at every base.
            if (const auto* text = event->GetKind() == kKelEventKindBitmapText
                                       ? dynamic_cast<const KelBitmapTextEvent*>(event)
                                       : nullptr;
                text != nullptr) {
                for (QuorDisplayEvent& part : BitmapTextParts(track, *text, gather)) {
                    // Each part copies the item, so all parts share time and block index and
                    // differ in order and content.
                    QuorSequenceEntry piece = item;
                    piece.order = order++;
                    piece.what = std::move(part);
                    gather.entries.push_back(std::move(piece));
                }
                // The loop leaves order one past the last part. An event numbered 3 yields parts
                // 3, 4 and 5 and leaves 6, which goes back to 5 so that the next event gets 6.
                // With no parts, 3 goes back to 2 and the number is used again.
                --order;
                continue;
            }
            const KelDisplayObject* object = event->AsDisplayObject();
            QuorDisplayEvent display;
            if (object != nullptr && DisplayEntry(track, *object, characterCode, edition, gather, display)) {
                item.what = std::move(display);
                gather.entries.push_back(std::move(item));
            }
        }
        // Counts blocks only; other track entries are skipped above and leave no gap in the index.
        ++blockIndex;
    }
    // Non-null only while the last entry pushed is a backdrop entry from this loop, which is what
    // makes the std::get on the back of the list valid.
    const KelTrackItem* previous = nullptr;
    for (const KelTrackItem* item : track.GetItems()) {
        const auto* backdrop = dynamic_cast<const KelBackdropColorEvent*>(item);
        // Backdrops at time 0 are left out because BuildGraphicsTrackChunk makes them the starting
        // colour. They end a run of equal times, as does an item of another type.
        if (backdrop == nullptr || backdrop->GetTime() == 0) {
            previous = nullptr;
            continue;
        }
        // Neighbouring backdrops at the same time collapse into one entry with the last colour:
        // red at 500 followed directly by blue at 500 gives a single blue entry. With another kind
        // of item between them, both are kept.
        if (previous != nullptr && previous->GetTime() == backdrop->GetTime()) {
            std::get<QuorBackdropEntry>(gather.entries.back().what).color = backdrop->GetColor();
        } else {
            QuorSequenceEntry entry;
            // A backdrop belongs to no block, so it acts as its own block start; block index and
            // order keep their defaults.
            entry.time = entry.blockStart = backdrop->GetTime();
            entry.what = QuorBackdropEntry{backdrop->GetColor()};
            gather.entries.push_back(std::move(entry));
        }
        previous = backdrop;
    }
}

Bytes Framed(const QuorChunkId& id, const Bytes& body)
{
    // The length counts the body alone, without the id or the length field itself.
    Bytes out(id.bytes.begin(), id.bytes.end());
    QuorAppendU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Writes the marked images in rising number order, then the marked bitmaps. A marked number with
// no registered object, or with one that holds no data, is passed over without an error.
Bytes ImageData(const KelGraphicsTrack& track, const TrackGather& gather)
{
    Bytes body;
    for (int i = 0; i < 256; ++i) {
        const KelImageData* image = gather.images.test(static_cast<std::size_t>(i)) ? track.FindImage(i) : nullptr;
        if (image != nullptr && !image->GetFileBytes().empty()) {
            const Bytes chunk =
                Framed(QuorChunkId::FromPrefix("Gig", static_cast<std::uint8_t>(i)), image->GetFileBytes());
            body.insert(body.end(), chunk.begin(), chunk.end());
        }
    }
    for (int i = 0; i < 256; ++i) {
        const KelBitmapData* bitmap =
            gather.bitmaps.test(static_cast<std::size_t>(i)) ? track.FindBitmap(i) : nullptr;
        if (bitmap != nullptr && bitmap->GetLength() > 0) {
            const KelRect rect = bitmap->GetRect();
            // Image chunks hold the file bytes unchanged, whereas bitmap data goes through
            // BuildGbmBody, which also needs width and height from the rectangle.
            const Bytes packed = BuildGbmBody({bitmap->GetData(), static_cast<std::size_t>(bitmap->GetLength())},
                                              {rect.right - rect.left, rect.bottom - rect.top});
            const Bytes chunk = Framed(QuorChunkId::FromPrefix("Gbm", static_cast<std::uint8_t>(i)), packed);
            body.insert(body.end(), chunk.begin(), chunk.end());
        }
    }
    return body;
}

} // namespace

bool QuorTrackCodeTypeAllowed(std::int32_t characterCode, std::int32_t edition)
{
    // Other code types pass before the edition is looked at. UTF-8 in the Korean edition, for
    // example, gets past this test and is refused below.
    if (!QuorIsUnicodeCodeType(characterCode)) {
        return true;
    }
    const bool takesUtf8 =
        edition == kKelEditionPellinor || edition == kKelEditionChinese || edition == kKelEditionGeneric;
    return takesUtf8 && characterCode == kQuorCodeTypeUtf8;
}

// The caller's slot is touched only by the last ConcatChunks, so any earlier failure leaves it as
// it was.
bool BuildGraphicsTrackChunk(const KelGraphicsTrack& track, QuorGraphicsTrackBuild& build, QuorChunkList& slot)
{
    // The code type override and the starting backdrop colour are applied to this local info,
    // which later feeds the header and the parameter sets.
    KelGraphicsTrackInfo info = track.GetTrackInfo();
    if (build.overrideCodeType) {
        info.characterCode = *build.overrideCodeType;
    }
    // Tested after the override, so it judges the code type that will really be written.
    if (!QuorTrackCodeTypeAllowed(info.characterCode, build.edition)) {
        build.error = KelLoadString(25045);
        return false;
    }
    const std::optional<std::uint32_t> msPerTick = QuorMsPerTick(info.timebaseCode);
    if (!msPerTick) {
        build.error = "The graphics track's time base code " + std::to_string(info.timebaseCode) +
                      " cannot be written.";
        return false;
    }
    // A backdrop colour at time 0 is the track's starting colour (the last such item wins).
    for (const KelTrackItem* item : track.GetItems()) {
        const auto* backdrop = dynamic_cast<const KelBackdropColorEvent*>(item);
        if (backdrop != nullptr && backdrop->GetTime() == 0) {
            // Set 0 has to be final before it is read twice below, for options.backdropColor and
            // by BuildGdpdBody.
            info.paramSets[0].backdropColor = backdrop->GetColor();
        }
    }
    TrackGather gather;
    GatherEntries(track, info.characterCode, build.edition, gather);

    QuorSequenceOptions options;
    options.msPerTick = *msPerTick;
    // A negative start delay counts as 0, as the option is unsigned.
    options.startDelay = static_cast<std::uint32_t>(std::max(track.GetStartDelay(), 0));
    options.backdropColor = info.paramSets[0].backdropColor;
    options.timingCompensation = build.timingCompensation;
    options.wipeStepCompensation = build.wipeStepCompensation;
    options.window = build.window;
    // Only the entries are moved out; the code list and the bitsets in gather are still needed for
    // the font and image sections.
    QuorSequences sequences = BuildQuorSequences(std::move(gather.entries), options);
    if (!sequences.error.empty()) {
        build.error = sequences.error;
        return false;
    }
    build.sequenceFlag = !sequences.planes.empty();
    // Keeps the maximum over calls, so a caller that reuses one build struct for several tracks
    // gets the longest of them. sequenceFlag, by contrast, is overwritten by each track that gets
    // this far.
    build.longestTicks = std::max(build.longestTicks, sequences.longestTicks);

    QuorChunkList header{BuildGtrHeader(info, build.header)};
    QuorChunkList setup;
    QuorChunkList gdpd{BuildGdpdBody(info.paramSets)};
    QuorChunkList planes;
    QuorChunkList font;
    QuorChunkList images;
    // Nesting goes from the inside out: the parameter sets are wrapped as Gdpd, and that again as
    // Gtsu. The header gets no id here and goes directly into the outer chunk.
    const QuorChunkId gdpdId = QuorChunkId::FromTag("Gdpd");
    const QuorChunkId gtsuId = QuorChunkId::FromTag("Gtsu");
    if (!ConcatChunks(setup, &gdpdId, {&gdpd})) {
        return false;
    }
    QuorChunkList gtsu;
    if (!ConcatChunks(gtsu, &gtsuId, {&setup})) {
        return false;
    }
    for (auto& [plane, bytes] : sequences.planes) {
        // Moves the bytes out of the plane, so sequences.planes must not be read for content after
        // this loop.
        QuorChunkList one{std::move(bytes)};
        const QuorChunkId id = QuorChunkId::FromPrefix("Gsq", static_cast<std::uint8_t>(plane));
        if (!ConcatChunks(planes, &id, {&one})) {
            return false;
        }
    }
    // Depends on the codes gathered during the walk. An empty body leaves the Gftd section out
    // altogether, and Gimd below follows the same rule.
    const Bytes fontBody = BuildGftdBody(gather.userCodes, info.characterCode, build.glyphs);
    if (!fontBody.empty()) {
        QuorChunkList one{fontBody};
        const QuorChunkId id = QuorChunkId::FromTag("Gftd");
        ConcatChunks(font, &id, {&one});
    }
    const Bytes imageBody = ImageData(track, gather);
    if (!imageBody.empty()) {
        QuorChunkList one{imageBody};
        const QuorChunkId id = QuorChunkId::FromTag("Gimd");
        ConcatChunks(images, &id, {&one});
    }
    // The track number becomes the last byte of the id, so its low 8 bits tell the tracks apart.
    const QuorChunkId gtr = QuorChunkId::FromPrefix("GTR", static_cast<std::uint8_t>(track.GetTrackNumber()));
    return ConcatChunks(slot, &gtr, {&header, &gtsu, &planes, &font, &images});
}

// The returned source keeps the bare font pointer, so the font must outlive it. A null font gives
// an empty source.
QuorGlyphSource QuorFontGlyphs(const KelFont* font)
{
    if (font == nullptr) {
        return {};
    }
    return [font](std::uint16_t jis, QuorGlyphImage& glyph) {
        const KelSize cell = font->GetCellSize();
        const std::size_t size = KelGlyphByteSize(cell.cx, cell.cy);
        if (size == 0) {
            return false;
        }
        // GetUserGlyph writes into this buffer, so it must have its full size beforehand; zeroing
        // also clears bits left from an earlier glyph.
        glyph.bits.assign(size, 0);
        if (!font->GetUserGlyph(0x2442, jis, glyph.bits.data(), size)) {
            return false;
        }
        // The stride equals the cell width in bits, so rows are not padded to whole bytes: in a
        // cell 12 wide the second row starts at bit 12.
        glyph.strideBits = cell.cx;
        glyph.rows = cell.cy;
        glyph.width = cell.cx;
        glyph.height = cell.cy;
        return true;
    };
}
