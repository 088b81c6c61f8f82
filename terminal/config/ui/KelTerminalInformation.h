#pragma once
// The entry of the main frame's "&Terminal Information..." command (32825): runs the terminal list on
// the active document. True when the document's terminal information counts as changed: the dialog
// ended with OK, or its sheet saved a file.

class KelAppSettings;
class KelDataRoot;
class wxWindow;

inline constexpr int kKelTerminalInformationCommand = 32825;

bool KelRunTerminalInformation(wxWindow* parent, KelAppSettings& settings, KelDataRoot& root);
