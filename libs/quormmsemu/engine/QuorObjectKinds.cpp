/*
 * Turns the kind record of a display node into pixels. QuorCreateObjectSurface is the way in when
 * a decoded picture may exist; otherwise it falls back to QuorCreateKindSurface, which picks a
 * builder by node.kind. A builder reads the record within its length, scales the sizes, creates a
 * surface and draws into it, and the result ends up in node.surface. Texts with pictograms also
 * get an animation record linked to the node, and the text block builder stores the line height
 * and backdrop that QuorDrawNodeText needs for a later repaint. Text is read in place, so its
 * pointers stay tied to the node's record.
 */
#include "libs/quormmsemu/engine/QuorObjectKinds.h"

#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorDisplayContext.h"
#include "libs/quormmsemu/engine/QuorNumbers.h"
#include "libs/quormmsemu/engine/QuorRuns.h"
#include "libs/quormmsemu/engine/QuorSurface.h"
#include "libs/quormmsemu/engine/QuorText.h"
#include "libs/quormmsemu/engine/QuorWipeWalk.h"

#include <algorithm>

namespace quormms {

namespace {

std::int32_t ScaledSize(const QuorGraphics& g, std::int64_t value)
{
    // The scale is a fraction of 4096, multiplied in 64 bits so that large sizes cannot overflow.
    // With scale 2048, 101 becomes 50, and 1 becomes 0 and is raised to 1.
    const std::int64_t scaled = (value * g.display.scale) >> 12;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(scaled == 0 ? 1 : scaled, INT32_MIN, INT32_MAX));
}

bool SurfaceSizeOk(std::int64_t width, std::int64_t height)
{
    return width >= 1 && width <= 32767 && height >= 1 && height <= 32767;
}

QuorTextStyle StyleOf(const QuorDisplayNode& node, const QuorColorSet& colors)
{
    return {colors, node.fontKind, node.fontSize};
}

QuorTextCodes CodesOf(const QuorGraphics& g)
{
    // Without content there is no text code type to follow, so the default codes serve.
    return g.context.content != nullptr ? QuorTextCodesOf(*g.context.content) : QuorTextCodes{};
}

} // namespace

void QuorKindText(const QuorGraphics& g, const QuorDisplayNode& node, const std::uint8_t*& text,
                  std::uint32_t& length)
{
    text = node.kindRecord;
    length = node.kindLength;
    // A text block has a header before its text, which must be parsed to find where the text
    // starts. An unreadable header is reported as length 0, the value QuorBuildTextSurface takes
    // as nothing to draw.
    if (node.kind == 5) {
        QuorTextBlockRecord block;
        if (QuorReadTextBlock(g, node.kindRecord, node.kindLength, block) != 0) {
            length = 0;
            return;
        }
        text = block.text;
        length = block.length;
        return;
    }
    // Without a zero byte the search stops at the record's end, so the whole record is text.
    length = static_cast<std::uint32_t>(std::find(text, text + length, 0) - text);
}

int QuorReadTextBlock(const QuorGraphics& g, const std::uint8_t* data, std::uint32_t length,
                      QuorTextBlockRecord& block)
{
    const std::uint8_t* pos = data;
    const std::uint8_t* end = data + length;
    std::int32_t width = 0;
    std::uint32_t spacing = 0;
    // The last test keeps a byte for the backdrop. The text after it may be empty: that still
    // reads as success with length 0, and QuorBuildTextBlockSurface turns it away.
    if (!QuorReadShortNum(pos, end, width) || !QuorReadVarNum(pos, end, spacing) || pos >= end) {
        return -3;
    }
    block.back = *pos++;
    const std::int32_t scaled = QuorScale(g.display.scale, width);
    // Width 0 means the full display and a negative width is counted back from it: on a display
    // 240 wide, a scaled width of -40 gives 200. The result can drop below zero, which the
    // builder's comparison with the cell width catches.
    block.width = width == 0 ? g.display.displayWidth : width < 0 ? g.display.displayWidth + scaled : scaled;
    block.lineSpacing = QuorScale(g.display.scale, static_cast<std::int32_t>(spacing));
    block.text = pos;
    block.length = static_cast<std::uint32_t>(std::find(pos, end, 0) - pos);
    return 0;
}

