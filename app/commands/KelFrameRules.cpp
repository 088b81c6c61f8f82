/*
 * Answers, for a command id and a snapshot of the frame, whether the command is enabled and
 * whether it is checked. KelRuleCommand passes a new GetFrameState result on each query, and
 * KelOpenerCommand asks for the enabled state only once its window is registered. Nothing is
 * stored here, so an answer is as current as the snapshot. The defaults differ: an id without a
 * case is enabled but unchecked.
 */
#include "app/commands/KelFrameRules.h"

#include "app/commands/KelCommandIds.h"

// The play test comes first, so developer mode lifts the edition and code page tests but not that
// one. Otherwise edition 48 passes with code page 949 and fails with 1252.
bool KelGenerateEnabled(const KelFrameState& s)
{
    if (s.playState != 0) {
        return false;
    }
    if (s.developerMode) {
        return true;
    }
    switch (s.editionCode) {
    case 33:
    case 34:
    case 35:
        return s.codePage == 932;
    case 48:
        return s.codePage == 949;
    case 16:
    case 64:
        return s.codePage == 936 || s.codePage == 1252;
    default:
        return false;
    }
}

bool KelFrameRuleEnabled(int commandId, const KelFrameState& s)
{
    const bool scorePlayable = s.scoreTrack && s.scoreFormat67;
    switch (commandId) {
    // With maxZoom 4, zoom 1 leaves only zooming out and zoom 4 only zooming in. A snapshot with
    // both at 0 greys both.
    case kCmdZoomIn:
        return s.zoom > 1;
    case kCmdZoomOut:
        return s.zoom < s.maxZoom;
    case kCmdWipeEdit:
    case kCmdListEdit:
    case kCmdBlockList:
        return s.blocks >= 1;
    case kCmdGraphicsTrackListEdit:
        return s.blocks >= 1 || s.backdrops >= 1;
    case kCmdEditUserFont:
        return s.editionCode != 16 && s.editionCode != 48 && s.editionCode != 64 && !s.userFontOpen;
    case kCmdPlayInformation:
    case kCmdPlayInformationButton:
    case kCmdMixer:
        return scorePlayable;
    case kCmdAacInformation:
    case kCmdDeleteAac:
        return s.aacTrack;
    case kCmdEmulatorWindow:
        return !s.importing && s.openEmulatorWindows == 0;
    case kCmdTerminalInformation:
    case kCmdMidiTimeCode:
        return !s.importing;
    case kCmdDuplicationCheck:
        return s.graphicsSelected && s.graphicsEvents >= 2;
    case kCmdObjectRegistration:
    case kCmdRegisterImages:
        return s.graphicsTrack && !s.registrationRunning;
    case kCmdXvRegistration:
        return s.editionCode != 48 && s.canAddXv;
    case kCmdAudioRegistration:
        return s.canAddAudio;
    case kCmdDeletePlayInformation:
        return s.nonGraphicsTrack;
    case kCmdExportText:
        return s.graphicsSelected && s.textEvents;
    case kCmdGenerateQuor:
        return KelGenerateEnabled(s);
    // A document without a score track passes the last test; one with a score track needs
    // scoreFormat67 too.
    case kCmdImportAac:
        return s.dataRoot && !s.audioTrack && (!s.scoreTrack || s.scoreFormat67);
    case kCmdContentsInformation:
        return s.dataRoot && s.contentsPages;
    // A new id lands here and is enabled, so one that needs a condition must get its own case.
    default:
        // The rest (time axis, planes, guidelines, display kind, quantize, file information, help,
        // imports) is always enabled.
        return true;
    }
}

bool KelFrameRuleChecked(int commandId, const KelFrameState& s)
{
    switch (commandId) {
    case kCmdTimeSignatureDisplay:
        return s.timeMode == 0;
    case kCmdActualTimeDisplay:
        return s.timeMode == 1;
    case kCmdRsTagLine:
        return s.drawRs;
    case kCmdOdGuideline:
        return s.drawOd;
    // Each plane is one bit: mask 5 checks planes 0 and 2 but not 1.
    case kCmdPlane0:
        return (s.planeMask & 1) != 0;
    case kCmdPlane1:
        return (s.planeMask & 2) != 0;
    case kCmdPlane2:
        return (s.planeMask & 4) != 0;
    case kCmdPianoRollDisplay:
        return s.displayKind == 2;
    case kCmdChartDisplay:
        return s.displayKind == 1;
    case kCmdPageZoom1:
    case kCmdPageZoom2:
    case kCmdPageZoom3:
    case kCmdPageZoom4:
        // Needs consecutive ids in this order: the third gives 2 + 1 = 3. Magnification 0 matches
        // none.
        return s.pageMagnification == commandId - kCmdPageZoom1 + 1;
    default:
        return false;
    }
}
