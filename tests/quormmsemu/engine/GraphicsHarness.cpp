/*
 * Runs hand-built content through the graphics engine without a playback thread and records what
 * the presenter receives, so tests can check single pixels. The constructor parses the file, opens
 * the engine on its own work memory and creates the stepper; Frame then steps to a time and
 * returns the newest capture. Capture reaches the harness through the presenter's user pointer,
 * which is the frame vector. The free functions build the bytes of such content from nested,
 * length-prefixed records. A test must check Ok() before stepping, because a failed constructor
 * leaves no stepper behind.
 */
#include "tests/quormmsemu/engine/GraphicsHarness.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace quormms;
using namespace quorfixture;

namespace quorgraphics {

namespace {

// Copies the pixels, so a capture does not depend on the engine's buffer staying unchanged. The
// rows must be contiguous, fw pixels each. Appending can move the vector's storage, so a reference
// from an earlier Frame call must not be used after another step.
void Capture(void* user, void* host, std::int32_t pw, std::int32_t ph, const std::int16_t* source,
             const std::int16_t* destination, const std::uint16_t* pixels, std::int32_t fw, std::int32_t fh)
{
    auto* frames = static_cast<std::vector<CapturedFrame>*>(user);
    CapturedFrame f;
    f.pixels.assign(pixels, pixels + std::size_t(fw) * fh);
    f.width = fw;
    f.height = fh;
    std::copy(source, source + 4, f.source);
    std::copy(destination, destination + 2, f.destination);
    f.pictureWidth = pw;
    f.pictureHeight = ph;
    f.host = host;
    frames->push_back(std::move(f));
}

} // namespace

GraphicsHarness::GraphicsHarness(const Bytes& file, const Options& o)
    : m_file(file), m_content(std::make_unique<QuorContent>()), m_g(std::make_unique<QuorGraphics>())
{
    // Content that parses but has no graphics counts as a failure too. The early return leaves
    // m_ok false.
    if (QuorParseContent(*m_content, m_file.data(), std::int64_t(m_file.size()), -22, 7, false, o.parse) <
            0 ||
        (m_content->flags & kQuorHasGraphics) == 0) {
        std::fprintf(stderr, "the content did not parse\n");
        return;
    }
    QuorDisplaySettings& d = m_g->display;
    d.screenWidth = d.displayWidth = d.pictureWidth = o.width;
    d.screenHeight = d.displayHeight = d.pictureHeight = o.height;
    d.scale = o.scale;
    d.sizeKnown = o.sizeKnown;
    std::copy(std::begin(o.fontCells), std::end(o.fontCells), d.fontCells);
    d.view = {0, 0, o.width, o.height};
    // The presenter keeps the address of m_frames, so the harness has to stay where it is while
    // the engine is open.
    m_g->presenter = {&m_frames, &Capture, nullptr};
    // Work memory is held as 64-bit words for alignment, which rounds the size down to a multiple
    // of 8: 100 bytes would give 12 words, and the engine is told 96.
    m_block.resize(o.workBytes / 8);
    if (!QuorGraphicsOpen(*m_g, *m_content, m_block.data(), m_block.size() * 8, o.doubleBuffer)) {
        std::fprintf(stderr, "the graphics engine did not open\n");
        return;
    }
    m_jobs.Start();
    m_stepper = std::make_unique<QuorFrameStepper>(*m_g, m_jobs, m_clock);
    // Content with no duration still gets a loop length of at least 1 ms.
    const std::int32_t loop = std::max(1, QuorContentGetDurationMs(*m_content));
    m_stepper->Restart(loop, o.lookAheadMs, 0);
    m_ok = true;
}

GraphicsHarness::~GraphicsHarness()
{
    // The stepper refers to both the engine and the worker, so it goes first, and the worker stops
    // before the engine closes. This also runs after a failed constructor, when the worker was not
    // started.
    m_stepper.reset();
    m_jobs.Stop();
    QuorGraphicsClose(*m_g);
}

const CapturedFrame& GraphicsHarness::Frame(std::int32_t ms)
{
    // If a step presents nothing, the previous capture is returned; at least one frame must exist
    // by then.
    m_stepper->Step(ms);
    return m_frames.back();
}

void GraphicsHarness::SaveLast(const std::string& name) const
{
    if (m_frames.empty()) {
        return;
    }
    const CapturedFrame& f = m_frames.back();
    const std::filesystem::path dir = VOSK_TEST_ARTIFACT_DIR;
    // A folder that cannot be made is not reported here: the open below then fails and the method
    // returns quietly, so a missing image does not fail a test.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::string path = (dir / (name + ".png")).string();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, f.width, f.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(std::size_t(f.width) * 3);
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const std::uint16_t v = f.At(x, y);
                // Five bits per channel, red highest, are stretched to eight: 31 becomes 255 and
                // 16 becomes 131. Bit 15 is ignored.
                row[x * 3] = static_cast<png_byte>(((v >> 10) & 31) * 255 / 31);
                row[x * 3 + 1] = static_cast<png_byte>(((v >> 5) & 31) * 255 / 31);
                row[x * 3 + 2] = static_cast<png_byte>((v & 31) * 255 / 31);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

Bytes GraphicsContent(std::uint8_t backdrop, const std::vector<Param>& params, const Bytes& tables,
                      const Bytes& sequences, std::int16_t width, std::int16_t height, std::uint8_t codeType)
{
    Bytes records = Parameters(0, {1, 0, 2, 12, 48, backdrop});
    for (const Param& p : params) {
        // The length counts the number byte as well as the pairs, so six pair bytes give 7.
        Bytes record = Var(static_cast<std::uint32_t>(p.pairs.size() + 1));
        record.push_back(p.number);
        record.insert(record.end(), p.pairs.begin(), p.pairs.end());
        records = Join({records, record});
    }
    const Bytes options = SizeOption(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    return File(
        {Cnti(), GraphicsTrack({0, codeType, 16}, options, Join({SetupChunk(records), tables, sequences}))});
}

std::int32_t SolidGlyph(void*, std::int32_t width, std::int32_t height, std::int32_t, std::int32_t, std::uint32_t code,
                        bool halfWidth, std::uint8_t* out, std::size_t outSize)
{
    if (code == 0x20) {
        return -1;
    }
    // A half-width glyph in a 12 x 12 cell is 6 wide and takes one byte per row, 12 in all; the
    // full cell takes 24. Padding bits are set too.
    const int w = halfWidth ? std::max(width / 2, 1) : width;
    const std::size_t bytes = std::size_t(height) * ((w + 7) / 8);
    if (bytes > outSize) {
        return -1;
    }
    std::fill_n(out, bytes, 0xFF);
    return 0;
}

int ProbeFakePng(QuorImageInfo& info)
{
    // The size test comes first so that data[3] exists. The first byte is not looked at, and the
    // image size is fixed whatever follows.
    if (info.size < 4 || info.data[1] != 'P' || info.data[2] != 'N' || info.data[3] != 'G') {
        info.format = kQuorImageUnknown;
        return -2;
    }
    info.format = kQuorImagePng;
    info.width = 8;
    info.height = 6;
    return 0;
}

void UseSolidGlyphs(QuorGraphics& g)
{
    g.glyphs = {nullptr, &SolidGlyph};
}

Bytes UserFont(const std::vector<std::pair<std::uint16_t, Bytes>>& glyphs)
{
    // The count is a single byte, so a font holds at most 255 glyphs. Codes go high byte first.
    Bytes body{static_cast<std::uint8_t>(glyphs.size())};
    for (const auto& [code, glyph] : glyphs) {
        body = Join({body, Bytes{static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)},
                     Var(static_cast<std::uint32_t>(glyph.size())), glyph});
    }
    return body;
}

Bytes Seq(std::uint8_t number, std::initializer_list<Bytes> eventsAndWaits)
{
    return Sequence(number, Join(eventsAndWaits));
}

int CountColor(const CapturedFrame& f, std::uint16_t value)
{
    return static_cast<int>(std::count(f.pixels.begin(), f.pixels.end(), value));
}

Bytes Record(std::uint8_t code, const Bytes& data)
{
    // The length covers the data alone, unlike that of a parameter set.
    return Join({Bytes{code}, Var(static_cast<std::uint32_t>(data.size())), data});
}

Bytes ObjectEvent(std::uint8_t code, std::uint32_t duration, std::uint8_t coordinate, std::int32_t x,
                  std::int32_t y, const Bytes& records)
{
    Bytes data = Var(duration);
    // A zero coordinate byte is left out altogether, which moves x and y one byte forward.
    if (coordinate != 0) {
        data.push_back(coordinate);
    }
    data = Join({data, ShortNum(x), ShortNum(y), records});
    return Event(code, data);
}

Bytes Rectangle(std::uint32_t width, std::uint32_t height, std::uint8_t color)
{
    return Record(4, Join({Var(width), Var(height), Bytes{color}}));
}

Bytes BitmapBody(int width, int height, const Bytes& rows, bool runLength)
{
    // Width and height take 12 bits each: 20 x 10 is written as 01 40 0A after the format byte.
    // The rows are not checked against them, so tests can build bodies that are too short.
    Bytes body{static_cast<std::uint8_t>(runLength ? 1 : 0), static_cast<std::uint8_t>(width >> 4),
               static_cast<std::uint8_t>(((width & 15) << 4) | ((height >> 8) & 15)),
               static_cast<std::uint8_t>(height & 0xFF)};
    if (!runLength) {
        return Join({body, rows});
    }
    // Each run is a count byte of n - 1 and n literal bytes; 300 bytes become runs of 128, 128 and
    // 44.
    for (std::size_t at = 0; at < rows.size(); at += 128) {
        const std::size_t n = std::min<std::size_t>(128, rows.size() - at);
        body.push_back(static_cast<std::uint8_t>(n - 1));
        body.insert(body.end(), rows.begin() + std::ptrdiff_t(at), rows.begin() + std::ptrdiff_t(at + n));
    }
    return body;
}

} // namespace quorgraphics
