#pragma once
// Colours of the phone's display. A colour value is 0x00BBGGRR (red in the low byte, as stored in the
// document); the pixel canvas is 0x00RRGGBB. KelColorToPixel and KelPixelToColor are the one place where
// the two layouts meet: nothing else swaps channels.
//
// KelColor keeps each channel as its top five bits with their top three repeated below, which is exactly
// what the phone's 5-bit channels show.

#include <cstdint>

using KelColorRef = std::uint32_t;

class KelColor {
public:
    constexpr KelColor() = default;
    constexpr explicit KelColor(KelColorRef value) { SetColor(value); }

    // Inline: every event and parameter set makes several colours.
    constexpr void SetRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        m_value = KeepFiveBits(red) | (KeepFiveBits(green) << 8) | (KeepFiveBits(blue) << 16);
    }
    constexpr void SetColor(KelColorRef value)
    {
        SetRgb(static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
               static_cast<std::uint8_t>((value >> 16) & 0xFF));
    }
    constexpr KelColorRef GetValue() const { return m_value; }
    bool operator==(const KelColor&) const = default;

private:
    static constexpr std::uint32_t KeepFiveBits(std::uint32_t x) { return (x & 0xF8) | (x >> 5); }

    KelColorRef m_value = 0xFFFFFF;
};

inline std::uint32_t KelColorRed(KelColorRef c)
{
    return c & 0xFF;
}
inline std::uint32_t KelColorGreen(KelColorRef c)
{
    return (c >> 8) & 0xFF;
}
inline std::uint32_t KelColorBlue(KelColorRef c)
{
    return (c >> 16) & 0xFF;
}
inline KelColorRef KelMakeColor(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// 0x00BBGGRR <-> 0x00RRGGBB.
inline std::uint32_t KelColorToPixel(KelColorRef c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline KelColorRef KelPixelToColor(std::uint32_t pixel)
{
    return KelColorToPixel(pixel);
}

std::uint16_t ColorToRgb555(KelColorRef c);
KelColorRef Rgb555ToColor(std::uint16_t v);
std::uint8_t ColorToRgb332(KelColorRef c);
KelColorRef Rgb332ToColor(std::uint8_t v);

// Per channel (a x w + b x (256 - w)) / 256; w is the weight of a, 0 to 256. Works on either layout.
std::uint32_t BlendColor(std::uint32_t a, std::uint32_t b, int w);

void RgbToHsv(KelColorRef c, double* hue, double* saturation, double* value);
KelColorRef HsvToRgb(double hue, double saturation, double value);
