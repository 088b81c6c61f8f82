/*
 * Stores parameter sets as tagged records, both for a file of many rows and for a clip of one set.
 * A record is an item count followed by items, each with an id, a size and its bytes, so a reader
 * can skip ids it does not know. Writers build the bytes in an archive. Readers check the tag,
 * decode into a copy of the target and assign it only once the whole record has been read, so a
 * damaged record never leaves a set half changed.
 */
#include "views/graphics/params/KelParamSetFile.h"

#include "core/KelArchive.h"
#include "core/KelTaggedRecord.h"
#include "core/font/KelFont.h"

#include <algorithm>

namespace {

// Has to equal the number of items KelWriteParamRecord writes. Were it lower, a reader would stop
// early and take the leftover items for the start of the next record.
constexpr std::uint32_t kItemCount = 17;
constexpr char kFileTag[5] = "PRMS";
constexpr char kClipTag[5] = "GTPA";

void WriteColor(KelArchive& archive, std::uint32_t id, const KelColor& color)
{
    KelWriteItemU32(archive, id, color.GetValue());
}

// The item's value from its own bytes, little-endian, at most four of them; the rest is skipped.
std::uint32_t ReadItemValue(KelArchive& archive, std::uint32_t size)
{
    std::uint32_t value = 0;
    // An item may be narrower or wider than 32 bits: bytes 34 12 give 0x1234, a six-byte item
    // gives its first four with two skipped, and an empty one gives 0.
    const std::uint32_t taken = size < 4 ? size : 4;
    for (std::uint32_t i = 0; i < taken; ++i)
        value |= static_cast<std::uint32_t>(archive.ReadU8()) << (8 * i);
    archive.Skip(size - taken);
    return value;
}

// Reads a record into `set`; false as soon as a count or size does not fit.
bool ReadRecord(KelArchive& archive, KelParamType& set, KelFont* font)
{
    if (archive.GetBytesLeft() < 4)
        return false;
    const std::uint32_t count = archive.ReadU32();
    // Each item needs at least a header, so a count the remaining bytes cannot hold is refused
    // before the loop starts.
    if (count > archive.GetBytesLeft() / kKelItemHeaderSize)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (archive.GetBytesLeft() < kKelItemHeaderSize)
            return false;
        const std::uint32_t id = archive.ReadU32();
        const std::uint32_t size = archive.ReadU32();
        // Checked before any branch uses the size, so neither the name read nor a skip can run
        // past the end.
        if (size > archive.GetBytesLeft())
            return false;
        switch (id) {
        case 1: {
            const std::vector<std::uint8_t> name = archive.ReadBytes(size);
            set.name.assign(name.begin(), name.end());
            continue;
        }
        case 2:
            // The stored font name is not looked up; the set takes the caller's font, which may be
            // null. A record without this item keeps the font the set had.
            archive.Skip(size);
            set.font = font;
            continue;
        default:
            break;
        }
        // Ids beyond the known range are stepped over, so a record with additional items still
        // loads.
        if (id > 16) {
            archive.Skip(size);
            continue;
        }
        const std::uint32_t value = ReadItemValue(archive, size);
        const auto i32 = static_cast<std::int32_t>(value);
        switch (id) {
        case 0:
            // Only the low byte is kept.
            set.number = static_cast<std::uint8_t>(value);
            break;
        case 3:
            set.direction = i32;
            break;
        case 4:
            set.attribute = i32;
            break;
        case 5:
            set.textColor.SetColor(value);
            break;
        case 6:
            set.textChangedColor.SetColor(value);
            break;
        case 7:
            set.backgroundColor.SetColor(value);
            break;
        case 8:
            set.backgroundChangedColor.SetColor(value);
            break;
        case 9:
            set.edgeColor.SetColor(value);
            break;
        case 10:
            set.edgeChangedColor.SetColor(value);
            break;
        case 11:
            set.coordinateFlags = i32;
            break;
        case 12:
            set.transparent = value != 0;
            break;
        case 13:
            set.backdropColor.SetColor(value);
            break;
        case 14:
            set.transparentColor.SetColor(value);
            break;
        case 15:
            set.useCount = i32;
            break;
        case 16:
            set.fontSize = i32;
            break;
        default:
            break;
        }
    }
    return true;
}

bool StartsWith(std::span<const std::uint8_t> bytes, const char (&tag)[5])
{
    // Compares the four letters without the terminating zero; input shorter than that never
    // matches.
    return bytes.size() >= 4 && std::equal(tag, tag + 4, bytes.begin());
}

} // namespace

