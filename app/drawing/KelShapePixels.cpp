#include "app/drawing/KelShapePixels.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The kinds of pixel such a stroke covers in part: an end of a line drawn down, up, right or left, or a
// frame's corner. A pixel where several meet is covered by their union: a set of them.
enum Place : std::uint8_t {
    kDownStart,
    kDownEnd,
    kUpStart,
    kUpEnd,
    kRightStart,
    kRightEnd,
    kLeftStart,
    kLeftEnd,
    kTopLeft,
    kTopRight,
    kBottomLeft,
    kBottomRight,
    kPlaces
};
using Places = std::uint16_t;

constexpr Places Bit(Place place)
{
    return static_cast<Places>(1u << place);
}

// The shapes the single places are learnt from, stroked as one path on a surface of kSide pixels a side,
// and a pixel they cover whole.
constexpr int kSide = 12;
struct Sample {
    int x, y;
    Place place;
};
constexpr Sample kSamples[] = {
    {1, 1, kDownStart},  {1, 5, kDownEnd},  {3, 5, kUpStart},    {3, 1, kUpEnd},
    {5, 1, kRightStart}, {9, 1, kRightEnd}, {5, 3, kLeftEnd},    {9, 3, kLeftStart},
    {5, 5, kTopLeft},    {9, 5, kTopRight}, {5, 9, kBottomLeft}, {9, 9, kBottomRight},
};
constexpr int kWholeX = 1;
constexpr int kWholeY = 3;

void AddSampleShapes(cairo_t* cr)
{
    cairo_move_to(cr, 1.5, 1.5);
    cairo_line_to(cr, 1.5, 5.5);
    cairo_move_to(cr, 3.5, 5.5);
    cairo_line_to(cr, 3.5, 1.5);
    cairo_move_to(cr, 5.5, 1.5);
    cairo_line_to(cr, 9.5, 1.5);
    cairo_move_to(cr, 9.5, 3.5);
    cairo_line_to(cr, 5.5, 3.5);
    cairo_rectangle(cr, 5.5, 5.5, 4, 4);
}

// Whether the sample shapes cover the pixel, whole or in part.
bool Covered(int x, int y)
{
    return ((x == 1 || x == 3) && y >= 1 && y <= 5) || ((y == 1 || y == 3) && x >= 5 && x <= 9) ||
           ((y == 5 || y == 9) && x >= 5 && x <= 9) || ((x == 5 || x == 9) && y >= 5 && y <= 9);
}

// A shape with the place at the pixel (x, y) of the sample surface, for learning where places meet.
void AddPlaceAt(cairo_t* cr, Place place, double x, double y)
{
    const auto line = [cr, x, y](double x1, double y1, double x2, double y2) {
        cairo_move_to(cr, x + x1, y + y1);
        cairo_line_to(cr, x + x2, y + y2);
    };
    switch (place) {
    case kDownStart:
        line(0, 0, 0, 3);
        break;
    case kDownEnd:
        line(0, -3, 0, 0);
        break;
    case kUpStart:
        line(0, 0, 0, -3);
        break;
    case kUpEnd:
        line(0, 3, 0, 0);
        break;
    case kRightStart:
        line(0, 0, 3, 0);
        break;
    case kRightEnd:
        line(-3, 0, 0, 0);
        break;
    case kLeftStart:
        line(0, 0, -3, 0);
        break;
    case kLeftEnd:
        line(3, 0, 0, 0);
        break;
    case kTopLeft:
        cairo_rectangle(cr, x, y, 3, 3);
        break;
    case kTopRight:
        cairo_rectangle(cr, x - 3, y, 3, 3);
        break;
    case kBottomLeft:
        cairo_rectangle(cr, x, y - 3, 3, 3);
        break;
    case kBottomRight:
        cairo_rectangle(cr, x - 3, y - 3, 3, 3);
        break;
    default:
        break;
    }
}

// The colour and the context's state a stroke is drawn with.
struct Pen {
    std::uint32_t rgb;
    cairo_format_t format;
    cairo_antialias_t antialias;

    std::uint64_t Key(std::uint32_t under) const
    {
        return static_cast<std::uint64_t>(under) << 32 | rgb << 8 |
               static_cast<std::uint32_t>(format & 7) << 4 | static_cast<std::uint32_t>(antialias & 15);
    }
};

