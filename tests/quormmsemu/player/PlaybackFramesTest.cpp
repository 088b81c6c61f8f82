// Content played through the C interface as its host sees it: the frames the drawing callback receives
// at chosen times, with a PNG and a JPEG image decoded on the job worker and a text in the system's
// faces, over the manual time source; and content the builder made from a document, played by the host
// program.
#include "tests/quormmsemu/engine/GraphicsHarness.h"
#include "tests/quormmsemu/player/PlayerHarness.h"

#include "DocumentTestSupport.h"
#include "TestImages.h"
#include "content/builder/QuorBuilder.h"
#include "core/document/KelDocumentContent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelTextEvent.h"
#include "graphics/codec/KelPixelFormat.h"
#include "libs/quormmsemu/QuorPictograms.h"
#include "libs/quormmsemu/QuorSystemFont.h"
#include "libs/glyfbank/GlyfBank.h"
#include "libs/quormmsemu/engine/QuorEngine.h"

#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace playertest;
using quorgraphics::C;
using quorgraphics::CapturedFrame;

namespace {

// The host's drawing callbacks: every frame kept, in the order they came.
class FrameLog {
public:
    // The drawing callback finds its log through this static pointer, not through its arguments,
    // so one log lives at a time. It has to exist before the system starts and outlast the
    // system's stop, or Draw would follow a null pointer.
    FrameLog() { s_current = this; }
    ~FrameLog() { s_current = nullptr; }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // The frame is put together from copies before the lock is taken, so Await and Count are held
    // up only by the push, and a kept frame does not depend on the caller's buffers.
    static void Draw(void* host, std::int32_t pw, std::int32_t ph, const std::int16_t* source,
                     const std::int16_t* destination, const std::uint16_t* pixels, std::int32_t fw, std::int32_t fh)
    {
        FrameLog& log = *s_current;
        CapturedFrame f;
        // Rows lie tightly packed, fw pixels each. The cast comes before the multiplication so
        // that the product is formed in size_t.
        f.pixels.assign(pixels, pixels + std::size_t(fw) * fh);
        f.width = fw;
        f.height = fh;
        std::copy_n(source, 4, f.source);
        std::copy_n(destination, 2, f.destination);
        f.pictureWidth = pw;
        f.pictureHeight = ph;
        f.host = host;
        {
            std::lock_guard guard(log.m_lock);
            log.m_frames.push_back(std::move(f));
        }
        // Notified after the lock is released, so that a thread woken in Await does not run
        // straight into a held mutex.
        log.m_changed.notify_all();
    }
    // A clear is only counted and never enters m_frames, so it does not shift the frame numbers
    // that Await goes by.
    static void Clear(void*, std::int32_t, std::int32_t, const std::int16_t*, const std::int16_t*)
    {
        std::lock_guard guard(s_current->m_lock);
        s_current->m_clears++;
    }

    // The frame of that number (from 1) once it came; a test that waits in vain fails instead of hanging.
    CapturedFrame Await(std::size_t count)
    {
        // The test is ">= count", so a frame that came before the call is returned at once. The
        // answer is a copy, because a later push may move the vector's contents. After a time-out
        // it is an empty frame of width 0, and the test runs on with the failure noted.
        std::unique_lock guard(m_lock);
        const bool came = m_changed.wait_for(guard, std::chrono::seconds(30), [&] { return m_frames.size() >= count; });
        EXPECT_TRUE(came) << "frame " << count << " never came";
        return came ? m_frames[count - 1] : CapturedFrame{};
    }
    std::size_t Count()
    {
        std::lock_guard guard(m_lock);
        return m_frames.size();
    }

private:
    static inline FrameLog* s_current = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<CapturedFrame> m_frames;
    int m_clears = 0;
};

constexpr std::uint8_t kBack = quorgraphics::kBack;
// The PNG covers columns 2 to 5 and rows 16 to 19, the JPEG columns 20 to 27 and rows 16 to 23.
// They overlap neither each other nor the corner pixel (39,29), which the tests read as
// background. The text at (2,2) has to end above row 16, since both areas are checked for
// background while it shows.
constexpr int kPngX = 2, kPngY = 16, kJpegX = 20, kJpegY = 16;
// One colour for the whole JPEG: lossy coding then shifts the samples little, and ExpectJpeg can
// do with a small tolerance.
constexpr std::uint8_t kJpegR = 200, kJpegG = 40, kJpegB = 120;

// The steps differ for column, row and channel, so swapped axes or channels show up as wrong
// colours. Sums wrap at 256: (3,3) in channel 2 gives 180 + 210 + 180 = 570, stored as 58.
std::uint8_t PngSample(int x, int y, int c)
{
    return static_cast<std::uint8_t>((x * 60 + y * 70 + c * 90) & 0xFF);
}

Bytes PngImage()
{
    TestPng png{4, 4, PNG_COLOR_TYPE_RGB, 8, false, {}, {}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int c = 0; c < 3; ++c) {
                png.rows.push_back(PngSample(x, y, c));
            }
        }
    }
    return EncodePng(png);
}

