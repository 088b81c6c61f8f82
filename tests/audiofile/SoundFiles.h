#pragma once
// Fixture files for the audio file tests: written by libsndfile into memory, and the byte edits that make
// malformed ones from them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// `format` is a libsndfile major | subtype; the samples are interleaved frames, scaled by libsndfile for
// other sample sizes.
Bytes WriteSoundFile(int format, int channels, int rate, const std::vector<std::int16_t>& samples);
// Frames of a ramp that is different in every channel.
std::vector<std::int16_t> Ramp(std::size_t frames, int channels);

Bytes Wav16(int channels, int rate, std::size_t frames);
Bytes Wav8(int channels, int rate, std::size_t frames);
Bytes Aiff16(int channels, int rate, std::size_t frames);
Bytes Aiff8(int channels, int rate, std::size_t frames);

// The offset of the first chunk with this id inside a RIFF or FORM file (its header), or npos.
std::size_t FindChunk(const Bytes& file, const char* id);
// A whole chunk: id, size (big-endian for AIFF, little-endian for RIFF), data and its pad byte.
Bytes MakeChunk(const char* id, const Bytes& data, bool bigEndian);
void PutLe16(Bytes& b, std::size_t at, std::uint16_t v);
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v);
void PutBe32(Bytes& b, std::size_t at, std::uint32_t v);
// Inserts a whole chunk (id, big-endian size, data) after the AIFF "COMM" chunk and grows the FORM size.
void InsertAiffChunk(Bytes& file, const char* id, const Bytes& data);
// Removes the chunk with this id from an AIFF file and shrinks the FORM size.
void RemoveAiffChunk(Bytes& file, const char* id);
