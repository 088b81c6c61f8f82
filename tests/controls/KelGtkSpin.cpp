/*
 * Steps a spin button through GTK's own call, then runs the events left pending.
 */
#include "tests/controls/KelGtkSpin.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/spinbutt.h>

void KelClickGtkSpin(wxSpinButton* spin, bool up)
{
    gtk_spin_button_spin(GTK_SPIN_BUTTON(spin->GetHandle()),
                         up ? GTK_SPIN_STEP_FORWARD : GTK_SPIN_STEP_BACKWARD, 1);
    wxTheApp->ProcessPendingEvents();
}