void KelWriteParamRecord(KelArchive& archive, const KelParamType& set)
{
    // The ids are the format: ReadRecord assigns fields by id, so an id changed here must change
    // there too.
    archive.WriteU32(kItemCount);
    KelWriteItemU8(archive, 0, set.number);
    KelWriteItemString(archive, 1, set.name);
    // Every reader reads past the font's name; a set without a font carries an empty one.
    KelWriteItemString(archive, 2, set.font ? set.font->GetName() : std::string());
    KelWriteItemU32(archive, 3, static_cast<std::uint32_t>(set.direction));
    KelWriteItemU32(archive, 4, static_cast<std::uint32_t>(set.attribute));
    WriteColor(archive, 5, set.textColor);
    WriteColor(archive, 6, set.textChangedColor);
    WriteColor(archive, 7, set.backgroundColor);
    WriteColor(archive, 8, set.backgroundChangedColor);
    WriteColor(archive, 9, set.edgeColor);
    WriteColor(archive, 10, set.edgeChangedColor);
    KelWriteItemU32(archive, 11, static_cast<std::uint32_t>(set.coordinateFlags));
    KelWriteItemU32(archive, 12, set.transparent ? 1 : 0);
    WriteColor(archive, 13, set.backdropColor);
    WriteColor(archive, 14, set.transparentColor);
    KelWriteItemU32(archive, 15, static_cast<std::uint32_t>(set.useCount));
    KelWriteItemU32(archive, 16, static_cast<std::uint32_t>(set.fontSize));
}

bool KelReadParamRecord(KelArchive& archive, KelParamType& set, KelFont* font)
{
    // Starting from the current set means items absent from the record keep their present values.
    KelParamType read = set;
    if (!ReadRecord(archive, read, font))
        return false;
    set = read;
    return true;
}

std::uint8_t KelParamRowKind(std::size_t row)
{
    // Row 0 is number 0; row 1 is kKelFirstParamNumber + 1, so kKelFirstParamNumber itself is
    // given to no row.
    return static_cast<std::uint8_t>(row == 0 ? 0 : kKelFirstParamNumber + row);
}

std::vector<std::uint8_t> KelWriteParamSetFile(std::span<const KelParamType> rows)
{
    KelArchive archive;
    archive.WriteTag(kFileTag);
    archive.WriteU32(static_cast<std::uint32_t>(rows.size()));
    for (const KelParamType& set : rows)
        KelWriteParamRecord(archive, set);
    return archive.GetBytes();
}

KelParamFileLoad KelReadParamSetFile(std::span<const std::uint8_t> bytes, std::span<KelParamType> rows,
                                     KelFont* font)
{
    KelParamFileLoad load;
    if (!StartsWith(bytes, kFileTag)) {
        load.status = KelParamFileLoad::Status::kWrongTag;
        return load;
    }
    KelArchive archive(bytes);
    archive.Skip(4);
    if (archive.GetBytesLeft() < 4) {
        load.status = KelParamFileLoad::Status::kCutShort;
        return load;
    }
    const std::uint32_t announced = archive.ReadU32();
    // The smaller count wins: 10 announced for 8 rows reads 8 and ignores the rest, while 5
    // announced leaves the last 3 rows as they were.
    const std::size_t count = announced < rows.size() ? announced : rows.size();
    for (std::size_t row = 0; row < count; ++row) {
        KelParamType& set = rows[row];
        const std::uint8_t kind = KelParamRowKind(row);
        KelParamType read = set;
        // Set before reading, so a record without a font size gets 12 instead of the row's
        // previous size.
        read.fontSize = 12;
        if (!ReadRecord(archive, read, font)) {
            // Rows read before the cut stay changed; rowsRead tells how many.
            load.status = KelParamFileLoad::Status::kCutShort;
            return load;
        }
        // The position in the file decides the number, whatever the record says.
        read.number = kind;
        set = read;
        load.rowsRead = row + 1;
    }
    return load;
}

bool KelSaveParamSetFile(const std::string& path, std::span<const KelParamType> rows, std::string& error)
{
    const std::vector<std::uint8_t> bytes = KelWriteParamSetFile(rows);
    KelArchive archive;
    archive.Write(bytes.data(), bytes.size());
    try {
        archive.SaveFile(path);
    } catch (const KelArchiveException& failure) {
        // The error text is written only on failure; other exception types pass through to the
        // caller.
        error = failure.what();
        return false;
    }
    return true;
}

std::vector<std::uint8_t> KelWriteParamClip(const KelParamType& set)
{
    KelArchive archive;
    archive.WriteTag(kClipTag);
    archive.WriteU32(1);
    KelWriteParamRecord(archive, set);
    return archive.GetBytes();
}

bool KelReadParamClip(std::span<const std::uint8_t> bytes, KelParamType& set, KelFont* font)
{
    // The length test guarantees the eight bytes skipped below.
    if (!StartsWith(bytes, kClipTag) || bytes.size() < 8)
        return false;
    KelArchive archive(bytes);
    archive.Skip(8); // the tag and the record count, which is always 1
    KelParamType read = set;
    if (!ReadRecord(archive, read, font))
        return false;
    // Compared before the number is overwritten, since afterwards both would be equal. The target
    // keeps its own number and use count; it takes the clip's backdrop colour only when both
    // numbers are 0, so pasting set 0 onto set 5 leaves set 5's backdrop alone.
    const bool bothDefault = read.number == 0 && set.number == 0;
    read.number = set.number;
    read.useCount = set.useCount;
    if (!bothDefault)
        read.backdropColor = set.backdropColor;
    set = read;
    return true;
}
