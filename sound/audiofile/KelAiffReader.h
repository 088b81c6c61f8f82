#pragma once
// Reads an AIFF file held in memory. The header fields are read by our own walk over the FORM's chunks
// ("COMM" of 18 bytes with its 80-bit rate, "INST" base note, "MARK" loop names, "SSND" offsets); the
// frames come from libsndfile. Every conversion parses the file again. Sound data shorter than
// frames x channels x sample bytes is refused rather than read past.

#include "sound/audiofile/KelSampleForms.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The reader's result record: a first value that stays 0, the loop start and the loop end.
struct KelAudioLoopPoints {
    std::uint32_t first = 0;
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0;
};

class KelAiffReader {
public:
    static constexpr int kSixteenBit = 1;
    static constexpr int kStereo = 2;
    static constexpr int kDefaultBaseNote = 60;

    // The bytes must outlive the reader; `result` may be null.
    void Init(const std::uint8_t* bytes, std::size_t size, KelAudioLoopPoints* result);

    // Bit 0: 16-bit samples, bit 1: stereo; negative when the file cannot be used (-1 wrong form or chunk
    // size, -2 sizes that do not fit or a missing "SSND").
    int QueryFormat();
    // The rate moved by the base note: rate x 2^((60 - note) / 12), truncated; 0 for no usable rate.
    std::int32_t GetEffectiveRate() const;

    // Each returns the output bytes appended to `out`, or a negative value. `selection` picks the
    // channels of a stereo file (1 left, 2 right, 3 both).
    std::int64_t ConvertCopy8(std::vector<std::uint8_t>& out, int selection = 3);
    std::int64_t ConvertAdpcm(std::vector<std::uint8_t>& out, int selection = 3);
    std::int64_t ConvertHighByte(std::vector<std::uint8_t>& out, int selection = 3);
    std::int64_t ConvertSwap16(std::vector<std::uint8_t>& out, int selection = 3);

    int GetChannelCount() const { return m_channels; }
    std::uint32_t GetFrameCount() const { return m_frames; }
    int GetSampleSize() const { return m_sampleSize; }
    double GetSampleRate() const { return m_sampleRate; }
    int GetBaseNote() const { return m_baseNote; }

    // IEEE 754 80-bit extended, big-endian (sign, 15-bit exponent, 64-bit mantissa with explicit bit).
    static double ReadExtended(const std::uint8_t* p);

private:
    int Parse();
    // Parses and reads every frame through libsndfile into 16-bit samples or stored bytes.
    std::int64_t ReadFrames(int sampleSize, std::vector<std::int16_t>* samples,
                            std::vector<std::uint8_t>* raw);
    std::int64_t Convert16(std::vector<std::uint8_t>& out, int selection, KelSampleForm form);
    void SetMonoLoop(int outputChannels);

    const std::uint8_t* m_bytes = nullptr;
    std::size_t m_size = 0;
    KelAudioLoopPoints* m_result = nullptr;
    int m_channels = 0;
    std::uint32_t m_frames = 0;
    int m_sampleSize = 0;
    double m_sampleRate = 0;
    int m_baseNote = kDefaultBaseNote;
    std::size_t m_soundOffset = 0;
    std::size_t m_soundSize = 0;
};
