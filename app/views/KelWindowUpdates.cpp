/*
 * Paints what is pending in a list of windows, with one wait for the display before the first
 * paintable window and one flush after the last. If no window is paintable, the display is never
 * touched.
 */
#include "app/views/KelWindowUpdates.h"

#include <gtk/gtk.h>
#include <wx/window.h>

void KelUpdateWindows(std::initializer_list<wxWindow*> windows)
{
    GdkDisplay* display = nullptr;
    for (wxWindow* window : windows) {
        GtkWidget* widget = window != nullptr ? window->GetHandle() : nullptr;
        const wxSize size = window != nullptr ? window->GetSize() : wxSize();
        // A null window also ends here, since its widget was set to null above.
        if (widget == nullptr || !gtk_widget_get_mapped(widget) || size.x <= 0 || size.y <= 0) {
            continue;
        }
        if (display == nullptr) {
            // What was sent before is done before anything is painted, as Update makes sure.
            display = gtk_widget_get_display(widget);
            gdk_display_sync(display);
        }
        GdkWindow* drawing = window->GTKGetDrawingWindow();
        if (drawing == nullptr) {
            drawing = gtk_widget_get_window(widget);
        }
        // GTK 3 marks this call as deprecated; TRUE paints child windows too.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_process_updates(drawing, TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    if (display != nullptr) {
        gdk_display_flush(display);
    }
}
