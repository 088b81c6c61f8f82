#pragma once
// Registers the makers of the text, text block, rectangle, image and image tile events with the block's
// event factory. The registration of the document's content calls it once.

class KelModelRegistry;

void KelRegisterVisibleEventKinds(KelModelRegistry& registry);
