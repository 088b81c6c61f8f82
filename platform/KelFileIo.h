#pragma once
// Whole-file reads and atomic whole-file writes. Documents, exports and settings files are replaced
// through a temporary file in the same folder and a rename, so a crash or a full disk never leaves a
// half-written file behind.

#include <string>
#include <string_view>

namespace KelFileIo {

enum class WriteResult {
    Written,
    ReadOnly, // the file's mode bits let nobody write it (root included), or deny this user
    Failed,   // any other failure; the old file is untouched and no temporary file is left
};

// Reads the whole file into out; false (out empty) when it cannot be opened or read.
bool ReadFile(const std::string& path, std::string& out);

// Replaces the file with the bytes: written to a temporary file beside it, flushed, renamed over it, and
// the folder flushed. A symbolic link is followed: its target is replaced and the link stays. An existing
// file keeps its permission bits, and its owner where this user may give it. Stale temporary files that
// earlier writes of the same file left behind are removed first.
WriteResult ReplaceFile(const std::string& path, std::string_view bytes);

// ReplaceFile for callers that need no reason.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace KelFileIo
