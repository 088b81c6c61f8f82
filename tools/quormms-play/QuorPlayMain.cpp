// quormms-play in.mmf (--at 0,500,1500 | --play) [--out dir] [--size w,h] [--cells 8 numbers]
//               [--interval 0..3] [--sound library]
// Each asked time is stood by with the picture shown at once, and the frame the drawing callback
// delivers is written as dir/frame-<ms>.png. With --play the content plays once in real time and every
// presented frame is written, named by the play position it came at. A failure exits non-zero after
// printing the library's result.
#include "libs/quormmsemu/QuorMms.h"
#include "tools/quormms-play/QuorFramePng.h"
#include "tools/quormms-play/QuorPlayOptions.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What the callbacks share with the main thread: they carry no context of their own.
struct HostState {
    // Guards the fields below; the callbacks and the main thread take it for each access.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::uint16_t> frame;
    int width = 0, height = 0;
    // Only ever counts up, so a waiter can tell a new frame from one it already knew.
    std::size_t frames = 0;
    bool ended = false;
    std::string playFolder; // set while playing in real time
    // Written frames are named by the real milliseconds passed since this moment.
    std::chrono::steady_clock::time_point started;
    // Stays set once a write fails; the play goes on and the exit code tells of it at the end.
    bool writeFailed = false;
};

HostState g_host;

// Agrees to whatever size is asked for.
void OnSize(std::int32_t, std::int16_t width, std::int16_t height, std::int16_t* outWidth, std::int16_t* outHeight)
{
    *outWidth = width;
    *outHeight = height;
}

// Nothing to clear: OnDraw replaces the kept frame as a whole.
void OnClear(void*, std::int32_t, std::int32_t, const std::int16_t*, const std::int16_t*) {}

// Copies the picture, taken as width * height pixels without gaps between rows, so that the main
// thread can use it after the callback returned. While playFolder is set the file is written here
// too, still under the lock.
void OnDraw(void*, std::int32_t, std::int32_t, const std::int16_t*, const std::int16_t*, const std::uint16_t* pixels,
            std::int32_t width, std::int32_t height)
{
    std::lock_guard guard(g_host.lock);
    g_host.frame.assign(pixels, pixels + std::size_t(width) * std::size_t(height));
    g_host.width = width;
    g_host.height = height;
    ++g_host.frames;
    if (!g_host.playFolder.empty()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                              g_host.started);
        const std::string path = g_host.playFolder + "/frame-" + std::to_string(ms.count()) + ".png";
        // The operator does not short-circuit, so later frames are still written after one failed.
        g_host.writeFailed |= !QuorWriteFramePng(path, g_host.frame, width, height);
    }
    g_host.changed.notify_all();
}

void OnEvent(std::int32_t kind, std::int32_t)
{
    // 2: the end was reached.
    if (kind == 2) {
        std::lock_guard guard(g_host.lock);
        g_host.ended = true;
        g_host.changed.notify_all();
    }
}

// Stops the system and makes an exit code of the result: -5 gives 5, while anything outside
// -255..-1, such as 0 or -300, gives 1.
int Fail(const char* what, std::int32_t result)
{
    std::fprintf(stderr, "quormms-play: %s failed (%d)\n", what, result);
    winQuorMms_SystemStop();
    return result < 0 && result > -256 ? -result : 1;
}

// Zeroed first, so that the fields not named here are 0. The four size pairs all take the asked
// size.
QuorMmsSystemParam StartBlock(const QuorPlayOptions& o)
{
    QuorMmsSystemParam p;
    std::memset(&p, 0, sizeof p);
    p.soundMode = 1;
    p.samplingRate = 44100;
    p.deviceType = 129;
    p.pixelFormat = 15;
    p.displayEnabled = 1;
    p.defaultAreaSize[0] = p.altAreaSize[0] = p.displaySize[0] = p.screenSize[0] = o.width;
    p.defaultAreaSize[1] = p.altAreaSize[1] = p.displaySize[1] = p.screenSize[1] = o.height;
    std::memcpy(p.fontCellSizes, o.cells, sizeof o.cells);
    p.scaleLimit = 4096;
    p.fitToDisplay = 1;
    return p;
}

// Waits for the next frame after `seen`; false when none comes within the time.
bool AwaitFrame(std::size_t seen)
{
    std::unique_lock guard(g_host.lock);
    // Comparing the count rather than just waiting for the signal covers a frame that came before
    // the wait began, and wakings without a cause.
    return g_host.changed.wait_for(guard, std::chrono::seconds(10), [&] { return g_host.frames > seen; });
}

} // namespace

