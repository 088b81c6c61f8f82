#pragma once
// The choices of the Graphics Track Information dialog that stand for stored codes: the timebase and
// the character code. Each table is walked in order and the first matching entry answers (character
// code 35 is entry 8, which the Pellinor edition names differently); -1 when nothing matches.
// What the dialog shows and what the track stores after OK travel together in KelTrackInfoChoices.

#include "graphics/KelParamType.h"

#include <cstdint>

int KelTimebaseIndexOfCode(int code);
int KelTimebaseCodeOfIndex(int index);
int KelCharCodeIndexOfCode(int code);
int KelCharCodeOfIndex(int index);
// The code a track falls back to in the dialog when its own code has no choice.
std::int32_t KelDefaultCharCodeOfEdition(std::int32_t edition);

struct KelTrackInfoChoices {
    int formatType = -1;
    int playerType = -1;
    int colorType = -1;
    int timebase = -1;      // an index of the timebase table
    int characterCode = -1; // an index of the character-code table
    KelParamSets paramSets{};
};
