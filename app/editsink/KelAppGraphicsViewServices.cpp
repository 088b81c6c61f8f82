#include "app/editsink/KelAppGraphicsViewServices.h"

#include "pages/dialogs/KelParamDlg.h"
#include "views/graphics/pane/KelGraphicsViewServices.h"

#include <wx/window.h>

void KelRegisterGraphicsViewServices()
{
    KelGraphicsViewServices& services = KelGetGraphicsViewServices();
    services.editParamSet = [](KelWindowRef parent, KelParamType& set) {
        return KelShowParamDialog(static_cast<wxWindow*>(parent), set);
    };
    services.sinkWindows |=
        kKelSinkEventSheet | kKelSinkAttributeSheet | kKelSinkColorSheet | kKelSinkTextSplit | kKelSinkTextMerge;
}

void KelUnregisterGraphicsViewServices()
{
    KelGetGraphicsViewServices() = KelGraphicsViewServices();
}
