#pragma once
// The rules the page views' commands follow that need no window: the time limit of pastes and new
// blocks, which selected kinds a single copied event's colours may go to, the key nudges, and the sizes
// a resize drag stores.

#include <cstdint>

class KelDataRoot;
class KelTrack;

// Coordinates of the standard and symmetrical systems stay within these.
constexpr int kKelPageCoordMin = -2048;
constexpr int kKelPageCoordMax = 2047;
// The latest absolute time of the time limit.
constexpr std::int64_t kKelPageTimeLimit = 0x1FFFFF;

// The graphics track's time base in ms (1 for an unknown code or no track).
std::uint32_t KelGraphicsTimeUnit(const KelTrack* graphics);
// The contents time offset: the second word of the document's first contents chunk times the unit.
std::int64_t KelContentsTimeOffset(const KelDataRoot& root, std::uint32_t unit);
// Whether (time + offset) in whole units does not pass 0x1FFFFF in whole units.
bool KelPassesTimeLimit(std::int64_t time, std::int64_t offset, std::uint32_t unit);
bool KelPassesTimeLimit(const KelDataRoot& root, const KelTrack* graphics, std::int64_t time);

// Whether the clipboard's event data came from a score track with XV or audio events while the document
// has a score track: the page has no place for them.
bool KelIsScoreClipboard(KelDataRoot& root);

// The kinds that have a move sequence the page can edit: text, bitmap, image, rectangle, text block.
bool KelIsMoveStepKind(std::uint32_t kind);

// The kinds a selected event must have for a copied event of this kind to give it its colours; 0 when
// no selection can take them (image tiles, XV and audio).
std::uint32_t KelPasteAttributeKinds(std::uint32_t copiedKind);

// A nudge of one axis: added in the standard and layout systems, taken away in the symmetrical one
// (whose values count from the far edge).
std::int32_t KelNudgeCoordinate(std::uint32_t system, std::int32_t value, int delta);

// The stored width of a text block resized to `drawn` pixels: kept positive, or for a block whose width
// counts from the area's right edge (negative) the width itself once it reaches the area, else measured
// from the edge again.
std::int32_t KelResizedTextBlockWidth(std::int32_t oldWidth, int drawn, int areaWidth);
// The spacing of a text block resized to `height` pixels over `lines` laid-out lines of characters
// `cellHeight` high; never negative, and 0 when the text lays out to no line.
std::int32_t KelResizedTextBlockSpacing(int height, int lines, int cellHeight);
