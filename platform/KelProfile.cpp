/*
 * Reads and changes INI files by loading the whole file for each call; nothing is cached between
 * calls. Single-value reads go through Lookup and changes through Modify, which loads, applies a
 * callback and writes back, all under one mutex shared by every path. Integers and structs are
 * layered on the string functions as decimal or hexadecimal text. The mutex is not recursive, so a
 * callback given to Edit must not call the functions here that open a file.
 */
#include "platform/KelProfile.h"

#include "platform/KelFileIo.h"
#include "platform/KelProfileText.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex& ProfileMutex()
{
    // A function-local static is built on first use, so the mutex is ready even for calls made
    // while other globals are being initialised.
    static std::mutex m;
    return m;
}

// Takes no lock itself: the callers hold ProfileMutex, and in Modify the same lock also covers the
// write, so no other thread's change can slip in between.
KelProfileText Load(const std::string& path)
{
    std::string bytes;
    KelFileIo::ReadFile(path, bytes);
    return KelProfileText(bytes);
}

// The callback answers whether it changed the text. False skips the write and still counts as
// success, so the result is false just for an empty path or a failed write.
bool Modify(const std::string& path, const std::function<bool(KelProfileText&)>& change)
{
    if (path.empty()) {
        return false;
    }
    std::lock_guard lock(ProfileMutex());
    KelProfileText text = Load(path);
    // A delete of something missing leaves the file (or its absence) alone.
    if (!change(text)) {
        return true;
    }
    return KelFileIo::WriteFileAtomically(path, text.ToBytes());
}

std::optional<std::string> Lookup(const std::string& path, std::string_view section, std::string_view key)
{
    if (path.empty()) {
        return std::nullopt;
    }
    std::lock_guard lock(ProfileMutex());
    std::string value;
    if (!Load(path).GetValue(section, key, value)) {
        return std::nullopt;
    }
    return value;
}

// The value of one hexadecimal digit in either case, or -1 for any other character, which
// DecodeStruct takes as bad input.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

namespace KelProfile {

std::string GetString(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view defaultValue)
{
    auto value = Lookup(path, section, key);
    return value ? *value : std::string(defaultValue);
}

// Reads an optional sign and then digits up to the first other character: "-12abc" gives -12,
// while "abc" and a lone "-" give null. Leading blanks are not skipped here; GetValue has already
// trimmed them from stored values.
std::optional<int> ParseInt(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t n = 0;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        n = n * 10 + (text[digits] - '0');
        // Checked after each digit, so n never nears the 64-bit limit. 2147483648 itself may pass
        // because it is valid after a minus sign; the check below refuses it when positive.
        if (n > 2147483648LL) {
            return std::nullopt;
        }
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    n = negative ? -n : n;
    if (n > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<int>(n);
}

int GetInt(const std::string& path, std::string_view section, std::string_view key, int defaultValue)
{
    auto value = Lookup(path, section, key);
    if (!value || value->empty()) {
        return defaultValue;
    }
    if (auto n = ParseInt(*value)) {
        return *n;
    }
    // No digits at all reads as 0, as the platform does; a number too wide for 32 bits is not trusted.
    std::string_view v = *value;
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
        v.remove_prefix(1);
    }
    // ParseInt returns null for two reasons, told apart here by the first character after the
    // sign: "99999999999" gives the default, "abc" or "-" gives 0.
    return (!v.empty() && v.front() >= '0' && v.front() <= '9') ? defaultValue : 0;
}

// Upper-case hexadecimal, high digit first, then the checksum: bytes 12 and FF sum to 111, whose
// low byte is 11, so the text is "12FF11". Size 0 gives "00".
std::string EncodeStruct(const void* buffer, std::size_t size)
{
    static const char kHex[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::string text;
    text.reserve(size * 2 + 2);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    }
    text += kHex[sum >> 4];
    text += kHex[sum & 15];
    return text;
}

std::optional<std::vector<std::uint8_t>> DecodeStruct(std::string_view text)
{
    // Even an empty struct has its two checksum digits, so anything shorter is refused; this also
    // keeps bytes.back() below valid.
    if (text.size() < 2 || text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(text.size() / 2);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int hi = HexDigit(text[2 * i]);
        int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        // The last byte is the stored checksum and stays out of the sum it is compared with.
        if (i + 1 < bytes.size()) {
            sum = static_cast<std::uint8_t>(sum + bytes[i]);
        }
    }
    if (bytes.back() != sum) {
        return std::nullopt;
    }
    bytes.pop_back();
    return bytes;
}

// The stored length must fit the asked size exactly: a 4-byte struct is 10 digits, and (10 - 2) /
// 2 = 4.
std::optional<std::vector<std::uint8_t>> GetStruct(const std::string& path, std::string_view section,
                                                   std::string_view key, std::size_t size)
{
    auto value = Lookup(path, section, key);
    // Compared without computing 2 * size + 2, which a huge size would wrap.
    if (!value || value->size() < 2 || value->size() % 2 != 0 || (value->size() - 2) / 2 != size) {
        return std::nullopt;
    }
    return DecodeStruct(*value);
}

bool GetStruct(const std::string& path, std::string_view section, std::string_view key, void* buffer,
               std::size_t size)
{
    auto bytes = GetStruct(path, section, key, size);
    if (!bytes) {
        return false;
    }
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (size != 0) {
        std::memcpy(buffer, bytes->data(), size);
    }
    return true;
}

bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view value)
{
    // Answers true even if the value is the same as before, so each call rewrites the file.
    return Modify(path, [&](KelProfileText& text) {
        text.SetValue(section, key, value);
        return true;
    });
}

bool WriteInt(const std::string& path, std::string_view section, std::string_view key, int value)
{
    return WriteString(path, section, key, std::to_string(value));
}

bool WriteStruct(const std::string& path, std::string_view section, std::string_view key, const void* buffer,
                 std::size_t size)
{
    return WriteString(path, section, key, EncodeStruct(buffer, size));
}

// Also true when the key was not there: Modify then writes nothing and reports success.
bool DeleteKey(const std::string& path, std::string_view section, std::string_view key)
{
    return Modify(path, [&](KelProfileText& text) { return text.DeleteKey(section, key); });
}

bool DeleteSection(const std::string& path, std::string_view section)
{
    return Modify(path, [&](KelProfileText& text) { return text.DeleteSection(section); });
}

bool AddSection(const std::string& path, std::string_view section)
{
    return Modify(path, [&](KelProfileText& text) {
        if (text.HasSection(section)) {
            return false;
        }
        text.AddSection(section);
        return true;
    });
}

bool Edit(const std::string& path, const std::function<bool(KelProfileText&)>& edit)
{
    return Modify(path, edit);
}

// The result is a separate copy: changing it does not touch the file, and later writes do not show
// in it.
KelProfileText Read(const std::string& path)
{
    std::lock_guard lock(ProfileMutex());
    return Load(path);
}

std::vector<std::string> SectionNames(const std::string& path)
{
    std::lock_guard lock(ProfileMutex());
    return Load(path).SectionNames();
}

std::vector<std::string> KeyNames(const std::string& path, std::string_view section)
{
    std::lock_guard lock(ProfileMutex());
    return Load(path).KeyNames(section);
}

} // namespace KelProfile