int QuorReadTileRecord(const QuorGraphics& g, const std::uint8_t* data, std::uint32_t length,
                       QuorTileRecord& tile)
{
    const std::uint8_t* pos = data;
    const std::uint8_t* end = data + length;
    std::uint32_t width = 0, height = 0;
    if (pos >= end) {
        return -3;
    }
    tile.object = *pos++;
    if (!QuorReadVarNum(pos, end, width) || !QuorReadVarNum(pos, end, height)) {
        return -3;
    }
    tile.width = width == 0 ? g.display.displayWidth : ScaledSize(g, width);
    tile.height = height == 0 ? g.display.displayHeight : ScaledSize(g, height);
    // The coordinate systems start from the current ones in the context, so the result depends on
    // the state at the moment of the call, not only on the record.
    tile.hSystem = g.context.current.hSystem;
    tile.vSystem = g.context.current.vSystem;
    // The coordinate byte is optional and can be told apart because no short number starts at 0xF0
    // or above. Two bits each select the horizontal and vertical system, and 3 keeps the current
    // one: F7 sets horizontal to 1 and leaves vertical as it was.
    if (pos < end && *pos >= 0xF0) {
        if (((*pos >> 2) & 3) != 3) {
            tile.hSystem = (*pos >> 2) & 3;
        }
        if ((*pos & 3) != 3) {
            tile.vSystem = *pos & 3;
        }
        ++pos;
    }
    // The offsets are stored as read; unlike the width and height they are not scaled here.
    if (!QuorReadShortNum(pos, end, tile.x) || !QuorReadShortNum(pos, end, tile.y)) {
        return -3;
    }
    return 0;
}

int QuorBuildTextSurface(QuorGraphics& g, QuorDisplayNode& node)
{
    const std::uint8_t* text = nullptr;
    std::uint32_t length = 0;
    QuorKindText(g, node, text, length);
    if (length == 0) {
        return -3;
    }
    const QuorTextCodes t = CodesOf(g);
    const QuorTextStyle style = StyleOf(node, node.normal);
    std::int64_t width = 0;
    std::int32_t height = 0;
    QuorMeasureText(g, t, text, length, 0, style, width, height);
    if (width <= 0 || height <= 0) {
        return -3;
    }
    // Empty measurements were already refused with -3, so a failure here means the text is too
    // large for a surface and is reported like a lack of memory.
    if (!SurfaceSizeOk(width, height)) {
        return -1;
    }
    node.surface = QuorCreateSurface(g, width, height);
    if (node.surface == nullptr) {
        return -1;
    }
    QuorDrawText(g, t, text, length, 0, *node.surface, 0, 0, style);
    // The result is ignored on purpose of order: the text is already drawn, so a node that gets no
    // animation record still shows its pictures unmoving.
    if (QuorTextHasPictogram(t, text, length)) {
        QuorBuildAnimationRecord(g, node);
    }
    return 0;
}

int QuorBuildTextBlockSurface(QuorGraphics& g, QuorDisplayNode& node)
{
    QuorTextBlockRecord block;
    if (QuorReadTextBlock(g, node.kindRecord, node.kindLength, block) != 0 || block.length == 0) {
        return -3;
    }
    std::int32_t cellWidth = 0, cellHeight = 0;
    QuorSelectFontCell(g, node.fontKind, node.fontSize, cellWidth, cellHeight);
    // A block narrower than one character cell has no room for a single character, and this also
    // stops zero and negative widths from the record.
    if (block.width < cellWidth) {
        return -3;
    }
    const QuorTextCodes t = CodesOf(g);
    const QuorTextStyle style = StyleOf(node, node.normal);
    // The sum and the product with the line count are kept in 64 bits, so an oversized block is
    // seen by the size check instead of wrapping into range.
    const std::int64_t lineHeight = std::int64_t{block.lineSpacing} + cellHeight;
    const std::int64_t lines = QuorCountLines(g, t, block.text, block.length, block.width, style);
    const std::int64_t height = lines * lineHeight;
    if (!SurfaceSizeOk(block.width, height)) {
        return -1;
    }
    node.surface = QuorCreateSurface(g, block.width, height);
    if (node.surface == nullptr) {
        return -1;
    }
    // Backdrop and line height are kept on the node because QuorDrawNodeText repaints with them.
    // The narrowing is harmless: lines times line height lies in 1..32767, so the line height
    // alone fits in 16 bits.
    node.blockBack = block.back;
    node.lineHeight = static_cast<std::int16_t>(lineHeight);
    QuorFillRect(*node.surface, nullptr, block.back);
    QuorDrawLines(g, t, block.text, block.length, *node.surface, block.width, node.lineHeight, style);
    if (QuorTextHasPictogram(t, block.text, block.length)) {
        QuorBuildAnimationRecord(g, node);
    }
    return 0;
}

