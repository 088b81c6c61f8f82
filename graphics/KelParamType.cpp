/*
 * Writes the parameter sets as one "PRMS" record and reads them back, fills the table with its
 * starting values, and finds the set for a parameter number. After the record header comes one run
 * per set: an item count, then items of id, size and content. The size function must predict what
 * the writer emits, so a change to the items has to reach the writer, the item count, the fixed
 * byte figure and the reader's switch together. Fonts go out by name, but reading puts the
 * caller's font in their place.
 */
#include "graphics/KelParamType.h"

#include "core/KelTaggedRecord.h"
#include "core/font/KelFont.h"

namespace {

// Must equal the number of items KelWriteParamSets emits for a set, ids 0 to 16. ReadSet loops by
// the stored count, so a mismatch would shift the start of the next set.
constexpr std::uint32_t kSetItemCount = 17;

std::string FontName(const KelParamType& set)
{
    return set.font ? set.font->GetName() : std::string();
}

void WriteColor(KelArchive& archive, std::uint32_t id, const KelColor& color)
{
    KelWriteItemU32(archive, id, color.GetValue());
}

// Reads the items of one set; `set` is null for a set past the table, whose items are only skipped.
void ReadSet(KelArchive& archive, KelParamType* set, KelFont* font)
{
    // The count comes from the data and need not be 17. A field whose item is absent keeps the
    // value it had before the read.
    const std::uint32_t count = archive.ReadU32();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = archive.ReadU32();
        const std::uint32_t size = archive.ReadU32();
        if (size > archive.GetBytesLeft()) {
            KelFailIllegalFormat();
        }
        // Taken before the content is read, because the readers below move the position.
        const std::size_t end = archive.GetPosition() + size;
        if (set) {
            switch (id) {
            case 0:
                set->number = archive.ReadU8();
                break;
            case 1: {
                const std::vector<std::uint8_t> name = archive.ReadBytes(size);
                set->name.assign(name.begin(), name.end());
                break;
            }
            // The stored font name is passed over; the item's presence alone sets the caller's
            // font.
            case 2:
                set->font = font;
                archive.Skip(size);
                break;
            case 3:
                set->direction = archive.ReadI32();
                break;
            case 4:
                set->attribute = archive.ReadI32();
                break;
            case 5:
                set->textColor.SetColor(archive.ReadU32());
                break;
            case 6:
                set->textChangedColor.SetColor(archive.ReadU32());
                break;
            case 7:
                set->backgroundColor.SetColor(archive.ReadU32());
                break;
            case 8:
                set->backgroundChangedColor.SetColor(archive.ReadU32());
                break;
            case 9:
                set->edgeColor.SetColor(archive.ReadU32());
                break;
            case 10:
                set->edgeChangedColor.SetColor(archive.ReadU32());
                break;
            case 11:
                set->coordinateFlags = archive.ReadI32();
                break;
            case 12:
                set->transparent = archive.ReadU32() != 0;
                break;
            case 13:
                set->backdropColor.SetColor(archive.ReadU32());
                break;
            case 14:
                set->transparentColor.SetColor(archive.ReadU32());
                break;
            case 16:
                set->fontSize = archive.ReadI32();
                break;
            // Id 15, the use count, lands here along with unknown ids: the seek below passes its
            // content and useCount stays as it was.
            default:
                break;
            }
        }
        // Items are read by content; the size only moves past what a reader left.
        if (archive.GetPosition() < end) {
            archive.Seek(end);
        }
    }
}

} // namespace

// 63 gives 0, 64 gives 1 and 127 gives 64; 62 and 128 fall outside and give 0.
int KelParamSetIndex(std::uint8_t number)
{
    return number >= kKelFirstParamNumber && number < kKelFirstParamNumber + kKelParamSetCount
               ? number - kKelFirstParamNumber
               : 0;
}

void KelResetParamSets(KelParamSets& sets, KelFont* font)
{
    for (int i = 0; i < kKelParamSetCount; ++i) {
        KelParamType set;
        // The first set is numbered 0 rather than 63; the others run from 64 at index 1 to 127 at
        // index 64. KelParamSetIndex leads each of these numbers back to its own index.
        set.number = static_cast<std::uint8_t>(i == 0 ? 0 : kKelFirstParamNumber + i);
        set.name = i == 0 ? "Default" : "Unknown";
        set.font = font;
        sets[static_cast<std::size_t>(i)] = set;
    }
}

std::uint32_t KelGetParamSetsSize(const KelParamSets& sets)
{
    std::uint32_t size = kKelRecordHeaderSize;
    for (const KelParamType& set : sets) {
        // 197 is the item count (4), 17 items' id and size (17 * 8 = 136), the one-byte number (1)
        // and the fourteen 32-bit values of ids 3 to 16 (56). A set named "Default" without a font
        // takes 197 + 7 + 0 = 204 bytes.
        size += static_cast<std::uint32_t>(197 + set.name.size() + FontName(set).size());
    }
    return size;
}

void KelWriteParamSets(KelArchive& archive, const KelParamSets& sets)
{
    KelWriteRecordHeader(archive, "PRMS", kKelParamSetCount);
    for (const KelParamType& set : sets) {
        archive.WriteU32(kSetItemCount);
        KelWriteItemU8(archive, 0, set.number);
        KelWriteItemString(archive, 1, set.name);
        KelWriteItemString(archive, 2, FontName(set));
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
}

bool KelReadParamSets(KelArchive& archive, KelParamSets& sets, KelFont* font)
{
    if (!archive.ReadTagIs("PRMS")) {
        KelReportIllegalFormat(archive);
        return false;
    }
    const std::uint32_t count = archive.ReadU32();
    // An item count per set at least.
    if (count > archive.GetBytesLeft() / 4) {
        KelFailIllegalFormat();
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // Sets are filled in place by position, not by their number item. A count below 65 leaves
        // the remaining sets unchanged.
        ReadSet(archive, i < sets.size() ? &sets[i] : nullptr, font);
    }
    return true;
}
