#pragma once
// Registers the makers of the text, text block, rectangle, image and image tile events with the block's
// event factory. The application calls it once at start.

void KelRegisterVisibleEventKinds();