class Learnt {
public:
    // The pixel cairo leaves where the places of a stroke in the colour cover a pixel of the value; false
    // when it cannot be learnt.
    bool Find(const Pen& pen, std::uint32_t under, Places places, std::uint32_t& out)
    {
        const Key key{pen.Key(under), places};
        auto it = m_known.find(key);
        if (it == m_known.end()) {
            const bool single = (places & (places - 1)) == 0;
            if (m_broken || !(single ? LearnSingles(pen, under) : LearnMeeting(pen, under, places))) {
                m_broken = true;
                return false;
            }
            it = m_known.find(key);
            if (it == m_known.end()) {
                return false;
            }
        }
        out = it->second;
        return true;
    }
    // What a whole pixel of the stroke becomes: over any ground learnt the same.
    bool Whole(const Pen& pen, std::uint32_t under, std::uint32_t& out)
    {
        const std::uint64_t key = pen.Key(0);
        auto it = m_whole.find(key);
        if (it == m_whole.end()) {
            if (m_broken || !LearnSingles(pen, under)) {
                m_broken = true;
                return false;
            }
            it = m_whole.find(key);
        }
        out = it->second;
        return true;
    }

    // What a fill of the colour leaves: over any ground learnt the same.
    bool Filled(const Pen& pen, std::uint32_t& out)
    {
        const std::uint64_t key = pen.Key(0);
        auto it = m_filled.find(key);
        if (it == m_filled.end()) {
            if (m_broken || !LearnFill(pen)) {
                m_broken = true;
                return false;
            }
            it = m_filled.find(key);
        }
        out = it->second;
        return true;
    }

