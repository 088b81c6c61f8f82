/*
 * Draws glyph frames as palette indices and builds the palettes those indices refer to. DrawFrame
 * derives a style from the sheet and glyph number, collects layers of simple shapes in a unit
 * square with y pointing down, and samples them into a map of winning layers. A second pass over
 * that map picks the indices, since outlines depend on neighbouring pixels. MakePalette and
 * DrawFrame share one index layout and must be given the same palette count. Nothing is random or
 * kept between calls, so equal arguments give equal output.
 */
#include "libs/glyfbank/generator/GlyfArt.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace glyf::art {

namespace {

// Tones per hue, from dark to light. The palette layout and the tone numbers picked in DrawFrame
// both depend on it.
constexpr int kTones = 8;
constexpr int kFirstRamp = 3; // after transparent, black and white
// Must match DrawSymbol, which has cases 0 to 30 and a default that serves as 31.
constexpr int kShapes = 32;
constexpr double kPi = 3.14159265358979323846;

// Main and Accent are looked up in the ramps of the style's two hues; White and Dark are the fixed
// entries 2 and 1.
enum class Paint { Main, Accent, White, Dark };

using Pt = std::array<double, 2>;

// One shape, whose numbers change meaning with its kind. Circle, Ellipse and Ring have their
// centre in a, b; c is the radius, or c and d the two radii of an ellipse, and d is the stroke
// width of a ring. Box runs from corner a, b to corner c, d, which must be the larger one. Capsule
// is a line from a, b to c, d of width e. Poly uses only pts.
struct Prim {
    enum Kind { Circle, Ellipse, Box, Poly, Capsule, Ring } kind;
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    std::vector<Pt> pts;

    bool Inside(double x, double y) const
    {
        switch (kind) {
        case Circle:
            return (x - a) * (x - a) + (y - b) * (y - b) <= c * c;
        case Ellipse:
            return ((x - a) / c) * ((x - a) / c) + ((y - b) / d) * ((y - b) / d) <= 1;
        case Box:
            return x >= a && x <= c && y >= b && y <= d;
        case Ring: {
            // The radius runs to the middle of the stroke, so half the width lies on either side
            // of it.
            const double r = std::hypot(x - a, y - b);
            return std::abs(r - c) <= d / 2;
        }
        case Capsule: {
            const double dx = c - a, dy = d - b;
            const double len2 = dx * dx + dy * dy;
            // Projects the point onto the line and clamps to its ends, which makes them round. A
            // line of zero length would divide by zero, so it is treated as a dot at its start.
            const double t = len2 > 0 ? std::clamp(((x - a) * dx + (y - b) * dy) / len2, 0.0, 1.0) : 0;
            return std::hypot(x - (a + t * dx), y - (b + t * dy)) <= e / 2;
        }
        case Poly: {
            // Even-odd rule: each edge crossed to the right of the point flips the answer. Index j
            // trails i and starts at the last point, which closes the outline. A horizontal edge
            // fails the first test, so the division never sees a zero height.
            bool in = false;
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                if ((pts[i][1] > y) != (pts[j][1] > y) &&
                    x < (pts[j][0] - pts[i][0]) * (y - pts[i][1]) / (pts[j][1] - pts[i][1]) + pts[i][0])
                    in = !in;
            }
            return in;
        }
        }
        return false;
    }
};

Prim Make(Prim::Kind kind, double a, double b, double c, double d = 0, double e = 0)
{
    Prim p{};
    p.kind = kind, p.a = a, p.b = b, p.c = c, p.d = d, p.e = e;
    return p;
}
Prim Circle(double x, double y, double r)
{
    return Make(Prim::Circle, x, y, r);
}
Prim Ellipse(double x, double y, double rx, double ry)
{
    return Make(Prim::Ellipse, x, y, rx, ry);
}
Prim Box(double x0, double y0, double x1, double y1)
{
    return Make(Prim::Box, x0, y0, x1, y1);
}
Prim Capsule(double x0, double y0, double x1, double y1, double w)
{
    return Make(Prim::Capsule, x0, y0, x1, y1, w);
}
Prim Ring(double x, double y, double r, double w)
{
    return Make(Prim::Ring, x, y, r, w);
}
Prim Poly(std::vector<Pt> pts)
{
    Prim p = Make(Prim::Poly, 0, 0, 0);
    p.pts = std::move(pts);
    return p;
}

