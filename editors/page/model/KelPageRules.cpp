/*
 * Holds the window-free calculations behind paste, nudge and resize. The time check reads the
 * graphics track's unit, turns the contents offset into ms with it, and compares whole units with
 * the limit. The others work from their arguments alone, apart from the clipboard test, which asks
 * the score track processor.
 */
#include "editors/page/model/KelPageRules.h"

#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelTimebase.h"
#include "core/KelTrack.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEvent.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <algorithm>

std::uint32_t KelGraphicsTimeUnit(const KelTrack* graphics)
{
    const int unit = graphics ? TimebaseCodeToMs(graphics->GetTimebase()) : 1;
    // The unit is used as a divisor, so anything not positive becomes 1.
    return unit > 0 ? static_cast<std::uint32_t>(unit) : 1;
}

std::int64_t KelContentsTimeOffset(const KelDataRoot& root, std::uint32_t unit)
{
    if (!root.FindPart(KelRootPartId::ContentsInfo)) {
        return 0;
    }
    KelChunkBuffer* chunk = KelFindContentsChunk(root);
    // The word is widened before the multiplication so that the product is formed in 64 bits.
    return chunk ? static_cast<std::int64_t>(chunk->GetSecondWord()) * unit : 0;
}

bool KelPassesTimeLimit(std::int64_t time, std::int64_t offset, std::uint32_t unit)
{
    const std::int64_t u = unit > 0 ? unit : 1;
    // Both sides are rounded down to units, so a time slightly past the limit can still pass: with
    // unit 10 and no offset, 2097159 and the limit 2097151 both give 209715.
    return (time + offset) / u <= kKelPageTimeLimit / u;
}

bool KelPassesTimeLimit(const KelDataRoot& root, const KelTrack* graphics, std::int64_t time)
{
    const std::uint32_t unit = KelGraphicsTimeUnit(graphics);
    return KelPassesTimeLimit(time, KelContentsTimeOffset(root, unit), unit);
}

bool KelIsMoveStepKind(std::uint32_t kind)
{
    return kind == kKelEventKindText || kind == kKelEventKindBitmap || kind == kKelEventKindImage ||
           kind == kKelEventKindRectangle || kind == kKelEventKindTextBlock;
}

bool KelIsScoreClipboard(KelDataRoot& root)
{
    return KelDataAccessor(root).HasScoreTrack() && (KelScoreTrackProcessor::ClipboardHasXvEvents() ||
                                                     KelScoreTrackProcessor::ClipboardHasWaveEvents());
}

std::uint32_t KelPasteAttributeKinds(std::uint32_t copiedKind)
{
    switch (copiedKind) {
    case kKelEventKindImage:
    case kKelEventKindRectangle:
        return 63;
    case kKelEventKindBitmapTile:
    case kKelEventKindBitmapText:
        return 1191;
    case kKelEventKindImageTile:
    case kKelEventKindXv:
    case kKelEventKindWave:
        return 0;
    default:
        // Kinds without a case of their own get the widest set, which contains both 63 and 1191.
        return 1215;
    }
}

std::int32_t KelNudgeCoordinate(std::uint32_t system, std::int32_t value, int delta)
{
    return system == kKelCoordSymmetrical ? value - delta : value + delta;
}

std::int32_t KelResizedTextBlockWidth(std::int32_t oldWidth, int drawn, int areaWidth)
{
    // The sign of the stored width tells which way it is measured. With an area of 200 and an old
    // width of -20, a drawn width of 150 is stored as -50; at 200 the difference would be 0 and no
    // longer negative, so the drawn width itself is kept.
    if (oldWidth >= 0 || drawn >= areaWidth) {
        return drawn;
    }
    return drawn - areaWidth;
}

std::int32_t KelResizedTextBlockSpacing(int height, int lines, int cellHeight)
{
    if (lines <= 0) {
        return 0;
    }
    // The division drops the remainder: 50 pixels over 3 lines of height 12 give 16 - 12 = 4. At
    // 30 pixels the result would be -2 and becomes 0.
    return std::max(0, height / lines - cellHeight);
}
