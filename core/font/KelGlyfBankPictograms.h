#pragma once
// The fonts draw pictograms through the pictogram library GLYFBANK (libGLYFBANK.so), which the program
// links. Its exports are the fonts' library from the start; the application makes that explicit at
// start-up, before KelFontManager::InitPictogramLibrary, and a test that swapped in a stand-in puts the
// real library back the same way.

#include "core/font/KelPictogramLibrary.h"

// The library's exports as the fonts' entry points.
KelPictogramLibrary KelGlyfBankPictogramLibrary();
// Binds the fonts to GLYFBANK.
void KelUseGlyfBankPictograms();
