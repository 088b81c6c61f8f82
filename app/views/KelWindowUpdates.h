#pragma once
// Windows that show a change together (a view and the pane beside it scrolled as one) carry out their
// waiting paints at once: as wxWindow::Update of each in turn does, but waiting for the display once,
// not once a window.

#include <initializer_list>

class wxWindow;

// Null windows are passed over.
void KelUpdateWindows(std::initializer_list<wxWindow*> windows);
