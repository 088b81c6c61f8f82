#pragma once
// The sequences of one graphics track: per display plane a stream of tick deltas and events, written
// from entries the track builder gathers (display events with their effects, backdrop colours, control
// events). A value the format cannot hold refuses the build with a message naming the block and time;
// no wrong byte is ever written.

#include "core/KelColor.h"
#include "graphics/KelEffectRecords.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

inline constexpr int kQuorPlaneCount = 255;

enum QuorEventKind : std::uint32_t {
    kQuorKindText = 2,
    kQuorKindBitmap = 4,
    kQuorKindImage = 8,
    kQuorKindRectangle = 16,
    kQuorKindTextBlock = 32,
    kQuorKindImageTile = 64,
    kQuorKindBitmapTile = 128,
};

struct QuorDisplayEvent {
    std::uint32_t kind = kQuorKindRectangle;
    std::uint32_t paramNumber = 64;
    std::uint32_t plane = 32;
    std::uint32_t lifetime = 0; // ms
    std::uint32_t coordinateFlags = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::vector<std::uint8_t> text;  // in the track's character code
    std::uint32_t objectNumber = 0;  // bitmaps, images, tiles
    std::uint32_t width = 0;         // rectangle
    std::uint32_t height = 0;
    std::uint8_t color = 0;          // rectangle colour; text block background
    std::int32_t blockWidth = 0;     // text block
    std::uint32_t spacing = 0;
    std::uint32_t tileFlags = 0;     // tiles: where the picture sits in the tile
    std::int32_t tileX = 0;
    std::int32_t tileY = 0;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> paramChanges;
    std::optional<std::uint32_t> wipeTime;
    std::vector<std::uint32_t> wipeSteps; // designated and non-empty
    std::optional<KelBannerRecord> banner;
    std::uint8_t bannerBackground = 0;
    std::uint32_t bannerExtent = 0;
    KelMoveRecord move;
    std::optional<KelBlinkRecord> blink;
    std::optional<KelColorBlinkRecord> colorBlink;
    std::optional<KelFadeRecord> fade;
};

struct QuorBackdropEntry {
    KelColor color;
};
struct QuorControlEntry {
    std::vector<std::uint8_t> bytes;
};

struct QuorSequenceEntry {
    std::uint32_t time = 0; // absolute, ms
    std::uint32_t blockStart = 0;
    std::uint32_t blockIndex = 0;
    std::uint32_t order = 0;
    std::variant<QuorDisplayEvent, QuorBackdropEntry, QuorControlEntry> what;
};

struct QuorDisplayWindow {
    std::uint32_t flags = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct QuorSequenceOptions {
    std::uint32_t msPerTick = 100;
    std::uint32_t startDelay = 0;
    KelColor backdropColor{0xFFFFFF}; // after the time-0 override
    bool timingCompensation = false;
    bool wipeStepCompensation = false;
    std::optional<QuorDisplayWindow> window; // on planes 16 and 32
};

struct QuorSequences {
    std::map<int, std::vector<std::uint8_t>> planes; // non-empty planes, closed by four zero bytes
    std::uint32_t longestTicks = 0;
    std::string error; // why the track was refused; empty when it was not
};

// The entries are sorted here (time, block start, block index, order).
QuorSequences BuildQuorSequences(std::vector<QuorSequenceEntry> entries, const QuorSequenceOptions& options);
