#pragma once
// Reads the whole file an import command names (an AAC file, an XV-Script file): 0, or the message that
// says why not: 25012 it cannot be opened, 25028 no memory for it, 25014 fewer bytes than its size.

#include <cstdint>
#include <string>

std::uint32_t KelReadImportFile(const std::string& path, std::string& bytes);
