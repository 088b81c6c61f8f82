#pragma once
// Whole-file reads and atomic whole-file writes. Settings files are rewritten through a temporary file in
// the same folder and a rename, so a crash or a full disk never leaves a half-written file behind.

#include <string>
#include <string_view>

namespace KelFileIo {

// Reads the whole file into out; false (out empty) when it cannot be opened or read.
bool ReadFile(const std::string& path, std::string& out);

// Replaces the file with the bytes: written to a temporary file beside it, flushed, then renamed over it.
// An existing file keeps its permission bits. False when any step fails; the old file is then untouched.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace KelFileIo
