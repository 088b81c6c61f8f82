#pragma once
// The Move dialog (194): where one step of a move sequence goes (X and Y, each in its coordinate
// system) and how long the move takes. The Move pages, the move-sequence dialog and adding a step at a
// point of a page view open it; the new step's coordinate code is X code x 4 + Y code.

#include "graphics/KelGraphicsEditSink.h"

class wxWindow;

namespace KelMoveDlgIds {
constexpr int kDialog = 194;
constexpr int kX = 408;
constexpr int kXSpin = 1120;
constexpr int kXSystem = 1168;
constexpr int kY = 1118;
constexpr int kYSpin = 1121;
constexpr int kYSystem = 1169;
constexpr int kTime = 1119;
constexpr int kTimeSpin = 1122;
} // namespace KelMoveDlgIds

// Modal on the parent, showing the values (their time base steps and bounds the move time); true on OK
// with the values changed.
bool KelShowMoveDialog(wxWindow* parent, KelMoveDialogValues& values);
