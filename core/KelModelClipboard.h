#pragma once
// The program's clipboard as the model sees it: which formats are there, the native event data in and
// out, plain text, and emptying it. The GUI registers one over its clipboard formats at start; without
// one the clipboard is empty and refuses what is put on it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class KelModelClipboard {
public:
    // Flags of GetAvailableFormats.
    static constexpr std::uint32_t kNative = 1;
    static constexpr std::uint32_t kBlock = 2;
    static constexpr std::uint32_t kEvent = 4;
    static constexpr std::uint32_t kText = 8;

    virtual ~KelModelClipboard() = default;

    virtual std::uint32_t GetAvailableFormats() const = 0;
    // The whole native event data; false when there is none or it cannot be read.
    virtual bool ReadEventData(std::vector<std::uint8_t>& out) const = 0;
    // Empties the clipboard and puts the data on it under the native format; false when refused.
    virtual bool WriteEventData(std::span<const std::uint8_t> data) = 0;
    virtual bool ReadText(std::string& out) const = 0;
    virtual bool Empty() = 0;
};
