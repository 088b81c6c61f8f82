/*
 * Keeps each kind of data in a public buffer with a flag that says whether it is present, so a
 * test can fill or inspect it directly. Both write methods go through Empty, so new data replaces
 * whatever was there, text included.
 */
#pragma once
// A clipboard in memory for the model's tests: event and block data and text, as the GUI's would hold them.

#include "core/KelModelClipboard.h"

class KelMemoryClipboard : public KelModelClipboard {
public:
    std::uint32_t GetAvailableFormats() const override
    {
        return (hasEventData ? kEvent : 0u) | (hasBlockData ? kBlock : 0u) | (hasText ? kText : 0u);
    }
    bool ReadEventData(std::vector<std::uint8_t>& out) const override
    {
        // The buffer is copied even when nothing is present; only the result tells an absent entry
        // from an empty one.
        out = eventData;
        return hasEventData;
    }
    bool WriteEventData(std::span<const std::uint8_t> data) override
    {
        // Clears eventData before the copy, so the data must not be a view of that buffer.
        Empty();
        eventData.assign(data.begin(), data.end());
        hasEventData = true;
        return true;
    }
    bool ReadBlockData(std::vector<std::uint8_t>& out) const override
    {
        out = blockData;
        return hasBlockData;
    }
    bool WriteBlockData(std::span<const std::uint8_t> data) override
    {
        Empty();
        blockData.assign(data.begin(), data.end());
        hasBlockData = true;
        return true;
    }
    bool ReadText(std::string& out) const override
    {
        out = text;
        return hasText;
    }
    bool Empty() override
    {
        eventData.clear();
        blockData.clear();
        text.clear();
        hasEventData = hasBlockData = hasText = false;
        // Writes count here too, as they call Empty.
        ++emptied;
        return true;
    }

    std::vector<std::uint8_t> eventData;
    bool hasEventData = false;
    std::vector<std::uint8_t> blockData;
    bool hasBlockData = false;
    std::string text;
    bool hasText = false;
    int emptied = 0;
};
