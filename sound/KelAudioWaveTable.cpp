/*
 * Keeps each sound as one byte vector whose first three bytes give format and sampling rate, and
 * holds up to 32 such items in a table of owning slots. Format, rate and length are worked out
 * from the bytes on each call, so no cached value can go stale. An item's slot index survives
 * copying and archiving, gaps included. Sizes are written ahead of the data, so each
 * GetArchiveSize must change together with its Write.
 */
#include "sound/KelAudioWaveTable.h"

#include "core/KelTaggedRecord.h"
#include "sound/KelRegisteredList.h"

#include <algorithm>

#include <cstdio>

namespace {
constexpr std::uint32_t kWaveItemCount = 3;
constexpr std::size_t kWaveHeaderSize = 3;
} // namespace

// ---- KelAudioWave ----

void KelAudioWave::SetData(const std::uint8_t* bytes, std::size_t count)
{
    // The bytes include the three-byte header; with fewer than three the item reports a rate and
    // length of 0.
    m_wave.assign(bytes, bytes + count);
}

// Looks the byte up by format code, so the table's order is tied to the loader's codes; a code
// outside 0 to 3 takes the first entry. Code 1 in stereo gives 0x03 | 0x80 = 0x83.
std::uint8_t KelAudioWave::HeaderByteOf(int loaderFormatCode, int channels)
{
    static constexpr std::uint8_t kHeaders[] = {0x20, 0x03, 0x11, 0x01};
    const std::uint8_t header =
        loaderFormatCode >= 0 && loaderFormatCode < 4 ? kHeaders[loaderFormatCode] : kHeaders[0];
    return channels == 2 ? static_cast<std::uint8_t>(header | kStereoBit) : header;
}

std::uint16_t KelAudioWave::GetSamplingRate() const
{
    return m_wave.size() < kWaveHeaderSize ? 0 : static_cast<std::uint16_t>((m_wave[1] << 8) | m_wave[2]);
}

int KelAudioWave::GetBitsPerSample() const
{
    const int format = m_wave.empty() ? 0 : m_wave[0] & 0x03;
    // Of the bytes HeaderByteOf gives, 0x20 reads as 4 bits, 0x03 as 16, and 0x11 and 0x01 both as
    // 8.
    return format == 1 ? 8 : format == 3 ? 16 : 4;
}

int KelAudioWave::GetChannelCount() const
{
    return !m_wave.empty() && (m_wave[0] & kStereoBit) != 0 ? 2 : 1;
}

bool KelAudioWave::HasNoFormatFlags() const
{
    // Tests bits 4 to 6 only, so the stereo bit and the sample size do not matter: 0x83 answers
    // true, 0x20 and 0x11 false.
    return m_wave.empty() || (m_wave[0] & 0x70) == 0;
}

std::string KelAudioWave::GetDescription() const
{
    const int bits = GetBitsPerSample();
    char text[64];
    std::snprintf(text, sizeof text, "%dbit %s %.3fkHz %s", bits, bits == 4 ? "ADPCM" : "PCM",
                  GetSamplingRate() * 0.001, GetChannelCount() == 2 ? "stereo" : "mono");
    return text;
}

std::uint32_t KelAudioWave::GetLengthMs() const
{
    const std::uint64_t rate = GetSamplingRate();
    if (rate == 0 || m_wave.size() < kWaveHeaderSize) {
        return 0;
    }
    // The 24 bits taken off are the header. 8003 bytes of 8-bit mono at 8000 Hz give (64024 - 24)
    // / 8 = 8000 samples, so 1000 ms. The 64-bit type keeps the multiplication by 1000 from
    // overflowing.
    const std::uint64_t samples = (std::uint64_t{m_wave.size()} * 8 - 24) /
                                  static_cast<std::uint64_t>(GetChannelCount() * GetBitsPerSample());
    return static_cast<std::uint32_t>(samples * 1000 / rate);
}

bool KelAudioWave::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "WAVD", kWaveItemCount);
    KelWriteItemBytes(archive, 0, m_wave);
    KelWriteRecordName(archive, 1, m_name);
    KelWriteItemHeader(archive, 2, 2);
    archive.WriteU8(static_cast<std::uint8_t>(m_panMode));
    archive.WriteU8(static_cast<std::uint8_t>(m_panValue));
    return true;
}

