#pragma once
// The text import (command 33039): the paragraphs of a text file become blocks of text events on the
// graphics track, one block per paragraph (4000 ms apart, 3000 ms long) and one text event per line.
// The file's bytes stay in the system code page; a line loses its tabs and stops at 128 half-width
// units (the rest of that line is dropped).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class KelDataRoot;

using KelTextImportGroups = std::vector<std::vector<std::string>>;

namespace KelTextFileImport {

// Appends each paragraph of the bytes; a carriage return before a line feed belongs to the line end.
// False (and 25010) for no bytes.
bool ReadGroups(std::span<const std::uint8_t> bytes, KelTextImportGroups& groups);
// Half-width units: bytes after SO (until SI) or after an ESC with a non-zero code count 2.
int MeasureWidth(const std::string& line);
// 25012 when the file cannot be opened; true once the file was read, whatever the build gave.
bool ImportFile(const std::string& path, KelDataRoot& root, bool clear);
// With `clear` the graphics events (kinds 0x4FF) go first; empty blocks always go and the start delay
// becomes 0. False when the track, a block or an event could not be made.
bool BuildEvents(const KelTextImportGroups& groups, KelDataRoot& root, bool clear);

} // namespace KelTextFileImport
