#pragma once
// Turns a terminal configuration into the font entries the emulator's screen and the document's font use:
// default, large, medium and small. The three sized groups count only on a Q-VGA contents terminal and
// when enabled; otherwise their entries repeat the default group.

#include <cstdint>

class KelDisplayConfig;

// Seven values: 0, limit width, limit height, first further value, second further value, width, height.
struct KelDisplayFontEntry {
    std::int32_t reserved = 0;
    std::int32_t limitWidth = 0;
    std::int32_t limitHeight = 0;
    std::int32_t aux1 = 0;
    std::int32_t aux2 = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const KelDisplayFontEntry&) const = default;
};

struct KelDisplayFontTable {
    std::int32_t header = 0; // left as the caller set it
    KelDisplayFontEntry entries[4]; // default, large, medium, small
};

class KelDisplayConfigFonts {
public:
    explicit KelDisplayConfigFonts(const KelDisplayConfig& config) : m_config(config) {}

    void GetFontTable(KelDisplayFontTable& table) const;
    void GetDefaultFont(KelDisplayFontEntry& entry) const;

private:
    const KelDisplayConfig& m_config;
};
