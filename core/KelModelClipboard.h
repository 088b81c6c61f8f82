#pragma once
// The program's clipboard as the model sees it: which formats are there, the native event data in and
// out, plain text, and emptying it. The GUI registers one over its clipboard formats at start; without
// one the clipboard is empty and refuses what is put on it.

#include <array>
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
    // The block data under its own format, in the same way; a clipboard without one has none.
    virtual bool ReadBlockData(std::vector<std::uint8_t>& out) const
    {
        out.clear();
        return false;
    }
    virtual bool WriteBlockData(std::span<const std::uint8_t> /*data*/) { return false; }

    // The three header words of the event (block) data; false, the header untouched, when there is no
    // data or it is shorter than 12 bytes.
    bool PeekEventHeader(std::array<std::uint32_t, 3>& header) const { return PeekHeader(&KelModelClipboard::ReadEventData, header); }
    bool PeekBlockHeader(std::array<std::uint32_t, 3>& header) const { return PeekHeader(&KelModelClipboard::ReadBlockData, header); }

private:
    using Reader = bool (KelModelClipboard::*)(std::vector<std::uint8_t>&) const;
    bool PeekHeader(Reader read, std::array<std::uint32_t, 3>& header) const
    {
        std::vector<std::uint8_t> data;
        if (!(this->*read)(data) || data.size() < 12) {
            return false;
        }
        for (std::size_t word = 0; word < 3; ++word) {
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                value |= static_cast<std::uint32_t>(data[word * 4 + i]) << (8 * i);
            }
            header[word] = value;
        }
        return true;
    }
};