std::uint32_t KelAudioWave::GetArchiveSize() const
{
    // 38 is the size of the fixed parts of the record; adding an item to Write must raise it.
    return static_cast<std::uint32_t>(38 + m_wave.size() + m_name.size());
}

bool KelAudioWave::Read(KelArchive& archive)
{
    try {
        ReadRecord(archive);
    } catch (...) {
        // A failure can come after some items were taken, so the sound and name are cleared before
        // the exception goes on to the caller.
        m_wave.clear();
        m_name.clear();
        throw;
    }
    return true;
}

void KelAudioWave::ReadRecord(KelArchive& archive)
{
    KelRecordReader reader(archive, "WAVD");
    // Items are taken by id, so their order does not matter. One that is absent leaves its member
    // unchanged, and unknown ids are ignored.
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case 0:
            m_wave = reader.ReadRest();
            break;
        case 1:
            m_name = KelReadRecordName(reader);
            break;
        case 2:
            // The pan mode is signed: a stored 0xFF is -1, no pan setting.
            m_panMode = static_cast<std::int8_t>(reader.ReadU8());
            m_panValue = reader.ReadU8();
            break;
        default:
            break;
        }
    }
}

bool KelAudioWave::operator==(const KelAudioWave& other) const
{
    return m_wave == other.m_wave && m_name == other.m_name && m_panMode == other.m_panMode &&
           m_panValue == other.m_panValue;
}

// ---- KelAudioWaveTable ----

KelAudioWaveTable::KelAudioWaveTable()
{
    RemoveAll();
}

KelAudioWaveTable::KelAudioWaveTable(const KelAudioWaveTable& other)
{
    CopyFrom(other);
}

KelAudioWaveTable& KelAudioWaveTable::operator=(const KelAudioWaveTable& other)
{
    // Without this test, self-assignment would replace each item by a copy and leave pointers from
    // GetAt dangling.
    if (this != &other) {
        CopyFrom(other);
    }
    return *this;
}

KelAudioWaveTable::~KelAudioWaveTable() = default;

// Copies the items themselves, so the tables share none, and IndexOf does not find an item of one
// table in the other. A slot empty in the source becomes empty here.
void KelAudioWaveTable::CopyFrom(const KelAudioWaveTable& other)
{
    for (int i = 0; i < kSlotCount; ++i) {
        const auto& item = other.m_slots[static_cast<std::size_t>(i)];
        m_slots[static_cast<std::size_t>(i)] = item ? std::make_unique<KelAudioWave>(*item) : nullptr;
    }
    m_setting = other.m_setting;
    m_audioChannels = other.m_audioChannels;
    m_markedChannels = other.m_markedChannels;
    m_peakVoices = other.m_peakVoices;
    m_peakDataRate = other.m_peakDataRate;
    m_flag = other.m_flag;
}

// The table keeps ownership. Null stands for an empty slot as well as for an index out of range.
KelAudioWave* KelAudioWaveTable::GetAt(int index) const
{
    return index >= 0 && index < kSlotCount ? m_slots[static_cast<std::size_t>(index)].get() : nullptr;
}

int KelAudioWaveTable::IndexOf(const KelAudioWave* item) const
{
    // The item test in the loop condition makes a null pointer answer -1; otherwise it would match
    // the first empty slot.
    for (int i = 0; item && i < kSlotCount; ++i) {
        if (m_slots[static_cast<std::size_t>(i)].get() == item) {
            return i;
        }
    }
    return -1;
}

int KelAudioWaveTable::FindFreeSlot() const
{
    for (int i = 0; i < kSlotCount; ++i) {
        if (!m_slots[static_cast<std::size_t>(i)]) {
            return i;
        }
    }
    return -1;
}

int KelAudioWaveTable::Add(std::unique_ptr<KelAudioWave>& item)
{
    const int slot = FindFreeSlot();
    if (slot >= 0) {
        // The caller's pointer is null after this. Without a free slot it is not touched.
        m_slots[static_cast<std::size_t>(slot)] = std::move(item);
    }
    return slot;
}

