#pragma once
// The terminal list (32825) and the MIDI time code dialog (40345), opened through the main frame's
// openers over the program's settings and emulator controller.

class KelApp;

void KelRegisterTerminalOpeners(KelApp& app);
