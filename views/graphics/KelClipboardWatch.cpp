/*
 * Counts GTK's owner-change signals, connecting its handler on the first call.
 */
#include "views/graphics/KelClipboardWatch.h"

#include <gtk/gtk.h>

namespace {

unsigned long g_changes = 0;

void OnOwnerChange(GtkClipboard*, GdkEvent*, gpointer)
{
    ++g_changes;
}

} // namespace

unsigned long KelClipboardChangeCount()
{
    // A static initialiser runs once, so later calls add no second handler and no change counts
    // twice.
    static const bool watching = [] {
        if (GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD))
            g_signal_connect(clipboard, "owner-change", G_CALLBACK(OnOwnerChange), nullptr);
        return true;
    }();
    (void)watching;
    return g_changes;
}
