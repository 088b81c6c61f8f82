/*
 * Keeps Pango layouts in a table so that a text drawn or measured again is not laid out again. A
 * caller asks Find for an entry on its cairo context, then hands it to Show for the pixels and to
 * Extent for the size. The table owns the layouts and the font copies, and a returned entry lives
 * only until its record is replaced or the table is emptied, so it has to be used before the next
 * Find.
 */
#include "app/drawing/KelTextLayouts.h"

#include <wx/fontutil.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Enough for the labels of a large document; past it the layouts start over.
constexpr std::size_t kMostEntries = 4096;
constexpr std::size_t kMostContexts = 4;

} // namespace

struct KelTextLayouts::Impl {
    struct Record {
        Entry entry;
        PangoFontDescription* font = nullptr;
    };

    // A context for each transformation scale and set of surface font options met (a memory bitmap's
    // and a window's differ): layouts of one are the toolkit's only on contexts like it.
    struct Context {
        PangoContext* context = nullptr;
        cairo_matrix_t matrix{};
        cairo_font_options_t* options = nullptr;
    };

    ~Impl()
    {
        Clear();
        for (Context& c : contexts) {
            cairo_font_options_destroy(c.options);
            g_object_unref(c.context);
        }
    }

    // Record holds raw pointers and has no destructor, so the layout and the font copy are
    // released here before the map drops them. The contexts stay, which keeps their indices valid
    // across a clearing.
    void Clear()
    {
        for (auto& [key, record] : records) {
            g_object_unref(record.entry.layout);
            pango_font_description_free(record.font);
        }
        records.clear();
    }

    // The context whose layouts are those the toolkit makes on `cr` (a context follows the
    // transformation's scale and the surface's font options, not its translation); -1 past the few
    // kept.
    int ContextFor(cairo_t* cr)
    {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_font_options_t* surface = cairo_font_options_create();
        cairo_surface_get_font_options(cairo_get_target(cr), surface);
        for (std::size_t i = 0; i < contexts.size(); ++i) {
            const Context& c = contexts[i];
            // The four scale and shear terms are compared exactly; x0 and y0 are left out, so a
            // scrolled origin finds the same context while a scale of 2 instead of 1 needs
            // another.
            if (m.xx == c.matrix.xx && m.yx == c.matrix.yx && m.xy == c.matrix.xy && m.yy == c.matrix.yy &&
                cairo_font_options_equal(surface, c.options)) {
                cairo_font_options_destroy(surface);
                return static_cast<int>(i);
            }
        }
        if (contexts.size() >= kMostContexts) {
            cairo_font_options_destroy(surface);
            return -1;
        }
        // The new context takes over `surface`; the two earlier exits destroy it themselves.
        contexts.push_back({pango_cairo_create_context(cr), m, surface});
        return static_cast<int>(contexts.size() - 1);
    }

    std::vector<Context> contexts;
    std::unordered_map<std::string, Record> records;
};

KelTextLayouts& KelTextLayouts::Get()
{
    static KelTextLayouts layouts;
    return layouts;
}

KelTextLayouts::KelTextLayouts() : m_impl(std::make_unique<Impl>()) {}

KelTextLayouts::~KelTextLayouts() = default;

KelTextLayouts::Entry* KelTextLayouts::Find(_cairo* cr, const wxString& text, const wxFont& font)
{
    if (cr == nullptr || text.empty() || !font.IsOk() || font.GetUnderlined() || font.GetStrikethrough() ||
        text.find('\n') != wxString::npos) {
        return nullptr;
    }
    const wxNativeFontInfo* info = font.GetNativeFontInfo();
    const int context = info != nullptr && info->description != nullptr ? m_impl->ContextFor(cr) : -1;
    if (context < 0) {
        return nullptr;
    }
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const guint hash = pango_font_description_hash(info->description);
    // The key is the text's bytes, a zero byte, the font's hash and the context's index: "Ab"
    // gives 2 + 1 + 4 + 1 = 8 bytes. The index is below 4, so it fits a char.
    std::string key(utf8.data(), utf8.length());
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(&hash), sizeof hash);
    key.push_back(static_cast<char>(context));
    auto found = m_impl->records.find(key);
    if (found != m_impl->records.end()) {
        // Two different fonts may share a hash, so the full descriptions are compared; on a
        // mismatch the older record gives up its place to the new one.
        if (pango_font_description_equal(found->second.font, info->description)) {
            return &found->second.entry;
        }
        g_object_unref(found->second.entry.layout);
        pango_font_description_free(found->second.font);
        m_impl->records.erase(found);
    }
    if (m_impl->records.size() >= kMostEntries) {
        m_impl->Clear();
    }
    Impl::Record record;
    record.font = pango_font_description_copy(info->description);
    record.entry.layout = pango_layout_new(m_impl->contexts[static_cast<std::size_t>(context)].context);
    pango_layout_set_font_description(record.entry.layout, info->description);
    pango_layout_set_text(record.entry.layout, utf8.data(), static_cast<int>(utf8.length()));
    PangoRectangle ink;
    pango_layout_get_pixel_extents(record.entry.layout, &ink, nullptr);
    // An ink box of (0, 3, 20, 10) becomes (-1, 2, 22, 12).
    record.entry.ink = wxRect(ink.x - 1, ink.y - 1, ink.width + 2, ink.height + 2);
    return &m_impl->records.emplace(std::move(key), record).first->second.entry;
}

void KelTextLayouts::Show(_cairo* cr, const Entry& entry, int x, int y, const wxColour& colour)
{
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, entry.layout);
    // Drops the current point set by the move, so that a later path on this context does not start
    // from it.
    cairo_new_path(cr);
}

wxSize KelTextLayouts::Extent(wxDC& dc, Entry& entry, const wxString& text, const wxFont& font)
{
    // A negative width marks an entry not measured yet. Later calls return the stored size
    // whatever text and font they pass, so these must be the ones the entry was found with.
    if (entry.extent.x < 0) {
        wxCoord w = 0;
        wxCoord h = 0;
        dc.GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
        entry.extent = wxSize(w, h);
    }
    return entry.extent;
}
