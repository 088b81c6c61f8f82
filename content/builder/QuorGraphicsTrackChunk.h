#pragma once
// One graphics track as its "GTR"+n chunk: header, "Gtsu", the sequences, "Gftd" and "Gimd", gathered
// from the track's blocks, events, backdrop colours and registered objects.

#include "content/builder/QuorChunks.h"
#include "content/builder/QuorGraphicsChunks.h"
#include "content/builder/QuorSequences.h"

#include <cstdint>
#include <optional>
#include <string>

class KelGraphicsTrack;

struct QuorGraphicsTrackBuild {
    std::int32_t edition = 16;
    std::optional<std::int32_t> overrideCodeType;
    QuorGtrHeaderInput header;
    bool timingCompensation = false;
    bool wipeStepCompensation = false;
    std::optional<QuorDisplayWindow> window;
    QuorGlyphSource glyphs; // the document font's user glyphs; none writes no "Gftd"
    // Out.
    std::string error;
    bool sequenceFlag = true;
    std::uint32_t longestTicks = 0;
};

// Code types a track may carry in an edition: the Unicode ones are refused but UTF-8, which only the
// Pellinor, Chinese and Generic editions take.
bool QuorTrackCodeTypeAllowed(std::int32_t characterCode, std::int32_t edition);

// The whole chunk appended to `slot`; false with the error text when the track cannot be written.
bool BuildGraphicsTrackChunk(const KelGraphicsTrack& track, QuorGraphicsTrackBuild& build, QuorChunkList& slot);

// A glyph source over a font's user-defined characters.
class KelFont;
QuorGlyphSource QuorFontGlyphs(const KelFont* font);
