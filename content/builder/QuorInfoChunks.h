#pragma once
// The bodies of the two information chunks, "CNTI" and "OPDA", from the builder's copy of the contents
// information and what the build found in the document. The tags "A0" and "A1" made here are stored in
// the copy's option texts for the builder to hand back to the document.

#include "content/info/KelContentsInfo.h"

#include <cstdint>
#include <span>
#include <vector>

class KelAacData;

struct QuorInfoSources {
    std::int32_t edition = 16;
    std::int32_t target = 3;
    std::int32_t playMode = 0;
    std::uint8_t language = 1; // the builder's language value
    bool graphicsOff = false;
    bool devContentsClass = false; // the tool setting DevContentsClass is 1
    // AAC data with bytes, or null; the list's time base in ms per tick.
    const KelAacData* aac = nullptr;
    std::uint32_t aacMsPerTick = 4;
    // What the score track plays.
    bool hasNormalNotes = false;
    bool hasWaveNotes = false;
    bool hasXvEvent = false;
    std::uint8_t scoreOptionFlags = 0;
    bool hasMasterTrack = false;
    // A score track numbered 6 or 7 without score or AAC data: the master track is left out.
    bool masterLeftOut = false;
    // Whole chunks as built (header included); empty when there is none to tag.
    std::span<const std::uint8_t> firstScoreChunk;
    std::span<const std::uint8_t> firstGraphicsChunk;
};

// The language value of an edition; `ansiCodePage` is the system's.
std::uint8_t QuorLanguageValue(std::int32_t edition, int ansiCodePage);
// Language and region bytes of "LC" and "GL".
std::uint8_t QuorLanguageByte(std::uint8_t languageValue);
std::uint8_t QuorRegionByte(std::int32_t edition);

std::vector<std::uint8_t> BuildCntiBody(KelContentsInfo& info, const QuorInfoSources& sources);
// Empty when there is nothing to write: the chunk is then left out.
std::vector<std::uint8_t> BuildOpdaBody(KelContentsInfo& info, const QuorInfoSources& sources);
// The option flag bytes as "RF" writes them; empty when the string is shorter than 3 bytes.
std::vector<std::uint8_t> UpdateOptionFlags(const KelByteBuffer& flags, const QuorInfoSources& sources);
