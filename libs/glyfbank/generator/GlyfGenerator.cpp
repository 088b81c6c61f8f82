// Draws and encodes the 41 glyph sheets of the pictogram library into one file: 41 big-endian sheet
// sizes, then the sheets. Run at build time.
//   glyfbank_generator OUT [--preview SHEET FILE.ppm]

#include "libs/glyfbank/GlyfFrames.h"
#include "libs/glyfbank/generator/GlyfArt.h"
#include "libs/glyfbank/generator/GlyfEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace glyf;

// The result is indexed by glyph number. Set J takes only the first s.glyphs entries of its table,
// and the default case gives value-initialised spans, one per glyph.
std::vector<FrameSpan> FrameTableOf(const SheetInfo& s)
{
    switch (s.set) {
    case Set::J: {
        const auto t = SetJFrameTable(s.page, s.sizeClass);
        return {t.begin(), t.begin() + s.glyphs};
    }
    case Set::K:
        return {kSetKFrameTable.begin(), kSetKFrameTable.end()};
    default:
        return std::vector<FrameSpan>(static_cast<std::size_t>(s.glyphs));
    }
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "glyfbank_generator: %s\n", what.c_str());
    std::exit(1);
}

// All frames of a sheet as palette indices: frame 0 of every glyph, then the further frames.
std::vector<std::uint16_t> DrawSheet(const SheetInfo& s, std::uint32_t paletteCount)
{
    const std::size_t frameSize = static_cast<std::size_t>(s.size) * s.size;
    std::vector<std::uint16_t> indices(static_cast<std::size_t>(s.frames) * frameSize);
    std::vector<bool> drawn(static_cast<std::size_t>(s.frames));
    // Refuses slots that are out of range or already taken. With the check for unclaimed slots at
    // the end, this forces the frame table to cover the sheet exactly once.
    auto draw = [&](int sheetFrame, int glyph, int frame, int frames) {
        if (sheetFrame < 0 || sheetFrame >= s.frames || drawn[static_cast<std::size_t>(sheetFrame)])
            Fail("frame table does not fit the sheet frames");
        drawn[static_cast<std::size_t>(sheetFrame)] = true;
        art::DrawFrame(s, paletteCount, glyph, frame, frames, indices.data() + sheetFrame * frameSize);
    };
    const std::vector<FrameSpan> table = FrameTableOf(s);
    for (int g = 0; g < s.glyphs; ++g) {
        const FrameSpan span = table[static_cast<std::size_t>(g)];
        // Frame 0 sits at the glyph's own number and the others follow from span.start: glyph 5
        // with start 40 and count 3 uses sheet frames 5, 40 and 41.
        draw(g, g, 0, span.count);
        for (int f = 1; f < span.count; ++f)
            draw(span.start + f - 1, g, f, span.count);
    }
    for (bool d : drawn) {
        if (!d)
            Fail("a sheet frame belongs to no glyph");
    }
    return indices;
}

// Lays the frames out in a grid and writes a binary PPM, straight from the palette and indices
// without encoding them.
void WritePreview(int n, const std::string& path)
{
    const SheetInfo s = SheetAt(n);
    const std::uint32_t count = art::PaletteCountOf(n);
    const auto palette = art::MakePalette(s, count);
    const auto indices = DrawSheet(s, count);
    // A cell leaves one spare pixel on each side of the frame. Rows round up, so 17 frames take 2
    // rows.
    const int columns = 16, cell = s.size + 2;
    const int rows = (s.frames + columns - 1) / columns;
    const int w = columns * cell, h = rows * cell;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 200);
    for (int f = 0; f < s.frames; ++f) {
        for (int y = 0; y < s.size; ++y) {
            for (int x = 0; x < s.size; ++x) {
                const auto& e = palette[indices[(static_cast<std::size_t>(f) * s.size + y) * s.size + x]];
                // Byte offset of the pixel. With size 20 a cell is 22 and w is 352, so the first
                // pixel of frame 17 lies at ((22 + 1) * 352 + 22 + 1) * 3 = 24357.
                const std::size_t at = ((static_cast<std::size_t>(f / columns) * cell + 1 + y) * w +
                                        (f % columns) * cell + 1 + x) *
                                       3;
                // Transparent pixels keep the grey fill of 200.
                if (e.opacity) {
                    rgb[at] = e.red, rgb[at + 1] = e.green, rgb[at + 2] = e.blue;
                }
            }
        }
    }
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[2]) == "--preview") {
        WritePreview(std::atoi(argv[3]), argv[4]);
        return 0;
    }
    if (argc != 2)
        Fail("usage: glyfbank_generator OUT [--preview SHEET FILE.ppm]");

    std::vector<std::vector<std::uint8_t>> sheets;
    for (int n = 0; n < kSheetCount; ++n) {
        const SheetInfo s = SheetAt(n);
        // The palette and the indices have to be made with the same count, since EncodeSheet
        // throws on an index outside the palette.
        const std::uint32_t count = art::PaletteCountOf(n);
        sheets.push_back(EncodeSheet(art::MakePalette(s, count), DrawSheet(s, count)));
    }
    std::vector<std::uint8_t> blob;
    // With all sizes in front, a reader finds a sheet by adding up the sizes of those before it.
    for (const auto& sheet : sheets) {
        const auto size = static_cast<std::uint32_t>(sheet.size());
        blob.insert(blob.end(), {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                                 static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
    }
    for (const auto& sheet : sheets)
        blob.insert(blob.end(), sheet.begin(), sheet.end());

    // Writing under a temporary name first means that a write failure caught below leaves an
    // earlier OUT as it was.
    const std::string out = argv[1], temp = out + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary);
        file.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        if (!file)
            Fail("cannot write " + temp);
    }
    // The end of the block above has closed the stream, so its buffer is flushed before the file
    // changes its name.
    if (std::rename(temp.c_str(), out.c_str()) != 0)
        Fail("cannot replace " + out);
    return 0;
}
