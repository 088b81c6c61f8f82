#pragma once
// What the AAC Information dialog shows and hands the emulator library, without its window: the five
// property rows of the document's AAC data, the preview buffer (the data but its last three bytes,
// zero-padded to an even size of at least 2048 bytes) and the 72-byte initialisation record.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class KelAacData;

struct KelAacInfoRow {
    std::uint32_t propertyId = 0; // the property's name in the string table
    std::string value;
};

struct KelAacInfoValues {
    std::uint32_t playMs = 0;
    std::uint32_t channelByte = 0;
    std::uint32_t samplingRate = 0;
    std::uint32_t bitRate = 0;
    std::uint32_t audioType = 0;
};

// Play time, mono or stereo, sampling frequency, bit rate and audio type.
std::vector<KelAacInfoRow> KelAacInfoRows(const KelAacInfoValues& values);
std::vector<KelAacInfoRow> KelAacInfoRows(const KelAacData& data);
// "h:mm:ss.t" of a time in milliseconds, tenths rounded down.
std::string KelFormatAacPlayTime(std::uint32_t ms);
std::string KelFormatAacSamplingRate(std::uint32_t hertz);
std::string KelFormatAacBitRate(std::uint32_t bitsPerSecond);
std::string KelAacAudioTypeText(std::uint32_t audioType);

struct KelAacPreviewBuffer {
    std::vector<std::uint8_t> bytes;
    std::int32_t payloadSize = 0;
};

// False (and nothing filled) for data shorter than 3 bytes, which leave nothing to preview.
bool KelPrepareAacPreview(std::span<const std::uint8_t> data, KelAacPreviewBuffer& out);

constexpr std::size_t kKelAacInitRecordSize = 72;
// The emulator's initialisation record of the preview; board play mode is play mode 1.
std::array<std::uint8_t, kKelAacInitRecordSize> KelAacPreviewInitRecord(std::int32_t playMode);

// The melody calls of the preview.
constexpr std::int32_t kKelAacMelodyKind = 11;
constexpr std::int32_t kKelAacControlPayload = 0x11110071;
constexpr std::int32_t kKelAacControlRepeat = 0x11110034;
constexpr std::int32_t kKelAacControlVolume = 0x1111002C;
constexpr std::int32_t kKelMelodyControlStatus = 0x100006;
constexpr std::int32_t kKelMelodyStatusPlaying = 4;
constexpr std::int32_t kKelMelodyEventEnd = 2;
