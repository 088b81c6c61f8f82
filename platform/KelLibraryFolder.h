#pragma once
// The program's library folder: where the libraries it loads at run time lie (the emulator libraries,
// the voice-script library). The installed model registry sets it (the program's from the executable's
// location, at start); a library is always loaded by its full path in this folder, never through the
// loader's search.

#include <string>

namespace KelLibraryFolder {

void Set(std::string folder);
// Empty until the start sets it.
std::string Get();
// The file of a library by its bare name: folder + "/" + name + ".so".
std::string PathOf(const std::string& name);
// The file name a message shows: name + ".so".
std::string FileNameOf(const std::string& name);

// The folder of the running executable (resolved through /proc/self/exe); empty when unknown.
std::string ExecutableDir();

} // namespace KelLibraryFolder
