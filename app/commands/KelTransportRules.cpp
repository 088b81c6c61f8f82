/*
 * Decides from a command id and a transport snapshot whether a transport command is enabled.
 * Unlike in the frame rules, an id without a case is disabled.
 */
#include "app/commands/KelTransportRules.h"

#include "app/commands/KelCommandIds.h"

bool KelTransportEnabled(int commandId, const KelTransportState& s)
{
    const bool free = !s.busy && !s.importing;
    // State 3 still counts as movable, though kCmdPlay refuses it.
    const bool movable = free && s.tracks && s.state != 1;
    switch (commandId) {
    case kCmdPlay:
        return free && s.tracks && s.state != 1 && s.state != 3;
    case kCmdPause:
        return free && s.state == 1;
    // State 0 at position 480 still allows a stop; at position 0 it does not.
    case kCmdStop:
        return free && (s.state != 0 || s.position != 0);
    case kCmdForward:
        return movable;
    case kCmdRewind:
    case kCmdGoToStart:
        return movable && s.position != 0;
    case kCmdForward100:
        return movable && !s.beatMode;
    case kCmdRewind100:
        return movable && !s.beatMode && s.position != 0;
    case kCmdDownloadAgain:
        return free && s.tracks && s.state == 0;
    // The busy flag is not read here, so a busy player alone does not grey this command.
    case kCmdOpenCloseEmulator:
        return !s.importing && s.presetCount != 0 && s.state == 0;
    default:
        return false;
    }
}
