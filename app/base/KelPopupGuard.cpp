/*
 * Keeps a list of registered windows and checks the activation, minimise and maximise events of
 * top-level windows against it. FilterEvent passes an event on when MayActivate or MayResize
 * accepts its window; otherwise it stops the event and queues the counter-action with CallAfter.
 * Nothing is turned back until InstallHook(true) has run, though windows can be registered before.
 * The list holds plain pointers, so a window must be removed before it is destroyed.
 */
#include "app/base/KelPopupGuard.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<wxWindow*>& Windows()
{
    static std::vector<wxWindow*> windows;
    return windows;
}

wxWindow* g_lastBroughtUp = nullptr;

// The label alone decides, so a box with another caption passes only through its parents.
bool IsMessageBox(wxWindow* window)
{
    return window->GetLabel() == KelPopupGuard::kMessageBoxTitle;
}

// The walk starts at the parent: a window is not its own ancestor, and null has none.
bool IsAncestor(wxWindow* ancestor, wxWindow* window)
{
    for (wxWindow* w = window ? window->GetParent() : nullptr; w; w = w->GetParent()) {
        if (w == ancestor) {
            return true;
        }
    }
    return false;
}

class KelPopupGuardFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (Windows().empty() ||
            (type != wxEVT_ACTIVATE && type != wxEVT_ICONIZE && type != wxEVT_MAXIMIZE)) {
            return Event_Skip;
        }
        auto* window = wxDynamicCast(event.GetEventObject(), wxTopLevelWindow);
        if (!window) {
            return Event_Skip;
        }
        if (type == wxEVT_ACTIVATE) {
            // Deactivations pass; only a window coming to the front can be refused.
            if (!static_cast<wxActivateEvent&>(event).GetActive() || KelPopupGuard::MayActivate(window)) {
                return Event_Skip;
            }
            if (wxWindow* up = KelPopupGuard::WindowToBringUp()) {
                g_lastBroughtUp = up;
                // Runs after the current event, so the raise does not happen inside the activation
                // being refused; the list may have changed by then, hence the new check.
                up->CallAfter([up] {
                    if (KelPopupGuard::HasWindow(up) || up->IsShown()) {
                        up->Raise();
                        up->SetFocus();
                    }
                });
            }
            return Event_Processed;
        }
        if (KelPopupGuard::MayResize(window)) {
            return Event_Skip;
        }
        // The request has happened already on this platform: undo it.
        const bool iconize = type == wxEVT_ICONIZE;
        // Restoring must pass, or the Iconize(false) queued below would itself be refused.
        if (iconize && !static_cast<wxIconizeEvent&>(event).IsIconized()) {
            return Event_Skip;
        }
        window->CallAfter([window, iconize] {
            if (iconize) {
                window->Iconize(false);
            } else {
                window->Maximize(false);
            }
        });
        return Event_Processed;
    }
};

KelPopupGuardFilter* g_filter = nullptr;

} // namespace

int KelPopupGuard::AddWindow(wxWindow* window)
{
    Windows().push_back(window);
    return 1;
}

// A window registered twice, such as a sheet showing a message box, is still registered after one
// removal.
int KelPopupGuard::RemoveWindow(wxWindow* window)
{
    auto& list = Windows();
    auto it = std::find(list.begin(), list.end(), window);
    if (it == list.end()) {
        return 0;
    }
    list.erase(it);
    if (g_lastBroughtUp == window) {
        g_lastBroughtUp = nullptr;
    }
    return 1;
}

int KelPopupGuard::HasWindow(wxWindow* window)
{
    const auto& list = Windows();
    return std::find(list.begin(), list.end(), window) != list.end() ? 1 : 0;
}

std::size_t KelPopupGuard::Count()
{
    return Windows().size();
}

void KelPopupGuard::InstallHook(bool on)
{
    if (on) {
        if (!g_filter) {
            g_filter = new KelPopupGuardFilter;
            wxEvtHandler::AddFilter(g_filter);
        }
        return;
    }
    // The filter is taken out of the event chain before it is deleted; the list is emptied even
    // when no filter was installed.
    if (g_filter) {
        wxEvtHandler::RemoveFilter(g_filter);
        delete g_filter;
        g_filter = nullptr;
    }
    Windows().clear();
    g_lastBroughtUp = nullptr;
}

bool KelPopupGuard::IsHookInstalled()
{
    return g_filter != nullptr;
}

bool KelPopupGuard::MayActivate(wxWindow* window)
{
    const auto& list = Windows();
    if (list.empty() || IsMessageBox(window)) {
        return true;
    }
    // With sheet S registered, a dialog whose grandparent is S may be activated, but MayResize
    // refuses it because it stops at direct children.
    return std::any_of(list.begin(), list.end(), [window](wxWindow* r) {
        return window == r || window->GetParent() == r || IsAncestor(r, window);
    });
}

bool KelPopupGuard::MayResize(wxWindow* window)
{
    const auto& list = Windows();
    if (list.empty() || IsMessageBox(window)) {
        return true;
    }
    return std::any_of(list.begin(), list.end(),
                       [window](wxWindow* r) { return window == r || window->GetParent() == r; });
}

wxWindow* KelPopupGuard::WindowToBringUp()
{
    const auto& list = Windows();
    if (list.empty()) {
        return nullptr;
    }
    wxWindow* newest = list.back();
    // Its last popup: the newest shown top-level window that it owns, directly or further down.
    wxWindow* up = newest;
    // No break: the last match wins, and wxTopLevelWindows lists windows in order of creation.
    for (wxWindow* top : wxTopLevelWindows) {
        if (top->IsShown() && IsAncestor(newest, top)) {
            up = top;
        }
    }
    return up;
}

wxWindow* KelPopupGuard::LastBroughtUp()
{
    return g_lastBroughtUp;
}
