#pragma once
// The contents information of a document: everything that becomes the content file's information chunks
// ("CNTI" values, the "OPDA" texts and tagged fields, the "Pro" data items), with the ES edit status, the
// ARVO data type, the option flag bytes, the origin designation of the graphics, the code page the
// document was made under and the name of the QUOR file it was imported from. The data root holds one;
// everybody else works on a deep copy and hands it back.

#include "core/KelByteBuffer.h"
#include "core/KelChunkBuffer.h"
#include "core/KelCsv.h"
#include "core/KelRectSubObject.h"
#include "platform/KelCodePage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The two tag letters of a field, the first in the low byte.
constexpr std::uint16_t KelMakeTag(const char (&letters)[3])
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(letters[0]) |
                                      (static_cast<std::uint8_t>(letters[1]) << 8));
}

struct KelTagField {
    std::uint16_t tag = 0;
    KelByteBuffer value;

    KelTagField() = default;
    KelTagField(std::uint16_t t, const void* bytes, int size);
    std::unique_ptr<KelTagField> Clone() const;
};

using KelTagFieldList = std::vector<std::unique_ptr<KelTagField>>;
// Data items: the chunk buffer's type word holds the item's kind (the fourth byte of its "Pro" id).
using KelDataItemList = std::vector<std::unique_ptr<KelChunkBuffer>>;

class KelContentsInfo {
public:
    KelContentsInfo();
    KelContentsInfo(const KelContentsInfo& other);
    KelContentsInfo& operator=(const KelContentsInfo& other);
    virtual ~KelContentsInfo();

    // The first data item whose kind is not 0, or null.
    KelChunkBuffer* FindFirstDataItem() const;
    void RemoveAllDataItems() { dataItems.clear(); }
    void RemoveAllTagFields() { tagFields.clear(); }
    void RemoveAllExtraTagFields() { extraTagFields.clear(); }
    // Empty the list, then append a deep copy of each entry in order.
    void SetDataItems(const KelDataItemList& items);
    void SetTagFields(const KelTagFieldList& fields);
    void SetExtraTagFields(const KelTagFieldList& fields);
    void RemoveTagFields(std::uint16_t tag);
    void KeepOnlyL2TagFields();
    // Drops the text fields whose tags the program writes itself (A0, A1, A2, L2, LC, AV, RF, ES, XV).
    void RemoveReservedExtraTagFields();

    std::int32_t contentsClass = 0;
    std::int32_t contentsType = 0;
    std::int32_t codeType = 0;
    std::int32_t copyStatus = 0;
    std::int32_t copyCount = 0;
    std::string arranger;
    std::string artist;
    std::string carrier;
    std::string category;
    std::string composer;
    std::string copyright;
    std::string lyricist;
    std::string songTitle;
    std::string vendor;
    std::string copyrightManager;
    std::string managementInfo;
    std::string creationDate;
    std::string updateDate;
    std::array<std::string, 3> optionTexts; // "A0", "A1", "A2"
    KelByteBuffer optionFlags;
    KelByteBuffer xvTag;
    KelTagFieldList extraTagFields;
    KelTagFieldList tagFields;
    KelDataItemList dataItems;
    std::uint32_t codePage = 0;
    std::uint8_t editStatus = 0;
    std::uint8_t dataType = 0;
    KelRectSubObject originDesignation;
    std::string importedFileName;
};

// Splits the optional text of a "CNTI" chunk into its comma-separated fields, appending each to
// `tokens`. Fields "A0:", "A1:" and "A2:" run to the next unescaped comma; elsewhere, unless bit 0x20
// of the code type is set, a backslash or a lead byte (of the system code page unless `isLeadByte` says
// otherwise; none when null) takes the next byte with it. Backslashes stay in the fields. False for a missing or empty text.
bool SplitOptionText(const KelByteBuffer* text, std::vector<KelByteBuffer>& tokens, std::int32_t codeType,
                     KelLeadByteTest isLeadByte = KelIsSystemLeadByte);