// The union of the add shapes minus the union of the cut shapes, in a single paint.
struct Layer {
    Paint paint;
    std::vector<Prim> add;
    std::vector<Prim> cut;
    bool badge = false; // stays in place and blinks in animations

    bool Inside(double x, double y) const
    {
        bool in = false;
        for (const Prim& p : add)
            in = in || p.Inside(x, y);
        if (!in)
            return false;
        for (const Prim& p : cut) {
            if (p.Inside(x, y))
                return false;
        }
        return true;
    }
};

// Layers are kept back to front: DrawFrame lets the last one that contains a sample win.
struct Art {
    std::vector<Layer> layers;
    // The reference returned is good only until the next Add, which may move the layers.
    Layer& Add(Paint paint, std::vector<Prim> add, std::vector<Prim> cut = {})
    {
        layers.push_back(Layer{paint, std::move(add), std::move(cut)});
        return layers.back();
    }
};

// Angle 0 points up and angles grow clockwise, as y points down: radius 0.31 gives (0.5, 0.19) at
// angle 0 and (0.81, 0.5) at a quarter turn.
Pt Polar(double r, double angle)
{
    return {0.5 + r * std::sin(angle), 0.5 - r * std::cos(angle)};
}

// Appends the layers of one symbol. Their order matters, as many shapes rely on a later layer to
// hide part of an earlier one.
void DrawSymbol(int shape, Art& art)
{
    using P = Paint;
    switch (shape) {
    case 0: { // sun
        std::vector<Prim> rays;
        for (int i = 0; i < 8; ++i) {
            const Pt a = Polar(0.31, i * kPi / 4), b = Polar(0.45, i * kPi / 4);
            rays.push_back(Capsule(a[0], a[1], b[0], b[1], 0.09));
        }
        art.Add(P::Accent, rays);
        art.Add(P::Main, {Circle(0.5, 0.5, 0.23)});
        break;
    }
    case 1: // cloud
        art.Add(P::Main, {Circle(0.33, 0.56, 0.17), Circle(0.54, 0.44, 0.21), Circle(0.7, 0.58, 0.15),
                          Box(0.18, 0.56, 0.84, 0.74)});
        break;
    case 2: // umbrella
        // The handle comes first so that the canopy covers its upper end.
        art.Add(P::Dark, {Capsule(0.5, 0.45, 0.5, 0.84, 0.08), Capsule(0.5, 0.84, 0.38, 0.84, 0.08)});
        // The cut removes everything below the middle and leaves a half disc.
        art.Add(P::Main, {Circle(0.5, 0.5, 0.38)}, {Box(0, 0.5, 1, 1)});
        break;
    case 3: // snowman
        art.Add(P::Main, {Circle(0.5, 0.68, 0.23), Circle(0.5, 0.33, 0.16)});
        art.Add(P::Dark, {Circle(0.44, 0.3, 0.04), Circle(0.56, 0.3, 0.04)});
        break;
    case 4: // lightning
        art.Add(P::Main, {Poly({{0.6, 0.06},
                                {0.24, 0.56},
                                {0.47, 0.56},
                                {0.37, 0.94},
                                {0.78, 0.4},
                                {0.54, 0.4},
                                {0.68, 0.06}})});
        break;
    case 5: // heart
        art.Add(P::Main, {Circle(0.35, 0.38, 0.18), Circle(0.65, 0.38, 0.18),
                          Poly({{0.18, 0.44}, {0.82, 0.44}, {0.5, 0.88}})});
        break;
    case 6: { // star
        std::vector<Pt> pts;
        // Even points are tips at radius 0.45 and odd ones are notches at 0.19. Point 0 is the tip
        // at the top.
        for (int i = 0; i < 10; ++i)
            pts.push_back(Polar(i % 2 ? 0.19 : 0.45, i * kPi / 5));
        art.Add(P::Main, {Poly(pts)});
        break;
    }
    case 7: // house
        art.Add(P::Main, {Box(0.22, 0.48, 0.78, 0.9), Poly({{0.1, 0.52}, {0.5, 0.12}, {0.9, 0.52}})});
        art.Add(P::Accent, {Box(0.43, 0.64, 0.59, 0.9)});
        break;
    case 8: // bell
        art.Add(P::Main,
                {Circle(0.5, 0.4, 0.24), Poly({{0.26, 0.4}, {0.74, 0.4}, {0.86, 0.76}, {0.14, 0.76}})});
        art.Add(P::Accent, {Circle(0.5, 0.83, 0.09)});
        break;
    case 9: // note
        art.Add(P::Main, {Ellipse(0.38, 0.75, 0.16, 0.11), Capsule(0.51, 0.74, 0.51, 0.14, 0.08),
                          Poly({{0.5, 0.12}, {0.82, 0.26}, {0.82, 0.42}, {0.5, 0.3}})});
        break;
    case 10: // drop
        art.Add(P::Main, {Circle(0.5, 0.62, 0.25), Poly({{0.5, 0.08}, {0.26, 0.56}, {0.74, 0.56}})});
        art.Add(P::White, {Circle(0.41, 0.62, 0.06)});
        break;
    case 11: // crescent moon
        // A second disc, shifted up and to the right, bites the crescent out of the first.
        art.Add(P::Main, {Circle(0.5, 0.5, 0.38)}, {Circle(0.68, 0.38, 0.3)});
        break;
    case 12: // arrow
        art.Add(P::Main, {Box(0.1, 0.4, 0.55, 0.6), Poly({{0.5, 0.18}, {0.92, 0.5}, {0.5, 0.82}})});
        break;
    case 13: // envelope
        art.Add(P::Main, {Box(0.1, 0.24, 0.9, 0.76)});
        art.Add(P::Dark, {Capsule(0.13, 0.27, 0.5, 0.55, 0.07), Capsule(0.87, 0.27, 0.5, 0.55, 0.07)});
        break;
    case 14: // clock
        art.Add(P::Main, {Circle(0.5, 0.5, 0.42)});
        // Covers all but a rim of 0.42 - 0.31 = 0.11 of the disc below.
        art.Add(P::White, {Circle(0.5, 0.5, 0.31)});
        art.Add(P::Dark, {Capsule(0.5, 0.5, 0.5, 0.27, 0.08), Capsule(0.5, 0.5, 0.68, 0.58, 0.08)});
        break;
    case 15: // flag
        art.Add(P::Dark, {Capsule(0.24, 0.1, 0.24, 0.92, 0.08)});
        art.Add(P::Main, {Poly({{0.27, 0.1}, {0.86, 0.3}, {0.27, 0.52}})});
        break;
    case 16: // cup
        // The body drawn next hides the ring's left side, so that just a handle shows.
        art.Add(P::Accent, {Ring(0.7, 0.52, 0.14, 0.08)});
        art.Add(P::Main, {Box(0.18, 0.3, 0.66, 0.82)});
        break;
    case 17: // car
        art.Add(P::Main,
                {Box(0.1, 0.45, 0.9, 0.72), Poly({{0.26, 0.46}, {0.36, 0.24}, {0.66, 0.24}, {0.78, 0.46}})});
        art.Add(P::Dark, {Circle(0.3, 0.74, 0.11), Circle(0.7, 0.74, 0.11)});
        break;
    case 18: // tree
        art.Add(P::Accent, {Box(0.42, 0.66, 0.58, 0.94)});
        art.Add(P::Main, {Poly({{0.5, 0.06}, {0.14, 0.7}, {0.86, 0.7}})});
        break;
    case 19: // fish
        art.Add(P::Main, {Ellipse(0.44, 0.5, 0.32, 0.2), Poly({{0.68, 0.5}, {0.94, 0.26}, {0.94, 0.74}})});
        art.Add(P::Dark, {Circle(0.28, 0.45, 0.05)});
        break;
    case 20: // face
        art.Add(P::Main, {Circle(0.5, 0.5, 0.42)});
        art.Add(P::Dark,
                {Circle(0.36, 0.4, 0.06), Circle(0.64, 0.4, 0.06), Capsule(0.34, 0.66, 0.66, 0.66, 0.08)});
        break;
    case 21: // gem
        art.Add(P::Main, {Poly({{0.5, 0.08}, {0.88, 0.4}, {0.5, 0.92}, {0.12, 0.4}})});
        art.Add(P::White, {Poly({{0.5, 0.16}, {0.62, 0.32}, {0.5, 0.4}, {0.38, 0.32}})});
        break;
    case 22: // plus
        art.Add(P::Main, {Box(0.39, 0.1, 0.61, 0.9), Box(0.1, 0.39, 0.9, 0.61)});
        break;
    case 23: // check mark
        art.Add(P::Main, {Capsule(0.16, 0.52, 0.42, 0.78, 0.16), Capsule(0.42, 0.78, 0.86, 0.22, 0.16)});
        break;
    case 24: // ball
        art.Add(P::Main, {Circle(0.5, 0.5, 0.4)});
        art.Add(P::White, {Capsule(0.14, 0.5, 0.86, 0.5, 0.12)});
        break;
    case 25: // lock
        // The body starts at y = 0.45 and hides the ring's lower half, leaving the shackle.
        art.Add(P::Accent, {Ring(0.5, 0.42, 0.2, 0.09)});
        art.Add(P::Main, {Box(0.2, 0.45, 0.8, 0.9)});
        art.Add(P::Dark, {Box(0.46, 0.58, 0.54, 0.76)});
        break;
    case 26: // book
        art.Add(P::Main, {Box(0.16, 0.14, 0.84, 0.86)});
        art.Add(P::White, {Box(0.24, 0.22, 0.46, 0.78), Box(0.54, 0.22, 0.76, 0.78)});
        break;
    case 27: // light bulb
        art.Add(P::Main, {Circle(0.5, 0.4, 0.28)});
        art.Add(P::Accent, {Box(0.38, 0.64, 0.62, 0.88)});
        break;
    case 28: { // flower
        std::vector<Prim> petals;
        for (int i = 0; i < 5; ++i) {
            const Pt c = Polar(0.24, i * 2 * kPi / 5);
            petals.push_back(Circle(c[0], c[1], 0.16));
        }
        art.Add(P::Accent, petals);
        // Drawn last, as the petals reach to 0.24 - 0.16 = 0.08 from the middle and would cover
        // the disc's rim.
        art.Add(P::Main, {Circle(0.5, 0.5, 0.14)});
        break;
    }
    case 29: // mountain
        art.Add(P::Main, {Poly({{0.04, 0.86}, {0.38, 0.22}, {0.58, 0.58}, {0.72, 0.42}, {0.96, 0.86}})});
        // Shares the peak's corner, and its base from 0.28 to 0.48 just fits between the slopes at
        // that height.
        art.Add(P::White, {Poly({{0.38, 0.22}, {0.28, 0.41}, {0.48, 0.41}})});
        break;
    case 30: // cross
        art.Add(P::Main, {Capsule(0.2, 0.2, 0.8, 0.8, 0.17), Capsule(0.8, 0.2, 0.2, 0.8, 0.17)});
        break;
    default: // warning sign
        art.Add(P::Main, {Poly({{0.5, 0.08}, {0.94, 0.88}, {0.06, 0.88}})});
        art.Add(P::Dark, {Capsule(0.5, 0.38, 0.5, 0.62, 0.09), Circle(0.5, 0.75, 0.05)});
        break;
    }
}

