// The contents information as the native file stores it ("CTSI"), with the normalisation a read
// applies: the edition decides the contents class and the character code, and the status bytes keep
// their fixed bits.

#include "content/info/KelContentsInfoRecord.h"

#include "content/info/KelContentsInfo.h"
#include "core/KelArchive.h"
#include "core/KelEdition.h"
#include "core/KelTaggedRecord.h"

namespace {

// The ids run from 0 to 35 with 25 left out, which makes 35 items. Adding an item means changing
// this count, the fixed size and both the writer and the reader.
constexpr std::uint32_t kItemCount = 35;
// The part of the record that does not depend on its contents. Of it, 74 bytes are payload: 20 for
// items 0 to 4, 8 for items 19 and 20, 8 for item 23, 2 for items 24 and 28, 12 for the three list
// counts and 24 for the origin designation.
constexpr std::uint32_t kFixedSize = 362;

// A view, not a copy: it holds only as long as the buffer is neither changed nor destroyed.
std::span<const std::uint8_t> BufferBytes(const KelByteBuffer& buffer)
{
    return {buffer.GetData(), static_cast<std::size_t>(buffer.GetSize())};
}

std::uint32_t TagFieldsSize(const KelTagFieldList& fields)
{
    // Four bytes for the count, then six per field (two for the tag, four for the length) plus its
    // value. Two fields of 3 and 5 bytes take 4 + 9 + 11 = 24.
    std::uint32_t size = 4;
    for (const auto& field : fields) {
        size += 6 + static_cast<std::uint32_t>(field->value.GetSize());
    }
    return size;
}

void WriteTagFields(KelArchive& archive, std::uint32_t id, const KelTagFieldList& fields)
{
    // The size goes out ahead of the data, so TagFieldsSize has to match byte for byte what the
    // loop below writes.
    KelWriteItemHeader(archive, id, TagFieldsSize(fields));
    archive.WriteU32(static_cast<std::uint32_t>(fields.size()));
    for (const auto& field : fields) {
        archive.WriteU16(field->tag);
        archive.WriteU32(static_cast<std::uint32_t>(field->value.GetSize()));
        const auto bytes = BufferBytes(field->value);
        archive.Write(bytes.data(), bytes.size());
    }
}

std::uint32_t DataItemsSize(const KelDataItemList& items)
{
    // Four bytes for the count, then five per item (one for the kind, four for the length) plus
    // its data; a single item of 10 bytes takes 19.
    std::uint32_t size = 4;
    for (const auto& item : items) {
        size += 5 + static_cast<std::uint32_t>(item->GetBytes().GetSize());
    }
    return size;
}

std::vector<std::uint8_t> ReadCounted(KelRecordReader& reader)
{
    const std::uint32_t length = reader.ReadU32();
    // The length comes from the file, so it goes through RequireCount before the bytes are read.
    // The list readers do the same with their smallest possible entry: 4 bytes for an old text, 6
    // for a tagged field, 5 for a data item.
    reader.RequireCount(length, 1);
    return reader.GetArchive().ReadBytes(length);
}

bool HasTag(const KelTagFieldList& fields, std::uint16_t tag)
{
    for (const auto& field : fields) {
        if (field->tag == tag) {
            return true;
        }
    }
    return false;
}

// The texts of older files: a two-letter tag, one separator character, then the value.
void ReadOldTextFields(KelRecordReader& reader, KelTagFieldList& fields, bool skipKnown)
{
    const std::uint32_t count = reader.ReadU32();
    reader.RequireCount(count, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::vector<std::uint8_t> text = ReadCounted(reader);
        // Too short for a tag and its separator, so the text is dropped. Exactly three bytes is
        // accepted and gives a field with an empty value.
        if (text.size() < 3) {
            continue;
        }
        // The first letter goes in the low byte, as in KelMakeTag, so the tags compare equal: "L2"
        // is 0x324C.
        const auto tag = static_cast<std::uint16_t>(text[0] | (text[1] << 8));
        // Fields already in the list win. As the new ones join the same list, a tag repeated
        // within this item also keeps its first value.
        if (skipKnown && HasTag(fields, tag)) {
            continue;
        }
        // Skips the tag and the separator: "A0:abc" becomes tag A0 with the value "abc".
        fields.push_back(
            std::make_unique<KelTagField>(tag, text.data() + 3, static_cast<int>(text.size() - 3)));
    }
}

} // namespace

