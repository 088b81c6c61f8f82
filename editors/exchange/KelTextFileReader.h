#pragma once
// A plain text file as groups of lines, for the events a text file becomes: a group is a paragraph (lines
// separated by single line ends), groups are separated by one or more empty lines. The bytes stay in the
// system's multi-byte code page; a line never holds a tab or its line end and is never empty, and it
// stops growing at 128 half-width units (the rest of that line is dropped).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

using KelTextLineGroup = std::vector<std::string>;
using KelTextLineGroups = std::vector<KelTextLineGroup>;

class KelTextFileReader {
public:
    static constexpr std::size_t kMaxJoinedLength = 128;

    // Appends each complete group of the bytes to `groups`; a carriage return before a line feed is
    // part of the line end, as a file read in text mode gives it. False for no bytes.
    static bool ReadGroups(std::span<const std::uint8_t> bytes, KelTextLineGroups& groups);
    // The lines joined by line feeds, groups by an empty line, cut before the first line or line feed
    // that would take the text past 128 bytes.
    static std::string JoinGroup(const KelTextLineGroups& groups);
    // The width in half-width units: bytes between SO and SI, or after an ESC with a non-zero code,
    // are pictogram bytes of width 2; the shift bytes and an ESC with its two code bytes count nothing.
    static int MeasureWidth(const std::string& line);
};
