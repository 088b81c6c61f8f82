#pragma once
// The graphics track's operations over its blocks and entries, apart from its own record: the start
// delay moving every block and entry, the end time, the per-block colours of files of versions 1 and 2
// turned into backdrop colour entries, the parameter-use recount, and the hand-off of a block edit frame
// to a neighbouring block before a block goes.

#include "core/KelColor.h"

#include <array>
#include <cstdint>

class KelBlock;
class KelTrack;
struct KelParamType;

// Moves every block start and every entry by (newDelay - oldDelay), nothing recorded or announced; each
// stays at or after the new delay through its own setter.
void KelShiftTrackContent(KelTrack& track, std::int32_t oldDelay, std::int32_t newDelay);
// The latest block start + display time + lifetime of any event and the latest entry time; 0 when empty.
std::uint32_t KelGetTrackEndTime(const KelTrack& track);
// One backdrop colour entry per change of the blocks' old colours, in time order, after deleting the
// track's backdrop colour entries; false when anything failed (the document still loads).
bool KelRebuildBackdropColors(KelTrack& track, const KelColor& defaultColor);
// Sets every count to 0 and counts the display objects of every block by their parameter numbers.
void KelCountParameterUse(const KelTrack& track, std::array<KelParamType, 65>& sets);
// Every graphics event's times fitted to the timebase, and every backdrop colour entry moved down onto
// a whole tick (after the track's timebase changed).
void KelFitTrackContentToTimebase(KelTrack& track, int timebaseCode);
// When a block edit frame shows the block, it is given the block before it (or else the one after).
void KelHandOffBlockEditor(KelTrack& track, KelBlock& block);
