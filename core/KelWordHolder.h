#pragma once
// A tiny second base of the display objects: one 32-bit value, 0 when built.

#include <cstdint>

class KelWordHolder {
public:
    KelWordHolder() = default;
    KelWordHolder(const KelWordHolder&) = default;
    KelWordHolder& operator=(const KelWordHolder&) = default;
    virtual ~KelWordHolder() = default;

    std::uint32_t GetWord() const { return m_word; }
    void SetWord(std::uint32_t word) { m_word = word; }

private:
    std::uint32_t m_word = 0;
};
