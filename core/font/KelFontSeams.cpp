#include "core/font/KelFontGlyphTable.h"
#include "core/font/KelGlyfBankPictograms.h"

std::unique_ptr<KelFontGlyphTable> KelMakeCoreGlyphTable();

namespace {

KelGlyphTableFactory g_tableFactory = KelMakeCoreGlyphTable;
KelPictogramLibrary g_library = KelGlyfBankPictogramLibrary();

} // namespace

void KelSetGlyphTableFactory(KelGlyphTableFactory factory)
{
    g_tableFactory = factory;
}

KelGlyphTableFactory KelGetGlyphTableFactory()
{
    return g_tableFactory;
}

void KelSetPictogramLibrary(const KelPictogramLibrary& library)
{
    g_library = library;
}

const KelPictogramLibrary& KelGetPictogramLibrary()
{
    return g_library;
}