    // The rows of a gradient from the top colour down to the bottom one over the height: null when
    // cairo's do not come out one colour a row, the same wherever the gradient stands.
    const std::vector<std::uint32_t>* Gradient(int height, std::uint32_t top, std::uint32_t bottom)
    {
        const std::uint64_t key =
            static_cast<std::uint64_t>(height) << 48 | static_cast<std::uint64_t>(top) << 24 | bottom;
        auto it = m_gradients.find(key);
        if (it == m_gradients.end()) {
            std::vector<std::uint32_t> rows;
            if (m_gradientsBroken || !LearnGradient(height, top, bottom, rows)) {
                m_gradientsBroken = true;
                return nullptr;
            }
            if (m_gradients.size() >= kMostGradients) {
                m_gradients.clear();
            }
            it = m_gradients.emplace(key, std::move(rows)).first;
        }
        return &it->second;
    }

private:
    static bool LearnGradient(int height, std::uint32_t top, std::uint32_t bottom,
                              std::vector<std::uint32_t>& rows)
    {
        // Drawn as the painter draws it, at two heights over two grounds: every pass must agree.
        constexpr int kWidth = 3;
        constexpr int kLower = 37;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height + kLower);
        cairo_t* cr = cairo_create(surface);
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
        const int stride = cairo_image_surface_get_stride(surface) / 4;
        const auto part = [](std::uint32_t rgb, int shift) { return (rgb >> shift & 0xFF) / 255.0; };
        bool ok = pixels != nullptr;
        for (int pass = 0; pass < 2 && ok; ++pass) {
            const int y = pass == 0 ? 0 : kLower;
            cairo_set_source_rgb(cr, pass, pass, pass);
            cairo_paint(cr);
            cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y, 0, y + height);
            cairo_pattern_add_color_stop_rgba(pattern, 0, part(top, 16), part(top, 8), part(top, 0), 1.0);
            cairo_pattern_add_color_stop_rgba(pattern, 1, part(bottom, 16), part(bottom, 8), part(bottom, 0),
                                              1.0);
            cairo_new_path(cr);
            cairo_set_source(cr, pattern);
            cairo_rectangle(cr, 0, y, kWidth, height);
            cairo_fill(cr);
            cairo_pattern_destroy(pattern);
            cairo_surface_flush(surface);
            if (pass == 0) {
                rows.resize(static_cast<std::size_t>(height));
            }
            for (int row = 0; row < height && ok; ++row) {
                const std::uint32_t* at = pixels + (y + row) * stride;
                if (pass == 0) {
                    rows[static_cast<std::size_t>(row)] = at[0];
                }
                ok = at[0] == rows[static_cast<std::size_t>(row)] && at[1] == at[0] && at[2] == at[0];
            }
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return ok;
    }

    struct Key {
        std::uint64_t pen;
        Places places;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const { return (k.pen * 0x9E3779B97F4A7C15ull) ^ k.places; }
    };
    struct Scratch {
        cairo_surface_t* surface = nullptr;
        cairo_t* cr = nullptr;
        std::uint32_t* pixels = nullptr;
        int stride = 0;
    };

    // The sample surface filled with the ground and the context set as the painter sets its pen.
    Scratch* Prepare(const Pen& pen, std::uint32_t under)
    {
        Scratch& scratch = pen.format == CAIRO_FORMAT_RGB24 ? m_rgb : m_argb;
        if (scratch.cr == nullptr) {
            scratch.surface = cairo_image_surface_create(pen.format, kSide, kSide);
            scratch.cr = cairo_create(scratch.surface);
            scratch.pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(scratch.surface));
            scratch.stride = cairo_image_surface_get_stride(scratch.surface) / 4;
        }
        if (scratch.pixels == nullptr) {
            return nullptr;
        }
        cairo_surface_flush(scratch.surface);
        for (int y = 0; y < kSide; ++y) {
            std::fill(scratch.pixels + y * scratch.stride, scratch.pixels + y * scratch.stride + kSide,
                      under);
        }
        cairo_surface_mark_dirty(scratch.surface);
        cairo_t* cr = scratch.cr;
        cairo_set_antialias(cr, pen.antialias);
        cairo_new_path(cr);
        cairo_set_source_rgba(cr, (pen.rgb >> 16 & 0xFF) / 255.0, (pen.rgb >> 8 & 0xFF) / 255.0,
                              (pen.rgb & 0xFF) / 255.0, 1.0);
        cairo_set_line_width(cr, 1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_dash(cr, nullptr, 0, 0);
        return &scratch;
    }

    // Room for what one learning remembers: past the most kept, all is learnt again as it is met.
    void MakeRoom()
    {
        if (m_known.size() + kPlaces >= kMostKnown) {
            m_known.clear();
        }
    }
    void Remember(const Key& key, std::uint32_t value) { m_known[key] = value; }

    bool LearnSingles(const Pen& pen, std::uint32_t under)
    {
        Scratch* scratch = Prepare(pen, under);
        if (scratch == nullptr) {
            return false;
        }
        AddSampleShapes(scratch->cr);
        cairo_stroke(scratch->cr);
        cairo_surface_flush(scratch->surface);
        const std::uint32_t* pixels = scratch->pixels;
        const int stride = scratch->stride;
        // Nothing beyond the shapes' own pixels may change, and their whole pixels must agree.
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (!Covered(x, y) && pixels[y * stride + x] != under) {
                    return false;
                }
            }
        }
        const std::uint32_t whole = pixels[kWholeY * stride + kWholeX];
        for (int i = 0; i < 3; ++i) {
            const int along = 6 + i;
            const int down = 2 + i;
            const std::uint32_t wholes[] = {pixels[down * stride + 1],  pixels[down * stride + 3],
                                            pixels[stride + along],     pixels[3 * stride + along],
                                            pixels[5 * stride + along], pixels[9 * stride + along],
                                            pixels[along * stride + 5], pixels[along * stride + 9]};
            if (std::any_of(std::begin(wholes), std::end(wholes),
                            [whole](std::uint32_t p) { return p != whole; })) {
                return false;
            }
        }
        const auto known = m_whole.find(pen.Key(0));
        if (known != m_whole.end() && known->second != whole) {
            return false;
        }
        m_whole[pen.Key(0)] = whole;
        MakeRoom();
        for (const Sample& s : kSamples) {
            Remember({pen.Key(under), Bit(s.place)}, pixels[s.y * stride + s.x]);
        }
        return true;
    }

    bool LearnFill(const Pen& pen)
    {
        // Over three grounds: the rectangle's pixels must all come out one value, the others untouched.
        std::uint32_t value = 0;
        bool known = false;
        for (const std::uint32_t under : {0x00000000u, 0xFFFFFFFFu, 0x00804020u}) {
            Scratch* scratch = Prepare(pen, under);
            if (scratch == nullptr) {
                return false;
            }
            cairo_set_fill_rule(scratch->cr, CAIRO_FILL_RULE_WINDING);
            cairo_rectangle(scratch->cr, 2, 3, 5, 4);
            cairo_fill(scratch->cr);
            cairo_surface_flush(scratch->surface);
            if (!known) {
                value = scratch->pixels[3 * scratch->stride + 2];
                known = true;
            }
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const bool inside = x >= 2 && x < 7 && y >= 3 && y < 7;
                    if (scratch->pixels[y * scratch->stride + x] != (inside ? value : under)) {
                        return false;
                    }
                }
            }
        }
        m_filled[pen.Key(0)] = value;
        return true;
    }

    bool LearnMeeting(const Pen& pen, std::uint32_t under, Places places)
    {
        Scratch* scratch = Prepare(pen, under);
        if (scratch == nullptr) {
            return false;
        }
        constexpr int kAt = kSide / 2;
        for (int place = 0; place < kPlaces; ++place) {
            if ((places & Bit(static_cast<Place>(place))) != 0) {
                AddPlaceAt(scratch->cr, static_cast<Place>(place), kAt + 0.5, kAt + 0.5);
            }
        }
        cairo_stroke(scratch->cr);
        cairo_surface_flush(scratch->surface);
        MakeRoom();
        Remember({pen.Key(under), places}, scratch->pixels[kAt * scratch->stride + kAt]);
        return true;
    }

    static constexpr std::size_t kMostKnown = 1 << 16;
    static constexpr std::size_t kMostGradients = 1024;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_gradients;
    bool m_gradientsBroken = false;
    std::unordered_map<Key, std::uint32_t, Hash> m_known;
    std::unordered_map<std::uint64_t, std::uint32_t> m_whole;
    std::unordered_map<std::uint64_t, std::uint32_t> m_filled;
    Scratch m_rgb;
    Scratch m_argb;
    bool m_broken = false;
};

