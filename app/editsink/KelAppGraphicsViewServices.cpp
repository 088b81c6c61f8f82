/*
 * Fills the graphics view's shared table of services with dialog hooks and window flags, and puts
 * it back to its defaults at the end.
 */
#include "app/editsink/KelAppGraphicsViewServices.h"

#include "editors/page/KelPasteSpecialDlg.h"
#include "pages/dialogs/KelParamDlg.h"
#include "views/graphics/pane/KelGraphicsViewServices.h"

#include <wx/window.h>

void KelRegisterGraphicsViewServices(KelAppSettings& settings)
{
    KelGraphicsViewServices& services = KelGetGraphicsViewServices();
    services.choosePasteForm = [&settings](KelWindowRef parent, const std::vector<std::uint32_t>& forms) {
        const std::int32_t chosen = KelChoosePasteForm(static_cast<wxWindow*>(parent), &settings, forms);
        // Zero and negative answers both become 0, so a cancelled choice of -1 does not turn into
        // a huge unsigned form number.
        return chosen > 0 ? static_cast<std::uint32_t>(chosen) : 0u;
    };
    services.editParamSet = [](KelWindowRef parent, KelParamType& set) {
        return KelShowParamDialog(static_cast<wxWindow*>(parent), set);
    };
    // Flags are added to those already set.
    services.sinkWindows |= kKelSinkEventSheet | kKelSinkAttributeSheet | kKelSinkColorSheet | kKelSinkEventFiles |
                            kKelSinkCsvFiles | kKelSinkTextSplit | kKelSinkTextMerge;
}

void KelUnregisterGraphicsViewServices()
{
    // Replacing the whole table also drops the hook that refers to the settings.
    KelGetGraphicsViewServices() = KelGraphicsViewServices();
}
