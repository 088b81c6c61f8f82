#pragma once
// What the program runs for the Generate command (32824) and the KEL File Information command (40289),
// over the active document; the main frame's command table calls these. The File Information window is
// a child of the main frame: made on the first command, hidden on close, refreshed on document changes.

class KelApp;

void KelAppGenerateQuorFile(KelApp& app);
void KelAppShowFileInfo(KelApp& app);
// For the main frame after every document change; nothing while the window was never shown.
void KelAppRefreshFileInfo();
// Registers both commands' openers with the main frame's command table.
void KelRegisterGenerateOpeners(KelApp& app);
