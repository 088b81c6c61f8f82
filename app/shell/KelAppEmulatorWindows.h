#pragma once
// The emulator windows of the program: the controller given its edition folder, settings and window
// maker, and the "Emulator Window" dialog opened by the main frame's command 32973.

class KelApp;

void KelRegisterEmulatorWindows(KelApp& app);
