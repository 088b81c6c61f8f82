#pragma once
// The XV-Script Registration (40371) and Audio Registration (40396) dialogs, opened through the main
// frame's openers, and the XV and audio event sheets, which the score track's processor reaches through
// the sound sheet host registered in the model registry.

class KelApp;
class KelModelRegistry;

void KelRegisterSoundOpeners(KelApp& app, KelModelRegistry& registry);
void KelUnregisterSoundOpeners(KelModelRegistry& registry);
