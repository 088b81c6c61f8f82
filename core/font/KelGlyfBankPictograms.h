#pragma once
// The fonts draw pictograms through the pictogram library GLYFBANK (libGLYFBANK.so), which the program
// links. Its exports are the fonts' library unless the installed model registry names another.

#include "core/font/KelPictogramLibrary.h"

// The library's exports as the fonts' entry points.
KelPictogramLibrary KelGlyfBankPictogramLibrary();
