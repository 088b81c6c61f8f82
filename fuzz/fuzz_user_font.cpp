// fuzz-libs: vosk_core
// The user font on any bytes, both ways the program meets it: as the document's "CFNT" record read into
// the built-in standard font of an edition with pictograms, and as a font file loaded in an edition
// without them. A record that reads writes exactly its stated size and reads back to the same bytes;
// the glyphs of a loaded font's ranges are fetched.
#include "core/KelArchive.h"
#include "core/KelEdition.h"
#include "core/KelGlyphTable.h"
#include "core/KelModelRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

// The edition is a value of the installed registry; each reading sets the one it needs.
KelModelRegistry& Registry()
{
    static KelModelRegistry registry;
    static KelModelRegistryScope installed{registry};
    return registry;
}

void LoadStandard(KelGlyphTable& table)
{
    Registry().SetEdition(kKelEditionPellinor);
    const std::uint8_t zero = 0;
    if (!table.Load(&zero, 1)) {
        std::abort();
    }
}

std::vector<std::uint8_t> Written(const KelGlyphTable& table)
{
    KelArchive out;
    table.Write(out);
    if (out.GetBytes().size() != table.GetRecordSize()) {
        std::abort();
    }
    return out.GetBytes();
}

void ReadRecord(std::span<const std::uint8_t> bytes)
{
    KelGlyphTable table;
    LoadStandard(table);
    bool read = false;
    try {
        KelArchive in(bytes);
        read = table.Read(in);
    } catch (const KelArchiveException&) {
        return;
    }
    if (!read) {
        return;
    }
    const std::vector<std::uint8_t> written = Written(table);
    KelGlyphTable again;
    LoadStandard(again);
    KelArchive in(written);
    if (!again.Read(in) || Written(again) != written) {
        std::abort();
    }
}

// The glyphs of every range a row walk finds (a row's cells at the most, so a long range stays quick).
void FetchEveryGlyph(const KelGlyphTable& table)
{
    const int byteSize = table.GetGlyphByteSize();
    if (byteSize <= 0) {
        return;
    }
    std::vector<std::uint8_t> glyph(static_cast<std::size_t>(byteSize));
    for (std::uint16_t word : {kKelCharsetSingleByte, kKelCharsetJis}) {
        for (unsigned row = 0; row < 256; ++row) {
            for (const KelGlyphRange* r = table.FindNextRange(word, static_cast<std::uint16_t>(row << 8)); r;
                 r = table.FindNextRange(word, r->last)) {
                const unsigned last = std::min<unsigned>(r->last, r->first + 255u);
                for (unsigned code = r->first; code <= last; ++code) {
                    table.GetGlyph(word, static_cast<std::uint16_t>(code), glyph.data(), glyph.size());
                }
            }
        }
    }
}

void LoadFontFile(const std::uint8_t* data, std::size_t size)
{
    Registry().SetEdition(kKelEditionGeneric);
    KelGlyphTable table;
    if (table.Load(data, size)) {
        FetchEveryGlyph(table);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadRecord(std::span<const std::uint8_t>(data, size));
    LoadFontFile(data, size);
    return 0;
}