Bytes JpegImage()
{
    TestJpeg jpeg;
    jpeg.width = 8;
    jpeg.height = 8;
    jpeg.rgbColorSpace = true;
    for (int i = 0; i < 64; ++i) {
        jpeg.pixels.insert(jpeg.pixels.end(), {kJpegR, kJpegG, kJpegB});
    }
    return EncodeJpeg(jpeg);
}

// A text "A" from 0 ms, the PNG from 500 ms and the JPEG from 1000 ms, in a pass of 3000 ms.
Bytes PlayedContent()
{
    using namespace quorgraphics;
    using quorfixture::Chunk;
    using quorfixture::Join;
    using quorfixture::Var;
    // The numbers 4 and 5 given to the images here are the ones the image records below refer to.
    const Bytes tables = Chunk("Gimd", Join({Chunk("Gig", 4, PngImage()), Chunk("Gig", 5, JpegImage())}));
    // A tick is 10 ms, and each Var is the wait since the event before: 0, 50, 50 and 200 add up
    // to 300 ticks. The lifetimes 300, 250 and 200 all end at tick 300 as well (50 + 250, 100 +
    // 200), so nothing vanishes during the pass and the picture changes only when an image
    // arrives.
    return GraphicsContent(kBack, kParams, tables,
                           Seq(0x10, {Var(0), ObjectEvent(0x40, 300, 0, 2, 2, Record(1, {'A'})), Var(50),
                                      ObjectEvent(0x40, 250, 0, kPngX, kPngY, Record(3, {4})), Var(50),
                                      ObjectEvent(0x40, 200, 0, kJpegX, kJpegY, Record(3, {5})), Var(200)}));
}

// Starts out empty: left lies beyond any frame used here and right is -1, so Holds is false
// everywhere and right < 0 means that nothing was found.
struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1; // right and bottom inclusive
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Bounding box of all pixels of exactly this value, wherever they lie; stray pixels of the same
// colour widen it. A single match at (5,7) gives 5,7,5,7, and no match leaves the empty box.
Box BoxOf(const CapturedFrame& f, std::uint16_t value)
{
    Box b;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (f.At(x, y) == value) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
        }
    }
    return b;
}

// Stops at the first wrong pixel, so a misplaced image gives one message and not dozens. ASSERT
// leaves only this function; the calling test goes on.
void ExpectRegion(const CapturedFrame& f, int x0, int y0, int w, int h, std::uint16_t value)
{
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            ASSERT_EQ(f.At(x, y), value) << x << "," << y;
        }
    }
}

// Samples are expected to have gone through the 3-3-2 form on their way to 5-5-5, so the expected
// value takes the same two steps. PNG loses nothing, hence the exact comparison.
void ExpectPng(const CapturedFrame& f)
{
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::uint16_t expected =
                KelRgb332ToRgb555(KelPackRgb332(PngSample(x, y, 0), PngSample(x, y, 1), PngSample(x, y, 2)));
            EXPECT_EQ(f.At(kPngX + x, kPngY + y), expected) << x << "," << y;
        }
    }
}

