#pragma once
// When each transport command is enabled: one table over the play state, the busy flag, the import,
// the tracks, the position and beat mode.

#include "app/commands/KelFrameCommandTarget.h"

// False for an id that is not a transport command.
bool KelTransportEnabled(int commandId, const KelTransportState& s);
