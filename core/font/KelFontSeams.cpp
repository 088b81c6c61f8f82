/*
 * Chooses between what the current model registry supplies and a built-in default, asking the
 * registry anew on each call.
 */
#include "core/KelModelRegistry.h"
#include "core/font/KelFontGlyphTable.h"
#include "core/font/KelGlyfBankPictograms.h"

std::unique_ptr<KelFontGlyphTable> KelMakeCoreGlyphTable();

KelGlyphTableFactory KelGetGlyphTableFactory()
{
    const KelGlyphTableFactory factory = KelCurrentModelRegistry().GetGlyphTableFactory();
    return factory ? factory : KelMakeCoreGlyphTable;
}

const KelPictogramLibrary& KelGetPictogramLibrary()
{
    // Static, so that the reference returned for the default stays valid after the call.
    static const KelPictogramLibrary kGlyfBank = KelGlyfBankPictogramLibrary();
    const KelPictogramLibrary* library = KelCurrentModelRegistry().GetPictogramLibrary();
    return library ? *library : kGlyfBank;
}
