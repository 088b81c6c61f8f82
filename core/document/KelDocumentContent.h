#pragma once
// Registers the makers through which tracks and blocks create what a document holds (graphics blocks,
// backdrop colours, bitmap events, score events, audio events). The core knows none of these classes, so
// the program calls this once at start, before any document is built or read.

void KelRegisterDocumentContent();
