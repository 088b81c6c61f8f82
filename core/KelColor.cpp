/*
 * Converts colours between 24, 15 and 8 bits, mixes two of them, and goes to and from hue,
 * saturation and value. The 8-bit conversions pass through the 15-bit layout, and widening repeats
 * the top bits so that black and white survive the round trip. Hue is a fraction of a full turn.
 */
#include "core/KelColor.h"

#include <algorithm>
#include <cmath>

namespace {

// Five bits to eight: 31 gives 248 | 7 = 255, where a plain shift would stop at 248; 16 gives 128
// | 4 = 132.
std::uint32_t Widen5(std::uint32_t x)
{
    return (x << 3) | (x >> 2);
}

// Three bits to five: 7 gives 28 | 3 = 31, and 4 gives 16 | 2 = 18.
std::uint32_t Widen3(std::uint32_t x)
{
    return (x << 2) | (x >> 1);
}

} // namespace

std::uint16_t ColorToRgb555(KelColorRef c)
{
    return static_cast<std::uint16_t>(((KelColorRed(c) >> 3) << 10) | ((KelColorGreen(c) >> 3) << 5) |
                                      (KelColorBlue(c) >> 3));
}

KelColorRef Rgb555ToColor(std::uint16_t v)
{
    return KelMakeColor(Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
}

std::uint8_t ColorToRgb332(KelColorRef c)
{
    const std::uint16_t v = ColorToRgb555(c);
    const std::uint32_t r5 = (v >> 10) & 31;
    const std::uint32_t g5 = (v >> 5) & 31;
    const std::uint32_t b5 = v & 31;
    return static_cast<std::uint8_t>(((r5 >> 2) << 5) | ((g5 >> 2) << 2) | (b5 >> 3));
}

KelColorRef Rgb332ToColor(std::uint8_t v)
{
    const std::uint32_t r = Widen3((v >> 5) & 7);
    const std::uint32_t g = Widen3((v >> 2) & 7);
    const std::uint32_t y = v & 3;
    // Two bits fill five by repeating: 2 (binary 10) becomes 10101 = 21, and 3 becomes 31.
    const std::uint32_t b = (y << 3) | (y << 1) | (y >> 1);
    return Rgb555ToColor(static_cast<std::uint16_t>((r << 10) | (g << 5) | b));
}

std::uint32_t BlendColor(std::uint32_t a, std::uint32_t b, int w)
{
    const std::uint32_t wa = static_cast<std::uint32_t>(std::clamp(w, 0, 256));
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t ca = (a >> shift) & 0xFF;
        const std::uint32_t cb = (b >> shift) & 0xFF;
        // The weights add up to 256, so equal channels stay equal. The division cuts off: 255 over
        // 0 at weight 128 gives 127. Bits 24 to 31 come out as 0.
        out |= (((ca * wa + cb * (256 - wa)) / 256) & 0xFF) << shift;
    }
    return out;
}

void RgbToHsv(KelColorRef c, double* hue, double* saturation, double* value)
{
    // The factor 255 cancels out of the saturation and hue ratios; only the value below depends on
    // it.
    const double r = KelColorRed(c) * 255.0;
    const double g = KelColorGreen(c) * 255.0;
    const double b = KelColorBlue(c) * 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    double h = 0.0;
    double s = 0.0;
    // A whole hundredth, rounded up: 255 gives 1.00 and 128 gives 0.50.
    const double v = std::ceil(max * 0.00152587890625) * 0.01;
    if (max != 0.0) {
        s = (max - min) / max;
        if (s != 0.0) {
            const double d = max - min;
            const double rc = (max - r) / d;
            const double gc = (max - g) / d;
            const double bc = (max - b) / d;
            // The hue is counted in sixths from the strongest channel: red 0, green 2, blue 4.
            // Pure green has rc = bc = 1, so h = 2, a third of a turn. Red leaning to blue falls
            // below 0 and is wrapped by adding 1. Greys skip this and keep hue 0.
            if (r == max) {
                h = bc - gc;
            } else if (g == max) {
                h = 2.0 + rc - bc;
            } else {
                h = 4.0 + gc - rc;
            }
            h /= 6.0;
            if (h < 0.0) {
                h += 1.0;
            }
        }
    }
    if (hue) {
        *hue = h;
    }
    if (saturation) {
        *saturation = s;
    }
    if (value) {
        *value = v;
    }
}

KelColorRef HsvToRgb(double hue, double saturation, double value)
{
    auto channel = [](double x) {
        // Cuts the fraction off: 0.5 gives 127.
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(x * 255.0)) & 0xFF;
    };
    if (saturation == 0.0) {
        const std::uint32_t grey = channel(value);
        return KelMakeColor(grey, grey, grey);
    }
    // Any whole turns drop out: 1.25 and -0.75 both become 0.25, sector 1.
    const double h = (hue - std::floor(hue)) * 6.0;
    const int i = static_cast<int>(std::floor(h));
    const double f = h - i;
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * f);
    const double t = value * (1.0 - saturation * (1.0 - f));
    double r = value;
    double g = t;
    double b = p;
    switch (i) {
    case 1:
        r = q;
        g = value;
        b = p;
        break;
    case 2:
        r = p;
        g = value;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        b = value;
        break;
    case 4:
        r = t;
        g = p;
        b = value;
        break;
    case 5:
        r = value;
        g = p;
        b = q;
        break;
    // Sector 0 uses the values set above. So does 6, which rounding can yield for a tiny negative
    // hue; f is then 0 and the result is the same red as at hue 0.
    default:
        break;
    }
    return KelMakeColor(channel(r), channel(g), channel(b));
}