int QuorBuildBitmapSurface(QuorGraphics& g, std::uint8_t object, const QuorColorSet& colors,
                           QuorSurface*& surface)
{
    // The output is overwritten without freeing what it held, so the caller must have released any
    // earlier surface. It stays null on each failure.
    surface = nullptr;
    QuorImageRef image{};
    // Kind 1 is what QuorParseImageTable gives to bitmap chunks. The four bytes are the header: a
    // packing byte, then two 12-bit sizes.
    if (g.context.content == nullptr || !QuorFindImage(*g.context.content, object, image) ||
        image.kind != 1 || image.size < 4) {
        return -3;
    }
    const std::uint8_t* body = image.body;
    // Bytes 07 80 40 after the packing byte give a width of 0x078 = 120 and a height of 0x040 =
    // 64.
    const std::int32_t width = (body[1] << 4) | (body[2] >> 4);
    const std::int32_t height = ((body[2] & 0x0F) << 8) | body[3];
    if (width == 0 || height == 0) {
        return -3;
    }
    // Rows are padded to whole bytes: 120 by 64 needs 15 * 64 = 960 bytes. Two 12-bit sizes cannot
    // overflow the 32-bit product.
    const std::uint32_t need =
        static_cast<std::uint32_t>(height) * static_cast<std::uint32_t>((width + 7) / 8);
    const std::uint8_t* rows = body + 4;
    const std::uint32_t have = image.size - 4;
    void* temporary = nullptr;
    // Packed rows are expanded to a pool block first, and an expansion that yields fewer than the
    // needed bytes is refused so that drawing never reads unfilled memory.
    if (body[0] == 1) {
        temporary = g.pool.AllocLocked(need);
        if (temporary == nullptr) {
            return -1;
        }
        if (QuorUnpackRuns(rows, have, static_cast<std::uint8_t*>(temporary), need) < need) {
            g.pool.FreeData(temporary);
            return -3;
        }
        rows = static_cast<const std::uint8_t*>(temporary);
    } else if (have < need) {
        return -3;
    }
    const std::int32_t surfaceWidth = ScaledSize(g, width);
    const std::int32_t surfaceHeight = ScaledSize(g, height);
    surface = QuorCreateSurface(g, surfaceWidth, surfaceHeight);
    if (surface != nullptr) {
        QuorDrawBitsCentred(rows, width, height, surfaceWidth, surfaceHeight, *surface,
                            QuorColorTo16(colors.text), QuorColorTo16(colors.back));
    }
    // The unpacked rows must live until the drawing is done, and are released whether or not the
    // surface could be created.
    if (temporary != nullptr) {
        g.pool.FreeData(temporary);
    }
    return surface != nullptr ? 0 : -1;
}

int QuorBuildRectangleSurface(QuorGraphics& g, QuorDisplayNode& node)
{
    const std::uint8_t* pos = node.kindRecord;
    const std::uint8_t* end = pos + node.kindLength;
    std::uint32_t width = 0, height = 0;
    // A colour byte must follow the sizes. Size 0 is refused here, whereas in a tile record it
    // stands for the display size.
    if (!QuorReadVarNum(pos, end, width) || !QuorReadVarNum(pos, end, height) || pos >= end || width == 0 ||
        height == 0) {
        return -3;
    }
    const std::int32_t w = ScaledSize(g, width), h = ScaledSize(g, height);
    if (!SurfaceSizeOk(w, h)) {
        return -1;
    }
    node.surface = QuorCreateSurface(g, w, h);
    if (node.surface == nullptr) {
        return -1;
    }
    QuorFillRect(*node.surface, nullptr, *pos);
    return 0;
}

int QuorBuildTiledSurface(QuorGraphics& g, QuorDisplayNode& node, const QuorTileRecord& tile,
                          QuorSurface* pattern)
{
    if (!SurfaceSizeOk(tile.width, tile.height)) {
        return -1;
    }
    QuorSurface* tiled = QuorCreateSurface(g, tile.width, tile.height);
    if (tiled == nullptr) {
        return -1;
    }
    // The origin is worked out from the pattern's own size, so this has to come before the pattern
    // is freed.
    const std::int32_t originX = QuorPlaceX(g, node.sequence, tile.hSystem, tile.x, pattern->width, true);
    const std::int32_t originY = QuorPlaceY(g, node.sequence, tile.vSystem, tile.y, pattern->height, true);
    QuorTileSurface(*pattern, *tiled, originX, originY);
    // The pattern is released only once the tiling has succeeded. On the -1 returns above it still
    // belongs to the caller.
    QuorFreeSurface(g, pattern);
    node.surface = tiled;
    return 0;
}

int QuorBuildBitmapTile(QuorGraphics& g, QuorDisplayNode& node)
{
    QuorTileRecord tile;
    if (QuorReadTileRecord(g, node.kindRecord, node.kindLength, tile) != 0) {
        return -3;
    }
    QuorSurface* pattern = nullptr;
    const int built = QuorBuildBitmapSurface(g, tile.object, node.normal, pattern);
    if (built != 0) {
        return built;
    }
    const int tiled = QuorBuildTiledSurface(g, node, tile, pattern);
    // A failed tiling leaves the pattern with this function, which made it, so it is freed here.
    if (tiled != 0) {
        QuorFreeSurface(g, pattern);
    }
    return tiled;
}

