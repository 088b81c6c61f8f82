// The rules of the frame's menu commands over a snapshot of the frame: Generate's code-page rule, the
// editions without a user-font editor, and the windows that need blocks, tracks or a stop.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelFrameRules.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// With the player in state 0, editions 33 to 35 need code page 932 and edition 48 needs 949.
// Editions 16 and 64 accept 1252, and 16 also takes 936 but refuses 932. Developer mode lifts the
// code-page condition but not the one on the play state.
TEST(FrameRules, GenerateFollowsStateDeveloperModeEditionAndTheSystemCodePage)
{
    struct Case {
        int edition;
        int codePage;
        bool developer;
        int state;
        bool enabled;
    };
    // Two rows keep the conditions apart. Edition 48 on 1252 is allowed only with developer mode
    // on, and edition 33 on 932 is refused in state 2 even with it on.
    const Case cases[] = {
        {33, 932, false, 0, true},   {34, 932, false, 0, true},  {35, 932, false, 0, true},
        {35, 1252, false, 0, false}, {48, 949, false, 0, true},  {48, 932, false, 0, false},
        {16, 1252, false, 0, true},  {64, 1252, false, 0, true}, {16, 936, false, 0, true},
        {33, 1252, false, 0, false}, {48, 1252, false, 0, false}, {16, 932, false, 0, false},
        {48, 1252, true, 0, true},   {33, 932, false, 1, false}, {33, 932, true, 2, false},
        {16, 1252, false, 3, false},
    };
    for (const Case& c : cases) {
        KelFrameState s;
        s.editionCode = c.edition;
        s.codePage = c.codePage;
        s.developerMode = c.developer;
        s.playState = c.state;
        EXPECT_EQ(KelGenerateEnabled(s), c.enabled) << c.edition << " " << c.codePage << " " << c.state;
        // The rule can be asked directly or through the command id, and both ways must give the
        // same answer.
        EXPECT_EQ(KelFrameRuleEnabled(kCmdGenerateQuor, s), c.enabled);
    }
}

// Each case starts from a default snapshot and changes only the fields it names, so the defaults
// of KelFrameState are part of what is expected. A changed default can break cases that set
// nothing, such as the wipe without blocks.
TEST(FrameRules, CommandsEnabledByTheDocumentAndTheEdition)
{
    struct Case {
        const char* name;
        int id;
        // Fills in the snapshot. Several fields are set in one statement with the comma operator,
        // which carries out each assignment from left to right.
        std::function<void(KelFrameState&)> set;
        bool enabled;
    };
    // Many cases come in pairs that differ in one condition, which shows what tips the rule.
    // Duplicates need a selected graphics track and at least two events, the mixer a score track
    // that also has scoreFormat67. Backdrops alone are enough for the list edit but not for the
    // block list. Zoom 1 is the closest view, so zooming in stops there and zooming out stops at
    // maxZoom.
    const Case cases[] = {
        {"user font in 16", kCmdEditUserFont, [](KelFrameState& s) { s.editionCode = 16; }, false},
        {"user font in 48", kCmdEditUserFont, [](KelFrameState& s) { s.editionCode = 48; }, false},
        {"user font in 64", kCmdEditUserFont, [](KelFrameState& s) { s.editionCode = 64; }, false},
        {"user font in 33", kCmdEditUserFont, [](KelFrameState& s) { s.editionCode = 33; }, true},
        {"user font open", kCmdEditUserFont, [](KelFrameState& s) { s.editionCode = 35, s.userFontOpen = true; }, false},
        {"wipe without blocks", kCmdWipeEdit, [](KelFrameState&) {}, false},
        {"wipe with a block", kCmdWipeEdit, [](KelFrameState& s) { s.blocks = 1; }, true},
        {"list edit of backdrops", kCmdGraphicsTrackListEdit, [](KelFrameState& s) { s.backdrops = 1; }, true},
        {"block list of backdrops", kCmdBlockList, [](KelFrameState& s) { s.backdrops = 1; }, false},
        {"XV in 48", kCmdXvRegistration, [](KelFrameState& s) { s.editionCode = 48, s.canAddXv = true; }, false},
        {"XV in 33", kCmdXvRegistration, [](KelFrameState& s) { s.editionCode = 33, s.canAddXv = true; }, true},
        {"duplicates unselected", kCmdDuplicationCheck, [](KelFrameState& s) { s.graphicsEvents = 5; }, false},
        {"duplicates of one event", kCmdDuplicationCheck,
         [](KelFrameState& s) { s.graphicsSelected = true, s.graphicsEvents = 1; }, false},
        {"duplicates", kCmdDuplicationCheck, [](KelFrameState& s) { s.graphicsSelected = true, s.graphicsEvents = 2; },
         true},
        {"export unselected", kCmdExportText, [](KelFrameState& s) { s.textEvents = true; }, false},
        {"export", kCmdExportText, [](KelFrameState& s) { s.textEvents = true, s.graphicsSelected = true; }, true},
        {"delete play info, graphics only", kCmdDeletePlayInformation, [](KelFrameState&) {}, false},
        {"delete play info", kCmdDeletePlayInformation, [](KelFrameState& s) { s.nonGraphicsTrack = true; }, true},
        {"mixer without a playable score", kCmdMixer, [](KelFrameState& s) { s.scoreTrack = true; }, false},
        {"mixer", kCmdMixer, [](KelFrameState& s) { s.scoreTrack = true, s.scoreFormat67 = true; }, true},
        {"emulator window while one is open", kCmdEmulatorWindow, [](KelFrameState& s) { s.openEmulatorWindows = 1; },
         false},
        {"terminal list while importing", kCmdTerminalInformation, [](KelFrameState& s) { s.importing = true; }, false},
        {"zoom in at 1", kCmdZoomIn, [](KelFrameState& s) { s.zoom = 1, s.maxZoom = 70; }, false},
        {"zoom in at 2", kCmdZoomIn, [](KelFrameState& s) { s.zoom = 2, s.maxZoom = 70; }, true},
        {"zoom out at the maximum", kCmdZoomOut, [](KelFrameState& s) { s.zoom = 70, s.maxZoom = 70; }, false},
        {"AAC import with an audio track", kCmdImportAac,
         [](KelFrameState& s) { s.dataRoot = true, s.audioTrack = true; }, false},
        {"AAC import with an unsuitable score", kCmdImportAac,
         [](KelFrameState& s) { s.dataRoot = true, s.scoreTrack = true; }, false},
        {"AAC import", kCmdImportAac, [](KelFrameState& s) { s.dataRoot = true; }, true},
    };
    for (const Case& c : cases) {
        // A new snapshot each time, or fields set by one case would leak into the next.
        KelFrameState s;
        c.set(s);
        // Prints the case's name, since several cases share a command id.
        EXPECT_EQ(KelFrameRuleEnabled(c.id, s), c.enabled) << c.name;
    }
}

} // namespace
