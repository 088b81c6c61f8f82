#pragma once
// The parameter set records of the Graphics Track Information dialog: a file of sets ("PRMS", a record
// count, a record per list row) and the one-set blob of its own clipboard ("GTPA", 1, a record). A
// record is an item count and that many items {id, size, bytes}; ids 0..16 carry the set's fields.
//
// The readers check every count and size against the bytes left, and take a known item from its own
// bytes whatever its stored size, so that a short or long item never moves the reading off its items.
// Each row keeps its own kind byte: a set of another kind would shift the parameter numbers the rows
// stand for.

#include "graphics/KelParamType.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class KelArchive;
class KelFont;

// One record, 17 items.
void KelWriteParamRecord(KelArchive& archive, const KelParamType& set);
// One record into `set`, which changes only when the whole record fits the bytes left (false
// otherwise). The font name is read past; the set's font becomes `font`.
bool KelReadParamRecord(KelArchive& archive, KelParamType& set, KelFont* font);

// The kind byte of list row `row`: 0 for the first, the parameter number 63 + row for the others.
std::uint8_t KelParamRowKind(std::size_t row);

std::vector<std::uint8_t> KelWriteParamSetFile(std::span<const KelParamType> rows);

struct KelParamFileLoad {
    enum class Status {
        kRead,     // every record the file announces (up to the rows) was read
        kWrongTag, // the file does not start "PRMS": no row changed
        kCutShort, // a record did not fit: the rows before it were read
    };
    Status status = Status::kRead;
    std::size_t rowsRead = 0;
};
// Reads a file's records into the rows in order (surplus records are left), each row's font size set to
// 12 before its record, its kind byte kept.
KelParamFileLoad KelReadParamSetFile(std::span<const std::uint8_t> bytes, std::span<KelParamType> rows,
                                     KelFont* font);

// Writes the file beside `path` and renames it into place (the archive's save), so that a failed save keeps
// the old file.
// False with the reason in `error`.
bool KelSaveParamSetFile(const std::string& path, std::span<const KelParamType> rows, std::string& error);

std::vector<std::uint8_t> KelWriteParamClip(const KelParamType& set);
// Pastes the blob's record into a row's set: false, the set unchanged, for another tag or a record that
// does not fit. The row keeps its kind byte, its use count and, unless both it and the copied set are of
// kind 0, its backdrop colour.
bool KelReadParamClip(std::span<const std::uint8_t> bytes, KelParamType& set, KelFont* font);
