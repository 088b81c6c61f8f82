/*
 * Works out which contents types a document can be given and maps between those types and list
 * positions. Build must run first: it picks candidate types from the document's data, sorts them
 * and stores the rows with their text ids. IndexOfType and TypeAtIndex then read those rows, with
 * the masked flag and low digit that Build saved.
 */
#include "content/info/KelContentsTypeOptions.h"

#include "core/KelEdition.h"

#include <algorithm>

namespace {

bool UsesDisplayTable(std::int32_t edition)
{
    return edition == kKelEditionGeneric || edition == kKelEditionArvo || edition == kKelEditionKorean ||
           edition == kKelEditionChinese;
}

} // namespace

std::uint32_t KelContentsTypeTextId(std::int32_t editionCode, std::int32_t type)
{
    if (type < 0x40 || type > 0x5F) {
        return 0;
    }
    if (type >= 0x50) {
        // In these editions 0x50 to 0x53 have text ids of their own, 3687 to 3690; from 0x54 on
        // they share the common run, which starts there at 3924.
        if (!UsesDisplayTable(editionCode) && type <= 0x53) {
            return 3687 + static_cast<std::uint32_t>(type - 0x50);
        }
        return 3920 + static_cast<std::uint32_t>(type - 0x50);
    }
    if (UsesDisplayTable(editionCode)) {
        return 3900 + static_cast<std::uint32_t>(type - 0x40);
    }
    // The first six ids are not in sequence and need a table; from 0x46 on they count up from
    // 3797, so 0x48 gives 3799.
    static constexpr std::uint32_t kKaraokeFirst[] = {3691, 3695, 3696, 3692, 3693, 3694};
    if (type <= 0x45) {
        return kKaraokeFirst[type - 0x40];
    }
    return 3797 + static_cast<std::uint32_t>(type - 0x46);
}

void KelContentsTypeOptions::Build(const KelContentsTypeQuery& document, std::int32_t currentType)
{
    const std::int32_t edition = KelGetCurrentEdition();
    const bool arvo = edition == kKelEditionArvo;
    const std::int32_t low = currentType & 0x0F;
    m_masked = !document.HasScoreOrAacData();
    m_lowNibble = low;

    // Display types are listed; outside ARVO the commercial type of the same sound variant follows.
    std::vector<std::int32_t> types;
    auto offer = [&](std::int32_t displayType) {
        types.push_back(displayType);
        if (!arvo) {
            types.push_back(displayType + 0x10);
        }
    };
    // Applies when the flag is set and there is either no score track, or a format 7 one without
    // score or AAC data. It is tested first and so overrides the cases below.
    const bool imageLimit =
        document.HasImageLimitFlag() &&
        (!document.HasScoreTrack() || (document.HasScoreTrackFormat7() && !document.HasScoreOrAacData()));
    if (imageLimit) {
        offer(0x49);
    } else if (m_masked) {
        offer(document.HasAudioTrack() ? 0x41 : 0x42);
    } else if (document.HasScoreTrackFormat7() || document.HasScoreTrackFormat6() ||
               document.HasScoreSetupValue1Or2()) {
        // Keeps the low digit of the current type: 0x53 offers 0x43, and outside ARVO 0x53 as
        // well.
        offer(0x40 + low);
    } else if (document.HasFormatType0ScoreTrack()) {
        offer(0x41);
    } else {
        types =
            arvo ? std::vector<std::int32_t>{0x40, 0x41} : std::vector<std::int32_t>{0x40, 0x41, 0x50, 0x51};
    }
    // Rows keep table order.
    std::sort(types.begin(), types.end());

    m_rows.clear();
    for (std::int32_t type : types) {
        const std::uint32_t id = KelContentsTypeTextId(edition, type);
        if (id != 0) {
            // The position is the row's index in the vector, which TypeAtIndex relies on.
            m_rows.push_back({static_cast<std::int32_t>(m_rows.size()), type, static_cast<std::int32_t>(id)});
        }
    }
}

int KelContentsTypeOptions::IndexOfType(std::int32_t type) const
{
    if (m_rows.empty()) {
        return -1;
    }
    for (const Row& row : m_rows) {
        // When masked, the high digit alone decides, so 0x43 finds the row of 0x41. A type without
        // a row falls back to position 0.
        if (m_masked ? (row.type >> 4) == (type >> 4) : row.type == type) {
            return row.position;
        }
    }
    return 0;
}

std::int32_t KelContentsTypeOptions::TypeAtIndex(int position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_rows.size()) {
        return -1;
    }
    const std::int32_t type = m_rows[position].type;
    // Puts the document's own low digit back when masked: row 0x51 with a saved digit of 3 gives
    // 0x53.
    return m_masked ? ((type & 0xF0) | m_lowNibble) : type;
}
