#pragma once
// Plays the open document as a user does, for the tests of the whole program (VOSK_TEST_PLAY): once the
// window has settled Play is chosen from the main window's commands; after the window has handled the
// end of that play, Stop (which goes back to the start) and Play again, as many times as asked. The log
// gets "PLAY started" when the player plays, "PLAY ended <ms>" with the time from that start to the end,
// and "STATUSBAR <text>" with what the status bar then shows; "PLAY refused" when a press did not start
// a play, "PLAY timeout" when one did not end within a minute. With a screenshot folder the screen is
// saved as playing.xwd during the first play and played.xwd after the last.

#include <functional>

class CMainFrame;
class KelPlayer;

// Runs on the frame's event loop; `finished` is called once at the end (the caller closes the program).
void KelRunTestPlayback(CMainFrame& frame, const KelPlayer& player, int presses,
                        std::function<void()> finished);