void ExpectJpeg(const CapturedFrame& f)
{
    // The colour in five bits per channel: 200, 40 and 120 become 25, 5 and 15.
    const int want[3] = {kJpegR >> 3, kJpegG >> 3, kJpegB >> 3};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::uint16_t v = f.At(kJpegX + x, kJpegY + y);
            // Red lies in bits 10 to 14, green in 5 to 9, blue in 0 to 4. Each may be off by one
            // step of the 31, which leaves room for JPEG's rounding.
            const int got[3] = {(v >> 10) & 31, (v >> 5) & 31, v & 31};
            for (int c = 0; c < 3; ++c) {
                EXPECT_LE(std::abs(got[c] - want[c]), 1) << x << "," << y << " channel " << c;
            }
        }
    }
}

// The text's cell is white; its ink, red, lies inside it.
void ExpectText(const CapturedFrame& f, bool faceInstalled)
{
    using quorgraphics::kRed;
    using quorgraphics::kWhite;
    // The text event is placed at (2,2), so the white area has to begin exactly there. Its right
    // and lower edges depend on the face and are not fixed.
    const Box cell = BoxOf(f, C(kWhite));
    ASSERT_GE(cell.right, 0) << "no text cell";
    EXPECT_EQ(cell.left, 2);
    EXPECT_EQ(cell.top, 2);
    const Box ink = BoxOf(f, C(kRed));
    // Without a system face there may be no glyph to draw, so only the cell is required then.
    if (!faceInstalled) {
        return;
    }
    ASSERT_GE(ink.right, 0) << "no ink";
    EXPECT_TRUE(cell.Holds(ink.left, ink.top) && cell.Holds(ink.right, ink.bottom));
}

class PlaybackFrames : public testing::Test {
protected:
    void SetUp() override
    {
        // The order is fixed: start, initialise, load, open. SystemStart answers 1 for success,
        // the commands 0, and Load a handle from 0 up. A failed ASSERT in SetUp keeps the test
        // body from running.
        const QuorMmsSystemParam param = StartBlock();
        ASSERT_EQ(h.api.SystemStart(&param, &Host::Size, &FrameLog::Clear, &FrameLog::Draw), 1);
        ASSERT_EQ(h.Initialize(), 0);
        handle = h.Load(content);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(h.Open(handle), 0);
        faceInstalled = !h.api.FontChoice().face.empty();
    }

    const Bytes content = PlayedContent();
    // Declared before the harness and so destroyed after it: the harness's destructor stops the
    // system while the log can still take a frame.
    FrameLog frames;
    Harness h;
    std::int32_t handle = -1;
    bool faceInstalled = false;
};

} // namespace

TEST_F(PlaybackFrames, ImagesAndTextAtTheirTimes)
{
    // With the top bit set in the repeat argument, Standby shows the start frame by itself; with a
    // plain 1, as in the next test, nothing appears before Start.
    ASSERT_EQ(h.Standby(handle, static_cast<std::int32_t>(0x80000001u), 0), 0);
    const CapturedFrame first = frames.Await(1);
    ASSERT_EQ(first.width, 40);
    ASSERT_EQ(first.height, 30);
    EXPECT_EQ(first.At(39, 29), C(kBack));
    ExpectText(first, faceInstalled);
    {
        SCOPED_TRACE("nothing of an image before its time");
        ExpectRegion(first, kPngX, kPngY, 4, 4, C(kBack));
        ExpectRegion(first, kJpegX, kJpegY, 8, 8, C(kBack));
    }
    ASSERT_EQ(h.WaitReady(handle, -1), 0);

    // 600 ms lies after the PNG's start at 500 and before the JPEG's at 1000. Each seek is
    // expected to add one frame, which is why the numbers given to Await rise by one.
    ASSERT_EQ(h.Seek(handle, 600), 0);
    const CapturedFrame second = frames.Await(2);
    ExpectPng(second);
    ExpectRegion(second, kJpegX, kJpegY, 8, 8, C(kBack));

    ASSERT_EQ(h.Seek(handle, 1200), 0);
    const CapturedFrame third = frames.Await(3);
    ExpectPng(third);
    ExpectJpeg(third);
    ExpectText(third, faceInstalled);
    EXPECT_EQ(third.At(39, 29), C(kBack));
}

