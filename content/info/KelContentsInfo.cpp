/*
 * Copies, filters and splits the descriptive data of a content. Tag fields and data items are held
 * through owning pointers, so the setters clone each element and assignment goes through those
 * setters; a copy therefore shares no element with its source. The filters delete fields by tag in
 * place. SplitOptionText stands apart and cuts a raw comma-separated text into tokens that keep
 * their escape bytes.
 */
#include "content/info/KelContentsInfo.h"

#include <algorithm>

namespace {

void CopyBuffer(KelByteBuffer& target, const KelByteBuffer& source)
{
    target.Assign(source.GetData(), source.GetSize());
}

void CopyFields(KelTagFieldList& target, const KelTagFieldList& source)
{
    // Built aside and moved in at the end, so a list can be its own source, and an exception while
    // cloning leaves the target as it was.
    KelTagFieldList copy;
    copy.reserve(source.size());
    for (const auto& field : source) {
        copy.push_back(field->Clone());
    }
    target = std::move(copy);
}

template <typename Keep>
void FilterFields(KelTagFieldList& fields, Keep keep)
{
    fields.erase(std::remove_if(fields.begin(), fields.end(), [&](const auto& f) { return !keep(f->tag); }),
                 fields.end());
}

} // namespace

KelTagField::KelTagField(std::uint16_t t, const void* bytes, int size) : tag(t)
{
    value.Assign(bytes, size);
}

std::unique_ptr<KelTagField> KelTagField::Clone() const
{
    return std::make_unique<KelTagField>(tag, value.GetData(), value.GetSize());
}

KelContentsInfo::KelContentsInfo() = default;

// Members are default-built first and then filled by the assignment, so both ways of copying
// follow one member list.
KelContentsInfo::KelContentsInfo(const KelContentsInfo& other)
{
    *this = other;
}

KelContentsInfo& KelContentsInfo::operator=(const KelContentsInfo& other)
{
    if (this == &other) {
        return *this;
    }
    // Members are copied by name, so a new one must be added to this list or copies will lack its
    // value.
    contentsClass = other.contentsClass;
    contentsType = other.contentsType;
    codeType = other.codeType;
    copyStatus = other.copyStatus;
    copyCount = other.copyCount;
    arranger = other.arranger;
    artist = other.artist;
    carrier = other.carrier;
    category = other.category;
    composer = other.composer;
    copyright = other.copyright;
    lyricist = other.lyricist;
    songTitle = other.songTitle;
    vendor = other.vendor;
    copyrightManager = other.copyrightManager;
    managementInfo = other.managementInfo;
    creationDate = other.creationDate;
    updateDate = other.updateDate;
    optionTexts = other.optionTexts;
    CopyBuffer(optionFlags, other.optionFlags);
    CopyBuffer(xvTag, other.xvTag);
    SetExtraTagFields(other.extraTagFields);
    SetTagFields(other.tagFields);
    SetDataItems(other.dataItems);
    codePage = other.codePage;
    editStatus = other.editStatus;
    dataType = other.dataType;
    originDesignation = other.originDesignation;
    importedFileName = other.importedFileName;
    return *this;
}

KelContentsInfo::~KelContentsInfo() = default;

// Items of type 0 are passed over, and null means no other item exists. The object keeps
// ownership, so the pointer dies with the next SetDataItems.
KelChunkBuffer* KelContentsInfo::FindFirstDataItem() const
{
    for (const auto& item : dataItems) {
        if (item->GetType() != 0) {
            return item.get();
        }
    }
    return nullptr;
}

void KelContentsInfo::SetDataItems(const KelDataItemList& items)
{
    KelDataItemList copy;
    copy.reserve(items.size());
    for (const auto& item : items) {
        copy.push_back(std::make_unique<KelChunkBuffer>(*item));
    }
    dataItems = std::move(copy);
}

void KelContentsInfo::SetTagFields(const KelTagFieldList& fields)
{
    CopyFields(tagFields, fields);
}

void KelContentsInfo::SetExtraTagFields(const KelTagFieldList& fields)
{
    CopyFields(extraTagFields, fields);
}

void KelContentsInfo::RemoveTagFields(std::uint16_t tag)
{
    FilterFields(tagFields, [tag](std::uint16_t t) { return t != tag; });
}

void KelContentsInfo::KeepOnlyL2TagFields()
{
    FilterFields(tagFields, [](std::uint16_t t) { return t == KelMakeTag("L2"); });
}

void KelContentsInfo::RemoveReservedExtraTagFields()
{
    static constexpr std::uint16_t kReserved[] = {KelMakeTag("A0"), KelMakeTag("A1"), KelMakeTag("A2"),
                                                  KelMakeTag("L2"), KelMakeTag("LC"), KelMakeTag("AV"),
                                                  KelMakeTag("RF"), KelMakeTag("ES"), KelMakeTag("XV")};
    FilterFields(extraTagFields, [](std::uint16_t t) {
        return std::find(std::begin(kReserved), std::end(kReserved), t) == std::end(kReserved);
    });
}

// Tokens are appended to whatever the vector already holds. False means a null or empty text; a
// lone "," returns true and adds no token.
bool SplitOptionText(const KelByteBuffer* text, std::vector<KelByteBuffer>& tokens, std::int32_t codeType,
                     KelLeadByteTest isLeadByte)
{
    if (!text || text->GetSize() <= 0) {
        return false;
    }
    const std::uint8_t* bytes = text->GetData();
    int size = text->GetSize();
    // One final comma closes the last field instead of opening an empty one: "a,,b," gives "a", an
    // empty token and "b".
    if (bytes[size - 1] == ',') {
        --size;
    }
    // With bit 0x20 set, as in 35 (0x23), backslashes and lead bytes have no special role in
    // ordinary fields, and every comma there separates.
    const bool singleBytes = (codeType & 0x20) != 0;
    KelByteBuffer field;
    auto endField = [&] {
        tokens.push_back(std::move(field));
        // A moved-from buffer has no promised content, so a fresh one starts the next field.
        field = KelByteBuffer();
    };
    // The length must be exactly three, so the prefix counts only at the start of a field: "A0:"
    // matches, "xA0:" does not.
    auto isOptionStart = [&] {
        const std::uint8_t* f = field.GetData();
        return field.GetSize() == 3 && f[0] == 'A' && (f[1] == '0' || f[1] == '1' || f[1] == '2') && f[2] == ':';
    };

    int i = 0;
    while (i < size) {
        if (isOptionStart()) {
            // An option field keeps escaped commas; the next plain comma ends it.
            while (i < size && bytes[i] != ',') {
                // This applies under every code type. In "A0:x\,y,b" the comma after the backslash
                // is copied along with it, so the tokens are "A0:x\,y" and "b".
                field.AppendByte(bytes[i]);
                if (bytes[i] == '\\' && i + 1 < size) {
                    field.AppendByte(bytes[++i]);
                }
                ++i;
            }
            if (i < size) {
                ++i;
                endField();
            }
            continue;
        }
        const std::uint8_t b = bytes[i];
        if (b == ',') {
            endField();
            ++i;
        } else if (!singleBytes && (b == '\\' || (isLeadByte && isLeadByte(b)))) {
            field.AppendByte(b);
            // The text ends in the middle of a pair. The single byte already added is kept, and
            // the step after the loop stores the field.
            if (i + 1 >= size) {
                break;
            }
            field.AppendByte(bytes[i + 1]);
            i += 2;
        } else {
            field.AppendByte(b);
            ++i;
        }
    }
    // Stores a last field that no comma closed; an empty remainder adds no token.
    if (field.GetSize() > 0) {
        endField();
    }
    return true;
}
