#pragma once
// What the effect tabs read from the sheet's main page as it stands while the sheet is open: the text
// typed so far (the Text, Text Block and Bitmap Text tabs) and the lifetime (the Text, Parameter and
// Bitmap Text tabs). A tab that finds no page implementing them keeps what it loaded from the event.

#include <cstdint>
#include <string>

class KelMainTextSource {
public:
    virtual ~KelMainTextSource() = default;
    // In the edition's code page, as the event stores it.
    virtual std::string GetMainText() const = 0;
};

class KelMainLifetimeSource {
public:
    virtual ~KelMainLifetimeSource() = default;
    // Milliseconds.
    virtual std::uint32_t GetMainLifetime() const = 0;
};
