/*
 * Prepares what the AAC dialog needs without touching a window: text rows from the audio values, a
 * padded copy of the audio and a fixed-layout record. The KelAacData overload of KelAacInfoRows
 * only collects the values; the other one formats them and pairs each with its caption id. The
 * preview functions fill byte buffers, and numbers go into the record low byte first, whatever the
 * byte order of the machine.
 */
#include "sound/KelAacPreview.h"

#include "resources/strings/KelStrings.h"
#include "sound/KelAacData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t kAacRowPlayTime = 33078;
constexpr std::uint32_t kAacRowChannels = 33079;
constexpr std::uint32_t kAacRowSampling = 33080;
constexpr std::uint32_t kAacRowBitRate = 33081;
constexpr std::uint32_t kAacRowAudioType = 33082;
constexpr std::uint32_t kAacTextMono = 33083;
constexpr std::uint32_t kAacTextStereo = 33084;
constexpr std::size_t kAacUnpreviewedTail = 3;
constexpr std::size_t kAacSmallestBuffer = 2048;

void PutU32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void PutU16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

std::string KelFormatAacPlayTime(std::uint32_t ms)
{
    // Whole hours are removed here, as they are printed on their own: 3725678 ms leaves 125 s and
    // gives 1:02:05.6.
    const std::uint32_t seconds = ms / 1000 % 3600;
    char text[48];
    std::snprintf(text, sizeof text, "%u:%02u:%02u.%01u", ms / 3600000, seconds / 60, seconds % 60,
                  ms % 1000 / 100);
    return text;
}

std::string KelFormatAacSamplingRate(std::uint32_t hertz)
{
    char text[48];
    // Three decimals keep single hertz visible: 44100 gives 44.100KHz.
    std::snprintf(text, sizeof text, "%.3fKHz", hertz * 0.001);
    return text;
}

std::string KelFormatAacBitRate(std::uint32_t bitsPerSecond)
{
    char text[32];
    // Integer division drops the rest: 128500 gives 128kbps.
    std::snprintf(text, sizeof text, "%ukbps", bitsPerSecond / 1000);
    return text;
}

std::string KelAacAudioTypeText(std::uint32_t audioType)
{
    switch (audioType) {
    case 0:
        return "ADPCM(KORVEN)";
    case 1:
        return "MP3";
    case 2:
        return "AAC/HE AAC/eHE AAC";
    default:
        return {};
    }
}

std::vector<KelAacInfoRow> KelAacInfoRows(const KelAacInfoValues& values)
{
    return {
        {kAacRowPlayTime, KelFormatAacPlayTime(values.playMs)},
        {kAacRowChannels, KelLoadString(values.channelByte != 0 ? kAacTextStereo : kAacTextMono)},
        {kAacRowSampling, KelFormatAacSamplingRate(values.samplingRate)},
        {kAacRowBitRate, KelFormatAacBitRate(values.bitRate)},
        {kAacRowAudioType, KelAacAudioTypeText(values.audioType)},
    };
}

std::vector<KelAacInfoRow> KelAacInfoRows(const KelAacData& data)
{
    return KelAacInfoRows(KelAacInfoValues{data.GetPlayLength(), data.GetChannelMode(),
                                           data.GetSamplingRate(), data.GetBitRate(), data.GetAudioType()});
}

bool KelPrepareAacPreview(std::span<const std::uint8_t> bytes, KelAacPreviewBuffer& out)
{
    if (bytes.size() < kAacUnpreviewedTail) {
        return false;
    }
    const std::size_t payload = bytes.size() - kAacUnpreviewedTail;
    // Rounds up to even, then applies the minimum: 2049 becomes 2050, 100 becomes 2048. Exactly 3
    // input bytes succeed, with an empty payload and 2048 zero bytes.
    const std::size_t size = std::max((payload + 1) / 2 * 2, kAacSmallestBuffer);
    out.bytes.assign(size, 0);
    std::copy_n(bytes.begin(), payload, out.bytes.begin());
    // The length without padding, so the caller can tell audio from the added zeros.
    out.payloadSize = static_cast<std::int32_t>(payload);
    return true;
}

std::array<std::uint8_t, kKelAacInitRecordSize> KelAacPreviewInitRecord(std::int32_t playMode)
{
    // Zeroed first, since some offsets, such as 60 to 71, are not set below.
    std::array<std::uint8_t, kKelAacInitRecordSize> record{};
    PutU32(&record[0], 2);
    PutU32(&record[4], 32000);
    record[8] = playMode == 1 ? 2 : 129;
    PutU32(&record[16], 15);
    PutU32(&record[24], 1);
    static constexpr std::uint16_t kLevels[8] = {12, 13, 12, 13, 12, 13, 12, 13};
    // Fills two runs of eight 16-bit values, at offsets 28 to 43 and 44 to 59.
    for (int i = 0; i < 8; ++i) {
        PutU16(&record[28 + 2 * i], 120);
        PutU16(&record[44 + 2 * i], kLevels[i]);
    }
    return record;
}