// A null item empties the slot. With an index out of range, the item passed in is destroyed when
// the call ends.
std::unique_ptr<KelAudioWave> KelAudioWaveTable::SetAt(int index, std::unique_ptr<KelAudioWave> item)
{
    if (index < 0 || index >= kSlotCount) {
        return nullptr;
    }
    std::swap(m_slots[static_cast<std::size_t>(index)], item);
    return item;
}

int KelAudioWaveTable::GetCount() const
{
    return static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [](const auto& s) { return !!s; }));
}

// Also resets the setting, peaks, flag and channel lists, so a table that is read again starts as
// a new one.
void KelAudioWaveTable::RemoveAll()
{
    m_setting = 15;
    m_peakVoices = 0;
    m_peakDataRate = 0;
    m_flag = true;
    m_audioChannels.clear();
    m_markedChannels.clear();
    for (auto& slot : m_slots) {
        slot.reset();
    }
}

bool KelAudioWaveTable::AddAudioChannel(int channel)
{
    if (channel < 0 || channel > 31) {
        return false;
    }
    // Keeps the list sorted and free of duplicates: adding 3 to {1, 5} finds the place of 5 and
    // gives {1, 3, 5}. A channel already present still answers true.
    auto it = std::lower_bound(m_audioChannels.begin(), m_audioChannels.end(), channel);
    if (it == m_audioChannels.end() || *it != channel) {
        m_audioChannels.insert(it, channel);
    }
    return true;
}

bool KelAudioWaveTable::AddMarkedChannel(int channel)
{
    // This list stays in the order of marking and, unlike the audio channels, takes a number of
    // any range.
    if (!IsMarkedChannel(channel)) {
        m_markedChannels.push_back(channel);
    }
    return true;
}

bool KelAudioWaveTable::IsMarkedChannel(int channel) const
{
    return std::find(m_markedChannels.begin(), m_markedChannels.end(), channel) != m_markedChannels.end();
}

int KelAudioWaveTable::CountUnmarkedChannels() const
{
    // Audio channels {0, 1, 5} with marked {1, 7} count 2; channel 7 is no audio channel and plays
    // no part.
    return static_cast<int>(std::count_if(m_audioChannels.begin(), m_audioChannels.end(),
                                          [this](int channel) { return !IsMarkedChannel(channel); }));
}

std::uint32_t KelAudioWaveTable::GetArchiveSize() const
{
    std::uint32_t entries = 0;
    for (const auto& slot : m_slots) {
        if (slot) {
            // The 8 bytes are the slot index and item size that Write puts before each record.
            entries += slot->GetArchiveSize() + 8;
        }
    }
    return KelRegisteredListSize(entries);
}

bool KelAudioWaveTable::Write(KelArchive& archive) const
{
    // Taking off the size of an empty list leaves the bytes of the entries alone.
    KelWriteRegisteredListHeader(archive, "CWAV", static_cast<std::uint32_t>(GetCount()),
                                 GetArchiveSize() - KelRegisteredListSize(0));
    for (int i = 0; i < kSlotCount; ++i) {
        if (const KelAudioWave* item = GetAt(i)) {
            archive.WriteU32(static_cast<std::uint32_t>(i));
            archive.WriteU32(item->GetArchiveSize());
            KelWriteNestedRecord(archive, *item);
        }
    }
    return true;
}

bool KelAudioWaveTable::Read(KelArchive& archive)
{
    RemoveAll();
    KelReadRegisteredList(archive, "CWAV", [this, &archive](std::uint32_t slot, std::uint32_t) {
        auto item = std::make_unique<KelAudioWave>();
        // Read even when the slot lies past the table, so the archive moves on to the next entry.
        item->Read(archive);
        if (slot < static_cast<std::uint32_t>(kSlotCount)) {
            // A slot number that occurs twice keeps the later item.
            m_slots[slot] = std::move(item);
        }
    });
    return true;
}

// Compares the slots alone; the setting, channel lists, peaks and flag do not count. Equal items
// in different slots make the tables unequal.
bool KelAudioWaveTable::operator==(const KelAudioWaveTable& other) const
{
    for (int i = 0; i < kSlotCount; ++i) {
        const KelAudioWave* a = GetAt(i);
        const KelAudioWave* b = other.GetAt(i);
        if (!!a != !!b || (a && !(*a == *b))) {
            return false;
        }
    }
    return true;
}
