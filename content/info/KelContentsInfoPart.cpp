/*
 * Keeps the document's contents information as one record inside a part of the data root.
 * ResetContents fills the record for a new document from the settings and the current edition, and
 * StoreSettings carries the reusable values back the other way. The free functions reach that same
 * record through KelContentsInfoOf: get and set copy it whole, while KelFindContentsChunk hands
 * out a pointer into it. The factory registered at the end makes the part they look up.
 */
#include "content/info/KelContentsInfoPart.h"

#include "content/info/KelContentsInfo.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelModelRegistry.h"
#include "platform/KelCodePage.h"

#include <new>

namespace {

// The origin designation's rectangle when the settings have none.
KelRectSubObject DefaultOriginRect(std::int32_t edition)
{
    KelRectSubObject rect;
    rect.left = 63;
    rect.top = 63;
    rect.right = 183;
    switch (edition) {
    case kKelEditionGeneric:
    case kKelEditionPellinor:
    case kKelEditionZandrel:
    case kKelEditionKorean:
    case kKelEditionChinese:
        // The default is 120 wide in both cases; these five editions get a height of 130 (63 to
        // 193), the others a square.
        rect.bottom = 193;
        break;
    default:
        rect.bottom = 183;
        break;
    }
    return rect;
}

class KelContentsInfoPart : public KelRootPart {
public:
    void ResetContents(KelDataRoot& /*root*/, const KelDocumentSettings& documentSettings) override
    {
        const KelContentsInfoSettings& settings = documentSettings.contentsInfo;
        const std::int32_t edition = KelGetCurrentEdition();

        info.contentsClass = KelEditionContentsClass(edition);
        // The editions with a fixed character code give it whatever the value; the others take the
        // settings'.
        info.codeType = info.contentsClass == 1 ? settings.charCode : KelEditionCharacterCode(edition, 0);

        info.contentsType = 66;
        // Bits 3 to 7 are forced on, so the settings decide just the low three bits: 0x02 becomes
        // 0xFA.
        info.copyStatus = settings.copyStatus | 0xF8;
        std::int32_t editStatus = settings.editStatus | 0xF8;
        // In the ARVO edition, copy status bit 2 brings bit 1 with it and takes bit 2 out of the
        // edit status. With 0x02 in both settings, the copy status ends as 0xFB and the edit
        // status as 0xF8.
        if (edition == kKelEditionArvo && (info.copyStatus & 2)) {
            info.copyStatus |= 1;
            editStatus &= ~2;
        }
        info.editStatus = static_cast<std::uint8_t>(editStatus);
        info.copyCount = 0;

        const std::string creationDate = info.creationDate;
        info.arranger.clear();
        info.artist.clear();
        info.category.clear();
        info.composer.clear();
        info.lyricist.clear();
        info.songTitle.clear();
        info.updateDate.clear();
        for (std::string& text : info.optionTexts) {
            text.clear();
        }
        info.carrier = settings.carrier;
        info.copyright = settings.copyright;
        info.vendor = settings.vendor;
        // The creation date keeps its value through a reset; the other texts are emptied or come
        // from the settings.
        info.creationDate = creationDate;

        info.RemoveAllDataItems();
        info.RemoveAllTagFields();
        info.RemoveAllExtraTagFields();
        static const std::uint8_t kNewFlags[3] = {0, 1, 0};
        info.optionFlags.Clear();
        info.optionFlags.Assign(kNewFlags, 3);
        info.xvTag.Clear();
        info.codePage = static_cast<std::uint32_t>(KelGetSystemCodePage());

        info.copyrightManager = settings.managerGroup;
        info.managementInfo = settings.manageInfo;
        const int dataType = settings.dataType;
        // Clamps to 2..7, the values the data type table has rows for: 0 gives 2, 5 stays 5, 9
        // gives 7.
        info.dataType = static_cast<std::uint8_t>(dataType < 3 ? 2 : dataType > 6 ? 7 : dataType);

        KelRectSubObject origin = DefaultOriginRect(edition);
        // A stored rectangle replaces all four default edges together; the flags and the enabled
        // state come from the settings either way.
        if (const auto& rect = settings.originRect) {
            origin.left = (*rect)[0];
            origin.top = (*rect)[1];
            origin.right = (*rect)[2];
            origin.bottom = (*rect)[3];
        }
        origin.flags = settings.originFlags;
        origin.enabled = settings.originEnabled;
        info.originDesignation = origin;
        info.importedFileName.clear();
    }

    void StoreSettings(const KelDataRoot& /*root*/, KelStoredSettings& out) const override
    {
        KelContentsInfoSettings& settings = out.contentsInfo.emplace();
        settings.charCode = info.codeType;
        settings.editStatus = info.editStatus;
        settings.dataType = info.dataType;
        settings.copyStatus = info.copyStatus;
        settings.carrier = info.carrier;
        settings.copyright = info.copyright;
        settings.vendor = info.vendor;
        settings.managerGroup = info.copyrightManager;
        settings.manageInfo = info.managementInfo;
        const KelRectSubObject& origin = info.originDesignation;
        settings.originFlags = origin.flags;
        // The rectangle is stored even when it is the edition's default, so a reset from these
        // settings no longer consults DefaultOriginRect.
        settings.originRect = {origin.left, origin.top, origin.right, origin.bottom};
        settings.originEnabled = origin.enabled;
    }

    KelContentsInfo info;
};

} // namespace

KelContentsInfo& KelContentsInfoOf(const KelDataRoot& root)
{
    return root.GetPart<KelContentsInfoPart>(KelRootPartId::ContentsInfo).info;
}

void KelGetContentsInfo(const KelDataRoot& root, KelContentsInfo& out)
{
    out = KelContentsInfoOf(root);
}

bool KelSetContentsInfo(KelDataRoot& root, const KelContentsInfo& info)
{
    try {
        KelContentsInfoOf(root) = info;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Reached after the whole assignment has succeeded, so a failed copy does not mark the
    // document modified.
    root.SetModified();
    return true;
}

KelChunkBuffer* KelFindContentsChunk(const KelDataRoot& root)
{
    // The chunk still belongs to the root's record; ResetContents destroys it, so don't keep the
    // pointer across a reset.
    return KelContentsInfoOf(root).FindFirstDataItem();
}

void KelRegisterContentsInfoPart(KelModelRegistry& registry)
{
    registry.SetRootPartFactory(
        KelRootPartId::ContentsInfo,
        [](KelDataRoot&) -> std::unique_ptr<KelRootPart> { return std::make_unique<KelContentsInfoPart>(); });
}