// Appends the badge layer; badge 0 adds none. It has to run after DrawSymbol so that the badge
// lies on top.
void DrawBadge(int badge, Art& art)
{
    switch (badge) {
    case 1:
        art.Add(Paint::Accent, {Circle(0.85, 0.15, 0.14)}).badge = true;
        break;
    case 2:
        art.Add(Paint::Accent, {Box(0.06, 0.89, 0.94, 1.0)}).badge = true;
        break;
    case 3:
        art.Add(Paint::Accent, {Poly({{0, 0}, {0.36, 0}, {0, 0.36}})}).badge = true;
        break;
    default:
        break;
    }
}

struct Rgb {
    double r, g, b;
};

// Standard hue, saturation, value conversion, with h in degrees and not negative, s and v from 0
// to 1. The hue circle is cut into six sectors: h = 60 with s = v = 1 gives hp = 1, c = 1 and x =
// 1, so sector 1 yields (1, 1, 0), which is yellow.
Rgb Hsv(double h, double s, double v)
{
    const double c = v * s, hp = std::fmod(h, 360.0) / 60.0, x = c * (1 - std::abs(std::fmod(hp, 2.0) - 1));
    Rgb o{0, 0, 0};
    switch (static_cast<int>(hp)) {
    case 0:
        o = {c, x, 0};
        break;
    case 1:
        o = {x, c, 0};
        break;
    case 2:
        o = {0, c, x};
        break;
    case 3:
        o = {0, x, c};
        break;
    case 4:
        o = {x, 0, c};
        break;
    default:
        o = {c, 0, x};
        break;
    }
    const double m = v - c;
    return {o.r + m, o.g + m, o.b + m};
}

