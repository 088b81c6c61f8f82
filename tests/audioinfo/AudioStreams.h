#pragma once
// Byte builders for the audio information tests: ADTS frames with any header field, MP4 files box by box,
// MPEG audio frames and ID3 tags.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b);
Bytes Text(const std::string& s);
Bytes Be32Bytes(std::uint32_t v);

struct AdtsFields {
    int frames = 100;
    int frequencyIndex = 3; // 48000
    int channels = 2;
    int profile = 1;
    std::size_t frameLength = 64;
};
Bytes Adts(const AdtsFields& f);

// MP4: a box is its big-endian size, its type and its contents.
Bytes Box(const char* type, const Bytes& contents);
// Version and flags, then the contents.
Bytes FullBox(const char* type, const Bytes& contents, std::uint8_t version = 0);

struct Mp4Fields {
    std::uint32_t timeScale = 44100;
    std::uint32_t duration = 44100 * 3;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stts = {{129, 1024}, {1, 204}}; // count, delta
    Bytes audioSpecificConfig = {0x12, 0x10};                                            // LC, 44100, stereo
    std::uint8_t objectType = 0x40;
    std::uint8_t streamType = 5;
    std::uint32_t averageBitRate = 128000;
    std::uint32_t fixedSampleSize = 0;
    std::vector<std::uint32_t> sampleSizes = std::vector<std::uint32_t>(130, 300);
    std::uint32_t samplesPerChunk = 10;
    int gapAfterChunk = -1; // a chunk index whose successor starts one byte late
    bool versionOneHeader = false;
    bool videoTrackFirst = false;
    const char* handler = "soun";
};
Bytes Mp4(const Mp4Fields& f);

struct MpegFields {
    int frames = 50;
    int version = 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 1;   // 1 layer III, 2 layer II, 3 layer I
    int bitRateIndex = 9;
    int rateIndex = 0;
    int channelMode = 1;
    int otherBitRateEvery = 0; // every n-th frame uses the next bit-rate index
};
Bytes Mpeg(const MpegFields& f);

Bytes Id3v2(int version, const Bytes& frames, bool extendedHeader = false);
Bytes Id3v2Frame(int version, const char* id, const Bytes& contents, std::uint8_t secondFlags = 0);
Bytes Id3v1(const std::string& title, const std::string& year, std::uint8_t zeroByte, std::uint8_t track,
            std::uint8_t genre);
