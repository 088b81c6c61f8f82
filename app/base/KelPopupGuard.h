#pragma once
// The process-wide list of windows that hold the program's attention. While any window is registered,
// activating another top-level window of the program (other than a registered window, its children and
// descendants, and the message boxes titled "VOSK") is turned back: the newest registered window's
// topmost popup is raised instead. GTK offers no window hook, so the guard is an event filter that
// sees every activation, minimise and maximise event of the program before its window does.

#include <cstddef>

class wxWindow;

class KelPopupGuard {
public:
    // Appends a registration; a window may be registered more than once. Returns 1.
    static int AddWindow(wxWindow* window);
    // Removes the first registration of the window: 1 when there was one, else 0.
    static int RemoveWindow(wxWindow* window);
    static int HasWindow(wxWindow* window);
    static std::size_t Count();

    // On installs the filter (once); off removes it and empties the list.
    static void InstallHook(bool on);
    static bool IsHookInstalled();

    // Whether the window may be activated (ancestors count) or minimised and maximised (only the
    // registered windows, their direct children and the message boxes) with the current list.
    static bool MayActivate(wxWindow* window);
    static bool MayResize(wxWindow* window);
    // The window a refused activation brings up: the newest registration's topmost shown popup.
    static wxWindow* WindowToBringUp();
    // The window the last refusal brought up (null when none was refused yet).
    static wxWindow* LastBroughtUp();

    static constexpr const char* kMessageBoxTitle = "VOSK";
};
