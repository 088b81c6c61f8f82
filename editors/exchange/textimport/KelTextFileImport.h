#pragma once
// The text import (command 33039): the paragraphs of a text file become blocks of text events on the
// graphics track, one block per paragraph (4000 ms apart, 3000 ms long) and one text event per line.
// The file's bytes stay in the system code page; a line loses its tabs and stops at 128 half-width
// units (the rest of that line is dropped).

#include "editors/exchange/KelTextFileReader.h"

#include <string>

class KelDataRoot;

using KelTextImportGroups = KelTextLineGroups;

namespace KelTextFileImport {

// The file's groups as KelTextFileReader reads them: 25012 when the file cannot be opened, 25010 when it
// is empty; true once the file was read, whatever the build gave.
bool ImportFile(const std::string& path, KelDataRoot& root, bool clear);
// With `clear` the graphics events (kinds 0x4FF) go first; empty blocks always go and the start delay
// becomes 0. False when the track, a block or an event could not be made.
bool BuildEvents(const KelTextImportGroups& groups, KelDataRoot& root, bool clear);

} // namespace KelTextFileImport
