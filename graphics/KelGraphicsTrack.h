#pragma once
// The document's graphics track (type 0x40000): its blocks are the entries, its backdrop colour entries
// the items. Beyond the base track it holds the track information (format, player, character code,
// timebase and colour type, the 65 parameter sets, area and display size), the registered images and
// bitmaps, the object-number table and the start delay. Stored as "TRCK" followed by "GTRK", which embeds
// the "TINF" record of the track information.
//
// This is the form an empty document needs; the registered images and bitmaps are kept as their stored
// items until their classes exist, so a document that has them keeps them through a save.

#include "core/KelTrack.h"
#include "graphics/KelParamType.h"

#include <array>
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

class KelGraphicsTrack : public KelTrack {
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
    int GetTimebase() const override { return m_info.timebaseCode; }

    const KelGraphicsTrackInfo& GetTrackInfo() const { return m_info; }
    void SetTrackInfo(const KelGraphicsTrackInfo& info) { m_info = info; }
    std::int32_t GetCharacterCode() const { return m_info.characterCode; }
    std::int32_t GetStartDelay() const { return m_startDelay; }

    // Gives every parameter set the data root's font.
    void SetParamFonts();

    // Object numbers 0..255 shared by registered images and bitmaps.
    int AllocObjectNumber();
    bool ReserveObjectNumber(int number);
    int ReleaseObjectNumber(int number);
    bool IsObjectNumberUsed(int number) const;

    // The "TINF" record alone (also the template file's content). False after 25010 for a wrong tag.
    void WriteTrackInfo(KelArchive& archive) const;
    bool ReadTrackInfo(KelArchive& archive);
    std::uint32_t GetTrackInfoSize() const;

private:
    void ReadTrackRecord(KelArchive& archive);

    KelGraphicsTrackInfo m_info;
    // The counts and records of items 6 and 7 as they were read; a count of 0 when empty.
    std::vector<std::uint8_t> m_imageItem;
    std::vector<std::uint8_t> m_bitmapItem;
    std::array<bool, 256> m_objectNumbers{};
    std::int32_t m_startDelay = 0;
};
