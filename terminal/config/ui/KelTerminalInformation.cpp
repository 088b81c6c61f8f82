/*
 * Shows the terminal list modally; the dialog lives on the stack, so its sheet still answers
 * afterwards.
 */
#include "terminal/config/ui/KelTerminalInformation.h"

#include "terminal/config/ui/KelTerminalListDlg.h"

bool KelRunTerminalInformation(wxWindow* parent, KelAppSettings& settings, KelDataRoot& root)
{
    KelTerminalListDlg dialog(parent, settings, root);
    const bool ok = dialog.ShowModal() == wxID_OK;
    return ok || dialog.IsSheetSaved();
}
