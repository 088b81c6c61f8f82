#pragma once
// The model's clipboard over the program's clipboard formats: the event clipboard data in and out under
// its registered format, plain text, and emptying. The application registers one at start.

#include "core/KelModelClipboard.h"

class KelClipboardFormats;

class KelWxModelClipboard : public KelModelClipboard {
public:
    explicit KelWxModelClipboard(const KelClipboardFormats& formats) : m_formats(formats) {}

    std::uint32_t GetAvailableFormats() const override;
    bool ReadEventData(std::vector<std::uint8_t>& out) const override;
    bool WriteEventData(std::span<const std::uint8_t> data) override;
    bool ReadBlockData(std::vector<std::uint8_t>& out) const override;
    bool WriteBlockData(std::span<const std::uint8_t> data) override;
    bool ReadText(std::string& out) const override;
    bool Empty() override;

private:
    const KelClipboardFormats& m_formats;
};
