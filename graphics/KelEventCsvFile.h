#pragma once
// The event CSV file as a whole: the version of its header, its eight sections of event lines by kind
// (with the never-filled section of kind 256 between rectangles and bitmap text), the side folder of
// its object files, and the logical lines of a file (physical lines joined while a quote is open).

#include "core/KelCsv.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class KelBitmapData;
class KelImageData;

// The first ten characters with ", " removed, as a decimal N: N / 10, plus 1 unless N is a multiple of
// 10, for 1000 <= N <= 9999; -1 otherwise.
int KelCsvVersionNumber(std::string_view text);
// From this version on the header holds the bitmap text count (field 11).
constexpr int kKelCsvBitmapTextVersion = 691;

constexpr std::size_t kKelCsvSectionCount = 9;
constexpr std::array<std::uint32_t, kKelCsvSectionCount> kKelCsvSectionKinds{2,   32, 8,   64,  4,
                                                                             128, 16, 256, 1024};
// The section of an event kind; -1 for a kind the file does not hold (control events).
int KelCsvSectionOf(std::uint32_t kind);

// Whether a name stays inside the side folder as a file of its own (no folder part, not "." or "..").
bool KelIsSideFolderFileName(const std::string& name);
// The path of the CSV file without its extension.
std::string KelEventCsvSideFolder(const std::string& csvPath);

// Splits the bytes of a file read in text mode (a CR before an LF is part of the line end) into logical
// lines: physical lines joined by a line feed while a quoted field is open. A last line whose quotes
// never close is dropped.
std::vector<std::string> KelSplitCsvFileLines(std::string_view bytes, KelLeadByteTest isLeadByte);

// What one export writes: the text, and the objects the events show with their file names by number.
struct KelEventCsvExport {
    std::string text;
    std::vector<const KelImageData*> images;
    std::vector<const KelBitmapData*> bitmaps;
    std::map<int, std::string> imageNames;
    std::map<int, std::string> bitmapNames;
};
