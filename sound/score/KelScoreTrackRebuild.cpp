// The score track's chunk put back together from its header and sub-chunks before a content build.
#include "sound/score/KelScoreTrack.h"

#include "core/KelEdition.h"
#include "sound/KelScoreEvent.h"
#include "sound/score/KelScoreChunkBytes.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <cstring>
#include <new>

// Puts the track's fields and sub-chunks together as one "MTR" chunk and hands it to SetChunkData.
// The fixed header comes first, the sub-chunks follow in their own order, and the length field is
// filled in last because the size is known only then. HoldsEventOfTypes searches the chart items
// for the first score event matching a type mask; its answers feed both the return value and the
// choice to keep the "Mtxv" part.
bool KelScoreTrack::HoldsEventOfTypes(std::int32_t mask) const
{
    for (const KelTrackItem* item : GetItems()) {
        const auto* event = dynamic_cast<const KelScoreEvent*>(item);
        if (event != nullptr && (event->GetType() & mask) != 0) {
            return true;
        }
    }
    return false;
}

bool KelScoreTrack::RebuildTrackData(bool reportOnly)
{
    // Track numbers 5 to 7 report true only with a note, velocity note or XV event; other numbers
    // report true regardless. With reportOnly the answer is given before the chunk is touched.
    const bool report =
        !IsTrackNumber5To7() ||
        HoldsEventOfTypes(KelScoreEvent::kNote | KelScoreEvent::kVelocityNote | KelScoreEvent::kXvEvent);
    if (reportOnly) {
        return report;
    }
    try {
        std::vector<std::uint8_t> chunk = {'M', 'T', 'R', static_cast<std::uint8_t>(GetTrackNumber()),
                                           0,   0,   0,   0};
        const bool keepFormat1 = KelGetCurrentEdition() == kKelEditionPellinor;
        // Format type 1 goes out as 2 outside that one edition. m_formatType itself stays as it
        // was, so the status count and the compression test below still work from 1.
        chunk.push_back(static_cast<std::uint8_t>(m_formatType == 1 && !keepFormat1 ? 2 : m_formatType));
        chunk.push_back(static_cast<std::uint8_t>(m_sequenceType));
        chunk.push_back(m_durationCode);
        chunk.push_back(m_gateCode);
        const int statusCount = StatusByteCount(m_formatType) != 0 ? StatusByteCount(m_formatType) : 16;
        chunk.insert(chunk.end(), m_channelStatus.begin(), m_channelStatus.begin() + statusCount);

        const bool hasXv = HoldsEventOfTypes(KelScoreEvent::kXvEvent);
        // "Mtsp" stays when the low four bits of the contents type are below 4; otherwise one
        // channel with wave notes is needed.
        bool keepStream = (ContentsType() & 0x0F) < 4;
        KelScoreTrackProcessor processor(*this);
        for (int channel = 0; !keepStream && channel < 32; ++channel) {
            keepStream = processor.HasWaveNotes(channel);
        }
        for (const auto& sub : m_subChunks) {
            const auto* data = sub->GetData();
            if (sub->GetSize() >= 4 && ((std::memcmp(data, "Mtxv", 4) == 0 && !hasXv) ||
                                        (std::memcmp(data, "Mtsp", 4) == 0 && !keepStream))) {
                continue;
            }
            if (KelIsCompressedSequence(*sub, m_formatType)) {
                const std::vector<std::uint8_t> packed = KelCompressSequenceChunk(*sub);
                chunk.insert(chunk.end(), packed.begin(), packed.end());
            } else {
                chunk.insert(chunk.end(), data, data + sub->GetSize());
            }
        }
        // The length leaves out the 8 bytes of tag and length and is stored high byte first: 16
        // status bytes and no sub-chunks make 28 bytes, so body is 20, stored as 00 00 00 14.
        const auto body = static_cast<std::uint32_t>(chunk.size() - 8);
        for (int i = 0; i < 4; ++i) {
            chunk[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(body >> (24 - 8 * i));
        }
        if (SetChunkData(chunk) != 0) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (int) {
        return false;
    }
    // False can thus mean a failed build or a track with nothing to report.
    return report;
}