// Has to stay in step with KelWriteContentsInfoRecord: whatever varies in length there must be
// added here.
std::uint32_t KelGetContentsInfoRecordSize(const KelContentsInfo& info, bool ver2)
{
    std::size_t texts = info.vendor.size() + info.carrier.size() + info.category.size() +
                        info.songTitle.size() + info.artist.size() + info.lyricist.size() +
                        info.composer.size() + info.arranger.size() + info.copyright.size() +
                        info.creationDate.size() + info.updateDate.size() + info.optionTexts[0].size() +
                        info.optionTexts[1].size() + info.optionTexts[2].size() +
                        info.copyrightManager.size() + info.managementInfo.size();
    if (!ver2) {
        // The "Ver.2" variant still writes item 35, but empty, so just the name's length is left
        // out.
        texts += info.importedFileName.size();
    }
    // The fixed size already contains the four-byte count of each of the three lists, hence the
    // three subtractions. A record with empty texts, lists and buffers comes to exactly 362.
    return kFixedSize + static_cast<std::uint32_t>(texts) + TagFieldsSize(info.extraTagFields) - 4 +
           TagFieldsSize(info.tagFields) - 4 + DataItemsSize(info.dataItems) - 4 +
           static_cast<std::uint32_t>(info.optionFlags.GetSize() + info.xvTag.GetSize());
}

void KelWriteContentsInfoRecord(KelArchive& archive, const KelContentsInfo& info, bool ver2)
{
    KelWriteRecordHeader(archive, "CTSI", kItemCount);
    KelWriteItemU32(archive, 0, static_cast<std::uint32_t>(info.contentsClass));
    KelWriteItemU32(archive, 1, static_cast<std::uint32_t>(info.codeType));
    KelWriteItemU32(archive, 2, static_cast<std::uint32_t>(info.contentsType));
    KelWriteItemU32(archive, 3, static_cast<std::uint32_t>(info.copyStatus));
    KelWriteItemU32(archive, 4, static_cast<std::uint32_t>(info.copyCount));
    // The order is the file format: the position plus 5 is the item id, from vendor at 5 to the
    // third option text at 18. The reader has the same table, and the two must change together.
    const std::string* texts[] = {
        &info.vendor,     &info.carrier,        &info.category,       &info.songTitle,     &info.artist,
        &info.lyricist,   &info.composer,       &info.arranger,       &info.copyright,     &info.creationDate,
        &info.updateDate, &info.optionTexts[0], &info.optionTexts[1], &info.optionTexts[2]};
    std::uint32_t id = 5;
    for (const std::string* text : texts) {
        KelWriteItemString(archive, id++, *text);
    }
    // The old text list is written with a count of zero; the fields themselves go into items 26
    // and 27.
    KelWriteItemU32(archive, 19, 0);
    KelWriteItemU32(archive, 20, info.codePage);
    KelWriteItemString(archive, 21, info.copyrightManager);
    KelWriteItemString(archive, 22, info.managementInfo);
    // Two zeros: an empty old text list, then an empty block of skipped bytes, in the layout the
    // reader expects for this item.
    KelWriteItemHeader(archive, 23, 8);
    archive.WriteU32(0);
    archive.WriteU32(0);
    KelWriteItemU8(archive, 24, info.editStatus);
    WriteTagFields(archive, 26, info.extraTagFields);
    WriteTagFields(archive, 27, info.tagFields);
    KelWriteItemU8(archive, 28, info.dataType);
    KelWriteItemHeader(archive, 29, DataItemsSize(info.dataItems));
    archive.WriteU32(static_cast<std::uint32_t>(info.dataItems.size()));
    for (const auto& item : info.dataItems) {
        // One byte is kept of the type word, so a kind above 0xFF would not come back as it was.
        archive.WriteU8(static_cast<std::uint8_t>(item->GetType()));
        const auto bytes = BufferBytes(item->GetBytes());
        archive.WriteU32(static_cast<std::uint32_t>(bytes.size()));
        archive.Write(bytes.data(), bytes.size());
    }
    const KelRectSubObject& origin = info.originDesignation;
    KelWriteItemU32(archive, 30, static_cast<std::uint32_t>(origin.flags));
    KelWriteItemHeader(archive, 31, 16);
    for (std::int32_t value : {origin.left, origin.top, origin.right, origin.bottom}) {
        archive.WriteI32(value);
    }
    KelWriteItemU32(archive, 32, static_cast<std::uint32_t>(origin.enabled));
    KelWriteItemBytes(archive, 33, BufferBytes(info.optionFlags));
    KelWriteItemBytes(archive, 34, BufferBytes(info.xvTag));
    // The item is written in both variants, so the count in the record header holds for either.
    KelWriteItemString(archive, 35, ver2 ? std::string() : info.importedFileName);
}

