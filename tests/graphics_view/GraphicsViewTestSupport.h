#pragma once
// What the graphics track view's tests share: the view's services registered for a test and taken back
// at its end, and a model clipboard in memory that counts what is put on it.

#include "core/KelModelClipboard.h"
#include "views/graphics/pane/KelGraphicsViewServices.h"

#include <span>
#include <string>
#include <vector>

// The services the test registers, taken back at its end.
class ServicesScope {
public:
    ServicesScope() : m_saved(KelGetGraphicsViewServices()) {}
    ~ServicesScope() { KelGetGraphicsViewServices() = m_saved; }
    KelGraphicsViewServices* operator->() { return &KelGetGraphicsViewServices(); }

private:
    KelGraphicsViewServices m_saved;
};

// The model's clipboard, counting what is put on it; `refuse` makes it turn data down.
class CountingClipboard : public KelModelClipboard {
public:
    std::uint32_t GetAvailableFormats() const override
    {
        return (held.empty() ? 0 : kEvent) | (blocks.empty() ? 0 : kBlock) | (text.empty() ? 0 : kText);
    }
    bool ReadEventData(std::vector<std::uint8_t>& out) const override
    {
        out = held;
        return !out.empty();
    }
    bool WriteEventData(std::span<const std::uint8_t> data) override
    {
        ++writes;
        if (refuse)
            return false;
        held.assign(data.begin(), data.end());
        blocks.clear();
        return true;
    }
    bool ReadBlockData(std::vector<std::uint8_t>& out) const override
    {
        out = blocks;
        return !out.empty();
    }
    bool WriteBlockData(std::span<const std::uint8_t> data) override
    {
        ++writes;
        if (refuse)
            return false;
        blocks.assign(data.begin(), data.end());
        held.clear();
        return true;
    }
    bool ReadText(std::string& out) const override
    {
        out = text;
        return !out.empty();
    }
    bool Empty() override
    {
        ++writes;
        held.clear();
        blocks.clear();
        return true;
    }
    std::vector<std::uint8_t> held{1, 2, 3};
    std::vector<std::uint8_t> blocks;
    std::string text;
    bool refuse = false;
    int writes = 0;
};
