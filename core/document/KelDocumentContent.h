#pragma once
// Registers the makers through which tracks and blocks create what a document holds (graphics blocks,
// backdrop colours, master and audio tracks, text, image and bitmap events, score and audio events). The
// core knows none of these classes, so the program calls this once at start, before any document is
// built or read.

void KelRegisterDocumentContent();