int QuorCreateKindSurface(QuorGraphics& g, QuorDisplayNode& node)
{
    switch (node.kind) {
    case 1:
        return QuorBuildTextSurface(g, node);
    case 2:
        if (node.kindLength < 1) {
            return -3;
        }
        return QuorBuildBitmapSurface(g, node.kindRecord[0], node.normal, node.surface);
    case 3:
    case 6:
        return -3; // their picture comes from a decoding job
    case 4:
        return QuorBuildRectangleSurface(g, node);
    case 5:
        return QuorBuildTextBlockSurface(g, node);
    case 7:
        return QuorBuildBitmapTile(g, node);
    default:
        return -2;
    }
}

int QuorCreateObjectSurface(QuorGraphics& g, QuorDisplayNode& node, QuorSurface* decoded)
{
    // On success the decoded surface passes to the node. On a failure, or for a kind that does not
    // use it, it is neither freed nor kept, and the caller still owns it.
    if (node.kind == 3 && decoded != nullptr) {
        node.surface = decoded;
        return 0;
    }
    if (node.kind == 6 && decoded != nullptr) {
        QuorTileRecord tile;
        if (QuorReadTileRecord(g, node.kindRecord, node.kindLength, tile) != 0) {
            return -3;
        }
        return QuorBuildTiledSurface(g, node, tile, decoded);
    }
    return QuorCreateKindSurface(g, node);
}

int QuorBuildAnimationRecord(QuorGraphics& g, QuorDisplayNode& node)
{
    QuorEffectRecord* record = QuorTakeRecord(g, true);
    if (record == nullptr) {
        return -1;
    }
    bool moving = false;
    QuorForEachCellOf(g, node, [&](const QuorTextCodes& t, const QuorCharPlace& c) {
        // Cells beyond the entry limit are skipped, so the later pictograms of a long text stay
        // out of the animation.
        if (record->entryCount >= kQuorAnimationEntries || !QuorIsPictogram(t, c.state, c.code)) {
            return;
        }
        // A pictogram with one frame is recorded too, but only one with more than one frame makes
        // the record a moving one.
        const std::int32_t frames = QuorPictogramFrames(g, t, c.state, c.code, c.width, c.height);
        if (frames > 0) {
            record->entries[record->entryCount++] = {static_cast<std::int16_t>(c.x),
                                                     static_cast<std::int16_t>(c.y),
                                                     c.code,
                                                     c.state,
                                                     static_cast<std::uint8_t>(std::min(frames, 255)),
                                                     0};
            moving = moving || frames > 1;
        }
    });
    // With no entry the taken record is reset and never linked, and the call still counts as
    // success.
    if (record->entryCount == 0) {
        *record = QuorEffectRecord{};
        return 0;
    }
    record->code = kQuorAnimationCode;
    // Both max calls guard the division: a unit of 20 gives 10 steps, a unit of 0 divides by 1,
    // and a unit above 200 gives 0, raised to 1.
    record->frameStep = std::max(1, 200 / std::max(1, g.context.unit));
    // A record without moving pictograms gets the node's end as its next step instead of its
    // start.
    record->nextStep = moving ? node.start : node.end;
    // The record goes to the tail, so the effects already on the node keep their order.
    // node.animation is a second pointer to the same record, not another owner.
    QuorEffectRecord** at = &node.effects;
    while (*at != nullptr) {
        at = &(*at)->next;
    }
    *at = record;
    node.animation = record;
    return 0;
}

int QuorDrawNodeText(QuorGraphics& g, QuorDisplayNode& node, const QuorColorSet& colors)
{
    if (node.surface == nullptr) {
        return -1;
    }
    const QuorTextCodes t = CodesOf(g);
    const std::uint8_t* text = nullptr;
    std::uint32_t length = 0;
    QuorKindText(g, node, text, length);
    const QuorTextStyle style = StyleOf(node, colors);
    if (node.kind == 5) {
        QuorTextBlockRecord block;
        // The record is read again for the block width, which the node does not store. The
        // backdrop is then filled first to remove the text in its former colours.
        if (QuorReadTextBlock(g, node.kindRecord, node.kindLength, block) != 0) {
            return -1;
        }
        QuorFillRect(*node.surface, nullptr, node.blockBack);
        QuorDrawLines(g, t, text, length, *node.surface, block.width, node.lineHeight, style);
        return 0;
    }
    QuorDrawText(g, t, text, length, 0, *node.surface, 0, 0, style);
    return 0;
}

} // namespace quormms
