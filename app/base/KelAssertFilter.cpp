/*
 * Puts a filter in front of the toolkit's assertion handler: two known id checks are dropped by
 * message and function name, the rest go on to the saved handler.
 */
#include "app/base/KelAssertFilter.h"

#include <wx/debug.h>
#include <wx/string.h>

namespace {

wxAssertHandler_t g_previous = nullptr;

void FilterAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    if (msg == "invalid itemid value" && func.Contains("wxMenuItemBase")) {
        return;
    }
    if (msg == "invalid id value" && func.Contains("CreateBase")) {
        return;
    }
    if (g_previous) {
        g_previous(file, line, func, cond, msg);
    }
}

} // namespace

void KelInstallMenuIdAssertFilter()
{
    wxAssertHandler_t previous = wxSetAssertHandler(FilterAssert);
    // On a second installation the handler returned is this filter; saving it would make the
    // filter call itself without end.
    if (previous != FilterAssert) {
        g_previous = previous;
    }
}