TEST_F(PlaybackFrames, StandbyWithoutShowingComposesButShowsNothingUntilStart)
{
    ASSERT_EQ(h.Standby(handle, 1, 0), 0);
    ASSERT_EQ(h.WaitReady(handle, -1), 0);
    // The count means something only after WaitReady: before it, zero frames could also mean that
    // composing was not finished.
    EXPECT_EQ(frames.Count(), 0u) << "prepared, not shown";
    ASSERT_EQ(h.StartPlay(handle), 0);
    const CapturedFrame first = frames.Await(1);
    ExpectText(first, faceInstalled);
    ExpectRegion(first, kPngX, kPngY, 4, 4, C(kBack));
}

TEST_F(PlaybackFrames, PlayingOnTheClockDrawsOnlyWhenThePictureChanges)
{
    ASSERT_EQ(h.Standby(handle, 1, 0), 0);
    ASSERT_EQ(h.WaitReady(handle, -1), 0);
    ASSERT_EQ(h.StartPlay(handle), 0);
    frames.Await(1);
    // The clock moves in steps of 100 ms: the picture changes only at 500 and 1000 ms.
    const auto advance = [&](int steps) {
        for (int step = 0; step < steps; ++step) {
            // The thread waits for its next time, not still at work, when the clock moves on; an image
            // job started ahead of its time ends before the clock gets there (on a phone's real clock
            // it has the look-ahead to do so; the test's clock waits for it).
            h.time.AwaitTimedWaiters(1);
            while (h.api.Engine()->Jobs().JobState() == 1) {
                std::this_thread::yield();
            }
            h.time.Advance(100);
        }
    };
    // Five steps bring the clock to 500 ms, where the PNG appears. Nine more bring it to 1400 ms,
    // past the JPEG's start at 1000 and on through four steps without a change, so a frame drawn
    // for every step would push the final count above 3.
    advance(5);
    ExpectPng(frames.Await(2));
    advance(9);
    const CapturedFrame last = frames.Await(3);
    ExpectPng(last);
    ExpectJpeg(last);
    EXPECT_EQ(frames.Count(), 3u) << "one frame at 0 ms and one at each change";
}

namespace {

// A PNG the host program wrote, as 5-5-5 pixels.
std::vector<std::uint16_t> ReadFramePng(const std::string& path, int& width, int& height)
{
    // Either failure answers an empty vector. Callers set width and height to 0 beforehand, so an
    // unreadable file fails their comparison of sizes as well.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 tells libpng that the rows are packed without padding, which the loop over
    // triples below relies on.
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        return {};
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // Scales 0..255 to 0..31 with rounding to the nearest step: 82 gives (2542 + 127) / 255 =
        // 10, and 255 gives 31. Cutting off the low bits instead could miss the original value,
        // depending on how it was widened to eight bits.
        const auto five = [&](std::size_t k) { return (rgb[k] * 31 + 127) / 255; };
        out.push_back(static_cast<std::uint16_t>((five(i) << 10) | (five(i + 1) << 5) | five(i + 2)));
    }
    return out;
}

