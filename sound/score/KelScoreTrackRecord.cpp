// The "STRK" record of the score track, and the "UNKT" record older documents hold it in.
#include "sound/score/KelScoreTrack.h"

#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTimebase.h"
#include "sound/score/KelScoreChunkBytes.h"

#include <cstring>

namespace {

// Saves a score track as the base track's record followed by a "STRK" record of numbered items,
// and loads it from that or from an "UNKT" record holding the chunk whole. GetArchiveSize has to
// add up exactly what Write emits, so both use the same compression test, status count and
// used-channel count. Read takes "STRK" items in whatever order they come, unpacks compressed
// sequences as it meets them, and builds rows and events at the end.
enum : std::uint32_t {
    kItemNumber = 0,
    kItemHeader = 1,
    kItemStatus2 = 2,
    kItemStatus16 = 3,
    kItemLoop = 4,
    kItemSubChunks = 5,
    kItemStatus32 = 6,
    kItemPeakGain = 7,
    kItemStartDelay = 8,
    kItemMixerFlags = 9,
    kItemMixerChannels = 10,
};
// The enum has eleven ids, but the three status ids stand in for one another, so a record holds
// nine items.
constexpr std::uint32_t kItemCount = 9;
// One byte for each value in Write's fields array; Read takes them back by position, so the order
// must match on both sides.
constexpr std::uint32_t kMixerRecordSize = 13;
constexpr std::uint32_t kSubChunkPrefix = 5; // flag byte and length

// The id tells Read how many status bytes follow, so this choice must agree with
// RecordStatusCount. A format type above 3 gets the 16-byte id and 16 bytes in both.
std::uint32_t StatusItemId(int formatType)
{
    return formatType == 0 ? kItemStatus2 : formatType == 3 ? kItemStatus32 : kItemStatus16;
}

// The status bytes a record holds: 2, 16 or 32 by format type; formats above 3 are kept with 16.
int RecordStatusCount(int formatType)
{
    const int count = KelScoreTrack::StatusByteCount(formatType);
    return count != 0 ? count : 16;
}

// Channels not in use are left out of the record, so the item's size varies with this count.
std::uint32_t UsedMixerChannels(const KelMixerSettings& mixer)
{
    std::uint32_t count = 0;
    for (const KelMixerChannel& c : mixer.channels) {
        count += c.used != 0 ? 1 : 0;
    }
    return count;
}

} // namespace

// Each items() term stands for one item in Write, in the same order; a new or resized item needs
// changing in both. Sequences are compressed here just to learn their length, and Write compresses
// them again.
std::uint32_t KelScoreTrack::GetArchiveSize() const
{
    std::uint32_t subChunks = 0;
    for (const auto& chunk : m_subChunks) {
        const std::uint32_t length = KelIsCompressedSequence(*chunk, m_formatType)
                                         ? static_cast<std::uint32_t>(KelCompressSequenceChunk(*chunk).size())
                                         : static_cast<std::uint32_t>(chunk->GetSize());
        subChunks += kSubChunkPrefix + length;
    }
    const auto items = [](std::uint32_t dataSize) { return kKelItemHeaderSize + dataSize; };
    // The fixed parts are the words before variable data: 5 for the loop's type byte and length, 8
    // for a count and a byte length. Two used mixer channels give 8 + 13 x 2 = 34 data bytes.
    return KelTrack::GetArchiveSize() + kKelRecordHeaderSize + items(1) + items(4) +
           items(static_cast<std::uint32_t>(RecordStatusCount(m_formatType))) +
           items(5 + static_cast<std::uint32_t>(m_loopRecord.GetBytes().GetSize())) + items(8 + subChunks) +
           items(4) + items(4) + items(4) + items(8 + kMixerRecordSize * UsedMixerChannels(m_mixer));
}

