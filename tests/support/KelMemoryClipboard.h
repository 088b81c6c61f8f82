#pragma once
// A clipboard in memory for the model's tests: native event data and text, as the GUI's would hold them.

#include "core/KelModelClipboard.h"

class KelMemoryClipboard : public KelModelClipboard {
public:
    std::uint32_t GetAvailableFormats() const override
    {
        return (hasEventData ? kNative : 0u) | (hasText ? kText : 0u);
    }
    bool ReadEventData(std::vector<std::uint8_t>& out) const override
    {
        out = eventData;
        return hasEventData;
    }
    bool WriteEventData(std::span<const std::uint8_t> data) override
    {
        Empty();
        eventData.assign(data.begin(), data.end());
        hasEventData = true;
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
        text.clear();
        hasEventData = hasText = false;
        ++emptied;
        return true;
    }

    std::vector<std::uint8_t> eventData;
    bool hasEventData = false;
    std::string text;
    bool hasText = false;
    int emptied = 0;
};