// Runs the host program over the content file at the given times, writing into `dir`, and compares the
// frames it wrote with those captured through the interface.
void ExpectHostProgramFrames(const std::filesystem::path& input, const std::filesystem::path& dir,
                             const std::vector<std::int32_t>& times, const std::vector<CapturedFrame>& captured)
{
    // Joined with commas and none in front: {0, 1200} becomes "0,1200".
    std::string at;
    for (const std::int32_t t : times) {
        at += (at.empty() ? "" : ",") + std::to_string(t);
    }
    // Paths are quoted because the command goes through the shell, where a space would split them.
    const std::string command = std::string("\"") + VOSK_TEST_QUORMMS_PLAY + "\" \"" + input.string() + "\" --at " +
                                at + " --size 120,160 --out \"" + dir.string() + "\" --sound \"" +
                                VOSK_TEST_FAKE_TQSOUND + "\"";
    // A failed run ends the check here, before any frame file is looked for.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The loop uses one index for both lists, so they must be equally long.
    ASSERT_EQ(captured.size(), times.size());
    for (std::size_t i = 0; i < captured.size(); ++i) {
        SCOPED_TRACE(times[i]);
        int width = 0, height = 0;
        // The program names a frame after its time, so 1200 ms is read from frame-1200.png.
        const std::vector<std::uint16_t> written =
            ReadFramePng((dir / ("frame-" + std::to_string(times[i]) + ".png")).string(), width, height);
        EXPECT_EQ(width, captured[i].width);
        EXPECT_EQ(height, captured[i].height);
        EXPECT_EQ(written, captured[i].pixels);
    }
}

} // namespace

TEST_F(PlaybackFrames, TheHostProgramWritesTheFramesCapturedHere)
{
    const std::int32_t times[] = {0, 1200};
    std::vector<CapturedFrame> captured;
    for (const std::int32_t at : times) {
        // Counting first makes the wait relative: whatever was drawn before, the frame taken is
        // the next one, which this Standby shows.
        const std::size_t seen = frames.Count();
        ASSERT_EQ(h.Standby(handle, static_cast<std::int32_t>(0x80000001u), at), 0);
        captured.push_back(frames.Await(seen + 1));
        ASSERT_EQ(h.WaitReady(handle, -1), 0);
        // Each time starts from freshly opened content. The reopening after the last round leaves
        // the handle as SetUp had it.
        ASSERT_EQ(h.Close(handle), 0);
        ASSERT_EQ(h.Open(handle), 0);
    }
    const std::filesystem::path dir = std::filesystem::path(VOSK_TEST_ARTIFACT_DIR) / "quormms-play";
    // Emptied first, so that frames left by an earlier run cannot stand in for ones the program
    // failed to write.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path input = dir / "played.mmf";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // host program reads the file.
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                                 static_cast<std::streamsize>(content.size()));
    ExpectHostProgramFrames(input, dir, {times[0], times[1]}, captured);
    const std::string bad = std::string("\"") + VOSK_TEST_QUORMMS_PLAY + "\" \"" + (dir / "missing.mmf").string() +
                            "\" --at 0 --out \"" + dir.string() + "\" --sound \"" + VOSK_TEST_FAKE_TQSOUND + "\"";
    EXPECT_NE(std::system(bad.c_str()), 0) << "no such content";
}

TEST(PlaybackPictograms, ATextsPictogramShowsGlyfbanksImage)
{
    namespace g = quorgraphics;
    // Shift-JIS content of no class, with no class expected: GLYFBANK's set k, whose 0xF640 has four
    // frames at 12 x 12.
    const Bytes content = g::GraphicsContent(
        kBack, g::kParams, {},
        g::Seq(0x10, {quorfixture::Var(0), g::ObjectEvent(0x40, 300, 0, 2, 2, g::Record(1, {0xF6, 0x40})),
                      quorfixture::Var(300)}));
    FrameLog frames;
    Harness h;
    const QuorMmsSystemParam param = StartBlock();
    ASSERT_EQ(h.api.SystemStart(&param, &Host::Size, &FrameLog::Clear, &FrameLog::Draw), 1);
    ASSERT_EQ(h.Initialize(), 0);
    const std::int32_t handle = h.Load(content);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(h.Open(handle), 0);
    // The reference picture comes straight from GLYFBANK, 12 x 12 = 144 pixels. Those equal to
    // `key` are its transparent ones, where the frame shows what lies beneath, so they are left
    // out of the comparison.
    std::vector<std::uint16_t> own(144);
    std::uint16_t key = 0;
    ASSERT_EQ(efm_dll_efmkGetImage(own.data(), &key, 0, 0, 0xF640, 0, 12, 12), 0);
    ASSERT_EQ(h.Standby(handle, static_cast<std::int32_t>(0x80000001u), 0), 0);
    const CapturedFrame f = frames.Await(1);
    // Counts the compared pixels; without it a picture made only of the key colour would pass with
    // nothing checked.
    int shown = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const std::uint16_t v = own[std::size_t(y) * 12 + x];
            if (v != key) {
                // The text starts at (2,2), so the pictogram's pixel (x,y) lies at (2 + x, 2 + y).
                // GLYFBANK's pixel format differs from the frame's and is converted first.
                EXPECT_EQ(f.At(2 + x, 2 + y), quormms::QuorPictogramTo555(v)) << x << "," << y;
                ++shown;
            }
        }
    }
    EXPECT_GT(shown, 0);
    ASSERT_EQ(h.WaitReady(handle, -1), 0);
}