Learnt& TheLearnt()
{
    static Learnt learnt;
    return learnt;
}

struct Mark {
    int x, y;
    Places places;
};
// Whole pixels from (x, y) to the right or down.
struct Run {
    int x, y, length;
    bool down;
};

bool Integral(double v)
{
    return v == std::floor(v) && std::abs(v) < 1e8;
}

// The pixels of a line between the two pixels, false for one that is not straight across or down.
bool AddLine(int x1, int y1, int x2, int y2, std::vector<Mark>& marks, std::vector<Run>& runs)
{
    if (x1 == x2 && y1 != y2) {
        const bool down = y1 < y2;
        marks.push_back({x1, y1, Bit(down ? kDownStart : kUpStart)});
        marks.push_back({x2, y2, Bit(down ? kDownEnd : kUpEnd)});
        if (std::abs(y2 - y1) > 1) {
            runs.push_back({x1, std::min(y1, y2) + 1, std::abs(y2 - y1) - 1, true});
        }
        return true;
    }
    if (y1 == y2 && x1 != x2) {
        const bool right = x1 < x2;
        marks.push_back({x1, y1, Bit(right ? kRightStart : kLeftStart)});
        marks.push_back({x2, y2, Bit(right ? kRightEnd : kLeftEnd)});
        if (std::abs(x2 - x1) > 1) {
            runs.push_back({std::min(x1, x2) + 1, y1, std::abs(x2 - x1) - 1, false});
        }
        return true;
    }
    return false;
}

bool AddFrame(const wxRect& r, std::vector<Mark>& marks, std::vector<Run>& runs)
{
    if (r.width < 3 || r.height < 3) {
        return false;
    }
    const int right = r.x + r.width - 1;
    const int bottom = r.y + r.height - 1;
    marks.push_back({r.x, r.y, Bit(kTopLeft)});
    marks.push_back({right, r.y, Bit(kTopRight)});
    marks.push_back({r.x, bottom, Bit(kBottomLeft)});
    marks.push_back({right, bottom, Bit(kBottomRight)});
    runs.push_back({r.x + 1, r.y, r.width - 2, false});
    runs.push_back({r.x + 1, bottom, r.width - 2, false});
    runs.push_back({r.x, r.y + 1, r.height - 2, true});
    runs.push_back({right, r.y + 1, r.height - 2, true});
    return true;
}

