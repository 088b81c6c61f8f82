#pragma once
// The one place that knows which files stand in for the desktop fonts an author picks for bitmap text:
// a face name as the font page offers it, with the weight and slant asked for, becomes a face file (and
// its index inside a collection). Unknown names follow the character set, as a font request without a
// face name does; each character missing from the picked face is taken from the fallback face.

#include <string>
#include <vector>

struct KelDesktopFaceFile {
    std::string path;
    std::string family;            // the family name inside a collection file, which picks its face
    bool synthesizeItalic = false; // the family has no slanted file: the outline is sheared
};

// The face names offered to the author, in the order of the list.
const std::vector<std::string>& KelDesktopFaceNames();

// The face of the table a request takes: the named one, or for an unknown or empty name the one the
// character set falls back to.
std::string KelDesktopFaceNameOf(const std::string& faceName, int charSet);

// bold: a weight of 600 or more.
KelDesktopFaceFile KelResolveDesktopFace(const std::string& faceName, int charSet, bool bold, bool italic);

// The face characters fall back to when the picked face lacks them.
KelDesktopFaceFile KelDesktopFallbackFace(int charSet, bool bold);
