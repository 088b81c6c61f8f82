#pragma once
// The private-profile functions over INI files on disk, with the Windows semantics the program's files
// rely on: a missing file or key gives the default, numbers are read from the leading digits, structs
// are stored as two hexadecimal digits per byte followed by a checksum byte (the low byte of the sum of
// the bytes) and read back only when the stored size matches. Every write reads the file, changes one
// entry and replaces the file atomically; calls within the process are serialised.

#include "platform/KelProfileText.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KelProfile {

// The stored string, or the default when the file, section or key is missing.
std::string GetString(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view defaultValue);

// The integer of the value's leading sign and digits (0 when it starts with none); the default when the
// key is missing or empty, or when the number does not fit 32 bits.
int GetInt(const std::string& path, std::string_view section, std::string_view key, int defaultValue);

// True when a struct of exactly size bytes with a good checksum is stored; the buffer is written only then.
bool GetStruct(const std::string& path, std::string_view section, std::string_view key, void* buffer,
               std::size_t size);
// The same, giving the bytes. Nothing is allocated before the stored size is known to match.
std::optional<std::vector<std::uint8_t>> GetStruct(const std::string& path, std::string_view section,
                                                   std::string_view key, std::size_t size);

// Writers: false when the file cannot be replaced. Values are one line (cut at the first line break).
bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view value);
bool WriteInt(const std::string& path, std::string_view section, std::string_view key, int value);
bool WriteStruct(const std::string& path, std::string_view section, std::string_view key, const void* buffer,
                 std::size_t size);
bool DeleteKey(const std::string& path, std::string_view section, std::string_view key);
bool DeleteSection(const std::string& path, std::string_view section);
// Adds the section, empty, when it is missing.
bool AddSection(const std::string& path, std::string_view section);

std::vector<std::string> SectionNames(const std::string& path);
std::vector<std::string> KeyNames(const std::string& path, std::string_view section);

// Several changes in one atomic rewrite: the edit answers whether it changed anything (false writes
// nothing). Read gives a snapshot of the file (empty when it is missing).
bool Edit(const std::string& path, const std::function<bool(KelProfileText&)>& edit);
KelProfileText Read(const std::string& path);

// The struct text of bytes, and the bytes of a struct text (null on bad hex or a bad checksum).
std::string EncodeStruct(const void* buffer, std::size_t size);
std::optional<std::vector<std::uint8_t>> DecodeStruct(std::string_view text);

// The integer as the profile functions read it from a value (see GetInt); null when it has no digits
// at all or does not fit 32 bits.
std::optional<int> ParseInt(std::string_view text);

} // namespace KelProfile