// Marks in one pixel become the first of them, with the union of their places; the others are left
// with none.
void MergeMarks(std::vector<Mark>& marks)
{
    static std::vector<std::uint32_t> table; // a mark's index + 1 by its pixel, 0 for none
    std::size_t size = 16;
    while (size < 2 * marks.size()) {
        size *= 2;
    }
    table.assign(size, 0);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        Mark& mark = marks[i];
        const std::uint32_t hash = static_cast<std::uint32_t>(mark.x) * 0x9E3779B1u ^
                                   static_cast<std::uint32_t>(mark.y) * 0x85EBCA6Bu;
        std::size_t at = hash & (size - 1);
        while (table[at] != 0) {
            Mark& first = marks[table[at] - 1];
            if (first.x == mark.x && first.y == mark.y) {
                first.places |= mark.places;
                mark.places = 0;
                break;
            }
            at = (at + 1) & (size - 1);
        }
        if (mark.places != 0) {
            table[at] = static_cast<std::uint32_t>(i + 1);
        }
    }
}

// The memory of the surface a context draws on, where its shapes can be written straight in.
struct Reach {
    cairo_surface_t* target = nullptr;
    int dx = 0; // user coordinates to the surface's
    int dy = 0;
    std::vector<wxRect> clips; // of the surface
    Pen pen{};
};

// False where the context draws otherwise than an unscaled plain image surface of 24-bit pixels with an
// opaque colour over what is there, clipped by rectangles.
bool ReachOf(cairo_t* cr, const wxColour& colour, Reach& reach)
{
    if (colour.Alpha() != 255 || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
        cairo_get_tolerance(cr) != 0.1) {
        return false;
    }
    cairo_surface_t* target = cairo_get_target(cr);
    if (target == nullptr || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24 ||
        cairo_image_surface_get_data(target) == nullptr) {
        return false;
    }
    double scaleX = 0;
    double scaleY = 0;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    double offsetX = 0;
    double offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (scaleX != 1 || scaleY != 1 || m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || !Integral(m.x0) ||
        !Integral(m.y0) || !Integral(offsetX) || !Integral(offsetY)) {
        return false;
    }
    reach.target = target;
    reach.dx = static_cast<int>(m.x0 + offsetX);
    reach.dy = static_cast<int>(m.y0 + offsetY);
    reach.pen = {static_cast<std::uint32_t>(colour.Red()) << 16 |
                     static_cast<std::uint32_t>(colour.Green()) << 8 | colour.Blue(),
                 CAIRO_FORMAT_RGB24, cairo_get_antialias(cr)};
    const wxRect surface(0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    reach.clips.clear();
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    bool ok = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; ok && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& c = list->rectangles[i];
        ok = Integral(c.x) && Integral(c.y) && Integral(c.width) && Integral(c.height);
        const wxRect r = wxRect(static_cast<int>(c.x) + reach.dx, static_cast<int>(c.y) + reach.dy,
                                static_cast<int>(c.width), static_cast<int>(c.height))
                             .Intersect(surface);
        if (ok && !r.IsEmpty()) {
            reach.clips.push_back(r);
        }
    }
    cairo_rectangle_list_destroy(list);
    return ok;
}

std::uint32_t* PixelsOf(const Reach& reach)
{
    cairo_surface_flush(reach.target);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(reach.target));
}

// Whole pixels of the colour over the rectangle of the surface, within the clip.
void FillWhole(const Reach& reach, std::uint32_t* pixels, std::ptrdiff_t stride, const wxRect& rect,
               std::uint32_t value)
{
    for (const wxRect& clip : reach.clips) {
        const wxRect part = rect.Intersect(clip);
        if (part.IsEmpty()) {
            continue;
        }
        std::uint32_t* row = pixels + part.y * stride + part.x;
        for (int y = 0; y < part.height; ++y, row += stride) {
            std::fill(row, row + part.width, value);
        }
    }
}

} // namespace

bool KelShapePixels::Fill(_cairo* cr, const wxColour& colour, const wxRect* rects, std::size_t count)
{
    static Reach reach;
    if (!ReachOf(cr, colour, reach)) {
        return false;
    }
    if (reach.clips.empty()) {
        return true;
    }
    std::uint32_t* pixels = PixelsOf(reach);
    std::uint32_t value = 0;
    if (!TheLearnt().Filled(reach.pen, value)) {
        return false;
    }
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(reach.target) / 4;
    for (std::size_t i = 0; i < count; ++i) {
        const wxRect& r = rects[i];
        FillWhole(reach, pixels, stride, wxRect(r.x + reach.dx, r.y + reach.dy, r.width, r.height), value);
    }
    cairo_surface_mark_dirty(reach.target);
    return true;
}