bool KelScoreTrack::Write(KelArchive& archive) const
{
    KelTrack::Write(archive);
    KelWriteRecordHeader(archive, "STRK", kItemCount);
    KelWriteItemU8(archive, kItemNumber, static_cast<std::uint8_t>(GetTrackNumber()));
    const std::uint8_t header[4] = {static_cast<std::uint8_t>(m_formatType),
                                    static_cast<std::uint8_t>(m_sequenceType), m_durationCode, m_gateCode};
    KelWriteItemBytes(archive, kItemHeader, header);
    KelWriteItemBytes(
        archive, StatusItemId(m_formatType),
        std::span(m_channelStatus).first(static_cast<std::size_t>(RecordStatusCount(m_formatType))));

    const KelByteBuffer& loop = m_loopRecord.GetBytes();
    KelWriteItemHeader(archive, kItemLoop, 5 + static_cast<std::uint32_t>(loop.GetSize()));
    archive.WriteU8(static_cast<std::uint8_t>(m_loopRecord.GetType()));
    archive.WriteU32(static_cast<std::uint32_t>(loop.GetSize()));
    archive.Write(loop.GetData(), static_cast<std::size_t>(loop.GetSize()));

    // The sub-chunks are gathered before anything is written, because the item header, the count
    // and the total length all stand ahead of the bytes. Flag 1 marks a compressed sequence, 0 a
    // plain copy.
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> chunks;
    std::uint32_t length = 0;
    for (const auto& chunk : m_subChunks) {
        if (KelIsCompressedSequence(*chunk, m_formatType)) {
            chunks.emplace_back(1, KelCompressSequenceChunk(*chunk));
        } else {
            chunks.emplace_back(
                0, std::vector<std::uint8_t>(chunk->GetData(), chunk->GetData() + chunk->GetSize()));
        }
        length += kSubChunkPrefix + static_cast<std::uint32_t>(chunks.back().second.size());
    }
    KelWriteItemHeader(archive, kItemSubChunks, 8 + length);
    archive.WriteU32(static_cast<std::uint32_t>(chunks.size()));
    archive.WriteU32(length);
    for (const auto& [flag, bytes] : chunks) {
        archive.WriteU8(flag);
        const auto size = static_cast<std::uint32_t>(bytes.size());
        // The length is laid out high byte first by hand, to match GetU32BE in Read: 300 bytes
        // become 00 00 01 2C.
        const std::uint8_t be[4] = {static_cast<std::uint8_t>(size >> 24),
                                    static_cast<std::uint8_t>(size >> 16),
                                    static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
        archive.Write(be, 4);
        archive.Write(bytes.data(), bytes.size());
    }

    // The signed gain and delay pass through an unsigned word, and Read casts them back, so
    // negative values survive.
    KelWriteItemU32(archive, kItemPeakGain, static_cast<std::uint32_t>(m_peakGain));
    KelWriteItemU32(archive, kItemStartDelay, static_cast<std::uint32_t>(m_startDelay));
    const std::uint8_t flags[4] = {m_mixer.reverbPresent, m_mixer.chorusPresent, m_mixer.reverbRequested,
                                   m_mixer.chorusRequested};
    KelWriteItemBytes(archive, kItemMixerFlags, flags);

    const std::uint32_t used = UsedMixerChannels(m_mixer);
    KelWriteItemHeader(archive, kItemMixerChannels, 8 + kMixerRecordSize * used);
    archive.WriteU32(used);
    archive.WriteU32(kMixerRecordSize * used);
    for (const KelMixerChannel& c : m_mixer.channels) {
        if (c.used == 0) {
            continue;
        }
        // The channel number leads because Read uses the first byte as the index of the mixer
        // channel to fill.
        const int fields[kMixerRecordSize] = {c.channel, c.used,     c.bankMsb,  c.bankLsb,  c.program,
                                              c.pan,     c.send90On, c.send91On, c.send93On, c.send90,
                                              c.send91,  c.send93,   c.volume};
        for (int field : fields) {
            archive.WriteU8(static_cast<std::uint8_t>(field));
        }
    }
    return true;
}

bool KelScoreTrack::Read(KelArchive& archive)
{
    // The events rebuilt from the record announce nothing: the load ends with one refresh of the views.
    KelViewHintHold hold(GetDataRoot());
    KelTrack::Read(archive);
    SetChunkData({});
    // The tag is about to be read ahead, so fewer than four bytes left is a format failure.
    if (archive.GetBytesLeft() < 4) {
        KelFailIllegalFormat();
    }
    const std::size_t start = archive.GetPosition();
    const std::vector<std::uint8_t> tag = archive.ReadBytes(4);
    // Reading the tag moved the position; going back lets the record reader start at the record's
    // own header.
    archive.Seek(start);
    if (std::memcmp(tag.data(), "UNKT", 4) == 0) {
        std::vector<std::uint8_t> chunk;
        KelRecordReader reader(archive, "UNKT");
        while (reader.NextItem()) {
            if (reader.GetId() == 0) {
                // Only item 0 is used; should it occur twice, the later one replaces the earlier.
                chunk = reader.ReadRest();
            }
        }
        // No loop item is read from this record, so the loop data comes from the document's
        // contents chunk when the document has that part. Otherwise m_loopRecord stays as it is.
        if (const KelDataRoot* root = GetDataRoot();
            root != nullptr && root->FindPart(KelRootPartId::ContentsInfo) != nullptr) {
            if (const KelChunkBuffer* contents = KelFindContentsChunk(*root)) {
                m_loopRecord = *contents;
            }
        }
        if (SetChunkData(chunk) != 0) {
            throw std::bad_alloc();
        }
        const std::vector<std::uint8_t>& kept = GetChunkData();
        if (kept.size() >= 8) {
            // The length declared in the chunk is capped at the bytes present: with 60 bytes kept
            // and a declared length of 100, the header parser gets 52. Under 8 bytes there is no
            // length field to read, so parsing is skipped.
            const std::size_t size = std::min<std::size_t>(GetU32BE(kept.data() + 4), kept.size() - 8);
            ParseHeader(std::span(kept).subspan(8, size));
        }
        return true;
    }

    KelRecordReader reader(archive, "STRK");
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kItemNumber:
            SetTrackNumber(reader.ReadU8());
            break;
        case kItemHeader:
            reader.RequireCount(4, 1);
            m_formatType = reader.ReadU8();
            m_sequenceType = reader.ReadU8();
            m_durationCode = reader.ReadU8();
            m_gateCode = reader.ReadU8();
            // The time bases are not stored; they have to be worked out again from the two codes.
            m_durationTimeBase = TimebaseCodeToMs(m_durationCode);
            m_gateTimeBase = TimebaseCodeToMs(m_gateCode);
            break;
        case kItemStatus2:
        case kItemStatus16:
        case kItemStatus32: {
            // The count follows the item id, not m_formatType, so it does not matter whether the
            // header item came before. Status bytes past the count keep their values.
            const int count = reader.GetId() == kItemStatus2 ? 2 : reader.GetId() == kItemStatus16 ? 16 : 32;
            reader.RequireCount(static_cast<std::uint64_t>(count), 1);
            for (int i = 0; i < count; ++i) {
                m_channelStatus[static_cast<std::size_t>(i)] = reader.ReadU8();
            }
            break;
        }
        case kItemLoop: {
            const std::uint8_t type = reader.ReadU8();
            const std::uint32_t length = reader.ReadU32();
            // The stored length goes through RequireCount before it sizes the read.
            reader.RequireCount(length, 1);
            const std::vector<std::uint8_t> bytes = reader.GetArchive().ReadBytes(length);
            m_loopRecord.Clear();
            m_loopRecord.SetType(type);
            m_loopRecord.GetBytes().Assign(bytes.data(), static_cast<int>(bytes.size()));
            break;
        }
        case kItemSubChunks: {
            m_subChunks.clear();
            const std::uint32_t count = reader.ReadU32();
            reader.ReadU32(); // the byte length; each sub-chunk is checked on its own
            // Every sub-chunk takes at least its 5 prefix bytes, so the count can be tested
            // against that minimum before the loop trusts it.
            reader.RequireCount(count, kSubChunkPrefix);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint8_t flag = reader.ReadU8();
                reader.RequireCount(4, 1);
                const std::vector<std::uint8_t> be = reader.GetArchive().ReadBytes(4);
                const std::uint32_t length = GetU32BE(be.data());
                reader.RequireCount(length, 1);
                const std::vector<std::uint8_t> bytes = reader.GetArchive().ReadBytes(length);
                // An unknown flag is passed over only after its bytes have been read, which leaves
                // the reader at the next sub-chunk.
                if (flag > 1) {
                    continue;
                }
                // Eight bytes are the tag and the length, the least a sub-chunk can be.
                if (bytes.size() < 8) {
                    KelFailIllegalFormat();
                }
                auto chunk = std::make_unique<KelChunkStream>();
                chunk->Assign(bytes.data(), static_cast<int>(bytes.size()));
                // The chunk joins the list before unpacking, since FindChunk has to find it there.
                m_subChunks.push_back(std::move(chunk));
                if (flag == 1 && std::memcmp(bytes.data(), "Mtsq", 4) == 0) {
                    // Only one "Mtsq" counts: the compressed one must be the first.
                    if (FindChunk("Mtsq") != m_subChunks.back().get() || DecompressSequence() != 0) {
                        KelFailIllegalFormat();
                    }
                }
            }
            break;
        }
        case kItemPeakGain:
            m_peakGain = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kItemStartDelay:
            m_startDelay = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kItemMixerFlags:
            reader.RequireCount(4, 1);
            // Each flag is brought to 0 or 1, whatever nonzero byte was stored.
            m_mixer.reverbPresent = reader.ReadU8() != 0 ? 1 : 0;
            m_mixer.chorusPresent = reader.ReadU8() != 0 ? 1 : 0;
            m_mixer.reverbRequested = reader.ReadU8() != 0 ? 1 : 0;
            m_mixer.chorusRequested = reader.ReadU8() != 0 ? 1 : 0;
            break;
        case kItemMixerChannels: {
            const std::uint32_t count = reader.ReadU32();
            reader.ReadU32();
            reader.RequireCount(count, kMixerRecordSize);
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint8_t r[kMixerRecordSize];
                // All 13 bytes are taken before the channel is judged, so a skipped record does
                // not shift the ones after it.
                for (std::uint8_t& b : r) {
                    b = reader.ReadU8();
                }
                // An index beyond the 32 channels names no record.
                if (r[0] >= KelMixerSettings::kChannelCount) {
                    continue;
                }
                // When two records name the same channel, the later one overwrites the earlier.
                KelMixerChannel& c = m_mixer.channels[r[0]];
                c = {r[0],
                     r[1] != 0,
                     r[2],
                     r[3],
                     r[4],
                     r[5],
                     static_cast<std::uint8_t>(r[6] != 0),
                     static_cast<std::uint8_t>(r[7] != 0),
                     static_cast<std::uint8_t>(r[8] != 0),
                     r[9],
                     r[10],
                     r[11],
                     r[12]};
            }
            break;
        }
        default:
            break;
        }
    }
    // This waits for the end because items may come in any order, and the format type, status
    // bytes and sub-chunks must all be in place first.
    SetUpRowsAndEvents();
    return true;
}
