#pragma once
// What the tests of the whole program use to drive a start without a person, all switched on by the
// environment and off by default:
//   VOSK_TEST_LOG=<file>         every message box and the milestones of the start are appended to the
//                                file, one line each; message boxes are answered with their default
//   VOSK_TEST_TOOLSETTING=ok|cancel  presses the tool settings dialog's button (ok needs an edition)
//   VOSK_TEST_QUIT=1             closes the program once the start has finished
//   VOSK_TEST_SCREENSHOT_DIR=<dir>  copies the X server's framebuffer file VOSK_TEST_FRAMEBUFFER (Xvfb
//                                -fbdir) there as toolsetting.xwd, splash.xwd and mainwindow.xwd, each
//                                with the window's place in a .rect file; before the main window's
//                                picture the places of its bars and panes go to the log (RECT lines)
//   VOSK_TEST_PLAY=<n>           once the start has finished, presses Play n times, each after the play
//                                before has ended (see KelTestPlayback.h), then closes the program
//   VOSK_TEST_SOUND_WAV=<file>   the emulator library renders the sound it plays to that WAV file

#include <string>

class wxWindow;

namespace KelTestAutomation {

bool IsActive();
void Log(const std::string& line);
void InstallMessageBoxHook();

// The button the tool settings dialog is to get ("ok", "cancel"), empty when a person answers.
std::string ToolSettingAnswer();
bool QuitAfterStart();
// How many times Play is to be pressed (0: none).
int PlayPresses();
// The WAV file the emulator's sound goes to, empty when it goes to the output.
std::string SoundCapturePath();
// Saves the screen with the window as <dir>/<name>.xwd; nothing without a screenshot folder.
void Screenshot(wxWindow* window, const std::string& name);
bool TakesScreenshots();
// Logs "RECT <name> x y width height" with the window's place on the screen, or "RECT <name> hidden".
void LogWindowRect(const std::string& name, const wxWindow* window);

} // namespace KelTestAutomation