std::uint8_t Channel(double v)
{
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255));
}

// Drops the low 3, 2 and 3 bits of the channels, so different entries can give the same value:
// 250, 250, 250 becomes 0xFFDF.
std::uint16_t To565(const PaletteEntry& e)
{
    return static_cast<std::uint16_t>((e.red >> 3) << 11 | (e.green >> 2) << 5 | (e.blue >> 3));
}

// Whole ramps that fit after the fixed entries: a count of 102 gives 99 / 8 = 12, with 3 entries
// left over. StyleOf takes remainders by the result, so the count must be at least 11.
int HueCount(std::uint32_t paletteCount)
{
    return static_cast<int>((paletteCount - kFirstRamp) / kTones);
}

struct Style {
    int shape, badge, mainHue, accentHue, motion;
};

// Spreads shapes, badges, hues and motions over the glyph numbers. In set J the page shifts them
// too, so equal glyph numbers on neighbouring pages differ: glyph 40 on page 2 gets shape (40 +
// 14) % 32 = 22 and badge (1 + 2) % 4 = 3.
Style StyleOf(const SheetInfo& sheet, std::uint32_t paletteCount, int glyph)
{
    const int hues = HueCount(paletteCount);
    Style s{};
    if (sheet.set == Set::J) {
        s.shape = (glyph + 7 * sheet.page) % kShapes;
        s.badge = (glyph / kShapes + sheet.page) % 4;
        s.mainHue = (glyph * 5 + sheet.page * 7) % hues;
    } else {
        s.shape = glyph % kShapes;
        s.badge = (glyph / kShapes) % 4;
        s.mainHue = glyph % hues;
    }
    // About half the hue list away from the main hue. With 12 hues the offset is 6 to 8, so the
    // two never coincide.
    s.accentHue = (s.mainHue + hues / 2 + glyph % 3) % hues;
    s.motion = (glyph / 5) % 4;
    return s;
}

} // namespace

