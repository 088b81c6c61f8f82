/*
 * Hooks the input context of an edit window, keeps a copy of its pre-edit text, cursor and
 * composing state, and tells the edit after each change. Attach does nothing until the window has
 * a context, and until it succeeds SetCursorLocation and FilterCurrentKey have no effect. Key
 * presses are handed over by FilterCurrentKey, releases by a signal handler on the widget.
 */
#include "terminal/glyphedit/KelGlyphEditIme.h"

#include "terminal/glyphedit/KelGlyphEdit.h"

#include <gtk/gtk.h>

KelGlyphEditIme::KelGlyphEditIme(KelGlyphEdit& edit) : m_edit(edit)
{
    Attach();
}

void KelGlyphEditIme::Attach()
{
    // wx makes the context once the window is realised, so this runs again until it exists.
    GtkIMContext* context = m_edit.m_imContext;
    // An earlier success and a context that does not exist yet both end here, so repeated calls
    // never connect the handlers twice.
    if (m_context || !context) {
        return;
    }
    m_context = context;
    gtk_im_context_set_use_preedit(context, TRUE);
    m_handlers[0] = g_signal_connect(context, "preedit-start", G_CALLBACK(OnPreeditStart), this);
    m_handlers[1] = g_signal_connect(context, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
    m_handlers[2] = g_signal_connect(context, "preedit-end", G_CALLBACK(OnPreeditEnd), this);
    // wx hands the input method the key presses only; a method that follows the modifiers (the code
    // point entry continues once Ctrl and Shift are let go) needs the releases too.
    m_widget = m_edit.m_wxwindow;
    if (m_widget) {
        m_releaseHandler = g_signal_connect(m_widget, "key-release-event", G_CALLBACK(OnKeyRelease), this);
    }
}

// The handlers carry this object as their data, so they must be disconnected before it goes. No
// reference is taken on the context or the widget: both must still exist here.
KelGlyphEditIme::~KelGlyphEditIme()
{
    if (m_widget && m_releaseHandler) {
        g_signal_handler_disconnect(m_widget, m_releaseHandler);
    }
    if (m_context) {
        for (unsigned long id : m_handlers) {
            if (id) {
                g_signal_handler_disconnect(m_context, id);
            }
        }
    }
}

void KelGlyphEditIme::SetCursorLocation(const wxRect& rect)
{
    if (!m_context) {
        return;
    }
    GdkRectangle area{rect.x, rect.y, rect.width, rect.height};
    gtk_im_context_set_cursor_location(static_cast<GtkIMContext*>(m_context), &area);
}

void KelGlyphEditIme::ReadPreedit()
{
    gchar* text = nullptr;
    gint cursor = 0;
    // GTK allocates the text, hence the g_free once it is copied. The cursor counts characters,
    // not bytes.
    gtk_im_context_get_preedit_string(static_cast<GtkIMContext*>(m_context), &text, nullptr, &cursor);
    m_preedit = wxString::FromUTF8(text ? text : "");
    m_cursor = cursor;
    g_free(text);
}

void KelGlyphEditIme::OnPreeditStart(void*, void* self)
{
    auto* ime = static_cast<KelGlyphEditIme*>(self);
    ime->m_composing = true;
    ime->ReadPreedit();
    ime->m_edit.OnCompositionChanged();
}

void KelGlyphEditIme::OnPreeditChanged(void*, void* self)
{
    auto* ime = static_cast<KelGlyphEditIme*>(self);
    ime->ReadPreedit();
    // Some methods change the pre-edit without a start signal.
    ime->m_composing = ime->m_composing || !ime->m_preedit.empty();
    ime->m_edit.OnCompositionChanged();
}

void KelGlyphEditIme::OnPreeditEnd(void*, void* self)
{
    auto* ime = static_cast<KelGlyphEditIme*>(self);
    // The state is cleared before the edit is told, so that it already finds the composition
    // closed.
    ime->m_composing = false;
    ime->m_preedit.clear();
    ime->m_cursor = 0;
    ime->m_edit.OnCompositionChanged();
}

int KelGlyphEditIme::OnKeyRelease(void*, void* event, void* self)
{
    auto* ime = static_cast<KelGlyphEditIme*>(self);
    // A nonzero result ends GTK's handling of the release.
    return gtk_im_context_filter_keypress(static_cast<GtkIMContext*>(ime->m_context),
                                          static_cast<GdkEventKey*>(event));
}

bool KelGlyphEditIme::FilterCurrentKey()
{
    if (!m_context) {
        return false;
    }
    // GTK returns a copy of the event, or null when it is delivering none; the copy is freed below
    // whether or not it was a key.
    GdkEvent* event = gtk_get_current_event();
    bool taken = false;
    if (event && (event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE)) {
        taken = gtk_im_context_filter_keypress(static_cast<GtkIMContext*>(m_context), &event->key);
    }
    if (event) {
        gdk_event_free(event);
    }
    return taken;
}
