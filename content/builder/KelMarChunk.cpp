/*
 * Converts between the document's AAC data and the bytes of its chunk. For export, SetAacData
 * names the data, Build writes header and audio into the buffer, and WriteAiField and
 * UpdateFlagBytes describe the same data for the optional fields. For import, SetChunkBytes fills
 * that same buffer, Parse turns it into data the chunk owns, ReadAiGain adds the gain, and
 * ReleaseParsedData hands the result over. Build and SetChunkBytes both replace the buffer's
 * contents.
 */
#include "content/builder/KelMarChunk.h"

#include "content/builder/QuorChunks.h"
#include "sound/KelAacData.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <span>

KelMarChunk::KelMarChunk() = default;
KelMarChunk::~KelMarChunk() = default;

void KelMarChunk::SetAacData(KelAacData* data)
{
    m_data = data;
}

bool KelMarChunk::HasBytes() const
{
    return m_data && m_data->HasBytes();
}

const std::uint8_t* KelMarChunk::Build(std::uint32_t& length)
{
    m_bytes.Clear();
    length = 0;
    if (!HasBytes()) {
        return nullptr;
    }
    const std::vector<std::uint8_t>& aac = m_data->GetBytes();
    if (aac.size() > 0xFFFFFFFFu - kHeaderSize) {
        return nullptr;
    }
    // Write takes int counts, so header and audio together must stay within INT32_MAX.
    if (aac.size() > static_cast<std::size_t>(INT32_MAX) - kHeaderSize) {
        return nullptr;
    }
    // The last four zeros hold the place of the size field. With the fields below the header comes
    // to 8 + 1 + 4 + 2 + 4 + 4 = 23 bytes, which must stay equal to kHeaderSize.
    std::vector<std::uint8_t> head{'M', 'A', 'R', 0, 0, 0, 0, 0};
    head.push_back(m_data->GetChannelMode());
    QuorAppendU32(head, m_data->GetBitRate());
    QuorAppendU16(head, m_data->GetSamplingRate());
    head.insert(head.end(), {'M', 'a', 'd', 0});
    QuorAppendU32(head, static_cast<std::uint32_t>(aac.size()));
    try {
        m_bytes.Write(head.data(), static_cast<int>(head.size()));
        m_bytes.Write(aac.data(), static_cast<int>(aac.size()));
    } catch (int) {
        // A failed write must not leave half a chunk in the buffer; length is still 0 here.
        m_bytes.Clear();
        return nullptr;
    }
    m_bytes.UpdateSize();
    length = static_cast<std::uint32_t>(m_bytes.GetBodySize());
    return m_bytes.GetBody();
}

std::uint32_t KelMarChunk::GetHeaderSize() const
{
    return HasBytes() ? kHeaderSize : 0;
}

std::uint32_t KelMarChunk::GetPlayTime() const
{
    return HasBytes() ? m_data->GetPlayLength() : 0;
}

void KelMarChunk::UpdateFlagBytes(std::vector<std::uint8_t>& flagBytes) const
{
    if (flagBytes.size() > 10) {
        return;
    }
    if (flagBytes.size() < 4) {
        // Byte 3 must exist before its bit can change, so shorter strings are padded with zeros.
        flagBytes.resize(4, 0);
    }
    if (HasBytes()) {
        flagBytes[3] |= 0x01;
    } else {
        flagBytes[3] &= static_cast<std::uint8_t>(~0x01);
    }
}

std::vector<std::uint8_t> KelMarChunk::WriteAiField() const
{
    std::vector<std::uint8_t> field;
    if (!HasBytes()) {
        return field;
    }
    field.push_back(m_data->GetAudioType());
    // The offset is whatever was last stored on the data, so it has to be set before this field is
    // built.
    QuorAppendU32(field, m_data->GetFileOffset());
    QuorAppendU32(field, static_cast<std::uint32_t>(m_data->GetBytes().size()));
    field.push_back(0);
    // A gain of 5 is stored as -10, byte 0xF6. ReadAiGain turns 0xF6 back into 5, and an odd byte
    // such as 0xF5 (-11) into 5 as well.
    field.push_back(static_cast<std::uint8_t>(m_data->GetGain() * -2));
    return field;
}

bool KelMarChunk::ReadAiGain(const std::vector<std::uint8_t>& field)
{
    if (!HasBytes() || field.size() < kAiFieldSize) {
        return false;
    }
    // The byte holds gain x -2 in two's complement; halving truncates toward zero.
    const auto stored = static_cast<std::int8_t>(field[10]);
    m_data->SetGain(-stored / 2);
    return true;
}

void KelMarChunk::SetChunkBytes(const std::uint8_t* body, std::uint32_t length)
{
    m_bytes.Clear();
    if (length > static_cast<std::uint32_t>(INT32_MAX) - kQuorChunkHeaderSize) {
        return;
    }
    // The caller passes the body alone; the header is put in front here because Parse expects the
    // whole chunk. With a null body the size field still says length, and Parse then rejects a
    // chunk that short.
    std::uint8_t header[kQuorChunkHeaderSize] = {'M', 'A', 'R', 0};
    QuorPutU32(header + 4, length);
    try {
        m_bytes.Write(header, sizeof header);
        if (body && length) {
            m_bytes.Write(body, static_cast<int>(length));
        }
    } catch (int) {
        m_bytes.Clear();
    }
}

KelAacData* KelMarChunk::Parse()
{
    // m_data may point at the object about to be destroyed, so it is cleared first. Data set by
    // the caller stays in place until a parse succeeds.
    if (m_parsed && m_data == m_parsed.get()) {
        m_data = nullptr;
    }
    m_parsed.reset();
    const std::span<const std::uint8_t> b(m_bytes.GetData(), static_cast<std::size_t>(m_bytes.GetSize()));
    if (b.size() < kHeaderSize || std::memcmp(b.data(), "MAR", 3) != 0) {
        return nullptr;
    }
    const std::uint32_t size = QuorReadU32(b.data() + 4);
    if (size != b.size() - kQuorChunkHeaderSize || size <= 14) {
        return nullptr;
    }
    const std::uint8_t channelMode = b[8];
    const std::uint32_t bitRate = QuorReadU32(b.data() + 9);
    const std::uint16_t frequency = QuorReadU16(b.data() + 13);
    const std::uint32_t n = QuorReadU32(b.data() + 19);
    // Both sizes must match exactly: 100 audio bytes need n = 100 and size = 115, since 23 + 100 =
    // 115 + 8.
    if (std::memcmp(b.data() + 15, "Mad", 3) != 0 || n == 0 ||
        static_cast<std::uint64_t>(kHeaderSize) + n != static_cast<std::uint64_t>(size) + 8) {
        return nullptr;
    }
    auto data = std::make_unique<KelAacData>();
    if (!data->SetData(b.subspan(kHeaderSize, n)) || data->GetChannelMode() != channelMode ||
        data->GetBitRate() != bitRate || data->GetSamplingRate() != frequency) {
        return nullptr;
    }
    m_parsed = std::move(data);
    m_data = m_parsed.get();
    return m_parsed.get();
}

std::unique_ptr<KelAacData> KelMarChunk::ReleaseParsedData()
{
    // The chunk lets go of the data before ownership leaves, since the caller may destroy it at
    // any time.
    if (m_parsed && m_data == m_parsed.get()) {
        m_data = nullptr;
    }
    return std::move(m_parsed);
}
