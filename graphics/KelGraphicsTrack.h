#pragma once
// The document's graphics track (type 0x40000): its blocks are the entries, its backdrop colour entries
// the items. Beyond the base track it holds the track information (format, player, character code,
// timebase and colour type, the 65 parameter sets, area and display size), the registered images and
// bitmaps, the object-number table and the start delay. Stored as "TRCK" followed by "GTRK", which embeds
// the "TINF" record of the track information.
//
// The registered images are kept as their stored item until their class exists, so a document that has
// them keeps them through a save.

#include "core/KelTrack.h"
#include "graphics/KelGraphicsTrackLink.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelParamType.h"

#include <array>
#include <memory>
#include <string>
#include <cstdint>
#include <vector>

struct KelGraphicsTrackInfo {
    std::int32_t formatType = 0;
    std::int32_t playerType = 0;
    std::int32_t characterCode = 35;
    std::int32_t timebaseCode = 24;
    std::int32_t colorType = 0;
    KelParamSets paramSets{};
    std::int32_t areaWidth = 120;
    std::int32_t areaHeight = 130;
    std::int32_t displayWidth = 120;
    std::int32_t displayHeight = 130;

    bool operator==(const KelGraphicsTrackInfo&) const = default;
};

class KelGraphicsTrack : public KelTrack, public KelGraphicsTrackParams, public KelGraphicsTrackLink {
public:
    explicit KelGraphicsTrack(KelDataRoot* root);
    // The codes, the track information, the object numbers and the start delay; no blocks, items or
    // registered objects.
    KelGraphicsTrack(const KelGraphicsTrack& other);

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    // Exactly what Write writes, in either variant.
    std::uint32_t GetArchiveSize() const override;

    std::unique_ptr<KelTrack> Clone() const override;
    void CopyCodes(const KelTrack& other) override;
    void ShowInformation() override {}
    // Writes "grparam.tmp" in the edition folder (not while a document is being opened), then closes
    // the entries' editors.
    void RefreshEntries() override;
    void SaveTrackInfoTemplate() const;
    int GetTimebase() const override { return m_info.timebaseCode; }

    const KelGraphicsTrackInfo& GetTrackInfo() const { return m_info; }
    void SetTrackInfo(const KelGraphicsTrackInfo& info) { m_info = info; }
    std::int32_t GetCharacterCode() const { return m_info.characterCode; }
    std::int32_t GetStartDelay() const override { return m_startDelay; }
    // Moves every block and entry by the difference; nothing recorded, no view hint.
    bool SetStartDelay(std::int32_t delay);
    std::uint32_t GetEndTime() const;
    // For documents of file versions 1 and 2, whose blocks carried their own backdrop colour.
    bool RebuildBackdropColors();
    // Counts every set's uses anew from the blocks (after Undo and Redo).
    void RecountParameterUse();

    // The parameter sets.
    void GetParamType(std::uint8_t number, KelParamType& out) const override;
    int AddParameterUse(std::uint8_t number) override;
    int ReleaseParameterUse(std::uint8_t number) override;
    bool HasRegisteredBitmap(int number) const override { return FindBitmap(number) != nullptr; }

    // What bitmap events read of the track.
    const KelBitmapData* FindBitmap(std::int32_t number) const override;
    KelEventGeometry GetEventGeometry() const override;
    const KelDisplayConfig* GetDisplayConfig() const override;

    // The blocks: insertions add the parameter uses of the block's graphics events, removals release
    // them, deletions first hand a showing block edit frame to the neighbouring block.
    void AddEntryHead(KelTrackEntry* entry, bool record) override;
    void AddEntryTail(KelTrackEntry* entry, bool record) override;
    void InsertEntrySorted(KelTrackEntry* entry, bool record) override;
    void InsertEntryAfter(EntryPosition position, KelTrackEntry* entry, bool record) override;
    void InsertEntryAfterEntry(const KelDataObject* previous, KelTrackEntry* entry, bool record) override;
    void InsertEntryAfterIndex(int index, KelTrackEntry* entry, bool record) override;
    void InsertEntryBefore(EntryPosition position, KelTrackEntry* entry, bool record) override;
    void InsertEntryBeforeEntry(const KelDataObject* next, KelTrackEntry* entry, bool record) override;
    void InsertEntryBeforeIndex(int index, KelTrackEntry* entry, bool record) override;
    bool DeleteEntryAtPosition(EntryPosition position, bool record) override;
    bool DeleteEntryByPointer(KelTrackEntry* entry, bool record) override;
    bool DeleteEntryAt(int index, bool record) override;
    KelTrackEntry* RemoveEntryAtPosition(EntryPosition position) override;
    KelTrackEntry* RemoveEntry(KelTrackEntry* entry) override;
    KelTrackEntry* RemoveEntryAt(int index) override;

    // Gives every parameter set the data root's font.
    void SetParamFonts();

    // Registered bitmaps, owned; FindBitmap gives the first of a number.
    KelBitmapData* AddBitmap(std::unique_ptr<KelBitmapData> bitmap);
    const std::vector<std::unique_ptr<KelBitmapData>>& GetBitmaps() const { return m_bitmaps; }
    bool DeleteBitmap(std::int32_t number);

    // Object numbers 0..255 shared by registered images and bitmaps.
    int AllocObjectNumber();
    bool ReserveObjectNumber(int number);
    int ReleaseObjectNumber(int number);
    bool IsObjectNumberUsed(int number) const override;

    // The "TINF" record alone (also the template file's content). False after 25010 for a wrong tag.
    void WriteTrackInfo(KelArchive& archive) const;
    bool ReadTrackInfo(KelArchive& archive);
    std::uint32_t GetTrackInfoSize() const;

private:
    void ReadTrackRecord(KelArchive& archive);
    bool ReadTrackInfo(KelArchive& archive, bool withDisplayConfig);
    void LoadTrackInfoTemplate();
    std::string GetTemplatePath() const;
    void ReadBitmaps(KelArchive& archive);
    std::uint32_t GetBitmapItemSize() const;
    void CountUses(KelTrackEntry* entry, bool add);
    bool DeleteBlock(KelTrackEntry* entry);

    KelGraphicsTrackInfo m_info;
    // The count and records of item 6 as they were read; a count of 0 when empty.
    std::vector<std::uint8_t> m_imageItem;
    std::vector<std::unique_ptr<KelBitmapData>> m_bitmaps;
    std::array<bool, 256> m_objectNumbers{};
    std::int32_t m_startDelay = 0;
};