namespace {

// A 4 x 4 picture of 16 colours that differ in their 3-3-2 form, so that it is found in a frame as it is.
Bytes PatternPng()
{
    TestPng png{4, 4, PNG_COLOR_TYPE_RGB, 8, false, {}, {}};
    // The low three bits of i go into the top of red and the fourth into the top bit of green. For
    // i = 9 that is red 0x20, green 0xA0, blue 0x40. No two of the 16 values share both.
    for (int i = 0; i < 16; ++i) {
        png.rows.insert(png.rows.end(), {static_cast<std::uint8_t>((i & 7) << 5),
                                         static_cast<std::uint8_t>((i >> 3) << 7 | 0x20), 0x40});
    }
    return EncodePng(png);
}

// Has to repeat the formula of PatternPng, or FindPattern would search for a picture that was
// never encoded. (1,2) is i = 9.
std::uint16_t PatternAt(int x, int y)
{
    const int i = y * 4 + x;
    return KelRgb332ToRgb555(KelPackRgb332(static_cast<std::uint8_t>((i & 7) << 5),
                                           static_cast<std::uint8_t>((i >> 3) << 7 | 0x20), 0x40));
}

// Where the whole pattern lies in the frame; false when it is nowhere.
bool FindPattern(const CapturedFrame& f)
{
    // The bounds keep the 4 x 4 window inside the frame; a frame smaller than that, or an empty
    // one, answers false without a pixel being read.
    for (int y = 0; y + 4 <= f.height; ++y) {
        for (int x = 0; x + 4 <= f.width; ++x) {
            bool all = true;
            // k runs through the window row by row, so k = 6 is column 2 of row 1. The first
            // mismatch ends the window.
            for (int k = 0; k < 16 && all; ++k) {
                all = f.At(x + k % 4, y + k / 4) == PatternAt(k % 4, k / 4);
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

// A new document with a text at 0 ms and a registered PNG image shown from 1000 ms, built the way the
// program builds content for a phone.
Bytes BuiltDocument(const std::filesystem::path& folder)
{
    KelDataRoot root;
    MakeNewDocument(root);
    // If the new document has no graphics track the result is empty, which the calling test turns
    // into a fatal failure.
    auto* track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
    EXPECT_NE(track, nullptr);
    if (track == nullptr) {
        return {};
    }
    const Bytes png = PatternPng();
    const std::filesystem::path pngPath = folder / "pattern.png";
    // Closed at the end of the statement, so the file is complete when LoadFile opens it.
    std::ofstream(pngPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The number 7 ties three places together: the image made here, the number reserved on the
    // track, and the reference in SetImageNumber.
    auto image = std::make_unique<KelImageData>(7);
    EXPECT_TRUE(image->LoadFile(pngPath.string()));
    EXPECT_TRUE(track->ReserveObjectNumber(7));
    track->AddImage(std::move(image));
    // The block and its events are linked into the document by the Insert calls, and nothing here
    // deletes them.
    auto* block = new KelGraphicsBlock(&root, track, 0, 3000);
    auto* text = new KelTextEvent(&root, block);
    EXPECT_TRUE(text->SetText("AB"));
    text->SetCoordinates(4, 4);
    text->SetLifetime(3000);
    block->InsertEventSorted(text, false, false);
    auto* picture = new KelImageEvent(&root, block);
    picture->SetImageNumber(7, false);
    picture->SetCoordinates(30, 40);
    // 1000 ms plus the lifetime of 2000 ends at 3000, together with the text.
    picture->SetDisplayTime(1000, false, block);
    picture->SetLifetime(2000);
    block->InsertEventSorted(picture, false, false);
    track->InsertEntrySorted(block, false);
    QuorBuildOptions options;
    // A plain pointer to the local document, so building must be over before this function
    // returns.
    options.root = &root;
    options.target = 7;
    QuorBuilder builder;
    builder.SetOptions(options);
    EXPECT_TRUE(builder.Build()) << builder.GetErrorText();
    return builder.TakeFile();
}

} // namespace

TEST(PlaybackBuiltDocument, TheHostProgramPlaysWhatTheBuilderWroteFromADocument)
{
    KelTestRegistry registry(&KelRegisterDocumentContent);
    const std::filesystem::path dir = std::filesystem::path(VOSK_TEST_ARTIFACT_DIR) / "quormms-play-document";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // BuiltDocument writes its PNG into this folder, so the folder must have been created by now.
    const Bytes file = BuiltDocument(dir);
    ASSERT_FALSE(file.empty());
    const std::filesystem::path input = dir / "document.mmf";
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    // The same start block as the host program's.
    QuorMmsSystemParam param = StartBlock();
    // The same 120 x 160 that ExpectHostProgramFrames passes as --size; with another area the two
    // sets of frames could not be expected to match.
    param.defaultAreaSize[0] = param.altAreaSize[0] = 120;
    param.defaultAreaSize[1] = param.altAreaSize[1] = 160;
    const std::int32_t times[] = {0, 1500};
    std::vector<CapturedFrame> captured;
    {
        // The scope ends the library's run before the host program starts. The captured frames own
        // their pixels and outlive it.
        FrameLog frames;
        Harness h;
        ASSERT_EQ(h.api.SystemStart(&param, &Host::Size, &FrameLog::Clear, &FrameLog::Draw), 1);
        ASSERT_EQ(h.Initialize(), 0);
        const std::int32_t handle = h.Load(file);
        ASSERT_GE(handle, 0);
        for (const std::int32_t at : times) {
            ASSERT_EQ(h.Open(handle), 0);
            // The counter keeps running across the rounds, since one log serves both times.
            const std::size_t seen = frames.Count();
            ASSERT_EQ(h.Standby(handle, static_cast<std::int32_t>(0x80000001u), at), 0);
            captured.push_back(frames.Await(seen + 1));
            ASSERT_EQ(h.WaitReady(handle, -1), 0);
            ASSERT_EQ(h.Close(handle), 0);
        }
    }
    ASSERT_EQ(captured.size(), 2u);
    {
        SCOPED_TRACE("what the frames show");
        const CapturedFrame& first = captured[0];
        // A frame that never came has width 0, and the corner read below would then lie outside
        // it.
        ASSERT_GT(first.width, 0);
        // The document's background colour is not set here, so it is taken from the bottom right
        // corner, far from the text at (4,4). Whatever differs from it at 0 ms counts as text.
        const std::uint16_t backdrop = first.At(first.width - 1, first.height - 1);
        EXPECT_GT(first.width * first.height - quorgraphics::CountColor(first, backdrop), 0) << "the text";
        EXPECT_FALSE(FindPattern(first)) << "no image before its time";
        // 1500 ms lies within the image's span from 1000 to 3000 ms. The whole pattern is searched
        // for, so its place in the frame does not matter.
        EXPECT_TRUE(FindPattern(captured[1])) << "the image's own pixels";
    }
    ExpectHostProgramFrames(input, dir, {times[0], times[1]}, captured);
}