bool KelShapePixels::GradientDown(_cairo* cr, const wxRect& rect, const wxColour& top, const wxColour& bottom)
{
    static Reach reach;
    if (bottom.Alpha() != 255 || rect.height > 4096 || !ReachOf(cr, top, reach)) {
        return false;
    }
    const std::vector<std::uint32_t>* rows =
        TheLearnt().Gradient(rect.height, reach.pen.rgb,
                             static_cast<std::uint32_t>(bottom.Red()) << 16 |
                                 static_cast<std::uint32_t>(bottom.Green()) << 8 | bottom.Blue());
    if (rows == nullptr) {
        return false;
    }
    std::uint32_t* pixels = PixelsOf(reach);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(reach.target) / 4;
    for (int row = 0; row < rect.height; ++row) {
        FillWhole(reach, pixels, stride, wxRect(rect.x + reach.dx, rect.y + reach.dy + row, rect.width, 1),
                  (*rows)[static_cast<std::size_t>(row)]);
    }
    cairo_surface_mark_dirty(reach.target);
    return true;
}

bool KelShapePixels::Stroke(_cairo* cr, const wxColour& colour, const Segment* lines, std::size_t lineCount,
                            const wxRect* frames, std::size_t frameCount)
{
    static Reach reach;
    if (!ReachOf(cr, colour, reach)) {
        return false;
    }
    const int dx = reach.dx;
    const int dy = reach.dy;
    const std::vector<wxRect>& clips = reach.clips;

    static std::vector<Mark> marks;
    static std::vector<Run> runs;
    marks.clear();
    runs.clear();
    for (std::size_t i = 0; i < lineCount; ++i) {
        const Segment& s = lines[i];
        if (!AddLine(s.x1 + dx, s.y1 + dy, s.x2 + dx, s.y2 + dy, marks, runs)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < frameCount; ++i) {
        if (!AddFrame(wxRect(frames[i].x + dx, frames[i].y + dy, frames[i].width, frames[i].height), marks,
                      runs)) {
            return false;
        }
    }
    if (clips.empty()) {
        return true;
    }
    // Ends and corners in one pixel cover it with their union.
    MergeMarks(marks);

    std::uint32_t* pixels = PixelsOf(reach);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(reach.target) / 4;
    const Pen& pen = reach.pen;
    Learnt& learnt = TheLearnt();
    std::uint32_t whole = 0;
    if (!learnt.Whole(pen, pixels[clips.front().y * stride + clips.front().x], whole)) {
        return false;
    }
    // What each end and corner in sight becomes, before anything is written: a pixel that cannot be
    // learnt leaves the whole stroke to cairo. Those met last are kept at hand, as most lie over a few
    // grounds.
    static std::vector<std::pair<std::uint32_t*, std::uint32_t>> blended;
    blended.clear();
    struct Memo {
        std::uint32_t under = 0;
        std::uint32_t out = 0;
        Places places = 0;
    };
    constexpr std::size_t kMemos = 64;
    Memo memo[kMemos];
    for (const Mark& mark : marks) {
        if (mark.places == 0) {
            continue;
        }
        for (const wxRect& clip : clips) {
            if (!clip.Contains(mark.x, mark.y)) {
                continue;
            }
            std::uint32_t* at = pixels + mark.y * stride + mark.x;
            Memo& last = memo[(*at ^ *at >> 13 ^ mark.places * 0x9Eu) % kMemos];
            if (last.places != mark.places || last.under != *at) {
                std::uint32_t out = 0;
                if (!learnt.Find(pen, *at, mark.places, out)) {
                    return false;
                }
                last = {*at, out, mark.places};
            }
            blended.emplace_back(at, last.out);
            break;
        }
    }
    for (const auto& [at, value] : blended) {
        *at = value;
    }
    // Then the whole pixels: a whole pixel of one line over an end of another covers it whole.
    for (const Run& run : runs) {
        FillWhole(reach, pixels, stride,
                  run.down ? wxRect(run.x, run.y, 1, run.length) : wxRect(run.x, run.y, run.length, 1),
                  whole);
    }
    cairo_surface_mark_dirty(reach.target);
    return true;
}
