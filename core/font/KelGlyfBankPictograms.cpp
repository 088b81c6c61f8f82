/*
 * Binds the exports of GLYFBANK to a table of function pointers, so that the fonts can call them
 * without naming the library.
 */
#include "core/font/KelGlyfBankPictograms.h"

#include "libs/glyfbank/GlyfBank.h"

KelPictogramLibrary KelGlyfBankPictogramLibrary()
{
    KelPictogramLibrary library;
    library.initialize = efm_dll_Initialize;
    library.terminate = efm_dll_Terminate;
    library.getState = efm_dll_getState;
    // The set constant is the array index, so an image function and its motion check must stand
    // under the same set.
    library.getImage[kKelPictogramSetJ] = efm_dll_efmjGetImage;
    library.getImage[kKelPictogramSetK] = efm_dll_efmkGetImage;
    library.getImage[kKelPictogramSetE] = efm_dll_efmeGetImage;
    library.checkMotionChar[kKelPictogramSetJ] = efm_dll_efmjCheckMotionChar;
    library.checkMotionChar[kKelPictogramSetK] = efm_dll_efmkCheckMotionChar;
    library.checkMotionChar[kKelPictogramSetE] = efm_dll_efmeCheckMotionChar;
    return library;
}
