#pragma once
// A graphics engine over parsed test content, without the playback thread: frames are stepped by the
// frame stepper and captured through the presenter table as the host's draw callback sees them. The
// real job worker runs the image decoder the test installs.

#include "libs/quormmsemu/engine/QuorClock.h"
#include "libs/quormmsemu/engine/QuorCompose.h"
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorDisplayContext.h"
#include "libs/quormmsemu/engine/QuorFrameStepper.h"
#include "libs/quormmsemu/engine/QuorGraphics.h"
#include "libs/quormmsemu/engine/QuorJobWorker.h"
#include "libs/quormmsemu/engine/QuorSurface.h"
#include "libs/quormmsemu/engine/QuorThreads.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"

#include "tests/quormmsemu/fixture/QuorFixture.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorgraphics {

using quorfixture::Bytes;

struct CapturedFrame {
    std::vector<std::uint16_t> pixels;
    std::int32_t width = 0, height = 0;
    std::int16_t source[4] = {};
    std::int16_t destination[2] = {};
    std::int32_t pictureWidth = 0, pictureHeight = 0;
    void* host = nullptr;

    std::uint16_t At(int x, int y) const { return pixels.at(std::size_t(y) * width + x); }
};

struct Options {
    std::int16_t width = 40, height = 30;
    std::int32_t scale = 4096;
    bool doubleBuffer = false;
    std::int32_t lookAheadMs = 1000;
    std::uint32_t workBytes = 256 * 1024;
    std::int16_t fontCells[8] = {12, 12, 9, 9, 16, 16, 20, 20};
    bool sizeKnown = true;
    quormms::QuorParseSettings parse;
};

class GraphicsHarness {
public:
    explicit GraphicsHarness(const Bytes& file, const Options& options = {});
    ~GraphicsHarness();

    bool Ok() const { return m_ok; }
    quormms::QuorGraphics& G() { return *m_g; }
    quormms::QuorFrameStepper& Stepper() { return *m_stepper; }
    quormms::QuorJobWorker& Jobs() { return m_jobs; }
    const quormms::QuorContent& Content() const { return *m_content; }

    // Steps to the frame time and gives the frame the host received.
    const CapturedFrame& Frame(std::int32_t ms);
    const CapturedFrame& Last() const { return m_frames.back(); }
    std::size_t FrameCount() const { return m_frames.size(); }
    std::vector<CapturedFrame> clears;

    // Writes the last frame as a PNG into the tests' artifact folder.
    void SaveLast(const std::string& name) const;

    static std::uint16_t C(std::uint8_t color) { return quormms::QuorColorTo16(color); }

private:
    quormms::QuorSteadyTimeSource m_time;
    quormms::QuorThreads m_threads{m_time};
    quormms::QuorClock m_clock{m_threads};
    quormms::QuorJobWorker m_jobs{m_threads};
    Bytes m_file;
    std::unique_ptr<quormms::QuorContent> m_content;
    std::vector<std::uint64_t> m_block;
    std::unique_ptr<quormms::QuorGraphics> m_g;
    std::unique_ptr<quormms::QuorFrameStepper> m_stepper;
    std::vector<CapturedFrame> m_frames;
    bool m_ok = false;
};

inline std::uint16_t C(std::uint8_t color)
{
    return quormms::QuorColorTo16(color);
}

// A pictogram binding of `frames` frames for every pictogram: frame n fills the cell with 0x100 + n, with
// white as its key.
struct FakePictograms {
    int frames = 3;
    static std::int32_t Count(void* user, std::int32_t, std::uint32_t, std::int32_t, std::int32_t)
    {
        return static_cast<FakePictograms*>(user)->frames;
    }
    static std::int32_t Image(void*, std::uint16_t* pixels, std::uint16_t* transparent, std::int32_t,
                              std::uint32_t, std::int32_t frame, std::int32_t width, std::int32_t height)
    {
        std::fill_n(pixels, std::size_t(width) * height, static_cast<std::uint16_t>(0x100 + frame));
        *transparent = 0x7FFF;
        return 0;
    }
    quormms::QuorPictogramBinding Table() { return {this, &Count, &Image}; }
};

// The fake decoders' probe: data starting "?PNG" is an 8 x 6 PNG image, anything else of unknown format.
int ProbeFakePng(quormms::QuorImageInfo& info);

// A system-font renderer that sets every pixel of the cell, and fails for a space.
std::int32_t SolidGlyph(void* user, std::int32_t width, std::int32_t height, std::int32_t textCode,
                        std::int32_t state, std::uint32_t code, bool halfWidth, std::uint8_t* out,
                        std::size_t outSize);
// Installs SolidGlyph.
void UseSolidGlyphs(quormms::QuorGraphics& g);

inline constexpr std::uint8_t kRed = 0xE0, kBlue = 0x03, kGreen = 0x1C, kWhite = 0xFF, kBack = 0x49;

// Content builders for graphics tests.
struct Param {
    std::uint8_t number;
    std::vector<std::uint8_t> pairs;
};
// A file with a graphics track at 10 ms per tick, the given display size option, parameter sets, extra
// setup-level sub-chunks (image and font tables) and sequences.
// Parameter set 0x40 with coordinates from the area's start, red on white; 0x41 the same with white as
// its key.
inline const std::vector<Param> kParams = {{0x40, {32, 0x00, 16, kRed, 20, kWhite}},
                                           {0x41, {32, 0x00, 16, kRed, 20, kWhite, 49, kWhite, 50, 1}}};
Bytes GraphicsContent(std::uint8_t backdrop, const std::vector<Param>& params, const Bytes& tables,
                      const Bytes& sequences, std::int16_t width = 40, std::int16_t height = 30,
                      std::uint8_t codeType = 0);
// An object event: code, duration, optional coordinate byte (0 none), x, y, sub-records.
Bytes ObjectEvent(std::uint8_t code, std::uint32_t duration, std::uint8_t coordinate, std::int32_t x,
                  std::int32_t y, const Bytes& records);
Bytes Record(std::uint8_t code, const Bytes& data);
Bytes Rectangle(std::uint32_t width, std::uint32_t height, std::uint8_t color);
// A plain 1-bit bitmap body (format 0) or its run-length form (format 1, rows as literal runs).
Bytes BitmapBody(int width, int height, const Bytes& rows, bool runLength = false);
// A user-font sub-chunk body of two-byte codes: [count][code][length][glyph]...
Bytes UserFont(const std::vector<std::pair<std::uint16_t, Bytes>>& glyphs);
Bytes Seq(std::uint8_t number, std::initializer_list<Bytes> eventsAndWaits);
int CountColor(const CapturedFrame& f, std::uint16_t value);

} // namespace quorgraphics