// Parses, reads the content, then starts the system, initializes and loads, in that order. After
// that it either plays once or steps through the asked times, and takes everything down in
// reverse. Bad options and unreadable or unwritable files exit with 2, library failures through
// Fail.
int main(int argc, char** argv)
{
    std::string error;
    const auto parsed = QuorParsePlayOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fprintf(stderr, "quormms-play: %s\n", error.c_str());
        return 2;
    }
    const QuorPlayOptions& o = *parsed;
    std::ifstream in(o.input, std::ios::binary);
    const std::vector<char> content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer and leave its state alone, so this catches a file
    // that did not open.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "quormms-play: cannot read %s\n", o.input.c_str());
        return 2;
    }
    if (!o.sound.empty()) {
        QuorMms_EmuSetPath(0, o.sound.c_str(), nullptr);
    }
    const QuorMmsSystemParam param = StartBlock(o);
    std::int32_t r = winQuorMms_SystemStart(&param, &OnSize, &OnClear, &OnDraw);
    // Success is 1 here, but 0 for the calls that follow, and any handle from 0 up for the load.
    if (r != 1) {
        return Fail("start", r);
    }
    if ((r = QuorMms_Initialize()) != 0) {
        return Fail("initialize", r);
    }
    const std::int32_t handle = QuorMms_Load(content.data(), static_cast<std::int32_t>(content.size()), 0);
    if (handle < 0) {
        return Fail("load", handle);
    }
    std::int32_t position = 0;
    QuorMmsOpenArg arg;
    // Fills the argument block afresh for each opening, as the stills open the same handle once
    // per time.
    const auto open = [&] {
        QuorMms_OpenArgInit(&arg);
        arg.intervalCode = o.interval;
        arg.eventCallback = &OnEvent;
        arg.positionCell = &position;
        return QuorMms_Open(handle, &arg);
    };
    if (o.play) {
        // The chain stops at the first result that is not 0 and leaves it in r for the message.
        if ((r = open()) != 0 || (r = QuorMms_Standby(handle, 1, 0)) != 0 || (r = QuorMms_WaitReady(handle, -1)) != 0) {
            return Fail("standby", r);
        }
        {
            // Set only once the content is ready, so frames drawn during the standby are not
            // written, and before the start, so that the first frame played finds both the folder
            // and the clock.
            std::lock_guard guard(g_host.lock);
            g_host.playFolder = o.out;
            g_host.started = std::chrono::steady_clock::now();
        }
        if ((r = QuorMms_Start(handle)) != 0) {
            return Fail("start of play", r);
        }
        std::unique_lock guard(g_host.lock);
        // No time limit: only the end event finishes it. An end that came before the wait is seen
        // by the condition. The lock is let go with this block, before the closing calls below,
        // since the callbacks need it.
        g_host.changed.wait(guard, [] { return g_host.ended; });
        g_host.playFolder.clear();
    } else {
        // Every time from a fresh standby: its first frame is the picture at exactly that time.
        for (const std::int32_t at : o.at) {
            // The count is taken before the standby; taken after it, a frame delivered quickly
            // would be missed and AwaitFrame would run into its ten seconds.
            std::size_t seen = 0;
            {
                std::lock_guard guard(g_host.lock);
                seen = g_host.frames;
            }
            if ((r = open()) != 0 || (r = QuorMms_Standby(handle, static_cast<std::int32_t>(0x80000001u), at)) != 0) {
                return Fail("standby", r);
            }
            if (!AwaitFrame(seen)) {
                return Fail("frame", -1);
            }
            {
                // Held through the write, so that pixels, width and height belong to one picture.
                std::lock_guard guard(g_host.lock);
                const std::string path = o.out + "/frame-" + std::to_string(at) + ".png";
                if (!QuorWriteFramePng(path, g_host.frame, g_host.width, g_host.height)) {
                    std::fprintf(stderr, "quormms-play: cannot write %s\n", path.c_str());
                    winQuorMms_SystemStop();
                    return 2;
                }
            }
            if ((r = QuorMms_WaitReady(handle, -1)) != 0 || (r = QuorMms_Close(handle)) != 0) {
                return Fail("close", r);
            }
        }
    }
    QuorMms_Close(handle);
    QuorMms_Unload(handle);
    QuorMms_Terminate();
    winQuorMms_SystemStop();
    bool failed = false;
    {
        std::lock_guard guard(g_host.lock);
        failed = g_host.writeFailed;
    }
    return failed ? 2 : 0;
}
