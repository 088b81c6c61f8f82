#pragma once
// The per-user program folder and its edition folders. The installed data folder is read-only; the
// program reads and writes its own copy, laid out from the data folder on first start: ToolSetting.ini
// and one folder per edition, each with a Vosk.ini and an empty conf/ folder.

#include <string>
#include <string_view>

namespace KelProgramFolder {

// Copies every top-level entry of the data folder that the program folder lacks (an edition folder is
// copied whole under a temporary name and then renamed, so it is never half there) and gives every
// edition folder its conf/ folder. What the program folder holds already is never overwritten.
// False when the data folder is missing or a piece could not be laid out.
bool LayOut(const std::string& dataDir, const std::string& appDir);

// Replaces the edition folder of the code with a fresh copy from the data folder. The copy is made
// first, so a failure leaves the old folder in place; an edition the data folder does not hold is left
// alone. A link in place of the folder is removed as a link, and nothing is followed out of the folder.
bool RelayEdition(const std::string& dataDir, const std::string& appDir, std::string_view code);

} // namespace KelProgramFolder

// True when the path names an existing file-system entry, file or folder alike.
bool FileExists(const std::string& path);