bool KelReadContentsInfoRecord(KelArchive& archive, KelContentsInfo& info)
{
    bool originRead = false;
    const std::int32_t edition = KelGetCurrentEdition();
    // The fields are not reset as a whole: an item missing from the record mostly leaves its field
    // as the caller passed it. This buffer is emptied first, so that a record without an XV value
    // leaves none behind.
    info.xvTag.Clear();
    KelRecordReader reader(archive, "CTSI");
    bool editStatusRead = false;
    bool permutationRead = false;
    std::string* texts[] = {&info.vendor,         &info.carrier,       &info.category,   &info.songTitle,
                            &info.artist,         &info.lyricist,      &info.composer,   &info.arranger,
                            &info.copyright,      &info.creationDate,  &info.updateDate, &info.optionTexts[0],
                            &info.optionTexts[1], &info.optionTexts[2]};
    while (reader.NextItem()) {
        const std::uint32_t id = reader.GetId();
        switch (id) {
        case 0:
            reader.ReadU32();
            info.contentsClass = KelEditionContentsClass(edition);
            break;
        case 1:
            info.codeType = KelEditionCharacterCode(edition, static_cast<std::int32_t>(reader.ReadU32()));
            break;
        case 2: {
            std::int32_t type = static_cast<std::int32_t>(reader.ReadU32());
            // The ARVO edition turns types 0x50 to 0x5F into 0x40 to 0x4F and keeps the low digit:
            // 0x53 becomes 0x43.
            if (edition == kKelEditionArvo && (type & 0xF0) == 0x50) {
                type = (type & 0x0F) | 0x40;
            }
            info.contentsType = type;
            break;
        }
        case 3:
            // The same rule as for a new document: a stored 0x02 becomes 0xFA, and 0xFB in the
            // ARVO edition.
            info.copyStatus = static_cast<std::int32_t>(reader.ReadU32()) | 0xF8;
            if (edition == kKelEditionArvo && (info.copyStatus & 2)) {
                info.copyStatus |= 1;
            }
            break;
        case 4:
            info.copyCount = static_cast<std::int32_t>(reader.ReadU32());
            break;
        // Ids 5 to 18 index the table above; id 8, for example, is texts[3], the song title.
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
            *texts[id - 5] = reader.ReadRestAsString();
            break;
        case 19:
            // Adds the fields whose tags are not there yet. If item 26 follows, it empties the
            // list first and so replaces what was gathered here.
            ReadOldTextFields(reader, info.extraTagFields, true);
            break;
        case 20:
            info.codePage = reader.ReadU32();
            break;
        case 21:
            info.copyrightManager = reader.ReadRestAsString();
            break;
        case 22:
            info.managementInfo = reader.ReadRestAsString();
            break;
        case 23: {
            // Here the fields are appended without looking for duplicates. A counted block follows
            // them, which is passed over unread.
            ReadOldTextFields(reader, info.extraTagFields, false);
            const std::uint32_t skipped = reader.ReadU32();
            reader.RequireCount(skipped, 1);
            archive.Skip(skipped);
            break;
        }
        case 24: {
            std::uint8_t status = reader.ReadU8() | 0xF8;
            // In the ARVO edition bit 2 goes whatever the copy status says: a stored 0x02 becomes
            // 0xFA, then 0xF8.
            if (edition == kKelEditionArvo) {
                status &= static_cast<std::uint8_t>(~2);
            }
            info.editStatus = status;
            editStatusRead = true;
            break;
        }
        case 26:
        case 27: {
            KelTagFieldList& fields = id == 26 ? info.extraTagFields : info.tagFields;
            // The stored list replaces the one in the record, including fields that items 19 and
            // 23 may have added.
            fields.clear();
            const std::uint32_t count = reader.ReadU32();
            reader.RequireCount(count, 6);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint16_t tag = reader.ReadU16();
                const std::vector<std::uint8_t> data = ReadCounted(reader);
                // These tags get special treatment in the second list; in item 26 they stay
                // ordinary fields.
                if (id == 27) {
                    // Dropped on reading, so they are not written again from this list.
                    if (tag == KelMakeTag("LC") || tag == KelMakeTag("AI")) {
                        continue;
                    }
                    // RF and XV have buffers of their own and leave the list. Items 33 and 34 set
                    // the same buffers, so whichever comes later in the record wins.
                    if (tag == KelMakeTag("RF") || tag == KelMakeTag("XV")) {
                        KelByteBuffer& target = tag == KelMakeTag("RF") ? info.optionFlags : info.xvTag;
                        target.Clear();
                        target.Assign(data.data(), static_cast<int>(data.size()));
                        continue;
                    }
                    // The second and third bytes are the permutation, with -1 for a byte that is
                    // missing: {0, 2, 1} reports 2 and 1, a single byte reports -1 and -1. There
                    // is no continue here, so the field also stays in the list.
                    if (tag == KelMakeTag("AS")) {
                        archive.GetLoadReport().SetIndexPermutation(data.size() > 1 ? data[1] : -1,
                                                                    data.size() > 2 ? data[2] : -1);
                        permutationRead = true;
                    }
                }
                fields.push_back(
                    std::make_unique<KelTagField>(tag, data.data(), static_cast<int>(data.size())));
            }
            break;
        }
        case 28:
            info.dataType = reader.ReadU8();
            break;
        case 29: {
            info.dataItems.clear();
            const std::uint32_t count = reader.ReadU32();
            reader.RequireCount(count, 5);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto item = std::make_unique<KelChunkBuffer>();
                item->SetType(reader.ReadU8());
                const std::vector<std::uint8_t> data = ReadCounted(reader);
                item->GetBytes().Assign(data.data(), static_cast<int>(data.size()));
                info.dataItems.push_back(std::move(item));
            }
            break;
        }
        case 30:
            info.originDesignation.flags = static_cast<std::int32_t>(reader.ReadU32());
            // Any one of items 30 to 32 is enough for the function to return true.
            originRead = true;
            break;
        case 31:
            info.originDesignation.left = static_cast<std::int32_t>(reader.ReadU32());
            info.originDesignation.top = static_cast<std::int32_t>(reader.ReadU32());
            info.originDesignation.right = static_cast<std::int32_t>(reader.ReadU32());
            info.originDesignation.bottom = static_cast<std::int32_t>(reader.ReadU32());
            originRead = true;
            break;
        case 32:
            info.originDesignation.enabled = static_cast<std::int32_t>(reader.ReadU32());
            originRead = true;
            break;
        case 33:
        case 34: {
            KelByteBuffer& target = id == 33 ? info.optionFlags : info.xvTag;
            const std::vector<std::uint8_t> data = reader.ReadRest();
            target.Clear();
            target.Assign(data.data(), static_cast<int>(data.size()));
            break;
        }
        case 35:
            info.importedFileName = reader.ReadRestAsString();
            break;
        // Ids without a case, such as 25, are passed over and change nothing.
        default:
            break;
        }
    }
    // Without an AS field the load report is told -1 and -1, so it gets a permutation entry from
    // this read in either case.
    if (!permutationRead) {
        archive.GetLoadReport().SetIndexPermutation(-1, -1);
    }
    // A record without item 24 takes the edit status from the low byte of the copy status. This
    // has to wait until the loop is done, when the copy status is final.
    if (!editStatusRead) {
        info.editStatus = static_cast<std::uint8_t>(info.copyStatus & 0xFF);
    }
    // Switches on bit 0 of the second byte, which a new document also has set: {0, 0, 0} becomes
    // {0, 1, 0}. Buffers of two bytes or fewer stay as they are. It runs after the loop because
    // the flags can come from an RF field or from item 33.
    if (info.optionFlags.GetSize() > 2) {
        info.optionFlags.GetData()[1] |= 1;
    }
    return originRead;
}