// Interpolates linearly within each set. Set J runs from 102 to 255 entries and so keeps one-byte
// indices, since 256 would switch to 16-bit ones. K runs from 4838 to 5208 and the remaining set
// from 2265 to 3805, both wide.
std::uint32_t PaletteCountOf(int n)
{
    const SheetInfo s = SheetAt(n);
    switch (s.set) {
    case Set::J:
        return 102 + static_cast<std::uint32_t>(std::lround(153.0 * n / (kSetJSheets - 1)));
    case Set::K:
        return 4838 + static_cast<std::uint32_t>(std::lround(370.0 * s.sizeClass / (kSetKSheets - 1)));
    default:
        return 2265 + static_cast<std::uint32_t>(std::lround(1540.0 * s.sizeClass / (kSetESheets - 1)));
    }
}

// The order of the entries is a contract with DrawFrame: 0 is transparent, 1 dark, 2 white, then
// come the ramps of eight tones, hue by hue, then greys up to the count.
std::vector<PaletteEntry> MakePalette(const SheetInfo& sheet, std::uint32_t count)
{
    const std::uint16_t key = KeyColorOf(sheet);
    std::vector<PaletteEntry> palette;
    palette.push_back({0, 0, 0, 0});
    palette.push_back({255, 20, 20, 28});
    palette.push_back({255, 250, 250, 250});
    const int hues = HueCount(count);
    for (int h = 0; h < hues; ++h) {
        // Steps by the golden angle, so that hues with neighbouring numbers lie far apart: 0,
        // 137.5, 275, then 52.5 degrees.
        const double angle = std::fmod(h * 137.50776, 360.0);
        // Cycles through five saturations from 0.5 to 0.95; the first three hues get 0.5, 0.725
        // and 0.95.
        const double sat = 0.5 + 0.45 * ((h * 7) % 5) / 4.0;
        for (int t = 0; t < kTones; ++t) {
            const double v = 0.3 + 0.7 * t / (kTones - 1);
            // The two lightest tones lose a quarter of their saturation, which moves them towards
            // white.
            const Rgb c = Hsv(angle, t >= kTones - 2 ? sat * 0.75 : sat, v);
            palette.push_back({255, Channel(c.r), Channel(c.g), Channel(c.b)});
        }
    }
    // Fills what the whole ramps leave over. For a count of 102 the ramps end at index 98, and
    // entries 99 to 101 become greys 127, 140 and 153.
    for (std::uint32_t i = static_cast<std::uint32_t>(palette.size()); i < count; ++i) {
        const auto grey = static_cast<std::uint8_t>(40 + (i * 13) % 200);
        palette.push_back({255, grey, grey, grey});
    }
    // The caller turns key-coloured pixels into its background: no opaque colour may look like it.
    for (std::size_t i = 1; i < palette.size(); ++i) {
        // Bit 3 is the lowest blue bit that To565 keeps, so one flip always changes the result and
        // the loop ends after a single turn. Entry 0 is skipped because it is not opaque.
        while (To565(palette[i]) == key)
            palette[i].blue = static_cast<std::uint8_t>(palette[i].blue ^ 0x08);
    }
    return palette;
}

