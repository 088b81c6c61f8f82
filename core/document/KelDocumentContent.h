#pragma once
// Registers everything a document is made of and that core cannot name: the data root's parts (terminal
// configuration and fonts, contents information, the sound records), the native file, the accessor
// hooks, and the makers through which tracks and blocks create their content (graphics, master, audio
// and AAC tracks, graphics blocks, backdrop colours, text, image and bitmap events, score and audio
// events). The program calls it once at start, before any document is built or read; a test calls it
// on its own registry.

class KelModelRegistry;

void KelRegisterDocumentContent(KelModelRegistry& registry);
