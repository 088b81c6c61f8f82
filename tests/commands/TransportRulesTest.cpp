// When the transport's commands are enabled, over the play state, the busy flag, the import, the
// tracks, the position and beat mode.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelTransportRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each id here is checked in each case of the table, so an id left out of a case's enabled set has
// to come back disabled. A new transport command needs an entry here as well as in the sets where
// it is enabled.
const int kTransportIds[] = {kCmdPlay,       kCmdPause,     kCmdStop,      kCmdForward,       kCmdRewind,
                             kCmdGoToStart,  kCmdForward100, kCmdRewind100, kCmdDownloadAgain, kCmdOpenCloseEmulator};

// Tracks and one preset are the baseline, and each case then departs from it. Position alone
// already matters: at 0 Stop, Rewind, GoToStart and Rewind100 are off, at 500 they are on.
KelTransportState Stopped(std::int64_t position = 0)
{
    KelTransportState s;
    s.tracks = true;
    s.position = position;
    s.presetCount = 1;
    return s;
}

TEST(TransportRules, OneTableOverStateBusyImportTracksPositionAndBeatMode)
{
    struct Case {
        const char* name;
        KelTransportState state;
        std::set<int> enabled;
    };
    KelTransportState playing = Stopped(500);
    playing.state = 1;
    KelTransportState paused = Stopped(500);
    paused.state = 2;
    KelTransportState held = Stopped(0);
    held.state = 3;
    KelTransportState busy = Stopped(500);
    busy.busy = true;
    KelTransportState importing = Stopped(500);
    importing.importing = true;
    KelTransportState empty = Stopped(0);
    empty.tracks = false;
    // Kept at 500, where the plain stopped state enables both 100-step commands, so their absence
    // from the beat mode set comes from the flag alone.
    KelTransportState beat = Stopped(500);
    beat.beatMode = true;
    KelTransportState noPreset = Stopped(0);
    noPreset.presetCount = 0;
    // Copied from the trackless state, so both conditions hold at once; the emulator command has
    // to survive the combination as it survives each alone.
    KelTransportState busyNoTracks = empty;
    busyNoTracks.busy = true;

    const Case cases[] = {
        {"stopped at 0", Stopped(0), {kCmdPlay, kCmdForward, kCmdForward100, kCmdDownloadAgain, kCmdOpenCloseEmulator}},
        {"stopped at 500",
         Stopped(500),
         {kCmdPlay, kCmdStop, kCmdForward, kCmdRewind, kCmdGoToStart, kCmdForward100, kCmdRewind100,
          kCmdDownloadAgain, kCmdOpenCloseEmulator}},
        {"playing", playing, {kCmdPause, kCmdStop}},
        {"paused",
         paused,
         {kCmdPlay, kCmdStop, kCmdForward, kCmdRewind, kCmdGoToStart, kCmdForward100, kCmdRewind100}},
        {"held elsewhere", held, {kCmdStop, kCmdForward, kCmdForward100}},
        // The emulator windows open and close whatever the player is doing with its content.
        {"busy", busy, {kCmdOpenCloseEmulator}},
        {"importing", importing, {}},
        {"no tracks", empty, {kCmdOpenCloseEmulator}},
        {"beat mode", beat, {kCmdPlay, kCmdStop, kCmdForward, kCmdRewind, kCmdGoToStart, kCmdDownloadAgain,
                             kCmdOpenCloseEmulator}},
        {"no preset", noPreset, {kCmdPlay, kCmdForward, kCmdForward100, kCmdDownloadAgain}},
        {"busy without tracks", busyNoTracks, {kCmdOpenCloseEmulator}},
    };
    for (const Case& c : cases) {
        for (int id : kTransportIds) {
            // Membership becomes a bool, so a command wrongly enabled fails just as one wrongly
            // disabled does.
            EXPECT_EQ(KelTransportEnabled(id, c.state), c.enabled.count(id) == 1) << c.name << " " << id;
        }
    }
    // An id outside the transport's own is answered with false, even in a state where Play is
    // enabled.
    EXPECT_FALSE(KelTransportEnabled(kCmdFileNew, Stopped(0)));
}

} // namespace
