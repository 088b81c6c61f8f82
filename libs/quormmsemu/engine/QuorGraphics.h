#pragma once
// The graphics engine's state: surfaces over the block memory, the display context (parameter entries,
// areas, backdrop queue, the two object lists over a pool of 16 nodes and two pools of 16 effect
// records), the font cells and the tables through which it reaches the host and its neighbours. One
// object per engine; only the playback thread touches it once it is open.

#include "libs/quormmsemu/engine/QuorBlockPool.h"
#include "libs/quormmsemu/engine/QuorEngineTables.h"
#include "libs/quormmsemu/engine/QuorFramePair.h"

#include <cstdint>

namespace quormms {

struct QuorContent;

inline constexpr int kQuorSurfaceSlots = 128;
inline constexpr int kQuorNodeCount = 16;
inline constexpr int kQuorRecordCount = 16;
inline constexpr int kQuorBackdropRing = 16;
inline constexpr int kQuorMovePoints = 20;
inline constexpr int kQuorAnimationEntries = 64;
inline constexpr std::int32_t kQuorDueEveryFrame = -1;
inline constexpr std::int32_t kQuorAnimationCode = 0xFF00;

struct QuorSurface {
    std::int16_t width = 0, height = 0;
    std::uint16_t* pixels = nullptr; // width * height, row after row
    bool used = false;
};

struct QuorColorSet {
    std::uint8_t text = 0, back = 0, transparency = 0, key = 0;
};

struct QuorParameterEntry {
    QuorColorSet normal, wiped;
    std::uint8_t hSystem = 0, vSystem = 0, fontKind = 0, fontSize = 0;
};

struct QuorAnimationEntry {
    std::int16_t x, y;
    std::uint32_t code;
    std::int32_t state;
    std::uint8_t frames;
    std::uint8_t wiped;
};

struct QuorMovePoint {
    std::int16_t x, y;
    std::int32_t legTime;
};

struct QuorEffectRecord {
    QuorEffectRecord* next;
    const std::uint8_t* source; // the sub-record's code byte
    const std::uint8_t* data;
    std::uint32_t length;
    std::int32_t code;
    std::int32_t nextStep;
    bool fromAnimationPool;
    // wipe
    std::int32_t wipeState;
    // wipe sequence
    std::uint32_t stepCount, stepsDone;
    const std::uint8_t* nextDuration;
    const std::uint8_t* durationsEnd;
    std::int64_t elapsedTotal;
    std::uint32_t wipeChar; // characters turned so far, in reading order
    // banner
    std::uint8_t bannerFlags, bannerColor;
    std::int32_t bannerWindow, bannerStart, bannerRepeat, bannerDistance, bannerTime, bannerOffset;
    // move
    std::int32_t moveInterval;
    std::int32_t moveCount;
    std::int16_t moveStartX, moveStartY;
    QuorMovePoint points[kQuorMovePoints];
    // blink and colour blink
    std::int32_t phaseFirst, phaseSecond, phaseCount;
    // fade
    std::uint8_t fadeIn, fadeOut;
    std::int32_t fadeInEnd, fadeOutStart, fadeOutEnd;
    // pictogram animation
    std::int32_t entryCount, frameStep;
    QuorAnimationEntry entries[kQuorAnimationEntries];
};

struct QuorDisplayNode {
    QuorDisplayNode* next;
    QuorDisplayNode* previous;
    std::uint8_t sequence;     // 0: free
    const std::uint8_t* event; // the event's first byte
    const std::uint8_t* eventEnd;
    const std::uint8_t* kindRecord; // its data
    std::uint32_t kindLength;
    std::uint8_t kind;
    QuorEffectRecord* effects;
    QuorSurface* surface;
    std::int32_t start, end, current;
    std::int16_t x, y, width, height;
    QuorRect16 visibleRect;
    std::int16_t sourceX, sourceY;
    QuorColorSet normal, wiped;
    std::uint8_t fontKind, fontSize;
    QuorEffectRecord* banner;
    QuorEffectRecord* animation;
    std::uint8_t visible, wipedColors, placeholder;
    // text blocks: what a redraw needs again
    std::uint8_t blockBack;
    std::int16_t lineHeight;
    std::int32_t nextChange;
};

struct QuorBackdropChange {
    std::uint8_t color;
    std::int32_t due;
};

struct QuorDisplayContext {
    const QuorContent* content = nullptr;
    std::int32_t unit = 1;
    QuorParameterEntry entries[64];
    QuorParameterEntry current;
    struct List {
        QuorDisplayNode* head = nullptr;
        QuorDisplayNode* tail = nullptr;
    } lists[2];
    QuorDisplayNode* walk = nullptr;
    std::int32_t frameTime = 0;
    QuorRect16 areas[3];
    std::uint8_t backdrop = 0;
    QuorBackdropChange ring[kQuorBackdropRing] = {};
    std::uint8_t ringRead = 0, ringWrite = 0, ringCount = 0;
    std::int32_t nextChange = 2147483647;
    QuorDisplayNode* nodes = nullptr;             // kQuorNodeCount, at the end of the work block
    QuorEffectRecord* records = nullptr;          // kQuorRecordCount from the content
    QuorEffectRecord* animationRecords = nullptr; // kQuorRecordCount for pictogram animation
};

// The font cells the display settings hand over, sorted; with the fixed flag every size takes the
// first pair as given.
struct QuorFontCells {
    std::int16_t sorted[4][2] = {};
    std::int16_t fixed[2] = {12, 12};
    bool fixedFont = false;
};

struct QuorGraphics {
    QuorDisplaySettings display;
    QuorPresenter presenter;
    QuorPictogramBinding pictograms;
    QuorGlyphBinding glyphs;
    BlockPool pool;
    QuorSurface surfaces[kQuorSurfaceSlots];
    QuorSurface* glyph = nullptr;
    std::int32_t glyphCapacity = 0; // pixels the glyph surface holds
    std::uint8_t glyphBits[512] = {};
    QuorFontCells cells;
    QuorDisplayContext context;
    QuorFramePair frames;
};

// The bytes the engine's work block needs beyond the block memory for the pools; they sit at its end.
std::size_t QuorPoolBytes();
// Lays the block memory over the block less the pools, resets the surface slots, creates the glyph and
// frame surfaces and sets up the display context. False when anything does not fit (nothing kept).
bool QuorGraphicsOpen(QuorGraphics& g, const QuorContent& content, void* block, std::size_t size,
                      bool doubleBuffer);
void QuorGraphicsClose(QuorGraphics& g);
// What Open needs beyond the work memory the start parameters name: the glyph and frame surfaces and the
// pools.
std::size_t QuorGraphicsExtraBytes(const QuorDisplaySettings& display, bool doubleBuffer);

} // namespace quormms
