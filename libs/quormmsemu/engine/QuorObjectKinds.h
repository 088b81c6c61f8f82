#pragma once
// The surface of each object kind, built from its kind record, and the pictogram animation record of
// texts. Sizes in kind records are scaled; a scaled size of 0 becomes 1.

#include "libs/quormmsemu/engine/QuorGraphics.h"

#include <cstdint>

namespace quormms {

struct QuorTileRecord {
    std::uint8_t object = 0;
    std::int32_t width = 0, height = 0;
    std::uint8_t hSystem = 0, vSystem = 0;
    std::int32_t x = 0, y = 0;
};

struct QuorTextBlockRecord {
    std::int32_t width = 0;
    std::int32_t lineSpacing = 0;
    std::uint8_t back = 0;
    const std::uint8_t* text = nullptr;
    std::uint32_t length = 0;
};

// 0 done; -1 out of memory; -3 unusable record (and images, whose picture a decoding job makes); -2
// unknown kind.
int QuorCreateKindSurface(QuorGraphics& g, QuorDisplayNode& node);
// The same, adopting a decoded surface for an image, or tiling it for an image tile, on success.
int QuorCreateObjectSurface(QuorGraphics& g, QuorDisplayNode& node, QuorSurface* decoded);

int QuorReadTileRecord(const QuorGraphics& g, const std::uint8_t* data, std::uint32_t length,
                       QuorTileRecord& tile);
int QuorReadTextBlock(const QuorGraphics& g, const std::uint8_t* data, std::uint32_t length,
                      QuorTextBlockRecord& block);

int QuorBuildTextSurface(QuorGraphics& g, QuorDisplayNode& node);
int QuorBuildTextBlockSurface(QuorGraphics& g, QuorDisplayNode& node);
int QuorBuildBitmapSurface(QuorGraphics& g, std::uint8_t object, const QuorColorSet& colors,
                           QuorSurface*& surface);
int QuorBuildRectangleSurface(QuorGraphics& g, QuorDisplayNode& node);
int QuorBuildBitmapTile(QuorGraphics& g, QuorDisplayNode& node);
// Takes the pattern (freed here) and gives the node the tiled surface.
int QuorBuildTiledSurface(QuorGraphics& g, QuorDisplayNode& node, const QuorTileRecord& tile,
                          QuorSurface* pattern);
// 0 built or nothing to animate; -1 no record free.
int QuorBuildAnimationRecord(QuorGraphics& g, QuorDisplayNode& node);

// The text of a text or text block record: its bytes up to the first zero byte.
void QuorKindText(const QuorGraphics& g, const QuorDisplayNode& node, const std::uint8_t*& text,
                  std::uint32_t& length);
// Repaints the text of a text or text block node in the colour set.
int QuorDrawNodeText(QuorGraphics& g, QuorDisplayNode& node, const QuorColorSet& colors);

} // namespace quormms
