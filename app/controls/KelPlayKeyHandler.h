#pragma once
// The play keys of the views and bars: Enter, Space, Ctrl+I and the numeric pad post the transport
// messages to the main window, whichever window has the focus.

class wxKeyEvent;
class wxWindow;

class KelPlayKeyHandler {
public:
    virtual ~KelPlayKeyHandler() = default;

    // The transport message of a key press, or 0 when the key is not a play key.
    static int PlayKeyMessage(int keyCode, bool controlDown);
    // Posts the key's transport message to the main window; true when it posted one.
    virtual bool HandlePlayKey(const wxKeyEvent& event);

protected:
    // The application's main window by default.
    virtual wxWindow* GetPlayKeyTarget() const;
};
