#pragma once
// What the program's windows offer the graphics track view's commands: the hooks of the dialogs that
// are built and the flags of the windows that the program's edit sink shows. Registered at start,
// cleared at shutdown.

class KelAppSettings;

// `settings` keeps what the dialogs remember; it outlives the registration.
void KelRegisterGraphicsViewServices(KelAppSettings& settings);
void KelUnregisterGraphicsViewServices();
