#pragma once
// The per-user folders of the XDG layout, each with its fallback. Every other path of the program is
// built from these by the settings module; nothing else reads the environment for a folder.

#include <string>

namespace KelUserDirs {

// $XDG_CONFIG_HOME/vosk, else ~/.config/vosk: holds registry.ini.
std::string ConfigDir();
// $XDG_DATA_HOME/vosk, else ~/.local/share/vosk: the program folder the code reads and writes.
std::string DataDir();
// $XDG_RUNTIME_DIR, else /tmp: where named locks live.
std::string RuntimeDir();
// The user's desktop folder ($XDG_DESKTOP_DIR, else ~/Desktop); empty when it cannot be found.
std::string DesktopDir();
// The user's home folder; empty when unknown.
std::string HomeDir();

// Creates the folder and its parents; true when it exists afterwards.
bool MakeDirs(const std::string& path);

} // namespace KelUserDirs