// Writes size * size indices to out, row by row, including zeros for empty pixels, so out needs no
// clearing beforehand.
void DrawFrame(const SheetInfo& sheet, std::uint32_t paletteCount, int glyph, int frame, int frames,
               std::uint16_t* out)
{
    const Style style = StyleOf(sheet, paletteCount, glyph);
    Art art;
    DrawSymbol(style.shape, art);
    DrawBadge(style.badge, art);

    // Stays below 1, so the last frame does not repeat the first when the animation loops: of 8
    // frames, frame 4 has t = 0.5. A still has t = 0, where no motion has any effect.
    const double t = frames > 1 ? double(frame) / frames : 0;
    const bool badgeShown = frame % 2 == 0;
    // The inverse of the frame's motion, applied to each sample.
    auto move = [&](double& x, double& y) {
        // Scaling and turning need the centre at the origin; the last line of the lambda shifts it
        // back.
        x -= 0.5, y -= 0.5;
        switch (style.motion) {
        case 0:
            // Sampling further down moves the picture up, by 0.18 at t = 0.5 and back again by the
            // end.
            y += 0.18 * std::sin(kPi * t);
            break;
        case 1: {
            // Dividing the sample position enlarges the picture, to 1.25 times its size at t =
            // 0.5.
            const double s = 1 + 0.25 * std::sin(kPi * t);
            x /= s, y /= s;
            break;
        }
        case 2: {
            // The samples turn by the negative angle, so the picture makes one clockwise turn over
            // the animation.
            const double a = -2 * kPi * t, c = std::cos(a), sn = std::sin(a);
            const double nx = c * x - sn * y, ny = sn * x + c * y;
            x = nx, y = ny;
            break;
        }
        default:
            // Sways to the right by 0.15 at t = 0.25 and to the left by as much at t = 0.75.
            x -= 0.15 * std::sin(2 * kPi * t);
            break;
        }
        x += 0.5, y += 0.5;
    };

    const int size = sheet.size;
    constexpr int kSub = 3;
    // The winning layer of each pixel; -1 marks a pixel left transparent.
    std::vector<int> layerOf(static_cast<std::size_t>(size) * size, -1);
    std::vector<int> hits(art.layers.size());
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            std::fill(hits.begin(), hits.end(), 0);
            int covered = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    // Centres of a 3 by 3 grid within the pixel, scaled to the unit square. The
                    // first sample of a 16-pixel glyph lies at (0.5 / 3) / 16, about 0.0104.
                    const double ux = (px + (sx + 0.5) / kSub) / size, uy = (py + (sy + 0.5) / kSub) / size;
                    double mx = ux, my = uy;
                    move(mx, my);
                    // Goes from the top layer down and stops at the first hit, so a sample counts
                    // for one layer at most and covered never exceeds 9.
                    for (int l = static_cast<int>(art.layers.size()) - 1; l >= 0; --l) {
                        const Layer& layer = art.layers[static_cast<std::size_t>(l)];
                        // Badges are tested at the unmoved position, which holds them still while
                        // the symbol moves.
                        if (layer.badge ? badgeShown && layer.Inside(ux, uy) : layer.Inside(mx, my)) {
                            ++hits[static_cast<std::size_t>(l)];
                            ++covered;
                            break;
                        }
                    }
                }
            }
            // At least 5 of the 9 samples must hit: 4 * 2 = 8 leaves the pixel empty, 5 * 2 = 10
            // fills it.
            if (covered * 2 <= kSub * kSub)
                continue;
            int best = 0;
            for (int l = 1; l < static_cast<int>(hits.size()); ++l) {
                // The >= gives a tie to the upper layer, so with three hits each, layer 1 beats
                // layer 0.
                if (hits[static_cast<std::size_t>(l)] >= hits[static_cast<std::size_t>(best)])
                    best = l;
            }
            layerOf[static_cast<std::size_t>(py * size + px)] = best;
        }
    }

    // Mirrors the order in which MakePalette appends: hue 2, tone 5 is entry 3 + 16 + 5 = 24.
    auto ramp = [](int hue, int tone) {
        return static_cast<std::uint16_t>(kFirstRamp + hue * kTones + tone);
    };
    // Positions outside the image count as empty, so a shape touching the border still gets an
    // outline there.
    auto opaqueAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < size && y < size &&
               layerOf[static_cast<std::size_t>(y * size + x)] >= 0;
    };
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            const int l = layerOf[static_cast<std::size_t>(py * size + px)];
            std::uint16_t& o = out[py * size + px];
            if (l < 0) {
                o = 0;
                continue;
            }
            // Marks the silhouette only: where two layers meet, both pixels are opaque and no
            // outline appears.
            const bool edge = !opaqueAt(px - 1, py) || !opaqueAt(px + 1, py) || !opaqueAt(px, py - 1) ||
                              !opaqueAt(px, py + 1);
            const Paint paint = art.layers[static_cast<std::size_t>(l)].paint;
            const double fy = (py + 0.5) / size, fx = (px + 0.5) / size;
            switch (paint) {
            case Paint::Dark:
                o = 1;
                break;
            case Paint::White:
                // White gets the dark entry as its outline, having no ramp to take a darker tone
                // from.
                o = edge ? 1 : 2;
                break;
            case Paint::Accent:
                o = ramp(style.accentHue, edge ? 1 : 6);
                break;
            case Paint::Main: {
                // Inner pixels in set J keep this flat tone. Set K shades in four bands from 7 at
                // the top to 4 at the bottom, set E from 4 at the left to 7 at the right.
                int tone = 5;
                if (sheet.set == Set::K)
                    tone = 7 - std::clamp(static_cast<int>(fy * 4), 0, 3);
                else if (sheet.set == Set::E)
                    tone = 4 + std::clamp(static_cast<int>(fx * 4), 0, 3);
                // The outline takes the darkest tone in set K and the second darkest elsewhere,
                // below every inner tone.
                o = ramp(style.mainHue, edge ? (sheet.set == Set::K ? 0 : 1) : tone);
                break;
            }
            }
        }
    }
}

} // namespace glyf::art
