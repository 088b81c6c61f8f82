/*
 * Builds the graphics state inside one block the caller supplies: surfaces come from the front,
 * while the nodes and effect records sit zeroed at the end. QuorGraphicsExtraBytes works out the
 * room that QuorGraphicsOpen takes for its glyph surface, frames and pools, so a change to what
 * Open creates needs the matching change there. QuorGraphicsClose drops the pointers into the
 * block and leaves the block itself to the caller.
 */
#include "libs/quormmsemu/engine/QuorGraphics.h"

#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorDisplayContext.h"
#include "libs/quormmsemu/engine/QuorSurface.h"
#include "libs/quormmsemu/engine/QuorText.h"

#include <cstring>

namespace quormms {

namespace {

// Every surface slot and a temporary block at once.
constexpr std::uint16_t kHandles = kQuorSurfaceSlots + 8;

// Works for an alignment that is no power of two as well; 33 aligned to 16 gives 48 / 16 * 16 =
// 48.
constexpr std::size_t AlignUp(std::size_t v, std::size_t a)
{
    return (v + a - 1) / a * a;
}

std::size_t BlockBytes(std::int64_t pixels)
{
    return AlignUp(static_cast<std::size_t>(pixels) * 2, kQuorBlockUnit) + kQuorBlockUnit;
}

} // namespace

std::size_t QuorPoolBytes()
{
    return AlignUp(
        sizeof(QuorDisplayNode) * kQuorNodeCount + sizeof(QuorEffectRecord) * 2 * kQuorRecordCount + 16, 16);
}

std::size_t QuorGraphicsExtraBytes(const QuorDisplaySettings& display, bool doubleBuffer)
{
    // A throwaway object takes the font cells, so the largest one can be measured before an engine
    // is open.
    QuorGraphics probe;
    QuorSetFontCells(probe, !display.sizeKnown, display.fontCells);
    std::int32_t w = 0, h = 0;
    QuorLargestFontCell(probe, w, h);
    const std::int64_t frame = std::int64_t{display.displayWidth} * display.displayHeight;
    return BlockBytes(std::int64_t{w} * h) + BlockBytes(frame) * (doubleBuffer ? 2 : 1) +
           std::size_t{kHandles} * 4 + 4 * kQuorBlockUnit + QuorPoolBytes();
}

bool QuorGraphicsOpen(QuorGraphics& g, const QuorContent& content, void* block, std::size_t size,
                      bool doubleBuffer)
{
    const std::size_t pools = QuorPoolBytes();
    if (block == nullptr || size <= pools + 64) {
        return false;
    }
    // Rounded down to 16 so the nodes start at a multiple of 16 within the block: 1000 bytes left
    // over become 992, and the spare 8 lie after the pools.
    const std::size_t tail = (size - pools) / 16 * 16;
    auto* bytes = static_cast<std::uint8_t*>(block);
    if (g.pool.Init(block, tail, kHandles, 0, 0) != 0) {
        return false;
    }
    // Zeroing marks the nodes as free, because a sequence of 0 means an unused node.
    std::memset(bytes + tail, 0, pools);
    g.context = QuorDisplayContext{};
    g.context.nodes = reinterpret_cast<QuorDisplayNode*>(bytes + tail);
    g.context.records =
        reinterpret_cast<QuorEffectRecord*>(bytes + tail + sizeof(QuorDisplayNode) * kQuorNodeCount);
    g.context.animationRecords = g.context.records + kQuorRecordCount;
    QuorResetSurfaces(g);
    QuorSetFontCells(g, !g.display.sizeKnown, g.display.fontCells);
    QuorCreateGlyphSurface(g);
    g.frames = QuorFramePair{};
    g.frames.frames[0] = QuorCreateSurface(g, g.display.displayWidth, g.display.displayHeight);
    if (doubleBuffer) {
        g.frames.frames[1] = QuorCreateSurface(g, g.display.displayWidth, g.display.displayHeight);
    }
    if (g.glyph == nullptr || g.frames.frames[0] == nullptr ||
        (doubleBuffer && g.frames.frames[1] == nullptr)) {
        QuorGraphicsClose(g);
        return false;
    }
    QuorInitDisplayContext(g, content, content.timeUnit);
    return true;
}

void QuorGraphicsClose(QuorGraphics& g)
{
    // The display is cleared while the node pointers and surfaces still exist; a repeated close
    // finds no nodes and skips this.
    if (g.context.nodes != nullptr) {
        QuorClearDisplay(g);
    }
    g.context = QuorDisplayContext{};
    QuorResetSurfaces(g);
    g.glyph = nullptr;
    g.glyphCapacity = 0;
    g.frames = QuorFramePair{};
    g.pool = BlockPool{};
}

} // namespace quormms
